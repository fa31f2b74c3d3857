// What the three windows share beside their layout tables: how a window row becomes the window's
// caption and border.
#pragma once

#include "windows/layout.h"

#include <QWidget>

namespace windows {

// Applies the window row of a layout: name, caption and flags.
void applyWindowSpec(QWidget* window, const WindowSpec& spec);

} // namespace windows
