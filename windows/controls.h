// The widgets a layout table is built from, and the walk that builds them.
#pragma once

#include "windows/layout.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace windows {

[[nodiscard]] inline QColor qColour(innings::Colour c) {
    return QColor(static_cast<QRgb>(c));
}

// A label that shows its text as plain text, with an optional black single border drawn inside
// its box, at the font its table row gives. A line too wide for the box is drawn in that font
// narrowed just enough to fit, so that neither the box nor the look of a text that fits changes.
class Label final : public QLabel {
public:
    Label(const ControlSpec& spec, QWidget* parent);
    // Shows `text`, narrowed if need be, and tells a screen reader of the new text. QLabel's own
    // setText and setNum would clip it instead, and tell no screen reader.
    void setFittedText(const QString& text);
    // A narrowed text keeps this many pixels clear on each side inside the box, so that it
    // never runs into the text of the control beside it.
    static constexpr int kNarrowedGap = 2;
    void setColours(std::optional<innings::Colour> fore, std::optional<innings::Colour> back);
    [[nodiscard]] int border() const { return border_; }
    [[nodiscard]] const Mark& mark() const { return mark_; }
    // How a screen reader describes the figure, as the table gives it. Held here rather than as
    // the widget's accessible description, whose setting tells a screen reader of a change: for
    // every figure of a window being built, that floods it. (The accessible name stays the
    // widget's: without one, QLabel tells of every new text.)
    [[nodiscard]] const QString& spokenDescription() const { return spokenDescription_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont fontFitting(const QString& text) const;

    QFont font_; // as the table gives it
    int border_;
    Mark mark_;
    QString spokenDescription_;
};

// A painted rectangle, circle or ruling line. It takes no input; the window repaints it from
// its current look whenever it is uncovered.
class Shape final : public QWidget {
public:
    Shape(const ControlSpec& spec, QWidget* parent);
    void setFill(innings::Colour fill);
    [[nodiscard]] std::optional<QColor> fill() const { return fill_; }
    [[nodiscard]] QColor borderColour() const { return border_; }
    [[nodiscard]] int borderWidth() const { return borderWidth_; }
    [[nodiscard]] Kind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    std::optional<QColor> fill_;
    QColor border_;
    int borderWidth_;
};

// The pixel rectangle a control occupies in its parent.
[[nodiscard]] QRect controlRect(const ControlSpec& spec);

// Builds every control of `layout` on `client` in table order, so that later rows lie above
// earlier ones, sizes and paints `client` as the window's client area, and returns the
// controls by object name.
QHash<QString, QWidget*> buildControls(const Layout& layout, QWidget* client);

} // namespace windows
