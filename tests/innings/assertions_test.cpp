// The engine's asserts are compiled in where the build says they are: the sanitizer build's
// tests run with BAILSNAP_EXPECT_ASSERTIONS set, so that build, whose tests CI runs, can never
// slip back to -DNDEBUG, where no assert of the engine could fire.
#include "innings/board.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Assertions, anAssertOfTheEngineFiresWhereTheBuildCompilesThemIn) {
#ifdef NDEBUG
    if (std::getenv("BAILSNAP_EXPECT_ASSERTIONS") != nullptr) {
        FAIL() << "this build compiles assertions out (NDEBUG), yet its tests are meant to run "
                  "with them";
    }
    GTEST_SKIP() << "this build compiles assertions out (NDEBUG)";
#else
    // A colour has no text: asking for one is a fault of the caller, stopped in the library.
    const auto* colour = std::find_if(
        innings::kFields.begin(), innings::kFields.end(),
        [](const innings::FieldRow& row) { return row.holds == innings::Holds::ColourField; });
    ASSERT_NE(colour, innings::kFields.end());
    const innings::Board board;
    EXPECT_DEATH((void)board.text(colour->field, 0), "a look has no text");
#endif
}

} // namespace
