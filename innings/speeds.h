// The five settings of the Speed menu: the pause before each ball and on each side of an
// appeal's verdict, in seconds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace innings {

enum class Speed : std::uint8_t { mnussfast, mnuSVeryFast, mnuSFast, mnuSNormal, mnuSSlow };

struct SpeedSetting {
    Speed item;
    std::string_view name;    // the menu item's name
    std::string_view caption; // with its mnemonic
    int functionKey;          // F1 to F5
    double balldelay;
    double appealdelay;
};

inline constexpr std::array<SpeedSetting, 5> kSpeeds{{
    {Speed::mnussfast, "mnussfast", "Su&per Fast", 1, 0.05, 0.5},
    {Speed::mnuSVeryFast, "mnuSVeryFast", "&Very Fast", 2, 0.1, 0.5},
    {Speed::mnuSFast, "mnuSFast", "&Fast", 3, 0.5, 0.5},
    {Speed::mnuSNormal, "mnuSNormal", "&Normal", 4, 1.0, 2.0},
    {Speed::mnuSSlow, "mnuSSlow", "&Slow", 5, 2.0, 2.0},
}};

// Pressing Play always starts at this pace, whatever the menu chose before.
inline constexpr double kPlayBallDelay = 1.0;
inline constexpr double kPlayAppealDelay = 1.0;

[[nodiscard]] constexpr const SpeedSetting& speedSetting(Speed item) {
    return kSpeeds[static_cast<std::size_t>(item)];
}

} // namespace innings
