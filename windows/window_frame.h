// What the three windows share: the fixed single border, the client area of a table's size and
// `center`.
#pragma once

#include "layout.h"

#include <QWidget>

namespace windows {

// Window flags for a fixed single border with a close box, and a minimise box if asked for.
[[nodiscard]] Qt::WindowFlags fixedBorderFlags(bool minimiseButton);

// Applies the window row of a layout: caption and flags.
void applyWindowSpec(QWidget* window, const WindowSpec& spec);

// Places `window` so that its outer frame (border, caption and menu bar included) sits at
// (screen width − frame width) \ 2, (screen height − frame height) \ 2 of its screen, each a
// whole-number division.
void center(QWidget* window);

// The place `center` gives a frame of `frame` on a screen of `screen`.
[[nodiscard]] QPoint centredPosition(const QRect& screen, const QSize& frame);

} // namespace windows
