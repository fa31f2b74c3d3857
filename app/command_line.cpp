#include "command_line.h"

#include "usage.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// One line on what is wrong, and status 2.
CommandLineAnswer refuse(const std::string& why) {
    return {"bailsnap: " + why + " (bailsnap --help lists the options)\n", true, 2};
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string& first = arguments[0];
    if (first != "--help" && first != "--version") {
        return refuse((first.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                      first + "'");
    }
    if (arguments.size() > 1) {
        return refuse("unexpected argument '" + arguments[1] + "' after " + first);
    }
    if (first == "--help") {
        return CommandLineAnswer{kUsage, false, 0};
    }
    return CommandLineAnswer{"Bailsnap " BAILSNAP_VERSION "\n", false, 0};
}

std::optional<int> handleCommandLine(int argc, char** argv) {
    const std::optional<CommandLineAnswer> answer =
        answerCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!answer) {
        return std::nullopt;
    }
    std::fputs(answer->text.c_str(), answer->toStandardError ? stderr : stdout);
    return answer->status;
}

} // namespace app
