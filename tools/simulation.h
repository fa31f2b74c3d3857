// Bowls innings after innings headless with the real engine and random source at no delay,
// answering every message box as a player who never declares, and writes JSON Lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace sim {

struct Options {
    int innings = 1;
    std::optional<std::uint64_t> seed; // without one, the real clock seeds and is folded in
    bool trace = false;                // one line per ball before each innings' line
};

struct Summary {
    long long balls = 0;
    long long runs = 0;
    int innings = 0;
};

// Writes the JSON Lines to `out` and returns what was bowled.
Summary run(const Options& options, std::FILE* out);

} // namespace sim
