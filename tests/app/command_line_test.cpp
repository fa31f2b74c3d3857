// The game's answers to its command line, before any window opens.
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

// Catches an option that starts the game instead of answering, a wrong exit status, help sent
// to the wrong stream, and a second argument slipping past an option.
TEST(CommandLine, answersHelpVersionAndAnythingElse) {
    struct Case {
        std::vector<std::string> arguments;
        bool starts;
        int status;
        bool toStandardError;
        std::string_view begins;
    };
    const Case cases[] = {
        {{}, true, 0, false, ""},
        {{"--help"}, false, 0, false, "usage: bailsnap"},
        {{"--version"}, false, 0, false, "Bailsnap " BAILSNAP_VERSION "\n"},
        {{"--verbose"}, false, 2, true, "usage: bailsnap"},
        {{"-h"}, false, 2, true, "usage: bailsnap"},
        {{"line-up.txt"}, false, 2, true, "usage: bailsnap"},
        {{"--help", "--version"}, false, 2, true, "usage: bailsnap"},
        {{""}, false, 2, true, "usage: bailsnap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const std::optional<app::CommandLineAnswer> answer = app::answerCommandLine(c.arguments);
        ASSERT_EQ(!answer.has_value(), c.starts);
        if (!answer) {
            continue;
        }
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->toStandardError, c.toStandardError);
        EXPECT_EQ(answer->text.substr(0, c.begins.size()), c.begins);
        EXPECT_EQ(answer->text.back(), '\n');
    }
}

} // namespace
