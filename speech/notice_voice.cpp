#include "speech/notice_voice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace speech {

namespace {

// The notice's words. A screen reader says the labels inside a notification, and shows those
// labels on a braille display (a notification's own name would be said but never shown), so the
// words are a label's, inside a notification with no name of its own.
class NoticeText final : public QWidget {
public:
    NoticeText(QWidget* parent, Presentation shownAs) : QWidget(parent), presentation(shownAs) {
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QString words;
    const Presentation presentation;
};

// Takes no room and draws nothing: the board looks the same with it or without it.
class NoticeWidget final : public QWidget {
public:
    NoticeWidget(QWidget* parent, Presentation shownAs)
        : QWidget(parent), text(new NoticeText(this, shownAs)) {
        setObjectName(QStringLiteral("notice"));
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    NoticeText* text;
};

// Where the notices are kept. A screen reader names no role for a notification in a status bar
// (elsewhere it begins each with the word "notification"), and reads its labels by their names
// but shows them by their text: with words that are text alone, a notice is shown and not said.
class NoticeBar final : public QWidget {
public:
    NoticeBar(QWidget* parent, Presentation shownAs) : QWidget(parent) {
        setObjectName(shownAs == Presentation::Spoken ? QStringLiteral("spokenNotices")
                                                      : QStringLiteral("brailleNotices"));
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(NoticeWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

class NoticeBarAccessible final : public QAccessibleWidget {
public:
    explicit NoticeBarAccessible(NoticeBar* w) : QAccessibleWidget(w, QAccessible::StatusBar) {}
};

// The words as a name (said and shown) or as the label's text alone (shown only). The text is
// one line, read whole.
class NoticeTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NoticeTextAccessible(NoticeText* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return spoken() ? words() : QString();
        }
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && !spoken()) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int start, int end) const override { return words().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(words().size()); }
    QString textAtOffset(int, QAccessible::TextBoundaryType, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return words();
    }
    QString textBeforeOffset(int, QAccessible::TextBoundaryType, int* start,
                             int* end) const override {
        *start = *end = 0;
        return {};
    }
    QString textAfterOffset(int, QAccessible::TextBoundaryType, int* start,
                            int* end) const override {
        *start = *end = characterCount();
        return {};
    }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    [[nodiscard]] const NoticeText& notice() const {
        return *static_cast<const NoticeText*>(widget());
    }
    [[nodiscard]] const QString& words() const { return notice().words; }
    [[nodiscard]] bool spoken() const { return notice().presentation == Presentation::Spoken; }
};

QAccessibleInterface* noticeAccessible(const QString&, QObject* object) {
    if (auto* notice = dynamic_cast<NoticeWidget*>(object)) {
        return new NoticeAccessible(notice);
    }
    if (auto* text = dynamic_cast<NoticeText*>(object)) {
        return new NoticeTextAccessible(text);
    }
    if (auto* bar = dynamic_cast<NoticeBar*>(object)) {
        return new NoticeBarAccessible(bar);
    }
    return nullptr;
}

} // namespace

NoticeVoice::NoticeVoice(QWidget* host, Presentation presentation) : Voice(host) {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    auto* parent = new NoticeBar(host, presentation);
    parent->show();
    notices_.resize(presentation == Presentation::Spoken ? 4 : 16);
    for (QWidget*& notice : notices_) {
        notice = new NoticeWidget(parent, presentation);
    }
}

int NoticeVoice::say(const QString& text, Urgency /*urgency*/) {
    const int id = ++lastId_;
    auto* notice = static_cast<NoticeWidget*>(notices_[next_]);
    next_ = (next_ + 1) % notices_.size();
    notice->hide();
    notice->text->words = text;
    if (notice->text->presentation == Presentation::Spoken) {
        QAccessibleEvent named(notice->text, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    notice->show();
    QMetaObject::invokeMethod(
        this, [this, id] { over(id); }, Qt::QueuedConnection);
    return id;
}

void NoticeVoice::over(int id) {
    Q_EMIT ended(id, true);
}

} // namespace speech
