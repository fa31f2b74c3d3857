#include "controls.h"

#include "fonts.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <algorithm>

namespace windows {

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

QWidget* makeControl(const ControlSpec& spec, QWidget* parent) {
    const QString text =
        QString::fromUtf8(spec.text.data(), static_cast<qsizetype>(spec.text.size()));
    QWidget* widget = nullptr;
    switch (spec.kind) {
    case Kind::Label:
        widget = new Label(spec, parent);
        break;
    case Kind::Button: {
        auto* button = new QPushButton(text, parent);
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
        widget->setFont(fontFor(spec.font));
    }
    if (!spec.accessible.empty()) {
        const QString row = QString::number(spec.index + 1);
        widget->setAccessibleName(QString::fromUtf8(spec.accessible.data(),
                                                    static_cast<qsizetype>(spec.accessible.size()))
                                      .replace(QStringLiteral("%1"), row));
        widget->setAccessibleDescription(
            QString::fromUtf8(spec.description.data(),
                              static_cast<qsizetype>(spec.description.size()))
                .replace(QStringLiteral("%1"), row));
    }
    if (spec.hidden) {
        widget->hide();
    }
    return widget;
}

// A label with an accessible name is read as that name and then what it shows ("Total 143"),
// so a screen reader never reads a bare figure; a label without one reads as its text.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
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
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* labelAccessible(const QString&, QObject* object) {
    auto* label = dynamic_cast<Label*>(object);
    return label == nullptr ? nullptr : new LabelAccessible(label);
}

} // namespace

Label::Label(const ControlSpec& spec, QWidget* parent)
    : QLabel(parent), font_(fontFor(spec.font)), border_(spec.border) {
    [[maybe_unused]] static const bool readable = [] {
        QAccessible::installFactory(labelAccessible);
        return true;
    }();
    setTextFormat(Qt::PlainText);
    setAlignment(qtAlignment(spec.align));
    setWordWrap(spec.wordWrap);
    // The box has to be in place before the first text is fitted into it.
    setGeometry(controlRect(spec));
    setContentsMargins(border_, border_, border_, border_);
    setFont(font_);
    setText(QString::fromUtf8(spec.text.data(), static_cast<qsizetype>(spec.text.size())));
    setColours(spec.fore, spec.back);
}

void Label::setText(const QString& text) {
    const QFont fitting = fontFitting(text);
    if (fitting != font()) {
        setFont(fitting);
    }
    QLabel::setText(text);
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
        const QColor black(Qt::black);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), border_), black);
        painter.fillRect(QRect(r.left(), r.bottom() - border_ + 1, r.width(), border_), black);
        painter.fillRect(QRect(r.left(), r.top(), border_, r.height()), black);
        painter.fillRect(QRect(r.right() - border_ + 1, r.top(), border_, r.height()), black);
    }
}

Shape::Shape(const ControlSpec& spec, QWidget* parent)
    : QWidget(parent), kind_(spec.kind), border_(qColour(spec.fore.value_or(0))),
      borderWidth_(spec.border) {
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
    client->setFixedSize(pixels(layout.window.clientWidth), pixels(layout.window.clientHeight));
    if (layout.window.back) {
        setBackground(client, layout.window.back, QPalette::Window);
    }
    QHash<QString, QWidget*> controls;
    for (const ControlSpec& spec : layout.controls) {
        QWidget* parent = client;
        if (!spec.parent.empty()) {
            parent = controls.value(
                QString::fromUtf8(spec.parent.data(), static_cast<qsizetype>(spec.parent.size())));
            Q_ASSERT(parent != nullptr);
        }
        QWidget* widget = makeControl(spec, parent);
        controls.insert(widget->objectName(), widget);
    }
    return controls;
}

} // namespace windows
