// The two faces the windows are drawn in, built into the program so that a text measures the
// same on every machine: Liberation Sans stands for "MS Sans Serif", Liberation Serif for
// "MS Serif" (each has the metrics of the face it replaces on screen at these sizes).
#pragma once

#include <QFont>
#include <cmath>

namespace desktop {

enum class Family { SansSerif, Serif }; // drawn as "MS Sans Serif" and "MS Serif"

struct FontSpec {
    Family family = Family::SansSerif;
    double points = 8.25;
    bool bold = false;
    friend constexpr bool operator==(FontSpec, FontSpec) = default;
};

// Points to pixels at 96 dots per inch, to the nearest pixel: 8.25 points is 11 pixels.
[[nodiscard]] inline int fontPixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// Registers the built-in faces once and makes the default face the application's font; false
// if a face could not be loaded.
bool loadFonts();

// The font of a control: its family, bold or not, at points × 96 / 72 pixels.
[[nodiscard]] QFont fontFor(FontSpec spec);

} // namespace desktop
