#include "speech/announcer.h"

#include "desktop/text.h"
#include "innings/innings.h"
#include "speech/notice_voice.h"
#include "windows/layout.h"
#include "windows/menu_item_accessible.h"
#include "windows/scoreboard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <utility>

namespace speech {

using desktop::qText;
using windows::ControlSpec;
using windows::Scoreboard;

namespace {

// For a listener's tools: each notice with the wall-clock time it was given, so that when it
// began to be heard can be set beside it.
void logged(const char* kind, const QString& text) {
    static const QString path = qEnvironmentVariable("BAILSNAP_NOTICE_LOG");
    if (path.isEmpty()) {
        return;
    }
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        const auto now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
        log.write(QStringLiteral("%1 %2 %3\n")
                      .arg(now.count(), 0, 'f', 3)
                      .arg(QLatin1String(kind), text)
                      .toUtf8());
    }
}

// Whether a change of `row` is one of the board's looks that can mark a figure (a strike light,
// a ball circle, the commentary's background); a figure's mark names the look's control.
bool isLook(const innings::FieldRow& row) {
    return row.aspect == innings::Aspect::Back || row.aspect == innings::Aspect::Fill ||
           row.aspect == innings::Aspect::Visible;
}

constexpr std::string_view kButtonAfterClose = "Innings over";
constexpr const char* kDeclareDescription =
    "Asks whether to declare the innings, and declares it on Yes";
constexpr const char* kClosedDescription = "The innings is over";
constexpr const char* kSpeedInForce = "The speed in force";
constexpr const char* kStartingPace = "Speed: a ball every second, as every innings starts";

} // namespace

Announcer::Announcer(QWidget* host, innings::Clock* clock)
    : clock_(clock), host_(host), notices_(new NoticeVoice(host, clock)) {}

Announcer::Announcer(Voice& voice, innings::Clock* clock, QWidget* brailleHost)
    : clock_(clock), voice_(&voice) {
    if (brailleHost != nullptr) {
        braille_ = new NoticeVoice(brailleHost, nullptr, Presentation::Brailled);
    }
    listen(voice);
}

Announcer::~Announcer() = default;

Voice& Announcer::voice() {
    if (voice_ == nullptr) {
        // A sighted player's game says nothing aloud: the server speaks only for a screen
        // reader's user, and the notices are read only by a screen reader. A player who has
        // turned the reader's speech off reads the notices in braille.
        const ReaderVoice reader = playerReaderVoice(QCoreApplication::applicationName());
        Voice* server = QAccessible::isActive() && reader.speaks ? serverVoice() : nullptr;
        if (server != nullptr && host_ != nullptr) {
            server->follow(reader);
            braille_ = new NoticeVoice(host_, nullptr, Presentation::Brailled);
        }
        voice_ = server != nullptr ? server : notices_.data();
        listen(*voice_);
    }
    return *voice_;
}

innings::Clock::Time Announcer::now() const {
    return clock_ != nullptr ? clock_->now() : innings::Clock::Time{};
}

void Announcer::began(int id) {
    speaking_ = id;
    for (Utterance& u : given_) {
        u.begun = u.begun || u.id == id;
    }
    next();
}

void Announcer::listen(Voice& voice) {
    QObject::connect(&voice, &Voice::began, &listening_, [this](int id) { began(id); });
    QObject::connect(&voice, &Voice::ended, &listening_,
                     [this](int id, bool whole) { ended(id, whole); });
}

void Announcer::announce(const innings::Notice& notice) {
    if (notice.text.empty()) {
        return;
    }
    logged(notice.rank == innings::Rank::Highlight ? "important" : "routine",
           QString::fromStdString(notice.text));
    tell(QString::fromStdString(notice.text), notice.rank, QString::fromStdString(notice.brief),
         notice.closes);
}

void Announcer::announce(const QString& text, innings::Rank rank) {
    if (text.isEmpty()) {
        return;
    }
    logged(rank == innings::Rank::Highlight ? "important" : "routine", text);
    tell(text, rank, text, false);
}

void Announcer::tell(const QString& text, innings::Rank rank, const QString& brief, bool closes) {
    if (rank == innings::Rank::Highlight) {
        important_.push_back({text, brief, now(), closes});
    } else {
        routine_ = text;
        routineAt_ = now();
    }
    next();
}

