#include "speech/announcer.h"

#include "desktop/text.h"
#include "innings/innings.h"
#include "windows/layout.h"
#include "windows/scoreboard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <chrono>

namespace speech {

using desktop::qText;
using windows::ControlSpec;
using windows::Scoreboard;

namespace {

// Takes no room and draws nothing: the board looks the same with it or without it.
class NoticeWidget final : public QWidget {
public:
    explicit NoticeWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("notice"));
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    QString message;
};

class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(NoticeWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<const NoticeWidget*>(widget())->message;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* noticeAccessible(const QString&, QObject* object) {
    auto* notice = dynamic_cast<NoticeWidget*>(object);
    return notice == nullptr ? nullptr : new NoticeAccessible(notice);
}

// Roughly how long a screen reader takes to say a notice: its role's name, then the words at
// the usual rate of about three words a second.
innings::Clock::Time speakingTime(const QString& text) {
    using namespace std::chrono_literals;
    const auto words = text.count(u' ') + 1;
    return std::chrono::duration_cast<innings::Clock::Time>(800ms + 330ms * words);
}

// Whether a change of `row` is one of the board's looks that can mark a figure (a strike light,
// a ball circle, the commentary's background); a figure's mark names the look's control.
bool isLook(const innings::FieldRow& row) {
    return row.aspect == innings::Aspect::Back || row.aspect == innings::Aspect::Fill ||
           row.aspect == innings::Aspect::Visible;
}

constexpr std::string_view kButtonAfterClose = "Innings over";
constexpr const char* kStartingPace = "Speed: a ball every second, as every innings starts";

} // namespace

Announcer::Announcer(QWidget* host, innings::Clock* clock) : clock_(clock) {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    for (QWidget*& notice : notices_) {
        notice = new NoticeWidget(host);
    }
}

void Announcer::announce(const innings::Notice& notice) {
    announce(QString::fromStdString(notice.text), notice.rank);
}

void Announcer::announce(const QString& text, innings::Rank rank) {
    if (text.isEmpty()) {
        return;
    }
    QString said = text;
    if (clock_ != nullptr) {
        const innings::Clock::Time now = clock_->now();
        const bool speaking = now < speakingUntil_;
        if (speaking && rank < speaking_) {
            return;
        }
        // Two highlights close together are told together: the second would cut the first off.
        if (speaking && rank == innings::Rank::Highlight && speaking_ == rank) {
            said = piece_ + u' ' + text;
        }
        piece_ = text;
        speaking_ = rank;
        speakingUntil_ = now + speakingTime(said);
    }
    auto* notice = static_cast<NoticeWidget*>(notices_[next_]);
    next_ = (next_ + 1) % notices_.size();
    notice->hide();
    notice->message = said;
    QAccessibleEvent named(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    notice->show();
}

ScoreboardAnnouncer::ScoreboardAnnouncer(Scoreboard& board, const innings::Innings& innings,
                                         innings::Clock& clock, QObject* parent)
    : QObject(parent), board_(board), innings_(innings), announcer_(board.client(), &clock) {
    auto* situation = new QAction(&board);
    situation->setObjectName(QStringLiteral("situation"));
    situation->setShortcut(QKeySequence(kSituationKey));
    // Like the speed keys, it works while the innings is bowled.
    situation->setShortcutContext(Qt::WindowShortcut);
    board.addAction(situation);
    connect(situation, &QAction::triggered, this, &ScoreboardAnnouncer::speakSituation);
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

void ScoreboardAnnouncer::describeSpeed(const QString& description) {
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
    describeSpeed(said);
    announcer_.announce(said, innings::Rank::Highlight);
}

void ScoreboardAnnouncer::changed(const innings::Change& change) {
    const innings::Board& board = innings_.board();
    using innings::Field;
    if (change.field == Field::Command1) {
        QPushButton* button = board_.playButton();
        button->setAccessibleName(board.Command1.empty() ? qText(kButtonAfterClose) : QString());
        // Play starts every innings at a ball a second, whatever was chosen before.
        if (board.Command1 == innings::texts::declare && board.Total.blank()) {
            describeSpeed(QString::fromLatin1(kStartingPace));
        }
        // The innings' close is told with its last wicket.
        if (!board.Command1.empty()) {
            announcer_.announce(QString::fromStdString(innings::buttonNotice(board.Command1)),
                                innings::Rank::Highlight);
        }
        return;
    }
    if (change.field == Field::result && innings_.ball().appealPending() &&
        innings::detailFor(innings_.balldelay()) == innings::Detail::EveryBall) {
        announcer_.announce(qText(innings::appealNotice()));
    }
    if (!QAccessible::isActive()) {
        return;
    }
    for (QWidget* figure : markedBy_.at(static_cast<std::size_t>(change.field))) {
        QAccessibleEvent event(figure, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ScoreboardAnnouncer::ballCompleted(const innings::BallOutcome& ball) {
    // Without a screen reader listening, the words would go to no one.
    if (QAccessible::isActive()) {
        announcer_.announce(
            innings::ballNotice(ball, innings_.board(), innings::detailFor(innings_.balldelay())));
    }
}

void ScoreboardAnnouncer::speakSituation() {
    announcer_.announce(QString::fromStdString(innings::situationNotice(innings_)),
                        innings::Rank::Highlight);
}

} // namespace speech
