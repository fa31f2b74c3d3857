// The game's voice against a speech server inside the test, as it talks to the server and as a
// broken server meets it: what it sends at each urgency, how it reads the server's events, what
// hostile settings and texts become on the wire, and that a silent, slow, nonsensical, closing
// or restarted server never holds up the event loop nor leaves the news unsaid.
#include "fake_speech_server.h"
#include "speech/fallback_voice.h"
#include "speech/server_voice.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failures show the lines rather than their bytes.
void PrintTo(const QByteArray& line, std::ostream* out) {
    *out << '"' << line.toStdString() << '"';
}

namespace {

using namespace std::chrono_literals;
using speech::FallbackVoice;
using speech::ServerVoice;
using speech::Urgency;
using speechtest::FakeSpeechServer;

// Short enough that a test takes a fraction of a second, long enough for a loaded machine.
constexpr speech::SsipTimings kTimings{300ms, 300ms, 200ms, 20ms, 200ms};
constexpr auto kRetellWithin = 400ms;

template <typename Done> bool until(Done done) {
    return support::waitUntil(done, 10s);
}

// What a voice told: who began, and who ended how.
struct Told {
    std::vector<int> began;
    std::vector<std::pair<int, bool>> ended;
    int beganAfterItsEnd = 0; // the announcer has let go of it by then

