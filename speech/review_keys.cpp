#include "speech/review_keys.h"

#include "windows/scoreboard.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <array>

namespace speech {

QString ReviewKeys::keysNotice() {
    QString s = QStringLiteral("Review keys:");
    for (const Key& key : table()) {
        s += QStringLiteral(" %1, %2;").arg(QLatin1String(key.name), QLatin1String(key.does));
    }
    s.back() = u'.';
    return s;
}

// Plain letters and the editing block's Page Up, Page Down, Home and End: Orca 43 takes none
// of them in either layout (the keys it takes unmodified are the keypad's), and a Qt window gets
// plain letters as they are typed. None is Space, Tab, Y, N or a function key.
const std::array<ReviewKeys::Key, 15>& ReviewKeys::table() {
    using R = ReviewKeys;
    static const std::array<Key, 15> keys{{
        {Qt::Key_PageUp, "Page Up", "the previous entry", &R::previousEntry},
        {Qt::Key_PageDown, "Page Down", "the next entry", &R::nextEntry},
        {Qt::Key_Home, "Home", "the first entry", &R::firstEntry},
        {Qt::Key_End, "End", "the latest entry", &R::latestEntry},
        {Qt::Key_W, "W", "the previous wicket", &R::previousWicket},
        {Qt::SHIFT | Qt::Key_W, "Shift W", "the next wicket", &R::nextWicket},
        {Qt::Key_R, "R", "the last thing heard, again", &R::again},
        {Qt::Key_B, "B", "the batsmen", &R::batsmen},
        {Qt::Key_P, "P", "the partnership", &R::partnership},
        {Qt::Key_O, "O", "this over", &R::over},
        {Qt::Key_L, "L", "the fall of wickets", &R::fallOfWickets},
        {Qt::Key_X, "X", "the extras", &R::extras},
        {Qt::Key_T, "T", "the total, overs and run rate", &R::total},
        {Qt::Key_V, "V", "how much is told while the innings runs", &R::telling},
        {Qt::Key_H, "H", "these keys", &R::keys},
    }};
    return keys;
}

ReviewKeys::ReviewKeys(windows::Scoreboard& board, Announcing announcing, QObject* parent)
    : QObject(parent), board_(board), announcing_(std::move(announcing)) {
    for (const Key& key : table()) {
        auto* action = new QAction(&board);
        action->setObjectName(QStringLiteral("review ") + QLatin1String(key.name));
        action->setShortcut(QKeySequence(key.combination));
        // Like the situation key, they work while the innings is bowled.
        action->setShortcutContext(Qt::WindowShortcut);
        board.addAction(action);
        connect(action, &QAction::triggered, this, [this, &key] { press(key); });
    }
    connect(&board, &windows::Scoreboard::speedChosen, this,
            [this](innings::Speed item) { book_.speedChosen(item); });
    board.installEventFilter(this);
}

void ReviewKeys::ballCompleted(const innings::BallOutcome& ball, const innings::Innings& innings) {
    book_.ballCompleted(ball, innings);
}

void ReviewKeys::answered(const QString& text) {
    book_.answered(text.toStdString());
}

void ReviewKeys::press(const Key& key) {
    announcing_.answer((this->*key.answer)());
}

bool ReviewKeys::eventFilter(QObject* watched, QEvent* event) {
    // The innings' boxes are the board's children. The board's own keys reach an open box as
    // presses (the box's guard sends them on), so the box answers them as the board would.
    if (watched == &board_ && event->type() == QEvent::ChildPolished) {
        if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child())) {
            box->installEventFilter(this);
        }
        return false;
    }
    if (qobject_cast<QMessageBox*>(watched) != nullptr && event->type() == QEvent::KeyPress) {
        const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
        for (const Key& key : table()) {
            if (key.combination == pressed) {
                press(key);
                return true;
            }
        }
    }
    return false;
}

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

QString ReviewKeys::entry(std::optional<std::size_t> at, const char* none) {
    if (book_.entries().empty()) {
        return QStringLiteral("Nothing has happened yet in this innings.");
    }
    return at ? q(book_.entryWords(*at)) : QLatin1String(none);
}

QString ReviewKeys::wicket(std::optional<std::size_t> at, const char* none) {
    if (book_.falls().empty()) {
        return QStringLiteral("No wicket has fallen.");
    }
    if (!at) {
        return QLatin1String(none);
    }
    const int number = book_.entries().at(*at).wicket;
    return q(book_.fallWords(book_.falls().at(static_cast<std::size_t>(number - 1))));
}

QString ReviewKeys::previousEntry() {
    return entry(walk_.previous(), "Nothing earlier: that was the first.");
}
QString ReviewKeys::nextEntry() {
    return entry(walk_.next(), "Nothing later: that was the latest.");
}
QString ReviewKeys::firstEntry() {
    return entry(walk_.first(), "");
}
QString ReviewKeys::latestEntry() {
    return entry(walk_.latest(), "");
}
QString ReviewKeys::previousWicket() {
    return wicket(walk_.previousWicket(), "No earlier wicket.");
}
QString ReviewKeys::nextWicket() {
    return wicket(walk_.nextWicket(), "No later wicket.");
}
// Strictly what was heard: news dropped unsaid is in the history, and not heard again here.
// An utterance cut short is said again whole. (Not const: the keys' table holds every answer as
// one type of member.)
// NOLINTNEXTLINE(readability-make-member-function-const)
QString ReviewKeys::again() {
    const QString heard = announcing_.lastHeard ? announcing_.lastHeard() : QString();
    return heard.isEmpty() ? QStringLiteral("Nothing has been heard yet.") : heard;
}
QString ReviewKeys::batsmen() {
    return q(book_.batsmenWords());
}
QString ReviewKeys::partnership() {
    return q(book_.partnershipWords());
}
QString ReviewKeys::over() {
    return q(book_.overWords());
}
QString ReviewKeys::fallOfWickets() {
    return q(book_.fallOfWicketsWords());
}
QString ReviewKeys::extras() {
    return q(book_.extrasWords());
}
QString ReviewKeys::total() {
    return q(book_.totalWords());
}
QString ReviewKeys::telling() {
    telling_ = innings::nextTelling(telling_);
    announcing_.tell(telling_);
    return q(innings::tellingNotice(telling_));
}
QString ReviewKeys::keys() {
    return keysNotice();
}

} // namespace speech
