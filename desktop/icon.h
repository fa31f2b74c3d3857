// The game's icon: a gloved hand with the index finger raised, the umpire's out signal.
// Drawn at 16, 32, 48, 64 and 128 pixels (data/icons/).
#pragma once

#include <QIcon>

namespace desktop {

[[nodiscard]] QIcon gameIcon();

} // namespace desktop
