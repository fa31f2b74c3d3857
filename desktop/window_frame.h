// How a window of the game is framed and shown: a fixed single border, centred by its whole outer
// frame, kept on the screen and given the keyboard.
#pragma once

#include <QMargins>
#include <QWidget>

namespace desktop {

// Window flags for a fixed single border with a close box, and a minimise box if asked for.
[[nodiscard]] Qt::WindowFlags fixedBorderFlags(bool minimiseButton);

// Where the outer frame (border, caption and menu bar included) of `frame` is centred on
// `screen`: (screen width − frame width) \ 2, (screen height − frame height) \ 2, each a
// whole-number division.
[[nodiscard]] QPoint centredPosition(const QRect& screen, const QSize& frame);

// That place, moved as little as needed to keep the frame on the screen. A rule of this game,
// kept on purpose: a frame taller than the screen keeps its top, the caption, on it. One wider
// than the screen keeps the right end of its caption, with the close box, on it when a window
// manager frames it (`framed`); a window with no frame keeps its left edge, and its menus, on
// the screen. Either way the window can still be moved and closed.
[[nodiscard]] QPoint placeOnScreen(const QRect& screen, const QSize& frame, bool framed);

// Places a window not yet shown so that its whole outer frame (border, caption and menu bar, as
// the window manager will give them) is centred on its screen and kept on it.
void center(QWidget* window);

// Shows a window of the flow: placed by its whole outer frame before it first appears (the
// frame a window manager will give it is asked for beforehand, so the window does not jump),
// kept on the screen and given the keyboard focus, with a window manager or without. Under a
// window manager that does not tell the frame beforehand, the window is placed again as soon as
// it is framed, before the game draws it.
// On Wayland the compositor places windows and the position is only a wish.
void showWindow(QWidget* window);

} // namespace desktop
