// The random outcome tables: what a draw of `roll(N)` brings for a ball, a dot ball's commentary,
// an extra, an appeal's verdict and the mode of dismissal, each row with its words for the board
// and for a listener. Every range includes both its ends.
#pragma once

#include "board.h"

#include <array>
#include <span>
#include <string_view>

namespace innings {

enum class Ball : std::uint8_t { Dot, Extra, One, Two, Three, Four, Six, Appeal };

struct BallRange {
    int low;
    int high;
    Ball ball;
};

struct BallTable {
    int n;
    std::span<const BallRange> rows; // tested in order; the first range that holds the draw wins
};

// Openers (numbers 1 and 2).
inline constexpr std::array<BallRange, 8> kRandomvarRows{{{1, 400, Ball::Dot},
                                                          {401, 410, Ball::Extra},
                                                          {411, 440, Ball::One},
                                                          {441, 450, Ball::Two},
                                                          {451, 460, Ball::Three},
                                                          {461, 485, Ball::Four},
                                                          {486, 487, Ball::Six},
                                                          {488, 498, Ball::Appeal}}};
inline constexpr BallTable kRandomvar{498, kRandomvarRows};

// The three lower tables share every bound and differ only in N, which widens the appeal row.
// Draws 421 to 430 fall between two runs and three runs. A rule of this game, kept on purpose:
// they play as a dot ball, with its own commentary, rather than as a ball that shows nothing
// and leaves the previous ball's text on the board.
template <int N>
inline constexpr std::array<BallRange, 9> kLowerOrderRows{{{1, 350, Ball::Dot},
                                                           {351, 360, Ball::Extra},
                                                           {361, 400, Ball::One},
                                                           {401, 420, Ball::Two},
                                                           {431, 450, Ball::Three},
                                                           {451, 485, Ball::Four},
                                                           {486, 490, Ball::Six},
                                                           {491, N, Ball::Appeal},
                                                           {421, 430, Ball::Dot}}};
template <int N> constexpr BallTable lowerOrderTable() {
    return {N, kLowerOrderRows<N>};
}
inline constexpr BallTable kRandomvar2 = lowerOrderTable<503>(); // numbers 3 to 6
inline constexpr BallTable kRandomvar3 = lowerOrderTable<520>(); // numbers 7 and 8
inline constexpr BallTable kRandomvar4 = lowerOrderTable<575>(); // numbers 9 to 11

// The row of `table` that holds `draw`.
[[nodiscard]] constexpr std::size_t rowOf(const BallTable& table, int draw) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        if (draw >= table.rows[i].low && draw <= table.rows[i].high) {
            return i;
        }
    }
    return table.rows.size() - 1; // not reached: every table covers its draws (checked below)
}

[[nodiscard]] constexpr Ball ballFor(const BallTable& table, int draw) {
    return table.rows[rowOf(table, draw)].ball;
}

// Whether every draw from 1 to N falls in exactly one row, so that `rowOf` never falls through.
[[nodiscard]] constexpr bool coversEachDrawOnce(const BallTable& table) {
    for (int draw = 1; draw <= table.n; ++draw) {
        int holding = 0;
        for (const BallRange& row : table.rows) {
            holding += draw >= row.low && draw <= row.high ? 1 : 0;
        }
        if (holding != 1) {
            return false;
        }
    }
    return true;
}

inline constexpr std::array<const BallTable*, 4> kBallTables{&kRandomvar, &kRandomvar2,
                                                             &kRandomvar3, &kRandomvar4};
static_assert(coversEachDrawOnce(kRandomvar) && coversEachDrawOnce(kRandomvar2) &&
              coversEachDrawOnce(kRandomvar3) && coversEachDrawOnce(kRandomvar4));

// Whether `roll(n)` is a ball table's draw, and which table has that N.
[[nodiscard]] constexpr bool isBallTableN(int n) {
    for (const BallTable* table : kBallTables) {
        if (table->n == n) {
            return true;
        }
    }
    return false;
}
[[nodiscard]] constexpr const BallTable& ballTableFor(int n) {
    for (const BallTable* table : kBallTables) {
        if (table->n == n) {
            return *table;
        }
    }
    return kRandomvar;
}

// The lowest draw of `table` that brings `ball`.
[[nodiscard]] constexpr int firstDraw(const BallTable& table, Ball ball) {
    for (const BallRange& row : table.rows) {
        if (row.ball == ball) {
            return row.low;
        }
    }
    return 0;
}

// Each outcome's row carries its commentary as the board shows it and, beside it, the words a
// commentator says for a listener who cannot see the board.
struct Commentary {
    int high; // the row holds draws from the previous row's high + 1 up to here
    std::string_view text;
    std::string_view said;
};

