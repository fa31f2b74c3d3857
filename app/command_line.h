// The game's command line. A rule of this game, kept on purpose: it takes no arguments but
// --help and --version, and any other is an error (status 2), refused in one line naming it, so
// that a mistyped option is told rather than ignored.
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
