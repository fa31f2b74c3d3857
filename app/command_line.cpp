#include "command_line.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

constexpr const char* kUsage = "usage: bailsnap [--help | --version]\n"
                               "Watch a cricket innings bowled ball by ball.\n"
                               "  --help     print this help and exit\n"
                               "  --version  print the name and version and exit\n";

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    if (arguments.size() == 1 && arguments[0] == "--help") {
        return CommandLineAnswer{kUsage, false, 0};
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        return CommandLineAnswer{"Bailsnap " BAILSNAP_VERSION "\n", false, 0};
    }
    return CommandLineAnswer{kUsage, true, 2};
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
