// The introduction window.
#include "windows/layout.h"

#include <array>

namespace windows {

namespace {

using innings::colours::lightYellow;

constexpr std::string_view kWelcome =
    "Welcome to BAILSNAP a cricket game\n"
    "written by the Bailsnap developers.\n"
    "Further upgrades are forthcoming, incorporating skill factors, etc. "
    "Any comments would be appreciated to bailsnap@example.org";

constexpr std::array kControls{
    ControlSpec{.name = "Label2",
                .x = 1260,
                .y = 105,
                .width = 2880,
                .height = 525,
                .text = "BAILSNAP",
                .font = {Family::Serif, 24, true},
                .fore = innings::colours::red,
                .back = lightYellow,
                .align = Align::Centre},
    ControlSpec{.name = "Label1",
                .x = 315,
                .y = 735,
                .width = 4740,
                .height = 855,
                .text = kWelcome,
                .back = lightYellow,
                .align = Align::Centre,
                .wordWrap = true},
    ControlSpec{.name = kIntroPlay,
                .kind = Kind::Button,
                .x = 1785,
                .y = 1680,
                .width = 1905,
                .height = 435,
                .text = "Play",
                .font = {Family::SansSerif, 12, true},
                .description = "Goes on to choose the batting side"},
};

const Layout kIntro{{.name = "Intro",
                     .caption = "Introduction",
                     .clientWidth = 5400,
                     .clientHeight = 2265,
                     .back = lightYellow},
                    kControls};

} // namespace

const Layout& introLayout() {
    return kIntro;
}

} // namespace windows
