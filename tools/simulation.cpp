#include "simulation.h"

#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/steady_clock.h"
#include "host/virtual_time.h"
#include "innings/innings.h"
#include "json_writer.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace sim {

namespace {

using innings::Answer;
using innings::Board;

// Notes every draw of the ball in play for the trace.
class RecordingRandom final : public innings::RandomSource {
public:
    explicit RecordingRandom(innings::RandomSource& source) : source_(source) {}
    int roll(int n) override {
        const int r = source_.roll(n);
        draws_.emplace_back(n, r);
        return r;
    }
    std::vector<std::pair<int, int>>& draws() { return draws_; }

private:
    innings::RandomSource& source_;
    std::vector<std::pair<int, int>> draws_;
};

template <typename Array, typename Write> void list(JsonWriter& json, const Array& a, Write write) {
    json.raw("[");
    bool first = true;
    for (const auto& v : a) {
        if (!first) {
            json.raw(",");
        }
        first = false;
        write(v);
    }
    json.raw("]");
}

// One key per field of the board, named as the field, in the table's order: numbers and texts
// as the text the control shows, colours as "#RRGGBB", visibilities as true or false, and a
// field of a control array as a list.
void writeBoard(JsonWriter& json, const Board& b) {
    json.raw("{");
    for (const innings::FieldRow& row : innings::kFields) {
        if (row.field != innings::kFields.front().field) {
            json.raw(",");
        }
        json.key(row.name);
        const auto element = [&](int i) {
            const innings::Value v = b.value(row.field, i);
            if (const auto* colour = std::get_if<innings::Colour>(&v)) {
                json.colour(*colour);
            } else if (const auto* shown = std::get_if<innings::Shown>(&v)) {
                json.boolean(*shown);
            } else {
                json.string(b.text(row.field, i));
            }
        };
        if (row.count == 1) {
            element(0);
            continue;
        }
        json.raw("[");
        for (int i = 0; i < row.count; ++i) {
            if (i > 0) {
                json.raw(",");
            }
            element(i);
        }
        json.raw("]");
    }
    json.raw("}");
}

// The player: OK to every box, Yes to "Play again?" until enough innings are done, then No.
class Player final : public innings::MessageBoxes,
                     public innings::WindowFlow,
                     public innings::Termination,
                     public innings::BallObserver {
public:
    Player(const Options& options, JsonWriter& json, RecordingRandom* recorder,
           host::VirtualLoop& loop)
        : options_(options), json_(json), recorder_(recorder), loop_(loop) {}

    void startInnings(const innings::Innings& innings) {
        current_ = &innings;
        ++summary_.innings;
        ballsThisInnings_ = 0;
        playAgain_ = false;
    }

    void open(const innings::MessageBox& box, std::function<void(Answer)> answered) override {
        loop_.post([answered = std::move(answered), answer = answer(box)] { answered(answer); });
    }
    void cancel() override {}
    void playAgain() override { playAgain_ = true; }
    void endProgram() override { ended_ = true; }

    void ballCompleted(const innings::BallOutcome& /*ball*/,
                       const innings::Innings& innings) override {
        ++ballsThisInnings_;
        ++summary_.balls;
        if (options_.trace) {
            writeBall(innings);
        }
    }

    [[nodiscard]] bool wantsAnother() const { return playAgain_ && !ended_; }
    [[nodiscard]] const Summary& summary() const { return summary_; }

private:
    Answer answer(const innings::MessageBox& box) {
        if (box.buttons == innings::Buttons::Ok) {
            if (box.question == innings::Question::InningsClosed) {
                writeInnings(*current_);
            }
            return Answer::Ok;
        }
        if (box.question == innings::Question::PlayAgain) {
            return summary_.innings < options_.innings ? Answer::Yes : Answer::No;
        }
        return Answer::No; // never declares
    }

    void writeBall(const innings::Innings& innings) {
        json_.raw("{").key("innings").integer(summary_.innings);
        json_.raw(",").key("ball").integer(ballsThisInnings_);
        json_.raw(",").key("draws");
        list(json_, recorder_->draws(), [&](const std::pair<int, int>& d) {
            json_.raw("[").integer(d.first).raw(",").integer(d.second).raw("]");
        });
        recorder_->draws().clear();
        json_.raw(",").key("board");
        writeBoard(json_, innings.board());
        json_.raw(",").key("state").raw("{");
        json_.key("wickets").integer(innings.wickets());
        json_.raw(",").key("oversdone").integer(innings.oversdone());
        json_.raw(",").key("ballno").integer(innings.ballno());
        json_.raw(",").key("bat1onstrike").boolean(innings.bat1onstrike());
        json_.raw(",").key("strikerno").integer(innings.strikerno());
        json_.raw(",").key("balldelay").real(innings.balldelay());
        json_.raw(",").key("appealdelay").real(innings.appealdelay());
        json_.raw("}}");
        json_.endLine();
    }

    void writeInnings(const innings::Innings& innings) {
        const Board& b = innings.board();
        summary_.runs += b.Total.value();
        json_.raw("{").key("innings").integer(summary_.innings);
        json_.raw(",").key("total").integer(b.Total.value());
        json_.raw(",").key("wickets").integer(innings.wickets());
        json_.raw(",").key("balls").integer(ballsThisInnings_);
        json_.raw(",").key("overs").integer(b.overs.value());
        json_.raw(",").key("extras").integer(b.extras.value());
        json_.raw(",").key("byes").integer(b.labbyes.value());
        json_.raw(",").key("legbyes").integer(b.lablegbyes.value());
        json_.raw(",").key("noballs").integer(b.labnoballs.value());
        json_.raw(",").key("wides").integer(b.labwides.value());
        json_.raw(",").key("runs");
        list(json_, b.lbatsco, [&](innings::Number n) {
            if (n.blank()) {
                json_.raw("null");
            } else {
                json_.integer(n.value());
            }
        });
        json_.raw(",").key("howout");
        list(json_, b.lbatho, [&](std::string_view v) { json_.string(v); });
        json_.raw(",").key("fow").raw("[");
        for (std::size_t i = 0; i < b.lnumfall.size() && !b.lnumfall[i].blank(); ++i) {
            if (i > 0) {
                json_.raw(",");
            }
            json_.raw("[").integer(b.lnumfall[i].value()).raw(",").integer(b.ltotfall[i].value());
            json_.raw("]");
        }
        json_.raw("]}");
        json_.endLine();
    }

    const Options& options_;
    JsonWriter& json_;
    RecordingRandom* recorder_;
    host::VirtualLoop& loop_;
    const innings::Innings* current_ = nullptr;
    Summary summary_;
    long long ballsThisInnings_ = 0;
    bool playAgain_ = false;
    bool ended_ = false;
};

} // namespace

Summary run(const Options& options, std::FILE* out) {
    JsonWriter json(out);
    host::VirtualClock pace;
    host::VirtualLoop loop(pace);
    // Unseeded, the precise clock seeds once and the coarse one is folded into every draw, as
    // in the game.
    host::CoarseClock realClock;
    innings::Clock& folded = options.seed ? static_cast<innings::Clock&>(pace) : realClock;
    const std::uint64_t seed =
        options.seed.value_or(static_cast<std::uint64_t>(host::SteadyClock().now().count()));
    host::ClockFoldedRandom generator(seed, folded);
    RecordingRandom recorder(generator);
    innings::RandomSource& random =
        options.trace ? static_cast<innings::RandomSource&>(recorder) : generator;

    Player player(options, json, options.trace ? &recorder : nullptr, loop);
    // Headless: the board is read after each ball, so no view is told of each change.
    const innings::Host host{nullptr, pace, loop, player, player, player, random};
    const std::array<std::string, innings::kBatsmen> names{};
    do {
        innings::Innings innings(host, &player);
        innings.load(names);
        player.startInnings(innings);
        innings.Command1_Click();
        loop.run();
    } while (player.wantsAnother());
    return player.summary();
}

} // namespace sim
