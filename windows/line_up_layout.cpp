// The line-up window.
#include "windows/layout.h"
#include "windows/presets.h"

#include <array>
#include <vector>

namespace windows {

namespace {

constexpr std::array<std::string_view, 11> kNumbers{"1", "2", "3", "4",  "5", "6",
                                                    "7", "8", "9", "10", "11"};
constexpr std::array<int, 11> kNumberY{1260, 1665, 2070, 2475, 2880, 3285,
                                       3690, 4095, 4500, 4905, 5265};
constexpr std::array<int, 11> kBoxY{1200, 1575, 1980, 2385, 2790, 3195,
                                    3600, 4005, 4410, 4815, 5220};
constexpr std::array<std::string_view, 11> kNumberNames{"Label2",  "Label3",  "Label4", "Label5",
                                                        "Label6",  "Label7",  "Label8", "Label9",
                                                        "Label10", "Label11", "Label12"};

constexpr FontSpec kBold12{Family::SansSerif, 12, true};
constexpr FontSpec kBold975{Family::SansSerif, 9.75, true};

std::vector<ControlSpec> build() {
    std::vector<ControlSpec> c;
    c.push_back({.name = "Label13",
                 .x = 1335,
                 .y = 0,
                 .width = 3255,
                 .height = 555,
                 .text = "** Bailsnap **",
                 .font = {Family::SansSerif, 24, true},
                 .fore = innings::colours::red,
                 .align = Align::Centre});
    c.push_back({.name = "Label1",
                 .x = 1155,
                 .y = 630,
                 .width = 3795,
                 .height = 420,
                 .text = "Enter your player's names in the batting order you require or select a "
                         "team from the Pre-Selected List.",
                 .align = Align::Centre,
                 .wordWrap = true});
    // The batting numbers have no size of their own: each is as tall as the text box beside it
    // is placed to need, and as wide as its x leaves before x 555.
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        const bool twoDigits = i >= 9;
        c.push_back({.name = kNumberNames[i],
                     .x = twoDigits ? 240 : 315,
                     .y = kNumberY[i],
                     .width = twoDigits ? 315 : 240,
                     .height = 300,
                     .text = kNumbers[i],
                     .font = kBold12,
                     .align = Align::Centre});
    }
    for (int i = 0; i < innings::kBatsmen; ++i) {
        c.push_back({.name = kNameBoxes,
                     .index = i,
                     .kind = Kind::TextBox,
                     .x = 630,
                     .y = kBoxY[static_cast<std::size_t>(i)],
                     .width = 2895,
                     .height = 420,
                     .font = kBold12,
                     .accessible = "Batsman %1",
                     .description = "Name of the batsman who goes in at number %1"});
    }
    c.push_back({.name = kLineUpContinue,
                 .kind = Kind::Button,
                 .x = 1155,
                 .y = 5775,
                 .width = 1590,
                 .height = 420,
                 .text = "Continue",
                 .font = kBold975,
                 .description = "Takes the eleven names to the scoreboard"});
    c.push_back({.name = kLineUpExit,
                 .kind = Kind::Button,
                 .x = 3255,
                 .y = 5775,
                 .width = 1530,
                 .height = 405,
                 .text = "Exit",
                 .font = kBold975,
                 .description = "Quits the game"});
    c.push_back({.name = kTeamsFrame,
                 .kind = Kind::Frame,
                 .x = 3645,
                 .y = 1125,
                 .width = 1995,
                 .height = 4515,
                 .text = "Teams",
                 .font = {Family::SansSerif, 8.25, true}});
    for (int k = 0; k < static_cast<int>(kTeams); ++k) {
        c.push_back({.name = kTeamButtons[static_cast<std::size_t>(k)],
                     .kind = Kind::Button,
                     .x = 270,
                     .y = 360 + 450 * k,
                     .width = 1500,
                     .height = 375,
                     .text = kTeamCaptions[static_cast<std::size_t>(k)],
                     .font = {Family::SansSerif, 9.75, false},
                     .parent = kTeamsFrame,
                     .description = "Fills the eleven name boxes with this side"});
    }
    return c;
}

} // namespace

const Layout& lineUpLayout() {
    static const std::vector<ControlSpec> controls = build();
    static const Layout layout{
        {.name = "fInput", .caption = "Select players", .clientWidth = 5940, .clientHeight = 6345},
        controls};
    return layout;
}

} // namespace windows
