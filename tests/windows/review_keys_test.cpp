// The review keys as the player presses them, on the scoreboard and with one of its boxes open,
// each answered through the announcer; the voice records what it is given, or is the game's
// own, talking to a speech server on a socket.
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "innings/innings.h"
#include "play/qt_services.h"
#include "speech/announcer.h"
#include "speech/fake_speech_server.h"
#include "speech/review_keys.h"
#include "speech/server_voice.h"
#include "support/wait_until.h"
#include "windows/scoreboard.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Failures show the words rather than their bytes.
void PrintTo(const QString& s, std::ostream* out) {
    *out << '"' << s.toStdString() << '"';
}

namespace {

// Says everything it is given to its end at once, telling each begun, then ended.
class RecordingVoice final : public speech::Voice {
public:
    int say(const QString& text, speech::Urgency) override {
        said.push_back(text);
        const int id = static_cast<int>(said.size());
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                Q_EMIT began(id);
                Q_EMIT ended(id, true);
            },
            Qt::QueuedConnection);
        return id;
    }
    void stop() override {}
    QStringList said;
};

// Bowls one seeded innings to all out at no delay, telling the keys of each ball.
class Feeder final : public innings::BallObserver,
                     innings::MessageBoxes,
                     innings::WindowFlow,
                     innings::Termination {
public:
    explicit Feeder(speech::ReviewKeys& keys) : keys_(keys) {
        host::ClockFoldedRandom random(7, clock_);
        innings::Innings innings({nullptr, clock_, loop_, *this, *this, *this, random}, this);
        innings.Command1_Click();
        loop_.run();
    }
    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& innings) override {
        keys_.ballCompleted(ball, innings);
    }

private:
    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        const innings::Answer answer =
            box.buttons == innings::Buttons::Ok ? innings::Answer::Ok : innings::Answer::No;
        loop_.post([answered = std::move(answered), answer] { answered(answer); });
    }
    void cancel() override {}
    void playAgain() override {}
    void endProgram() override {}

    speech::ReviewKeys& keys_;
    host::VirtualClock clock_;
    host::VirtualLoop loop_{clock_};
};

class ReviewKeys : public ::testing::Test {
protected:
    void SetUp() override {
        board.show();
        board.activateWindow();
        boxes.setOwner(&board);
        QCoreApplication::processEvents();
    }

    // Presses the key where the player is, and gives what was said for it.
    QString press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        const qsizetype before = voice.said.size();
        QTest::keyClick(where, key, modifiers);
        QCoreApplication::processEvents();
        if (voice.said.size() != before + 1) {
            ADD_FAILURE() << "said " << voice.said.size() - before << " things for one key";
            return {};
        }
        return voice.said.back();
    }

    void openBox() {
        boxes.open({innings::Question::InningsClosed, "Innings Closed", "Innings closed"},
                   [](innings::Answer) {});
        QCoreApplication::processEvents();
        ASSERT_NE(boxes.openBox(), nullptr);
    }

    windows::Scoreboard board;
    play::QtMessageBoxes boxes;
    RecordingVoice voice;
    speech::Announcer announcer{voice, nullptr};
    std::optional<innings::Telling> told;
    speech::ReviewKeys keys{board,
                            {[this](const QString& text) { announcer.answer(text); },
                             [this](innings::Telling telling) { told = telling; },
                             [this] { return announcer.lastHeard(); }},
                            nullptr};
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Catches a key that says nothing, says another key's fact, or goes dead once a box is open,
// whether the box or the board has the keyboard.
TEST_F(ReviewKeys, eachFactKeyAnswersOnTheBoardAndInABox) {
    const Feeder innings(keys);
    const innings::Scorebook& book = keys.book();
    struct Case {
        Qt::Key key;
        std::string words;
    };
    const Case cases[] = {
        {Qt::Key_B, book.batsmenWords()},
        {Qt::Key_P, book.partnershipWords()},
        {Qt::Key_O, book.overWords()},
        {Qt::Key_L, book.fallOfWicketsWords()},
        {Qt::Key_X, book.extrasWords()},
        {Qt::Key_T, book.totalWords()},
        {Qt::Key_H, speech::ReviewKeys::keysNotice().toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(press(&board, c.key), q(c.words)) << "on the board";
    }
    openBox();
    QMessageBox* box = boxes.openBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(press(&board, c.key), q(c.words)) << "on the board behind the box";
        EXPECT_EQ(press(box->focusWidget(), c.key), q(c.words)) << "in the box";
    }
    EXPECT_TRUE(box->isVisible()) << "a review key answered the box";
}

