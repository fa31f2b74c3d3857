// The random source behind `roll`: SplitMix64 (the generator that seeds the xoshiro family and
// drives Java's SplittableRandom), with the clock's reading folded into its state before every
// draw. Folding, not reseeding, keeps the stream going, so draws made within one tick of the
// clock still differ; a fixed seed and a virtual clock reproduce a whole innings.
#pragma once

#include "innings/services.h"

#include <cstdint>

namespace host {

using innings::Clock;
using innings::RandomSource;

class ClockFoldedRandom final : public RandomSource {
public:
    ClockFoldedRandom(std::uint64_t seed, Clock& clock) : state_(seed), clock_(clock) {}

    int roll(int n) override {
        state_ += static_cast<std::uint64_t>(clock_.now().count()) + 0x9E3779B97F4A7C15U;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
        z ^= z >> 31U;
        // u in [0, 1) from the top 53 bits; the draw is the integer part of u * n + 1.
        const double u = static_cast<double>(z >> 11U) * 0x1.0p-53;
        return static_cast<int>(u * n) + 1;
    }

private:
    std::uint64_t state_;
    Clock& clock_;
};

} // namespace host
