// What a scoreboard window shows of each element of the board, read back from its controls by
// what the element's field sets there (a caption, a colour, a fill, whether it is shown), and
// where that differs from a board. Every field of the board's list is walked by its kind, so a
// field added to the list is checked with the rest.
#pragma once

#include "desktop/text.h"
#include "innings/board.h"
#include "windows/controls.h"
#include "windows/scoreboard.h"

#include <QPalette>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace shown {

inline std::string colourText(innings::Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFFU));
    return text;
}

inline std::string colourText(const QColor& colour) {
    return colourText(static_cast<innings::Colour>(colour.rgb() & 0xFFFFFFU));
}

// What `widget` shows of the element of `row`, and what `board` holds there, as text.
inline std::pair<std::string, std::string> showsAndHolds(const QWidget& widget,
                                                         const innings::FieldRow& row, int index,
                                                         const innings::Board& board) {
    const auto* label = dynamic_cast<const windows::Label*>(&widget);
    switch (row.aspect) {
    case innings::Aspect::Caption: {
        const auto* button = qobject_cast<const QPushButton*>(&widget);
        const QString text = button != nullptr  ? button->text()
                             : label != nullptr ? label->text()
                                                : QStringLiteral("(no caption)");
        return {text.toStdString(), board.text(row.field, index)};
    }
    case innings::Aspect::Back:
        return {label == nullptr ? "(not a label)"
                : !label->autoFillBackground()
                    ? "transparent"
                    : colourText(label->palette().color(QPalette::Window)),
                colourText(board.at<innings::Colour>(row.field, index))};
    case innings::Aspect::Fore:
        return {label == nullptr ? "(not a label)"
                                 : colourText(label->palette().color(QPalette::WindowText)),
                colourText(board.at<innings::Colour>(row.field, index))};
    case innings::Aspect::Fill: {
        const auto* shape = dynamic_cast<const windows::Shape*>(&widget);
        return {shape == nullptr ? "(not a shape)"
                : !shape->fill() ? "no fill"
                                 : colourText(*shape->fill()),
                colourText(board.at<innings::Colour>(row.field, index))};
    }
    case innings::Aspect::Visible:
        return {widget.isHidden() ? "hidden" : "shown",
                board.at<innings::Shown>(row.field, index) ? "shown" : "hidden"};
    }
    return {};
}

// Every element `window` does not show as `board` holds it, one line each naming the field, the
// control and both values; empty when the window shows the whole board.
inline std::vector<std::string> differences(const windows::Scoreboard& window,
                                            const innings::Board& board) {
    std::vector<std::string> found;
    for (const innings::FieldRow& row : innings::kFields) {
        for (int i = 0; i < row.count; ++i) {
            const std::string control = windows::objectName(row.control, row.count > 1 ? i : -1);
            const std::string where = std::string(row.name) + " on " + control;
            const QWidget* widget = window.control(desktop::qText(control));
            if (widget == nullptr) {
                found.push_back(where + ": no such control");
                continue;
            }
            const auto [shows, holds] = showsAndHolds(*widget, row, i, board);
            if (shows != holds) {
                found.push_back(where + " shows \"" + shows.substr(0, 40) +
                                "\", the board holds \"" + holds.substr(0, 40) + "\"");
            }
        }
    }
    return found;
}

} // namespace shown