// Catches wickets heard out of order or twice, a walk that the box's keys do not reach, R that
// says something else than the last answer heard, and V that is told but never reaches the
// announcer.
TEST_F(ReviewKeys, afterAnAllOutTheWicketsAreHeardFromTheLastToTheFirstInTheBox) {
    const Feeder innings(keys);
    const innings::Scorebook& book = keys.book();
    ASSERT_EQ(book.falls().size(), 10U);
    openBox();
    for (int wicket = 10; wicket >= 1; --wicket) {
        EXPECT_EQ(press(&board, Qt::Key_W),
                  q(book.fallWords(book.falls().at(static_cast<std::size_t>(wicket - 1)))));
    }
    EXPECT_EQ(press(&board, Qt::Key_W), QStringLiteral("No earlier wicket."));
    EXPECT_EQ(press(&board, Qt::Key_W, Qt::ShiftModifier), q(book.fallWords(book.falls().at(1))));
    EXPECT_EQ(press(&board, Qt::Key_Home), q(book.entryWords(0)));
    EXPECT_TRUE(q(book.entryWords(0)).startsWith(QStringLiteral("Over 1, ball 1: ")));
    EXPECT_EQ(press(&board, Qt::Key_PageDown), q(book.entryWords(1)));
    EXPECT_EQ(press(&board, Qt::Key_End), q(book.entryWords(book.entries().size() - 1)));
    EXPECT_EQ(press(&board, Qt::Key_PageUp), q(book.entryWords(book.entries().size() - 2)));
    EXPECT_EQ(press(&board, Qt::Key_R), q(book.entryWords(book.entries().size() - 2)));
    EXPECT_EQ(press(&board, Qt::Key_V), QStringLiteral("Commentary: every ball."));
    EXPECT_EQ(told, innings::Telling::EveryBall);
}

// Against a speech server on a socket, which tells what it began and what it cut or dropped.
class RepeatKey : public ::testing::Test {
protected:
    void SetUp() override {
        speech::SsipAddress address;
        address.path = server.path();
        voice.emplace(address);
        ASSERT_TRUE(until([&] { return voice->ready(); }));
        QObject::connect(&*voice, &speech::Voice::began, [this] { ++began; });
        QObject::connect(&*voice, &speech::Voice::ended, [this] { ++ended; });
        announcer.emplace(*voice, nullptr);
        keys.emplace(board,
                     speech::ReviewKeys::Announcing{
                         [this](const QString& text) { announcer->answer(text); },
                         [](innings::Telling) {}, [this] { return announcer->lastHeard(); }},
                     nullptr);
        board.show();
        board.activateWindow();
        QCoreApplication::processEvents();
    }

    template <typename Done> static bool until(Done done) {
        return support::waitUntil(done, std::chrono::seconds(10));
    }
    // What the server is given next, and the number it gives that message.
    QString spoken(const std::function<void()>& doing) {
        const int before = server.lastMessage();
        doing();
        if (!until([&] { return server.lastMessage() == before + 1; })) {
            ADD_FAILURE() << "the server was given nothing";
            return {};
        }
        return QString::fromUtf8(server.spoken().back());
    }
    // The server tells an event of the last message, and the voice has heard it.
    void tell(int code) {
        int& count = code == 701 ? began : ended;
        const int before = count;
        server.tell(code, server.lastMessage());
        ASSERT_TRUE(until([&] { return count == before + 1; }));
    }

    speechtest::FakeSpeechServer server;
    std::optional<speech::ServerVoice> voice;
    int began = 0;
    int ended = 0;
    std::optional<speech::Announcer> announcer;
    windows::Scoreboard board;
    std::optional<speech::ReviewKeys> keys;
};

// Catches R saying the newest news of the history, which at a quick pace was often dropped and
// never heard, or an answer given to the voice that had not begun; and R saying nothing useful
// for an utterance cut short: it says again the whole of the last utterance that began.
TEST_F(RepeatKey, saysAgainTheLastUtteranceThatBeganWholeAndNothingDropped) {
    const Feeder innings(*keys); // the history holds every ball
    const std::vector<innings::Entry>& history = keys->book().entries();
    ASSERT_GE(history.size(), 2U);
    const auto r = [this] { QTest::keyClick(&board, Qt::Key_R); };

    EXPECT_EQ(spoken(r), QStringLiteral("Nothing has been heard yet."));
    tell(703); // dropped unheard

    const QString cut = q(history.at(history.size() - 2).text);
    EXPECT_EQ(spoken([&] { announcer->announce(cut, innings::Rank::Ball); }), cut);
    tell(701);
    tell(703); // cut short a word in, by the screen reader's own speech
    const QString dropped = q(history.back().text);
    EXPECT_EQ(spoken([&] { announcer->announce(dropped, innings::Rank::Ball); }), dropped);
    tell(703); // dropped by the server while the screen reader spoke
    EXPECT_EQ(spoken(r), cut);
    tell(701);
    tell(702);

    // W's answer given to the server, and not begun when R is pressed.
    EXPECT_EQ(spoken([this] { QTest::keyClick(&board, Qt::Key_W); }),
              q(keys->book().fallWords(keys->book().falls().back())));
    EXPECT_EQ(spoken(r), cut);
    tell(701);
    tell(702);
    const QString batsmen = spoken([this] { QTest::keyClick(&board, Qt::Key_B); });
    tell(701);
    tell(702);
    EXPECT_EQ(spoken(r), batsmen);
}

} // namespace
