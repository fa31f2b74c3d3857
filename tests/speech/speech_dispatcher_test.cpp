// The game's voice against a real speech server of the test's own, speaking through its generic
// module with a stand-in that takes half a second an utterance and plays nothing: what the
// server does with each urgency, what it tells of an utterance cut short, and that a server
// killed, restarted or stopped mid-innings is noticed and found again.
#include "speech/fallback_voice.h"
#include "speech/server_voice.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;
using speech::ServerVoice;
using speech::Urgency;

constexpr speech::SsipTimings kTimings{500ms, 700ms, 300ms, 50ms, 300ms};

template <typename Done> bool until(Done done) {
    return support::waitUntil(done, 20s);
}

struct Told {
    std::vector<int> began;
    std::map<int, bool> ended;
    [[nodiscard]] std::optional<bool> endOf(int id) const {
        const auto it = ended.find(id);
        return it != ended.end() ? std::optional<bool>(it->second) : std::nullopt;
    }
};

void record(speech::Voice& voice, Told& told) {
    QObject::connect(&voice, &speech::Voice::began, [&told](int id) { told.began.push_back(id); });
    QObject::connect(&voice, &speech::Voice::ended,
                     [&told](int id, bool whole) { told.ended[id] = whole; });
}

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

class SpeechDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()) {
            GTEST_SKIP() << "no speech-dispatcher";
        }
        const QDir dir(folder_.path());
        dir.mkpath(QStringLiteral("conf/modules"));
        write(QStringLiteral("conf/speechd.conf"),
              "AddModule \"paced\" \"sd_generic\" \"paced.conf\"\nDefaultModule paced\n"
              "LogDir \"" +
                  folder_.path().toUtf8() +
                  "\"\n"
                  // The stand-in plays nothing: an output it can open without a sound card.
                  "AudioOutputMethod \"libao\"\n");
        write(QStringLiteral("conf/modules/paced.conf"),
              "GenericExecuteSynth \"printf %s \\'$DATA\\' > /dev/null; : > " +
                  folder_.filePath(QStringLiteral("speaking")).toUtf8() +
                  "; sleep 0.5\"\n"
                  "GenericLanguage \"en\" \"en\" \"utf-8\"\nAddVoice \"en\" \"MALE1\" \"en\"\n");
        address_.path = dir.filePath(QStringLiteral("speechd.sock"));
        start();
    }
    void TearDown() override {
        if (server_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
            server_.kill();
            server_.waitForFinished();
        }
    }

    void start() {
        server_.start(QStringLiteral("speech-dispatcher"),
                      {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"),
                       QStringLiteral("-C"), folder_.filePath(QStringLiteral("conf")),
                       QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"),
                       address_.path, QStringLiteral("-P"),
                       folder_.filePath(QStringLiteral("speechd.pid"))});
        ASSERT_TRUE(server_.waitForStarted());
    }
    void kill() {
        server_.kill();
        server_.waitForFinished();
    }
    void signal(int number) { ::kill(static_cast<pid_t>(server_.processId()), number); }

    void write(const QString& name, const QByteArray& text) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder_;
    QProcess server_;
    speech::SsipAddress address_;
};

// Catches the priorities swapped (routine news would queue behind the wicket and be heard
// stale; the wicket, as a notification, would be dropped) and an utterance that is cut or
// dropped told as said whole.
TEST_F(SpeechDispatcher, routineNewsGivesWayAndWhatIsCutIsNotSaidWhole) {
    ServerVoice voice(address_, kTimings);
    Told told;
    record(voice, told);
    ASSERT_TRUE(until([&] { return voice.ready(); }));

    const int wicket = voice.say(QStringLiteral("Out! bowled, 80 for 3"), Urgency::Important);
    ASSERT_TRUE(until([&] { return !told.began.empty(); }));
    EXPECT_EQ(told.began.front(), wicket);
    const int routine = voice.say(QStringLiteral("No run"), Urgency::Routine);
    const int fifty = voice.say(QStringLiteral("Fifty up"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.ended.size() == 3; }));
    EXPECT_EQ(told.endOf(wicket), true);
    EXPECT_EQ(told.endOf(routine), false) << "a notification is dropped while news is said";
    EXPECT_EQ(told.endOf(fifty), true);

    // Stopped once the stand-in speaks: the server tells an utterance stopped before its module
    // has started it as said whole.
    const QString speaking = folder_.filePath(QStringLiteral("speaking"));
    QFile::remove(speaking);
    QFileSystemWatcher watcher({folder_.path()});
    const int cut = voice.say(QStringLiteral("Out! caught, 81 for 4"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.began.back() == cut && QFile::exists(speaking); }));
    voice.stop();
    ASSERT_TRUE(until([&] { return told.endOf(cut).has_value(); }));
    EXPECT_EQ(told.endOf(cut), false);
}

// Catches a voice opened once and never again, a server's death noticed late or never, and a
// wicket lost with it: killed mid-utterance and started again on the same socket, the server
// says the wicket again and what follows.
TEST_F(SpeechDispatcher, aKilledServerStartedAgainSaysTheLostWicketAndWhatFollows) {
    QWidget host;
    ReaderNotices reader;
    ServerVoice voice(address_, kTimings);
    speech::FallbackVoice fallback(voice, reader, &host, 20s);
    Told told;
    record(fallback, told);
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    const int wicket = fallback.say(QStringLiteral("Out! run out"), Urgency::Important);
    ASSERT_TRUE(until([&] { return !told.began.empty(); }));
    kill();
    ASSERT_TRUE(until([&] { return !voice.ready(); }));
    fallback.say(QStringLiteral("Two runs"), Urgency::Routine);
    EXPECT_EQ(reader.said, QStringList{QStringLiteral("Two runs")});
    start();
    ASSERT_TRUE(until([&] { return told.endOf(wicket).has_value(); }));
    EXPECT_EQ(told.endOf(wicket), true);
    const int next = fallback.say(QStringLiteral("Four runs"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.endOf(next).has_value(); }));
    EXPECT_EQ(told.endOf(next), true);
    EXPECT_EQ(reader.said.size(), 1);
}

// Catches a client that waits on a stopped server (the window would freeze with it): the loop
// keeps turning, the server is given up, the reader gets the news, and once the server runs
// again the voice finds it.
TEST_F(SpeechDispatcher, aStoppedServerIsGivenUpAndFoundAgain) {
    QWidget host;
    ReaderNotices reader;
    ServerVoice voice(address_, kTimings);
    speech::FallbackVoice fallback(voice, reader, &host, 300ms);
    Told told;
    record(fallback, told);
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    signal(SIGSTOP);
    const int wicket = fallback.say(QStringLiteral("Out! lbw"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.endOf(wicket).has_value(); }));
    EXPECT_GE(ticks, 20) << "the loop turned while the server was stopped";
    EXPECT_EQ(reader.said, QStringList{QStringLiteral("Out! lbw")});
    signal(SIGCONT);
    ASSERT_TRUE(until([&] { return voice.ready(); }));
    const int next = fallback.say(QStringLiteral("Over"), Urgency::Important);
    ASSERT_TRUE(until([&] { return told.endOf(next).has_value(); }));
    EXPECT_EQ(told.endOf(next), true);
}

} // namespace
