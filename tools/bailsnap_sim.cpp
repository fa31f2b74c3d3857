// bailsnap-sim: bowls innings headless and prints them as JSON Lines, or prints the engine's
// outcome tables (--tables).
#include "simulation.h"
#include "tables_json.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kHelp =
    "usage: bailsnap-sim [--innings N] [--seed S] [--trace] | --tables | --help\n"
    "Bowls innings with the game's engine at no delay and prints one JSON line per innings.\n"
    "  --innings N  how many innings to bowl (1 by default)\n"
    "  --seed S     seeds the random source (0 to 2^64-1), so that the run can be replayed;\n"
    "               without it the real clock seeds it\n"
    "  --trace      a JSON line for every ball before its innings' line\n"
    "  --tables     print the engine's outcome tables as JSON and exit\n"
    "  --help       print this help and exit\n"
    "The simulator never declares: every innings is bowled to all out. An innings line holds\n"
    "innings (its number), total, wickets, balls (extras included), overs (completed), extras\n"
    "and its parts byes, legbyes, noballs and wides, runs and howout (eleven each, in batting\n"
    "order), and fow: [batsman, total] for wickets 1 to 9, as the scoreboard's table has them;\n"
    "the tenth ends the innings and is on the last-man fields (lmtot, lmhowout, fell).\n"
    "A trace line holds innings, ball (its number in the innings), draws ([N, value] for each\n"
    "roll of 1 to N, in order), board: every field of the scoreboard under its control's name\n"
    "(Total; Label25 and Label26, the scorecard's total and extras; lmtot, the last man's runs;\n"
    "Command1, the button's caption; and the rest as in innings/board.h), and state: wickets,\n"
    "oversdone, ballno, bat1onstrike, strikerno, balldelay and appealdelay (in seconds).\n";

// One line on what is wrong, and status 2.
int refuse(const std::string& why) {
    std::fprintf(stderr, "bailsnap-sim: %s (bailsnap-sim --help lists the options)\n", why.c_str());
    return 2;
}

template <typename T> bool parse(const char* text, T& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "--tables") {
        if (argc > 2) {
            return refuse("unexpected argument '" + std::string(argv[2]) + "' after " +
                          std::string(first));
        }
        if (first == "--help") {
            std::fputs(kHelp, stdout);
        } else {
            sim::writeTables(stdout);
        }
        return 0;
    }
    sim::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--innings" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (!parse(value.c_str(), options.innings) || options.innings < 1) {
                return refuse("--innings takes a whole number from 1, not '" + value + "'");
            }
        } else if (arg == "--seed" && i + 1 < argc) {
            const std::string value = argv[++i];
            std::uint64_t seed = 0;
            if (!parse(value.c_str(), seed)) {
                return refuse("--seed takes a whole number from 0 to 2^64-1, not '" + value + "'");
            }
            options.seed = seed;
        } else if (arg == "--innings" || arg == "--seed") {
            return refuse(arg + " needs a value");
        } else if (arg == "--help" || arg == "--tables") {
            return refuse(arg + " goes alone");
        } else {
            return refuse((arg.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                          arg + "'");
        }
    }
    sim::run(options, stdout);
    return 0;
}