inline constexpr int kDotBallN = 175;
inline constexpr std::array<Commentary, 5> kDotBall{{
    {50, "Ball through to keeper", "ball through to keeper"},
    {100, "Forward defensive", "forward defensive"},
    {125, "Well fielded!", "well fielded"},
    {150, "Defensive push", "defensive push"},
    {175, "No run", "no run"},
}};

struct RunsRow {
    int runs;
    std::string_view text;
    std::string_view said;
    bool changesStrike;
};
inline constexpr RunsRow kRun1{1, "One run", "one run", true};
inline constexpr RunsRow kRun2{2, "Two runs", "two runs", false};
inline constexpr RunsRow kRun3{3, "Three runs", "three runs", true};
inline constexpr RunsRow kRun4{4, "Boundary", "four runs", false};
inline constexpr RunsRow kRun6{6, "Outa the ground - 6 runs", "six", false};

struct ExtraRow {
    int high;
    std::string_view text;
    std::string_view said;
    int runs;
    Field count; // labnoballs, labwides, labbyes or lablegbyes: runs of each kind
    bool changesStrike;
};

inline constexpr int kExtraN = 115;
inline constexpr std::array<ExtraRow, 9> kExtras{{
    {50, "No Ball!", "no ball", 1, Field::labnoballs, false},
    {70, "Wide", "wide", 1, Field::labwides, false},
    {80, "Bye", "bye", 1, Field::labbyes, true},
    {85, "Four wides", "four wides", 4, Field::labwides, false},
    {90, "Four byes", "four byes", 4, Field::labbyes, false},
    {105, "Leg Bye", "leg bye", 1, Field::lablegbyes, true},
    {109, "Two Leg Byes", "two leg byes", 2, Field::lablegbyes, false},
    {113, "Three Leg Byes", "three leg byes", 3, Field::lablegbyes, true},
    {115, "Four Leg Byes", "four leg byes", 4, Field::lablegbyes, false},
}};

namespace texts {
inline constexpr std::string_view declare = "Declare";
inline constexpr std::string_view stop = "Stop";
inline constexpr std::string_view notOut = "Not Out";
inline constexpr std::string_view dropped = "Dropped catch";
inline constexpr std::string_view appeal = "BAILSNAP!!";
inline constexpr std::string_view inningsClosed = "Innings closed";
inline constexpr std::string_view appTitle = "Bailsnap";
} // namespace texts

// The umpire's verdict on an appeal.
enum class Verdict : std::uint8_t { NotOut, Dropped, Out };

struct VerdictRow {
    int high;
    Verdict verdict;
    std::string_view text; // none for out: the mode of dismissal is shown instead
    std::string_view said;
};

inline constexpr int kVerdictN = 20;
inline constexpr int kNotOutHigh = 10;  // 1 to 10: "Not Out"
inline constexpr int kDroppedDraw = 11; // 11: "Dropped catch"; 12 to 20: out
inline constexpr std::array<VerdictRow, 3> kVerdicts{{
    {kNotOutHigh, Verdict::NotOut, texts::notOut, "appeal turned down, not out"},
    {kDroppedDraw, Verdict::Dropped, texts::dropped, "dropped catch"},
    {kVerdictN, Verdict::Out, {}, {}},
}};

// The words of a wicket name the man out, then the mode, then his runs: "A.One caught for 4".
struct Dismissal {
    int high;
    std::string_view shout; // to `result`
    std::string_view howout;
    std::string_view said;
};

inline constexpr int kDismissalN = 960;
inline constexpr std::array<Dismissal, 8> kDismissals{{
    {600, "CAUGHT", "Caught", "caught"},
    {700, "BOWLED", "Bowled", "bowled"},
    {800, "L.B.W.", "L.B.W.", "leg before wicket"},
    {900, "RUN OUT", "Run Out", "run out"},
    {950, "STUMPED", "Stumped", "stumped"},
    {958, "HIT WICKET", "Hit Wicket", "hit wicket"},
    {959, "HANDLED BALL", "Handled Ball", "handled the ball"},
    {960, "HIT BALL TWICE", "Hit Ball Twice", "hit the ball twice"},
}};

// The first row whose `high` is at least `draw` (rows ordered by `high`).
template <typename Row>
[[nodiscard]] constexpr const Row& rowFor(std::span<const Row> rows, int draw) {
    for (const Row& row : rows) {
        if (draw <= row.high) {
            return row;
        }
    }
    return rows.back();
}

} // namespace innings
