// The random source behind `roll`: uniform over 1..N, different draws within one clock tick,
// and the same innings again from the same seed and clock.
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using host::ClockFoldedRandom;
using host::VirtualClock;

// Chi-square over 20 cells with a fixed seed; 43.8 is the 0.1% critical value for 19 degrees
// of freedom, so a sound generator fails this with a fixed seed only by a broken mapping.
TEST(Roll, isUniformOverOneToN) {
    VirtualClock clock;
    ClockFoldedRandom random(1, clock);
    constexpr int kN = 20;
    constexpr int kDraws = 200000;
    std::array<int, kN + 2> counts{};
    for (int i = 0; i < kDraws; ++i) {
        clock.advanceBy(std::chrono::milliseconds(50));
        const int r = random.roll(kN);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, kN);
        ++counts[static_cast<std::size_t>(r)];
    }
    const double expected = static_cast<double>(kDraws) / kN;
    double chi2 = 0;
    for (int r = 1; r <= kN; ++r) {
        const double d = counts[static_cast<std::size_t>(r)] - expected;
        chi2 += d * d / expected;
    }
    EXPECT_LT(chi2, 43.8);
}

TEST(Roll, reachesBothEndsOfTheLargestTable) {
    VirtualClock clock;
    ClockFoldedRandom random(7, clock);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        seen.insert(random.roll(960));
    }
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 960);
}

// At the fastest pace balls come 0.05 s apart; a reseed that restarted the sequence from the
// clock would repeat itself within one tick.
TEST(Roll, drawsWithinOneTickDiffer) {
    VirtualClock clock;
    ClockFoldedRandom random(3, clock);
    std::vector<int> draws;
    for (int i = 0; i < 1000; ++i) {
        draws.push_back(random.roll(1'000'000));
    }
    EXPECT_EQ(std::set<int>(draws.begin(), draws.end()).size(), draws.size());
}

TEST(Roll, sameSeedAndClockRepeatTheSequenceAndTheClockChangesIt) {
    const auto sequence = [](std::uint64_t seed, std::chrono::nanoseconds step) {
        VirtualClock clock;
        ClockFoldedRandom random(seed, clock);
        std::vector<int> v;
        for (int i = 0; i < 100; ++i) {
            clock.advanceBy(step);
            v.push_back(random.roll(498));
        }
        return v;
    };
    const auto tick = std::chrono::milliseconds(50);
    EXPECT_EQ(sequence(1, tick), sequence(1, tick));
    EXPECT_NE(sequence(1, tick), sequence(2, tick));
    EXPECT_NE(sequence(1, tick), sequence(1, std::chrono::milliseconds(51)))
        << "the clock is not folded into the draws";
}

} // namespace
