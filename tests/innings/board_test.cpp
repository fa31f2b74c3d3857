// The board's checks that fire: an element asked for as the wrong kind stops the program in
// every build before any element is touched; one past the end of its field or a text it cannot
// show stops it at an assertion, which only a build with assertions can show.
#include "innings/board.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using innings::Board;
using innings::Field;

// Catches a null element dereferenced before the check (a crash with no word of the field), or
// a check left to an assertion that the build compiles out.
TEST(BoardDeathTest, anElementOfAnotherKindStopsTheProgramInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Board board;
    EXPECT_DEATH((void)board.at<innings::Colour>(Field::Total), "another kind of value");
    EXPECT_DEATH((void)std::as_const(board).at<innings::Number>(Field::result),
                 "another kind of value");
}

// Catches an assertion compiled out of a build that claims to check, or one that comes after
// the element it guards is read.
TEST(BoardDeathTest, anElementPastItsFieldOrATextOfALookStopsAtItsAssertion) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Board board;
    EXPECT_DEATH((void)board.at<innings::Number>(Field::Total, 1), "index == 0");
    EXPECT_DEATH((void)innings::elementIndex(Field::lbatsco, innings::kBatsmen),
                 "index < fieldRow");
    EXPECT_DEATH((void)innings::elementIndex(Field::ballbut, -1), "index >= 0");
    EXPECT_DEATH((void)board.text(Field::resultBack), "a look has no text");
#endif
}

} // namespace
