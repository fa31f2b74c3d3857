#include "windows/controls.h"

#include "desktop/fonts.h"
#include "desktop/text.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace windows {

using desktop::qText;

namespace {

Qt::Alignment qtAlignment(Align align) {
    switch (align) {
    case Align::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void setBackground(QWidget* widget, std::optional<innings::Colour> back, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    if (back) {
        palette.setColor(role, qColour(*back));
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(back.has_value() && role == QPalette::Window);
}

// A button whose table gives it a colour shows that colour flat across its face. The style draws
// the rest as on any button, in the order it does (frame, caption, focus frame); Fusion alone
// would shade the face as a gradient of lighter tints, no pixel of it the colour asked for.
class ColouredButton final : public QPushButton {
public:
    ColouredButton(const QString& text, QColor face, QWidget* parent)
        : QPushButton(text, parent), face_(face) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        // All inside the outline (blue while the button has the keyboard) but its rounded
        // corners; pressed, darker as Fusion has it.
        const bool down = (option.state & (QStyle::State_Sunken | QStyle::State_On)) != 0;
        const QColor face = down ? face_.darker(110) : face_;
        painter.fillRect(option.rect.adjusted(2, 1, -2, -1), face);
        painter.fillRect(option.rect.adjusted(1, 2, -1, -2), face);
        QStyleOptionButton caption = option;
        caption.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawControl(QStyle::CE_PushButtonLabel, caption);
        if ((option.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    QColor face_;
};

// A name or description of the table, for the row of the control it is given for.
QString spokenText(std::string_view words, const ControlSpec& spec) {
    return qText(words).replace(QStringLiteral("%1"), QString::number(spec.index + 1));
}

QWidget* makeControl(const ControlSpec& spec, QWidget* parent) {
    const QString text = qText(spec.text);
    QWidget* widget = nullptr;
    switch (spec.kind) {
    case Kind::Label:
        widget = new Label(spec, parent);
        break;
    case Kind::Button: {
        auto* button = spec.back ? new ColouredButton(text, qColour(*spec.back), parent)
                                 : new QPushButton(text, parent);
        if (spec.back) {
            setBackground(button, spec.back, QPalette::Button);
        }
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case Kind::TextBox:
        widget = new QLineEdit(parent);
        break;
    case Kind::Frame:
        widget = new QGroupBox(text, parent);
        break;
    case Kind::Rectangle:
    case Kind::Circle:
    case Kind::Line:
        widget = new Shape(spec, parent);
        break;
    }
    widget->setObjectName(QString::fromStdString(objectName(spec)));
    widget->setGeometry(controlRect(spec));
    // A label sets its own font: it narrows it for a text too wide.
    if (spec.kind == Kind::Button || spec.kind == Kind::TextBox || spec.kind == Kind::Frame) {
        widget->setFont(desktop::fontFor(spec.font));
    }
    if (!spec.accessible.empty()) {
        widget->setAccessibleName(spokenText(spec.accessible, spec));
    }
    if (!spec.description.empty() && spec.kind != Kind::Label) {
        widget->setAccessibleDescription(spokenText(spec.description, spec));
    }
    return widget;
}

// How many of the board's looks named by `mark` mark a figure of `window` now.
int marks(const QWidget* window, const Mark& mark) {
    if (mark.by.empty()) {
        return 0;
    }
    const QString by = qText(mark.by);
    int n = 0;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if ((name != by && !name.startsWith(by + u'(')) || w->isHidden()) {
            continue;
        }
        if (!mark.colour) {
            ++n;
        } else if (const auto* shape = dynamic_cast<const Shape*>(w)) {
            n += shape->fill() == qColour(*mark.colour) ? 1 : 0;
        } else {
            n += w->palette().color(QPalette::Window) == qColour(*mark.colour) ? 1 : 0;
        }
    }
    return n;
}

// A label with an accessible name is read as that name and then what it shows ("Total 143"),
// so a screen reader never reads a bare figure; a label without one reads as its text. What a
// look on the board marks of it (the strike, the ball of the over, an appeal) ends its
// description.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const Label*>(widget());
        const QString name = label->accessibleName();
        if (t == QAccessible::Name) {
            if (name.isEmpty() || label->text().isEmpty()) {
                return name.isEmpty() ? label->text() : name;
            }
            return name + u' ' + label->text();
        }
        if (t == QAccessible::Value) {
            return label->text();
        }
        if (t == QAccessible::Description) {
            QString description = label->spokenDescription();
            if (const int n = marks(label->window(), label->mark()); n > 0) {
                description +=
                    QStringLiteral(", ") +
                    qText(label->mark().words).replace(QStringLiteral("%1"), QString::number(n));
            }
            return description;
        }
        return QAccessibleWidget::text(t);
    }
};

// A window's client area, or a window that is its own: its painted shapes and ruling lines
// leave the tree, since what they show is told in the figures' names and descriptions.
class ClientAccessible final : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* client)
        : QAccessibleWidget(client,
                            client->isWindow() ? QAccessible::Window : QAccessible::Client) {}
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = children();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
            return -1;
        }
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> children() const {
        QList<QWidget*> list;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && !w->isWindow() && dynamic_cast<Shape*>(w) == nullptr &&
                !w->inherits("QMenu")) {
                list.push_back(w);
            }
        }
        return list;
    }
};

constexpr const char* kClientProperty = "bailsnapClient";

