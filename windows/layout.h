// A window's controls as data: one row per control, in twips and points as the window was drawn,
// walked by the window code to build its widgets. Rows are listed in stacking order, bottom up.
// A row gives no starting value for what a board field sets on its control (a caption, a colour,
// whether it is shown): the scoreboard shows a fresh board's values through the same path as
// every later change.
#pragma once

#include "desktop/fonts.h"
#include "innings/board.h"
#include "windows/presets.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace windows {

enum class Kind {
    Label,
    Button,
    TextBox,
    Frame,     // a captioned group box; its children are placed from its corner
    Rectangle, // a painted panel, filled or outlined
    Circle,
    Line, // x, y to x2, y2
};

enum class Align { Left, Centre, Right };

using desktop::Family;
using desktop::fontPixels;
using desktop::FontSpec;

// A look elsewhere on the board that tells something of a figure: a strike light shown, the
// appeal's colour, the red circles of the ball strip. A screen reader hears it at the end of the
// figure's description, "%1" in `words` standing for how many such marks there are.
struct Mark {
    std::string_view by{};                   // the control, or the control array, that marks
    std::optional<innings::Colour> colour{}; // marks in this colour; none: marks while shown
    std::string_view words{};
};

struct ControlSpec {
    std::string_view name{};
    int index = -1; // the element's index in a control array, -1 for a single control
    Kind kind = Kind::Label;
    int x = 0; // twips from the client area's corner, or from the parent frame's
    int y = 0;
    int width = 0; // for a line: its end point x2, y2
    int height = 0;
    std::string_view text{};
    FontSpec font{};
    std::optional<innings::Colour> fore{};
    std::optional<innings::Colour> back{}; // none: transparent (a rectangle: outline only)
    Align align = Align::Left;
    int border = 0; // width in pixels; 0 for none
    bool wordWrap = false;
    std::string_view parent{}; // the frame that holds it, if any
    // What a screen reader says a figure is, before the figure itself ("Total" reads
    // "Total 143"), and a longer account of it; "%1" stands for the row number, index + 1.
    std::string_view accessible{};
    std::string_view description{};
    Mark mark{};
};

struct WindowSpec {
    std::string_view name{};
    std::string_view caption{};
    int clientWidth = 0; // twips
    int clientHeight = 0;
    std::optional<innings::Colour> back{};
    bool minimiseButton = false;
};

struct Layout {
    WindowSpec window;
    std::span<const ControlSpec> controls;
};

// The windows' own colours, beside the board's (innings::colours): no field sets them.
inline constexpr innings::Colour kBoxGrey = 0x808080;     // the figure boxes of the main panel
inline constexpr innings::Colour kStrikeLight = 0xFFFF80; // the strike lights
inline constexpr innings::Colour kButtonCyan = 0x00C0C0;  // the scoreboard's button

// The controls the windows' code answers to, named once for their tables and their code. The
// scoreboard's controls are named by the board's fields (innings::kFields).
inline constexpr std::string_view kIntroPlay = "Command1";
inline constexpr std::string_view kLineUpContinue = "Command1";
inline constexpr std::string_view kLineUpExit = "Command2";
inline constexpr std::string_view kNameBoxes = "Text1"; // a control array, in batting order
inline constexpr std::string_view kTeamsFrame = "Frame1";
inline constexpr std::array<std::string_view, kTeams> kTeamButtons{
    "Command3", "Command4", "Command5",  "Command6", "Command7",
    "Command8", "Command9", "Command10", "Command11"}; // in kTeamsTable's order

inline constexpr int kTwipsPerPixel = 15;

// Twips to logical pixels, to the nearest pixel.
[[nodiscard]] constexpr int pixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// The object name of a control: "Total", or "lbatsco(3)" for an element of a control array.
[[nodiscard]] std::string objectName(std::string_view name, int index);
[[nodiscard]] inline std::string objectName(const ControlSpec& spec) {
    return objectName(spec.name, spec.index);
}

// The row of `layout` that holds that control; the program stops if there is none, a fault in
// the tables.
[[nodiscard]] const ControlSpec& rowOf(const Layout& layout, std::string_view name, int index = -1);

const Layout& introLayout();
const Layout& lineUpLayout();
const Layout& scoreboardLayout();

} // namespace windows
