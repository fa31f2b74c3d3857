// The engine's outcome tables as one line of JSON (`bailsnap-sim --tables`), so that scripts and
// tests read the bounds and texts from the engine instead of typing them again.
#pragma once

#include <cstdio>

namespace sim {

// {"tables":[{"name":..., "kind":"ball"|"commentary"|"extra"|"verdict"|"dismissal", "n":N,
//   "rows":[{"low":L, "high":H, "outcome":TEXT, "said":WORDS, ...}, ...]}, ...]}: every table of
// the engine in the order a ball draws them, each row's draws from L to H inclusive, rows in the
// engine's order; "said" is what a listener hears for the row (none for a ball table's rows, nor
// for out, which is told by its mode of dismissal).
void writeTables(std::FILE* out);

} // namespace sim
