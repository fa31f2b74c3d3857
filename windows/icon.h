// The game's icon: a gloved hand with the index finger raised, the umpire's out signal.
#pragma once

#include <QIcon>

namespace windows {

[[nodiscard]] QIcon gameIcon();

} // namespace windows
