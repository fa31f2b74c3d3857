// The two faces the windows are drawn in, built into the program so that a text measures the
// same on every machine: Liberation Sans stands for "MS Sans Serif", Liberation Serif for
// "MS Serif" (each has the metrics of the face it replaces on screen at these sizes).
#pragma once

#include "layout.h"

#include <QFont>

namespace windows {

// Registers the built-in faces once and makes the default face the application's font; false
// if a face could not be loaded.
bool loadFonts();

// The font of a control: its family, bold or not, at points × 96 / 72 pixels.
[[nodiscard]] QFont fontFor(FontSpec spec);

} // namespace windows
