// Whether the game has a display to open its windows on, asked before Qt is: Qt ends a program
// that finds none with an abort and advice to reinstall it.
#pragma once

namespace desktop {

// True when the platform chosen through QT_QPA_PLATFORM needs no display server, or when the
// Wayland compositor of WAYLAND_DISPLAY or the X server of DISPLAY answers.
[[nodiscard]] bool displayAvailable();

// The one line said when there is none.
inline constexpr const char* kNoDisplay =
    "bailsnap: cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY names one that answers\n";

} // namespace desktop
