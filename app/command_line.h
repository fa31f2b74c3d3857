// The game's command line: it takes no arguments but --help and --version, and refuses
// anything else in one line naming it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asks for before any window opens: the text to print, where, and the
// exit status; nothing when the game is to start.
struct CommandLineAnswer {
    std::string text;
    bool toStandardError = false;
    int status = 0;
};

[[nodiscard]] std::optional<CommandLineAnswer>
answerCommandLine(const std::vector<std::string>& arguments);

// Prints the answer, if there is one, and returns the status to exit with.
[[nodiscard]] std::optional<int> handleCommandLine(int argc, char** argv);

} // namespace app
