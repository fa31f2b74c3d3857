// Maximise on Wayland. Qt 6.4 draws the title bar itself there (weston, GNOME) with a maximise
// button on every window, fixed-size or not, and the compositor then expects the window to take
// the size it configures: a window that keeps its fixed size is a protocol error, and the
// compositor drops the game. While a window is maximised or full screen its size limits are let
// go, its contents staying where they are at its top left; once it is back at its own size they
// are put back. The limits go as the title bar asks for the maximise, before the compositor
// answers: a compositor that maximised a fixed-size window unasked would still find it fixed
// (weston never does).
#pragma once

class QObject;

namespace desktop {

// Watches every top-level window of the running application for maximise and full screen, on
// the Wayland platform only (elsewhere a window manager honours a fixed size and offers no
// maximise). The watcher is a child of `owner`.
void letMaximisedWindowsTakeTheirSize(QObject* owner);

} // namespace desktop