QAccessibleInterface* controlAccessible(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<Label*>(object)) {
        return new LabelAccessible(label);
    }
    if (auto* widget = qobject_cast<QWidget*>(object);
        widget != nullptr && widget->property(kClientProperty).toBool()) {
        return new ClientAccessible(widget);
    }
    return nullptr;
}

void installAccessibleFactory() {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(controlAccessible);
        return true;
    }();
}

} // namespace

Label::Label(const ControlSpec& spec, QWidget* parent)
    : QLabel(parent), font_(desktop::fontFor(spec.font)), border_(spec.border), mark_(spec.mark),
      spokenDescription_(spokenText(spec.description, spec)) {
    installAccessibleFactory();
    setTextFormat(Qt::PlainText);
    setAlignment(qtAlignment(spec.align));
    setWordWrap(spec.wordWrap);
    // The box has to be in place before the first text is fitted into it.
    setGeometry(controlRect(spec));
    setContentsMargins(border_, border_, border_, border_);
    setFont(font_);
    setFittedText(qText(spec.text));
    setColours(spec.fore, spec.back);
}

void Label::setFittedText(const QString& text) {
    const QFont fitting = fontFitting(text);
    if (fitting != font()) {
        setFont(fitting);
    }
    const bool changed = text != QLabel::text();
    QLabel::setText(text);
    // QLabel tells a screen reader of a new text only when it has no accessible name of its own.
    // A figure nobody is on is read afresh when one comes to it: told of every change, a
    // screen reader would be flooded with events every ball.
    if (changed && !accessibleName().isEmpty() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QFont Label::fontFitting(const QString& text) const {
    qreal room = contentsRect().width() - 2 * margin();
    const qreal wide = QFontMetricsF(font_).horizontalAdvance(text);
    if (wordWrap() || wide <= room) {
        return font_;
    }
    // Widths shrink in proportion to the stretch, give or take rounding: start a little above
    // the proportion and narrow until the line fits, so it is narrowed no more than it must be.
    // A line too wide even at the narrowest is drawn at the narrowest.
    room -= 2 * kNarrowedGap;
    QFont narrow = font_;
    for (int stretch =
             std::clamp(static_cast<int>(room * 100 / wide) + 3, int{QFont::UltraCondensed}, 99);
         stretch >= QFont::UltraCondensed; --stretch) {
        narrow.setStretch(stretch);
        if (QFontMetricsF(narrow).horizontalAdvance(text) <= room) {
            break;
        }
    }
    return narrow;
}

void Label::setColours(std::optional<innings::Colour> fore, std::optional<innings::Colour> back) {
    QPalette p = palette();
    if (fore) {
        p.setColor(QPalette::WindowText, qColour(*fore));
    }
    if (back) {
        p.setColor(QPalette::Window, qColour(*back));
    }
    setPalette(p);
    if (back) {
        setAutoFillBackground(true);
    }
}

void Label::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (border_ > 0) {
        QPainter painter(this);
        const QRect r = rect();
        const QColor black = qColour(innings::colours::black);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), border_), black);
        painter.fillRect(QRect(r.left(), r.bottom() - border_ + 1, r.width(), border_), black);
        painter.fillRect(QRect(r.left(), r.top(), border_, r.height()), black);
        painter.fillRect(QRect(r.right() - border_ + 1, r.top(), border_, r.height()), black);
    }
}

Shape::Shape(const ControlSpec& spec, QWidget* parent)
    : QWidget(parent), kind_(spec.kind),
      border_(qColour(spec.fore.value_or(innings::colours::black))), borderWidth_(spec.border) {
    if (spec.back) {
        fill_ = qColour(*spec.back);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFill(innings::Colour fill) {
    fill_ = qColour(fill);
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    switch (kind_) {
    case Kind::Line:
        painter.fillRect(r, border_);
        break;
    case Kind::Circle:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_.value_or(Qt::transparent));
        painter.drawEllipse(QRectF(r));
        break;
    default: {
        if (fill_) {
            painter.fillRect(r, *fill_);
        }
        const int w = borderWidth_;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), w), border_);
        painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), border_);
        painter.fillRect(QRect(r.left(), r.top(), w, r.height()), border_);
        painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), border_);
        break;
    }
    }
}

QRect controlRect(const ControlSpec& spec) {
    if (spec.kind == Kind::Line) {
        const int x = pixels(spec.x);
        const int y = pixels(spec.y);
        // A line covers its start point but not its end point; a wide one grows right and down.
        const int w = std::max(pixels(spec.width) - x, spec.border);
        const int h = std::max(pixels(spec.height) - y, spec.border);
        return {x, y, w, h};
    }
    return {pixels(spec.x), pixels(spec.y), pixels(spec.width), pixels(spec.height)};
}

QHash<QString, QWidget*> buildControls(const Layout& layout, QWidget* client) {
    installAccessibleFactory();
    client->setProperty(kClientProperty, true);
    client->setFixedSize(pixels(layout.window.clientWidth), pixels(layout.window.clientHeight));
    if (layout.window.back) {
        setBackground(client, layout.window.back, QPalette::Window);
    }
    QHash<QString, QWidget*> controls;
    for (const ControlSpec& spec : layout.controls) {
        QWidget* parent = client;
        if (!spec.parent.empty()) {
            parent = controls.value(qText(spec.parent));
            Q_ASSERT(parent != nullptr);
        }
        QWidget* widget = makeControl(spec, parent);
        controls.insert(widget->objectName(), widget);
    }
    return controls;
}

} // namespace windows
