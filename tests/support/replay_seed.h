// The one seed a seeded test replays alone, named by an environment variable
// (BAILSNAP_PROPERTY_SEED, BAILSNAP_MONKEY_SEED) after a failure has printed it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace replay {

// What the variable asks for: every seed (unset or empty), one seed, or nothing at all, since
// its text is no seed; `refused` then says so in a line naming it.
struct Seed {
    std::optional<std::uint64_t> value;
    std::string refused;
};

inline Seed seedFrom(std::string_view name, const char* text) {
    if (text == nullptr || *text == '\0') {
        return {};
    }
    const std::string_view digits = text;
    std::uint64_t seed = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, seed);
    if (error != std::errc() || end != last) {
        return {std::nullopt, std::string(name) + "=" + text +
                                  " is not a seed: a whole number from 0 to 18446744073709551615"};
    }
    return {seed, {}};
}

inline Seed seedFromEnvironment(const char* name) {
    return seedFrom(name, std::getenv(name));
}

} // namespace replay
