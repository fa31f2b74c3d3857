// The innings as a scorer keeps it, for a player who cannot see the board: every ball's notice
// in full whether or not it was said, each speed chosen and each answer given, in order, and the
// facts counted from each ball's outcome (balls faced, partnerships, the fall of wickets, the
// extras by kind), with the words that tell each. One scorebook holds one innings, in memory.
#pragma once

#include "ball_outcome.h"
#include "board.h"
#include "speeds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace innings {

class Innings;

// A ball of the innings: overs from 1, balls 1 to 6 (extras are balls of the over in this
// game); over 0 before the first ball.
struct BallRef {
    int over = 0;
    int ball = 0;
    friend bool operator==(BallRef, BallRef) = default;
};

enum class EntryKind : std::uint8_t { Ball, Speed, Answer };

struct Entry {
    EntryKind kind{};
    BallRef at;       // the ball it tells; for a speed or an answer, the last ball before it
    std::string text; // a ball's notice at full detail, or what was told
    int wicket = 0;   // the wicket that fell on the ball, from 1; 0 for none
};

struct Fall {
    int wicket = 0;  // from 1
    int batsman = 0; // his batting number
    std::string_view how;
    int runs = 0;
    int balls = 0;
    int total = 0; // the score at the fall
    BallRef at;
};

// Its runs count extras bowled while the two were together, as a scorecard's do, so that the
// partnerships of an innings add up to its total.
struct Partnership {
    int first = 0; // batting numbers, as they stand on the board
    int second = 0;
    int runs = 0;
    int balls = 0; // faced by the two
};

struct Batting {
    int runs = 0;
    int balls = 0; // faced: every ball bowled to him but a wide
};

class Scorebook {
public:
    // Told once for every ball, when it is complete, with the innings as it left it.
    void ballCompleted(const BallOutcome& ball, const Innings& innings);
    void speedChosen(Speed item);
    void answered(std::string text);

    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    [[nodiscard]] const std::vector<Fall>& falls() const { return falls_; }
    // The last is the one at the crease, or once all out the last broken.
    [[nodiscard]] const std::vector<Partnership>& partnerships() const { return partnerships_; }
    [[nodiscard]] const Batting& batting(int batsman) const {
        return batting_.at(static_cast<std::size_t>(batsman - 1));
    }
    // Runs of one kind: labbyes, lablegbyes, labnoballs or labwides.
    [[nodiscard]] int extras(Field kind) const;
    [[nodiscard]] int total() const { return total_; }
    [[nodiscard]] int ballsBowled() const { return static_cast<int>(balls_.size()); }

    // The words of each: an entry with the ball it tells, a wicket, and the facts on demand.
    [[nodiscard]] std::string entryWords(std::size_t entry) const;
    [[nodiscard]] std::string fallWords(const Fall& fall) const;
    [[nodiscard]] std::string batsmenWords() const;
    [[nodiscard]] std::string partnershipWords() const;
    [[nodiscard]] std::string overWords() const;
    [[nodiscard]] std::string fallOfWicketsWords() const;
    [[nodiscard]] std::string extrasWords() const;
    [[nodiscard]] std::string totalWords() const;

private:
    [[nodiscard]] BallRef lastBall() const;
    [[nodiscard]] std::string name(int batsman) const;
    [[nodiscard]] std::string score() const;
    [[nodiscard]] Batting& battingOf(int batsman) {
        return batting_.at(static_cast<std::size_t>(batsman - 1));
    }

    std::array<std::string, kBatsmen> names_;
    std::vector<Entry> entries_;
    std::vector<std::string> balls_; // each ball in a word or two, for its over
    std::vector<Fall> falls_;
    std::vector<Partnership> partnerships_;
    std::array<Batting, kBatsmen> batting_{};
    std::array<int, 4> extras_{}; // byes, leg byes, no balls, wides
    int total_ = 0;
    int striker_ = 0;
    int other_ = 0;
    bool allOut_ = false;
};

} // namespace innings
