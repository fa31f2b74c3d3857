#include "windows/name_box_accessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>

namespace windows {

namespace {

constexpr const char* kNameBoxProperty = "bailsnapNameBox";
// The selection, as (start, length), a box had when it lost the focus.
constexpr const char* kHeldSelectionProperty = "bailsnapHeldSelection";
// Whether the description last told to a screen reader said the box is empty.
constexpr const char* kToldEmptyProperty = "bailsnapToldEmpty";

// A screen reader keeps a description until told it changed. Told while the box has the focus,
// the change would be read out at each first letter typed; it is told once the focus has gone.
void tellEmptiness(QLineEdit* box) {
    const bool empty = box->text().isEmpty();
    if (empty == box->property(kToldEmptyProperty).toBool() || box->hasFocus()) {
        return;
    }
    box->setProperty(kToldEmptyProperty, empty);
    QAccessibleEvent changed(box, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

class NameBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit NameBoxAccessible(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (t == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return box()->text();
        }
        QString said = QAccessibleWidget::text(t);
        if (t == QAccessible::Description && box()->text().isEmpty()) {
            said = QStringLiteral("Empty. ") + said;
        }
        return said;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            box()->setText(text);
        } else {
            QAccessibleWidget::setText(t, text);
        }
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = box()->cursorPosition();
        const QPoint held = heldSelection();
        if (selectionIndex == 0 && held.y() > 0) {
            *startOffset = held.x();
            *endOffset = held.x() + held.y();
        }
    }
    int selectionCount() const override { return heldSelection().y() > 0 ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            box()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            box()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset || box()->echoMode() != QLineEdit::Normal) {
            return {};
        }
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString all = box()->text();
        if (offset < 0 || offset >= all.size()) {
            return {};
        }
        // The caret's place fixes where the text starts, however the box scrolled it.
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int start =
            caret.center().x() - metrics.horizontalAdvance(all.left(box()->cursorPosition()));
        const QRect r(start + metrics.horizontalAdvance(all.left(offset)), caret.top(),
                      metrics.horizontalAdvance(all.mid(offset, 1)), metrics.height());
        return r.translated(box()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }
    // The whole text is one run: Qt's own runs of no length make Orca drop the last character.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundaryType,
                                                          startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundaryType, startOffset,
                                                         endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundaryType, startOffset,
                                                      endOffset);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        box()->setText(box()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    int atCaret(int offset) const { return offset == -2 ? box()->cursorPosition() : offset; }
    // The selection as it is, or as the box held it when it lost the focus.
    QPoint heldSelection() const {
        if (box()->hasFocus()) {
            return box()->hasSelectedText() ? QPoint(box()->selectionStart(),
                                                     static_cast<int>(box()->selectedText().size()))
                                            : QPoint();
        }
        return box()->property(kHeldSelectionProperty).toPoint();
    }
};

QAccessibleInterface* nameBoxAccessible(const QString&, QObject* object) {
    auto* box = qobject_cast<QLineEdit*>(object);
    if (box == nullptr || !box->property(kNameBoxProperty).toBool()) {
        return nullptr;
    }
    return new NameBoxAccessible(box);
}

// Qt tells a screen reader of the focus only once the box has handled it, so the select-all and
// the caret move that the focus brings reach it first. Orca 43 takes that caret move as the
// focus coming to the box, silently, or says that selection on its own, and then hears the focus
// as old news: an empty box is not heard at all, a filled one has its name said twice. Orca
// drops an event when a later one of its kind from the same object already waits, so the caret
// and the selection are told again once Qt has told the focus: the first pair is dropped unread,
// the box is read whole with the focus, and the second pair tells nothing new. (Telling the
// focus first instead does not help: Qt tells it again after, and the first of the two goes.)
void retellCaretAndSelection(QLineEdit* box) {
    if (!QAccessible::isActive() || !box->hasFocus()) {
        return;
    }
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    QAccessibleTextSelectionEvent selection(box, start,
                                            start + static_cast<int>(box->selectedText().size()));
    QAccessible::updateAccessibility(&selection);
    QAccessibleTextCursorEvent caret(box, box->cursorPosition());
    QAccessible::updateAccessibility(&caret);
}

// Tells again what the focus did to the box once Qt has told the focus, and keeps the selection
// the box drops on leaving.
class FocusTeller final : public QObject {
public:
    explicit FocusTeller(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box being destroyed is no line edit any more, and loses the focus as it goes.
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box == nullptr) {
            return false;
        }
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QMetaObject::invokeMethod(
                box, [box] { retellCaretAndSelection(box); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            box->setProperty(
                kHeldSelectionProperty,
                box->hasSelectedText()
                    ? QPoint(box->selectionStart(), static_cast<int>(box->selectedText().size()))
                    : QPoint());
        }
        return false;
    }
};

} // namespace

void makeNameBoxReadable(QLineEdit* box) {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(nameBoxAccessible);
        return true;
    }();
    box->setProperty(kNameBoxProperty, true);
    box->setProperty(kToldEmptyProperty, box->text().isEmpty());
    // Naming the box made Qt's own reader for it already, with a screen reader on: it goes, and
    // the next look finds this one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
        made != nullptr && dynamic_cast<NameBoxAccessible*>(made) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    new FocusTeller(box);
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        box->setProperty(kHeldSelectionProperty, QPoint());
        tellEmptiness(box);
    });
}

} // namespace windows