    [[nodiscard]] std::optional<bool> endOf(int id) const {
        for (const auto& [which, whole] : ended) {
            if (which == id) {
                return whole;
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] int endings(int id) const {
        return static_cast<int>(std::count_if(ended.begin(), ended.end(),
                                              [id](const auto& e) { return e.first == id; }));
    }
};

void record(speech::Voice& voice, Told& told) {
    QObject::connect(&voice, &speech::Voice::began, [&told](int id) {
        told.began.push_back(id);
        told.beganAfterItsEnd += told.endOf(id).has_value() ? 1 : 0;
    });
    QObject::connect(&voice, &speech::Voice::ended,
                     [&told](int id, bool whole) { told.ended.emplace_back(id, whole); });
}

// The screen reader's notices: what it was given, each said whole a moment later.
class ReaderNotices final : public speech::Voice {
public:
    int say(const QString& text, Urgency) override {
        said.push_back(text);
        const int id = ++lastId_;
        QMetaObject::invokeMethod(
            this, [this, id] { Q_EMIT ended(id, true); }, Qt::QueuedConnection);
        return id;
    }
    void stop() override {}
    QStringList said;

private:
    int lastId_ = 0;
};

speech::SsipAddress at(const FakeSpeechServer& server) {
    speech::SsipAddress address;
    address.path = server.path();
    return address;
}

class ServerVoiceTest : public ::testing::Test {
protected:
    void ready(ServerVoice& voice) {
        ASSERT_TRUE(until([&] { return voice.ready(); }));
    }

    FakeSpeechServer server;
};

// Catches the priorities swapped or merged: a routine notice that queues behind the news and the
// reader, or news that the server drops while anything else is said.
TEST_F(ServerVoiceTest, eachUrgencyGoesAtItsOwnPriority) {
    ServerVoice voice(at(server), kTimings);
    ready(voice);
    const struct {
        Urgency urgency;
        const char* priority;
    } cases[] = {{Urgency::Routine, "notification"},
                 {Urgency::Important, "message"},
                 {Urgency::Answer, "important"},
                 {Urgency::Routine, "notification"}};
    for (const auto& c : cases) {
        const auto before = server.lines.size();
        ASSERT_NE(voice.say(QStringLiteral("news"), c.urgency), 0);
        ASSERT_TRUE(until([&] { return server.lines.mid(before).contains("."); }));
        const QList<QByteArray> sent = server.lines.mid(before);
        EXPECT_EQ(sent.front(), QByteArray("SET self PRIORITY ") + c.priority) << c.priority;
        EXPECT_EQ(sent.at(1), "SPEAK");
    }
}

// Catches an utterance cut short told as said whole (the announcer would not tell a wicket
// again), a beginning missed, and an event that comes before the server has numbered its
// message lost.
TEST_F(ServerVoiceTest, tellsWhatBeganAndWhetherItEndedWhole) {
    ServerVoice voice(at(server), kTimings);
    Told told;
    record(voice, told);
    ready(voice);
    const int whole = voice.say(QStringLiteral("Four runs"), Urgency::Important);
    ASSERT_TRUE(until([&] { return server.lastMessage() == 1; }));
    const int cut = voice.say(QStringLiteral("Out!"), Urgency::Important);
    ASSERT_TRUE(until([&] { return server.lastMessage() == 2; }));
    server.tell(701, 1);
    server.tell(702, 1);
    server.tell(701, 2);
    server.tell(703, 2);
    ASSERT_TRUE(until([&] { return told.ended.size() == 2; }));
    EXPECT_EQ(told.began, (std::vector<int>{whole, cut}));
    EXPECT_EQ(told.endOf(whole), true);
    EXPECT_EQ(told.endOf(cut), false);

    // The server begins the next one before it answers with its number.
    server.answer = [&](const QByteArray& line) -> std::optional<QByteArray> {
        if (line != ".") {
            return std::nullopt;
        }
        return QByteArray("701-3\r\n701-1\r\n701 BEGIN\r\n225-3\r\n225 OK MESSAGE QUEUED\r\n");
    };
    const int early = voice.say(QStringLiteral("Fifty up"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.began.size() == 3; }));
    EXPECT_EQ(told.began.back(), early);
}

// Catches an answer that waits behind the screen reader's echo of its key. Stopped first, the
// server at once begins what another program gave it meanwhile, and an important message that
// comes a moment after that has begun does not cut it. So an answer in place of another is
// queued before the STOP; one in place of news is left to the server to cut, and the news is
// stopped only if the server has not cut it; news in place of an answer, or a cut alone, stops
// first.
TEST_F(ServerVoiceTest, anAnswerInPlaceOfWhatIsSaidIsQueuedBeforeTheStop) {
    const QByteArray stop = "STOP self";
    const QByteArray speak = "SPEAK";
    const struct {
        const char* what;
        Urgency saying;
        std::optional<Urgency> then; // none: nothing is said in its place
        bool serverCuts;             // the server cuts what is said as it queues the next
        QList<QByteArray> sent;      // of the STOP and the SPEAK, in order
    } cases[] = {
        {"an answer for an answer", Urgency::Answer, Urgency::Answer, false, {speak, stop}},
        {"an answer for news the server cuts", Urgency::Important, Urgency::Answer, true, {speak}},
        {"an answer for news the server keeps",
         Urgency::Important,
         Urgency::Answer,
         false,
         {speak, stop}},
        {"news for an answer", Urgency::Answer, Urgency::Important, false, {stop, speak}},
        {"a cut alone", Urgency::Answer, std::nullopt, false, {stop}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSpeechServer fake;
        fake.answer = [&](const QByteArray& line) -> std::optional<QByteArray> {
            if (line != "." || !c.serverCuts || fake.lastMessage() != 2) {
                return std::nullopt;
            }
            // Told after the reply: the stop waits its while for it.
            return QByteArray(
                "225-2\r\n225 OK MESSAGE QUEUED\r\n703-1\r\n703-1\r\n703 CANCELED\r\n");
        };
        ServerVoice voice(at(fake), kTimings);
        Told told;
        record(voice, told);
        ready(voice);
        voice.say(QStringLiteral("Being said"), c.saying);
        ASSERT_TRUE(until([&] { return fake.lastMessage() == 1; }));
        fake.tell(701, 1);
        ASSERT_TRUE(until([&] { return told.began.size() == 1; }));
        const qsizetype before = fake.lines.size();
        voice.stop();
        if (c.then) {
            voice.say(QStringLiteral("In its place"), *c.then);
        }
        // Long enough for the server to have been given what is sent, and the stop of news
        // that the server kept.
        support::waitUntil([] { return false; }, speech::kServerCutsWithin * 5);
        QList<QByteArray> sent;
        for (const QByteArray& line : fake.lines.mid(before)) {
            if (line == stop || line == speak) {
                sent.push_back(line);
            }
        }
        EXPECT_EQ(sent, c.sent);
    }
}

// Catches a setting or a text from the reader's files or the board pasted into the protocol
// (where a line end starts a command of its own), a leading dot ending the text, and a rate the
// server states beyond its scale carried into the hurried rate.
TEST_F(ServerVoiceTest, nothingSentStartsACommandOfItsOwnOrLeavesTheScale) {
    for (const QByteArray& serverRate : {QByteArray("2147483647"), QByteArray("-2147483648"),
                                         QByteArray("99999999999999999999"), QByteArray("fast")}) {
        FakeSpeechServer hostile;
        hostile.rate = serverRate;
        ServerVoice voice(at(hostile), kTimings);
        ready(voice);
        speech::ReaderVoice reader;
        reader.voiceName = QStringLiteral("x\r\nSET self VOLUME -100");
        reader.language = QStringLiteral("en\r\nSPEAK\r\nhello injected\r\n.");
        reader.module = QStringLiteral("x\r\nQUIT");
        voice.follow(reader);
        voice.hurry(true);
        voice.say(QStringLiteral("Out!\r\nQUIT\n.\r\nSET self RATE 100\u2028\u0085next"),
                  Urgency::Important);
        voice.say(QStringLiteral(".5 overs"), Urgency::Routine);
        ASSERT_TRUE(until([&] { return hostile.spoken().size() == 2; }));
        const QList<QByteArray> sent = hostile.lines;
        EXPECT_FALSE(sent.contains("QUIT")) << serverRate.constData();
        EXPECT_FALSE(sent.contains("SET self VOLUME -100"));
        EXPECT_FALSE(sent.contains("hello injected"));
        for (const QByteArray& line : sent) {
            EXPECT_FALSE(line.startsWith("SET self LANGUAGE") || line.startsWith("SET self OUTPUT"))
                << "a value with a line break in it is no language or module: " << line.data();
            if (line.startsWith("SET self RATE ")) {
                const int rate = line.mid(14).toInt();
                EXPECT_GE(rate, -100) << serverRate.constData();
                EXPECT_LE(rate, 100) << serverRate.constData();
            }
        }
        EXPECT_TRUE(sent.contains("SET self SYNTHESIS_VOICE x SET self VOLUME -100"));
        EXPECT_EQ(hostile.spoken().front(), "Out!  QUIT .  SET self RATE 100  next");
        EXPECT_EQ(hostile.spoken().back(), "..5 overs");
    }
}

// Catches a client that waits for the server on the event loop's thread: a server that
// accepts and never answers (or one stopped mid-innings) would hold the window until it
// answered. The loop must keep turning, the server be given up within its deadline, and the
// news go to the reader meanwhile, told begun as it is shown.
TEST_F(ServerVoiceTest, aSilentServerHoldsNothingUpAndTheReaderSaysTheNews) {
    QWidget host;
    ReaderNotices reader;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    // Silent from the first command.
    server.silent = true;
    ServerVoice voice(at(server), kTimings);
    FallbackVoice fallback(voice, reader, &host, kRetellWithin);
    Told told;
    record(fallback, told);
    const int first = fallback.say(QStringLiteral("Batsman 1 T.Ashbourne"), Urgency::Routine);
    EXPECT_TRUE(reader.said.isEmpty()) << "held for the server's first answer";
    ASSERT_TRUE(until([&] { return !reader.said.isEmpty(); }));
    EXPECT_GE(ticks, 10) << "the loop turned while the server was silent";
    EXPECT_EQ(reader.said, QStringList{QStringLiteral("Batsman 1 T.Ashbourne")});
    ASSERT_TRUE(until([&] { return told.endOf(first).has_value(); }));
    // The reader never tells what it began: a notice shown has begun as far as anyone knows,
    // which is what the repeat key says again.
    EXPECT_EQ(told.began, std::vector<int>{first});
    EXPECT_EQ(told.beganAfterItsEnd, 0);

    // Answering, then stopped in the middle of an utterance: noticed while nothing is asked.
    server.silent = false;
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    const int wicket = fallback.say(QStringLiteral("Out! bowled"), Urgency::Important);
    ASSERT_TRUE(until([&] { return server.lastMessage() == 1; }));
    server.silent = true;
    ticks = 0;
    ASSERT_TRUE(until([&] { return !voice.ready(); }));
    EXPECT_GE(ticks, 10);
    // Not back within its while: the reader tells the wicket, once.
    ASSERT_TRUE(until([&] { return told.endOf(wicket).has_value(); }));
    EXPECT_EQ(reader.said.count(QStringLiteral("Out! bowled")), 1);
    EXPECT_EQ(told.endings(wicket), 1);
}

// Catches a deadline shorter than a slow server's answers (the game would drop a server that
// works) and a client that waits out each reply.
TEST_F(ServerVoiceTest, aSlowServerIsStillHeard) {
    server.delayMs = 150;
    server.tellsBeginAndEnd = true;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    ServerVoice voice(at(server), kTimings);
    Told told;
    record(voice, told);
    ready(voice);
    const int id = voice.say(QStringLiteral("Fifty up"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.endOf(id).has_value(); }));
    EXPECT_EQ(told.endOf(id), true);
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(server.connectionCount, 1);
}

// Catches a client that believes what no server says (the old client library ended the program on
// some of these), that reads on past a line end it never gets, or that gives up for good: each time
// it drops the connection, lets the reader say the news, and tries again.
TEST_F(ServerVoiceTest, nonsenseFromTheServerIsDroppedAndTriedAgain) {
    const struct {
        const char* what;
        QByteArray reply; // to the first command
        bool close;
    } cases[] = {
        {"an unknown code", "099 LOW\r\n", false},
        {"no code at all", "hello there\r\n", false},
        {"a line cut short, then a close", "20", true},
        {"a refusal", "410 ERR\r\n", false},
        {"a line with no end", QByteArray(8000, '2'), false},
    };
    for (const auto& c : cases) {
        FakeSpeechServer odd;
        int answered = 0;
        odd.answer = [&](const QByteArray&) -> std::optional<QByteArray> {
            if (++answered == 1) {
                if (c.close) {
                    QTimer::singleShot(0, &odd, [&odd] { odd.closeConnections(); });
                }
                return c.reply;
            }
            return std::nullopt;
        };
        QWidget host;
        ReaderNotices reader;
        ServerVoice voice(at(odd), kTimings);
        FallbackVoice fallback(voice, reader, &host, kRetellWithin);
        fallback.say(QStringLiteral("Speed: Super Fast"), Urgency::Answer);
        ASSERT_TRUE(until([&] { return !reader.said.isEmpty(); })) << c.what;
        ASSERT_TRUE(until([&] { return voice.ready(); })) << c.what << ": not tried again";
        EXPECT_GE(odd.connectionCount, 2) << c.what;
    }
}

// Catches a wicket lost when the server closes in the middle of its reply: it is said again
// once the server is back, once, while the routine news it was saying is let go.
TEST_F(ServerVoiceTest, newsLostWithTheServerIsToldOnceWhenItIsBack) {
    QWidget host;
    ReaderNotices reader;
    ServerVoice voice(at(server), kTimings);
    FallbackVoice fallback(voice, reader, &host, kRetellWithin);
    Told told;
    record(fallback, told);
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    const int routine = fallback.say(QStringLiteral("No run"), Urgency::Routine);
    const QString wicketText = QStringLiteral("Out! caught, 80 for 3");
    // The first connection closes as it numbers the wicket.
    server.answer = [&](const QByteArray& line) -> std::optional<QByteArray> {
        const auto& lines = server.lines;
        if (line == "." && server.connectionCount == 1 &&
            lines.at(lines.size() - 2) == wicketText.toUtf8()) {
            QTimer::singleShot(0, &server, [this] { server.closeConnections(); });
            return QByteArray("225-");
        }
        return std::nullopt;
    };
    const int wicket = fallback.say(wicketText, Urgency::Important);
    ASSERT_TRUE(until([&] { return server.connectionCount == 2 && server.spoken().size() == 3; }));
    EXPECT_EQ(server.spoken().count(wicketText.toUtf8()), 2) << "said again on the new connection";
    EXPECT_EQ(server.linesOf(2).count(wicketText.toUtf8()), 1);
    EXPECT_EQ(told.endOf(routine), false);
    EXPECT_FALSE(told.endOf(wicket).has_value()) << "not over until the server says it";
    server.tell(702, server.lastMessage());
    ASSERT_TRUE(until([&] { return told.endOf(wicket).has_value(); }));
    EXPECT_EQ(told.endOf(wicket), true);
    EXPECT_TRUE(reader.said.isEmpty()) << "the server was back in time: the reader says nothing";
}

// Catches a voice opened once for the program and never again: a server restarted on the same
// socket (as a session does after a crash) gets the news that follows, and while it is away
// the reader gets it.
TEST_F(ServerVoiceTest, aRestartedServerHearsWhatFollows) {
    QWidget host;
    ReaderNotices reader;
    ServerVoice voice(at(server), kTimings);
    FallbackVoice fallback(voice, reader, &host, kRetellWithin);
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    server.shutDown();
    ASSERT_TRUE(until([&] { return !voice.ready(); }));
    fallback.say(QStringLiteral("Over. 12 for 0"), Urgency::Routine);
    EXPECT_EQ(reader.said, QStringList{QStringLiteral("Over. 12 for 0")});
    server.listen();
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    fallback.say(QStringLiteral("Four runs"), Urgency::Routine);
    ASSERT_TRUE(until([&] { return !server.spoken().isEmpty(); }));
    EXPECT_EQ(server.spoken(), QList<QByteArray>{"Four runs"});
    EXPECT_EQ(reader.said.size(), 1);
}

// Catches an address of the session misread: the game would knock at the wrong door, or at
// none, and stay mute beside a running server.
TEST(SsipAddress, theSessionsAddressIsReadAsTheServerWritesIt) {
    using Kind = speech::SsipAddress::Kind;
    const QString runtime = QStringLiteral("/run/user/1000");
    const struct {
        const char* setting;
        std::optional<speech::SsipAddress> expected;
    } cases[] = {
        {"",
         speech::SsipAddress{Kind::Unix, "/run/user/1000/speech-dispatcher/speechd.sock", {}, 0}},
        {"unix_socket",
         speech::SsipAddress{Kind::Unix, "/run/user/1000/speech-dispatcher/speechd.sock", {}, 0}},
        {"unix_socket:/tmp/s:1.sock", speech::SsipAddress{Kind::Unix, "/tmp/s:1.sock", {}, 0}},
        {"inet_socket:localhost:7000", speech::SsipAddress{Kind::Tcp, {}, "localhost", 7000}},
        {"inet_socket:192.168.1.2", speech::SsipAddress{Kind::Tcp, {}, "192.168.1.2", 6560}},
        {"inet_socket:host:0", std::nullopt},
        {"inet_socket:host:99999", std::nullopt},
        {"inet_socket:host:port", std::nullopt},
        {"carrier_pigeon:home", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speech::ssipAddress(QString::fromLatin1(c.setting), runtime), c.expected)
            << c.setting;
    }
    EXPECT_EQ(speech::ssipAddress({}, {}), std::nullopt) << "no runtime folder: no socket to try";
}

} // namespace
