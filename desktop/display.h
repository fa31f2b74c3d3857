// Whether the game has a display to open its windows on, asked before Qt is, and what Qt says
// while it opens one: Qt ends a program whose platform cannot start with an abort and advice to
// reinstall it, and some platforms crash instead.
#pragma once

#include <optional>
#include <string>

namespace desktop {

// Picks the platform to show the game on: the first of QT_QPA_PLATFORM's list (or, when it is not
// set, of Qt's own choice: Wayland in a Wayland session, then X11) whose display server answers,
// or that needs none, and names it in QT_QPA_PLATFORM for Qt to take. The one line to say, when
// none of them can show the game.
[[nodiscard]] std::optional<std::string> choosePlatform();

// While one lives, Qt's messages are held back, and a fatal one (the platform failed to start:
// the display went away since it answered) ends the program with one line and status 1. The
// messages held are passed on when it goes.
class PlatformStart final {
public:
    PlatformStart();
    ~PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;

    // The start is refused after all: what Qt said so far is not passed on.
    void forget();
};

// The scales at which the windows can be shown: below the least they shrink to nothing, above
// the most they grow far past any screen.
inline constexpr double kLeastScale = 0.5;
inline constexpr double kMostScale = 8.0;

// The one line to say when a screen's scale (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
// QT_FONT_DPI and the screen's own together) lies outside them; asked once the application is up.
[[nodiscard]] std::optional<std::string> scaleProblem();

} // namespace desktop
