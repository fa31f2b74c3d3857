// The review keys as the player presses them, on the scoreboard and with one of its boxes open,
// each answered through the announcer; the voice records what it is given.
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "innings/innings.h"
#include "play/qt_services.h"
#include "speech/announcer.h"
#include "speech/review_keys.h"
#include "windows/scoreboard.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

class RecordingVoice final : public speech::Voice {
public:
    int say(const QString& text, speech::Urgency) override {
        said.push_back(text);
        const int id = static_cast<int>(said.size());
        QMetaObject::invokeMethod(
            this, [this, id] { Q_EMIT ended(id, true); }, Qt::QueuedConnection);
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
                             [this](innings::Telling telling) { told = telling; }},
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
// says something else than the last answer, and V that is told but never reaches the announcer.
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

} // namespace