void Announcer::answer(const QString& text) {
    if (text.isEmpty() || std::any_of(given_.begin(), given_.end(), [&](const Utterance& u) {
            return u.kind == Kind::Answer && u.text == text;
        })) {
        return;
    }
    logged("answer", text);
    routine_.clear();
    // Said at once, as a key cuts a screen reader's speech: routine news is dropped, an
    // earlier answer cut short, and important news told again after it.
    cutShort(Kind::Answer);
    voice().hurry(false);
    // Behind what important news the voice says now, and ahead of any still to come.
    say(text, Kind::Answer);
}

void Announcer::cutShort(Kind upTo) {
    const auto it = std::find_if(given_.begin(), given_.end(),
                                 [this](const Utterance& u) { return u.id == speaking_; });
    if (it != given_.end() && (it->kind == Kind::Routine || upTo == Kind::Answer)) {
        voice().stop();
    }
}

void Announcer::say(const QString& text, Kind kind) {
    const int id = voice().say(text, kind == Kind::Routine     ? Urgency::Routine
                                     : kind == Kind::Important ? Urgency::Important
                                                               : Urgency::Answer);
    if (id != 0) {
        given_.push_back({id, kind, text, id == speaking_});
        if (braille_ != nullptr) {
            braille_->say(text, Urgency::Answer);
        }
    }
}

void Announcer::ended(int id, bool whole) {
    const auto it =
        std::find_if(given_.begin(), given_.end(), [id](const Utterance& u) { return u.id == id; });
    if (it == given_.end()) {
        return; // another window's
    }
    // Important news cut short for an answer is told again, first, once the answer is said.
    if (!whole && it->kind == Kind::Important) {
        important_.insert(important_.begin(), {it->text, it->text, now()});
    }
    given_.erase(it);
    next();
}

void Announcer::next() {
    if (!important_.empty()) {
        // What comes while the voice says other news waits here, to be told together, in
        // brief, once the voice is free: queued in the voice it would be told in full, and fall
        // further behind. The innings' last words go at once, to be heard before the screen
        // reader reads the box.
        if (!important_.back().closes &&
            std::any_of(given_.begin(), given_.end(),
                        [](const Utterance& u) { return u.kind != Kind::Routine; })) {
            return;
        }
        cutShort(Kind::Routine);
        // The latest in full, with the score; those before it in brief.
        QStringList said;
        for (const News& news : important_) {
            const QString& words = &news == &important_.back() ? news.text : news.brief;
            if (!words.isEmpty()) {
                said.push_back(words);
            }
        }
        // News that has waited, waits behind other news or has more with it is said faster, to
        // catch up; so is all news of play too quick to tell ball by ball.
        voice().hurry(brisk_ || important_.size() > 1 || !given_.empty() ||
                      now() - important_.front().at > kRoutineFresh);
        important_.clear();
        say(said.join(u' '), Kind::Important);
        return;
    }
    if (routine_.isEmpty() || !given_.empty()) {
        return;
    }
    const bool fresh = clock_ == nullptr || now() - routineAt_ <= kRoutineFresh;
    const QString text = std::exchange(routine_, QString());
    if (fresh) {
        voice().hurry(brisk_);
        say(text, Kind::Routine);
    }
}

ScoreboardAnnouncer::ScoreboardAnnouncer(Scoreboard& board, const innings::Innings& innings,
                                         innings::Clock& clock, QObject* parent)
    : QObject(parent), board_(board), innings_(innings), announcer_(board.client(), &clock),
      playDescription_(board.playButton()->accessibleDescription()) {
    auto* situation = new QAction(&board);
    situation->setObjectName(QStringLiteral("situation"));
    situation->setShortcut(QKeySequence(kSituationKey));
    // Like the speed keys, it works while the innings is bowled.
    situation->setShortcutContext(Qt::WindowShortcut);
    board.addAction(situation);
    connect(situation, &QAction::triggered, this, &ScoreboardAnnouncer::speakSituation);
    board.installEventFilter(this);
    for (const innings::FieldRow& row : innings::kFields) {
        if (!isLook(row)) {
            continue;
        }
        for (const ControlSpec& spec : windows::scoreboardLayout().controls) {
            if (spec.mark.by == row.control) {
                if (QWidget* figure =
                        board.control(QString::fromStdString(windows::objectName(spec)))) {
                    markedBy_.at(static_cast<std::size_t>(row.field)).push_back(figure);
                }
            }
        }
    }
}

