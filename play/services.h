// The parts of the outside world the windows hand on to the innings.
#pragma once

#include "innings/services.h"

namespace play {

struct Services {
    innings::Clock& clock;
    innings::Timer& timer;
    innings::MessageBoxes& messageBoxes;
    innings::RandomSource& random;
};

} // namespace play
