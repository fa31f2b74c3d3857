#include "speech/notice_voice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <chrono>

namespace speech {

namespace {

// The notice's words. A screen reader says a notification's role and then the labels inside it,
// and shows those labels on a braille display (a notification's own name would be said but never
// shown), so the words are a label's, inside a notification with no name of its own.
class NoticeText final : public QWidget {
public:
    explicit NoticeText(QWidget* parent) : QWidget(parent) {
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QString words;
};

// Takes no room and draws nothing: the board looks the same with it or without it.
class NoticeWidget final : public QWidget {
public:
    explicit NoticeWidget(QWidget* parent) : QWidget(parent), text(new NoticeText(this)) {
        setObjectName(QStringLiteral("notice"));
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    NoticeText* text;
};

class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(NoticeWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

class NoticeTextAccessible final : public QAccessibleWidget {
public:
    explicit NoticeTextAccessible(NoticeText* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<const NoticeText*>(widget())->words;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* noticeAccessible(const QString&, QObject* object) {
    if (auto* notice = dynamic_cast<NoticeWidget*>(object)) {
        return new NoticeAccessible(notice);
    }
    if (auto* text = dynamic_cast<NoticeText*>(object)) {
        return new NoticeTextAccessible(text);
    }
    return nullptr;
}

// Roughly how long a screen reader takes to say a notice: its role's name, then the words at
// the usual rate of about three words a second.
innings::Clock::Time speakingTime(const QString& text) {
    using namespace std::chrono_literals;
    const auto words = text.count(u' ') + 1;
    return std::chrono::duration_cast<innings::Clock::Time>(800ms + 330ms * words);
}

} // namespace

NoticeVoice::NoticeVoice(QWidget* host, innings::Clock* clock) : Voice(host), clock_(clock) {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    for (QWidget*& notice : notices_) {
        notice = new NoticeWidget(host);
    }
}

int NoticeVoice::say(const QString& text, Urgency urgency) {
    const int id = ++lastId_;
    bool shown = true;
    if (clock_ != nullptr) {
        const innings::Clock::Time now = clock_->now();
        shown = urgency != Urgency::Routine || now >= busyUntil_;
        if (shown) {
            busyUntil_ = std::max(busyUntil_, now) + speakingTime(text);
        }
    }
    if (shown) {
        auto* notice = static_cast<NoticeWidget*>(notices_[next_]);
        next_ = (next_ + 1) % notices_.size();
        notice->hide();
        notice->text->words = text;
        QAccessibleEvent named(notice->text, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        notice->show();
    }
    // The reader queues what it is given: the next utterance may follow at once.
    QMetaObject::invokeMethod(
        this, [this, id] { over(id); }, Qt::QueuedConnection);
    return id;
}

void NoticeVoice::over(int id) {
    Q_EMIT ended(id, true);
}

} // namespace speech
