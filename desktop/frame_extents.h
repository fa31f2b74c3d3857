// The frame a window manager is going to put around a window not yet shown, asked for as the
// Extended Window Manager Hints' _NET_REQUEST_FRAME_EXTENTS has it. Some window managers list
// the request and never answer it (fluxbox): the first request left unanswered is the last one
// made, and the frame is then taken from what the window manager set on a window of the game
// once it had framed it.
#pragma once

#include <QMargins>
#include <functional>

class QWidget;

namespace desktop {

struct ExpectedFrame {
    QMargins margins; // the border widths, caption included, in Qt's pixels
    // Whether a window manager frames the window (on X11); without one the window is all there is.
    bool framed = false;
    // Whether the margins are the window manager's word for this window or one framed alike;
    // false when it has not said yet.
    bool known = true;
};

// The frame the window manager gives `window`; none without an X11 window manager, or on any
// other platform.
[[nodiscard]] ExpectedFrame expectedFrame(QWidget* window);

// Calls `then` once with the frame the window manager sets on `window` after it has framed it,
// if it ever does, while `window` lives.
void whenFramed(QWidget* window, std::function<void(const QMargins&)> then);

} // namespace desktop