void ScoreboardAnnouncer::watchMenus() {
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        const innings::Speed item = setting.item;
        connect(board_.speedAction(item), &QAction::triggered, this,
                [this, item] { speedChosen(item); });
    }
    describeSpeed(QString::fromLatin1(kStartingPace));
}

void ScoreboardAnnouncer::describeSpeed(const QString& description,
                                        std::optional<innings::Speed> inForce) {
    // Each item is read with its key, and the one in force says so (the menu draws no check).
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        windows::describeMenuItem(board_.speedAction(setting.item),
                                  setting.item == inForce ? QString::fromLatin1(kSpeedInForce)
                                                          : QString());
    }
    // The menu shows no check mark; its description tells the pace.
    const QList<QObject*> holders =
        board_.speedAction(innings::Speed::mnuSNormal)->associatedObjects();
    for (QObject* holder : holders) {
        if (auto* menu = qobject_cast<QMenu*>(holder)) {
            menu->setAccessibleDescription(description);
        }
    }
}

void ScoreboardAnnouncer::speedChosen(innings::Speed item) {
    const QString said = QString::fromStdString(innings::speedNotice(item));
    describeSpeed(said, item);
    announcer_.answer(said);
}

void ScoreboardAnnouncer::changed(const innings::Change& change) {
    const innings::Board& board = innings_.board();
    using innings::Field;
    if (change.field == Field::Command1) {
        QPushButton* button = board_.playButton();
        button->setAccessibleName(board.Command1.empty() ? qText(kButtonAfterClose) : QString());
        // What the button does under the caption it shows: Declare and Stop both ask to declare.
        const QString does = board.Command1 == innings::texts::play ? playDescription_
                             : board.Command1.empty() ? QString::fromLatin1(kClosedDescription)
                                                      : QString::fromLatin1(kDeclareDescription);
        if (button->accessibleDescription() != does) {
            button->setAccessibleDescription(does);
        }
        // Play starts every innings at a ball a second, whatever was chosen before.
        if (board.Command1 == innings::texts::declare && board.Total.blank()) {
            describeSpeed(QString::fromLatin1(kStartingPace));
        }
        // The innings' close is told with its last wicket.
        if (!board.Command1.empty()) {
            announcer_.answer(QString::fromStdString(innings::buttonNotice(board.Command1)));
        }
        return;
    }
    if (change.field == Field::result && innings_.ball().appealPending() &&
        innings::toldDetail(telling_, innings_.balldelay()) == innings::Detail::EveryBall) {
        announcer_.announce(qText(innings::appealNotice()));
    }
    if (!QAccessible::isActive()) {
        return;
    }
    // A figure's description is read afresh whenever a screen reader comes to it; told at
    // every change, the figures nobody is on would flood the reader with events every ball.
    for (QWidget* figure : markedBy_.at(static_cast<std::size_t>(change.field))) {
        if (figure->hasFocus()) {
            QAccessibleEvent event(figure, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ScoreboardAnnouncer::ballCompleted(const innings::BallOutcome& ball) {
    // Without a screen reader listening, the words would go to no one.
    if (QAccessible::isActive()) {
        const double pace = innings_.balldelay();
        announcer_.setBrisk(innings::toldDetail(telling_, pace) == innings::Detail::Highlights);
        announcer_.announce(innings::toldNotice(ball, innings_.board(), telling_, pace));
    }
}

void ScoreboardAnnouncer::speakSituation() {
    const QString said = QString::fromStdString(innings::situationNotice(innings_));
    announcer_.answer(said);
    Q_EMIT answered(said);
}

bool ScoreboardAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    // The innings' boxes are the board's children: in one, the situation key reads the box's
    // question and the score.
    if (watched == &board_ && event->type() == QEvent::ChildPolished) {
        if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child())) {
            box->installEventFilter(this);
        }
    } else if (auto* box = qobject_cast<QMessageBox*>(watched);
               box != nullptr && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == kSituationKey) {
        const QString said =
            box->text() + u' ' + QString::fromStdString(innings::situationNotice(innings_));
        announcer_.answer(said);
        Q_EMIT answered(said);
    }
    return false;
}

} // namespace speech
