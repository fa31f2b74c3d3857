// The game's answers to its command line, before any window opens.
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

// Catches an option that starts the game instead of answering, a wrong exit status, help sent
// to the wrong stream, a second argument slipping past an option, and a refusal that does not
// name what it refused or takes more than a line.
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
        {{"--verbose"}, false, 2, true, "bailsnap: unknown option '--verbose' ("},
        {{"-h"}, false, 2, true, "bailsnap: unknown option '-h' ("},
        {{"line-up.txt"}, false, 2, true, "bailsnap: unexpected argument 'line-up.txt' ("},
        {{"--help", "--version"}, false, 2, true, "bailsnap: unexpected argument '--version'"},
        {{"--version", "x"}, false, 2, true, "bailsnap: unexpected argument 'x' after --version"},
        {{""}, false, 2, true, "bailsnap: unexpected argument '' ("},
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
        if (c.status != 0) {
            EXPECT_EQ(answer->text.find('\n'), answer->text.size() - 1) << "more than one line";
        }
    }
}

} // namespace
