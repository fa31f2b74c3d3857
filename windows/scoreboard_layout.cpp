// The scoreboard window: panels, labels, circles, ruling lines and the button, bottom up. What
// the board's fields set (the figures, the commentary's colours, the row bars, the ball circles,
// the strike lights, the button's caption) is left to the scoreboard, which shows a fresh board.
#include "innings/outcome_tables.h"
#include "windows/layout.h"

#include <array>
#include <vector>

namespace windows {

namespace {

using innings::Colour;
using innings::colours::black;
using innings::colours::grey;
using innings::colours::white;

constexpr FontSpec sans(double points, bool bold = true) {
    return {Family::SansSerif, points, bold};
}
constexpr FontSpec serif(double points) {
    return {Family::Serif, points, true};
}

struct Builder {
    std::vector<ControlSpec> c;

    // A rectangle with no border width given keeps the one-pixel black border of a shape.
    void shape(std::string_view name, int index, int x, int y, int w, int h,
               std::optional<Colour> fill, int border) {
        c.push_back({.name = name,
                     .index = index,
                     .kind = Kind::Rectangle,
                     .x = x,
                     .y = y,
                     .width = w,
                     .height = h,
                     .fore = black,
                     .back = fill,
                     .border = border});
    }
    // White on black, in the main panel.
    void caption(std::string_view name, int x, int y, int w, int h, std::string_view text,
                 FontSpec font, bool wrap = false) {
        c.push_back({.name = name,
                     .x = x,
                     .y = y,
                     .width = w,
                     .height = h,
                     .text = text,
                     .font = font,
                     .fore = white,
                     .back = black,
                     .wordWrap = wrap});
    }
    // A box: white text on grey, a single border, centred.
    void box(std::string_view name, int x, int y, int w, int h, FontSpec font) {
        c.push_back({.name = name,
                     .x = x,
                     .y = y,
                     .width = w,
                     .height = h,
                     .font = font,
                     .fore = white,
                     .back = kBoxGrey,
                     .align = Align::Centre,
                     .border = 1});
    }
    // Black text on the panel behind it; a text whose colour a field sets has none here.
    void text(std::string_view name, int index, int x, int y, int w, int h, std::string_view t,
              FontSpec font, Align align, bool wrap = false, std::optional<Colour> fore = black) {
        c.push_back({.name = name,
                     .index = index,
                     .x = x,
                     .y = y,
                     .width = w,
                     .height = h,
                     .text = t,
                     .font = font,
                     .fore = fore,
                     .align = align,
                     .wordWrap = wrap});
    }
    void circle(std::string_view name, int index, int x, int y, int size,
                std::optional<Colour> fill) {
        c.push_back({.name = name,
                     .index = index,
                     .kind = Kind::Circle,
                     .x = x,
                     .y = y,
                     .width = size,
                     .height = size,
                     .back = fill});
    }
    void line(int x1, int y1, int x2, int y2, int width = 1) {
        c.push_back({.name = "rule",
                     .index = rules++,
                     .kind = Kind::Line,
                     .x = x1,
                     .y = y1,
                     .width = x2,
                     .height = y2,
                     .fore = black,
                     .border = width});
    }
    int rules = 0;
};

constexpr std::array<std::string_view, 11> kDigits{"1", "2", "3", "4",  "5", "6",
                                                   "7", "8", "9", "10", "11"};

// Every figure the innings writes, with what a screen reader calls it and how it describes it,
// and the look elsewhere on the board that tells more of it.
struct Spoken {
    std::string_view control;
    std::string_view name;
    std::string_view description;
    Mark mark{};
};

constexpr Mark kLeftOnStrike{.by = "slight1", .words = "on strike"};
constexpr Mark kRightOnStrike{.by = "slight2", .words = "on strike"};
constexpr std::array<Spoken, 23> kSpoken{{
    {"Total", "Total", "Runs scored by the batting side"},
    {"twickets", "Wickets", "Wickets fallen"},
    {"battext1", "Left batsman number", "Batting number of the batsman on the left", kLeftOnStrike},
    {"bat1", "Left batsman runs", "Runs of the batsman on the left", kLeftOnStrike},
    {"battext2", "Right batsman number", "Batting number of the batsman on the right",
     kRightOnStrike},
    {"bat2", "Right batsman runs", "Runs of the batsman on the right", kRightOnStrike},
    {"extras", "Extras", "Runs from byes, leg byes, no balls and wides"},
    {"overs",
     "Overs",
     "Overs completed",
     {.by = "ballbut",
      .colour = innings::colours::red,
      .words = "ball %1 of the next over under way"}},
    {"lmtot", "Last man runs", "Runs of the last batsman out"},
    {"lmhowout", "Last man out", "How the last batsman was out"},
    {"fell", "Last man fell at", "The total when the last wicket fell"},
    {"result",
     "Commentary",
     "What the last ball brought",
     {.by = "result",
      .colour = innings::colours::green,
      .words = "an appeal in progress, the umpire is deciding"}},
    {"lnumfall", "Fall of wicket %1 batsman", "Batting number of the batsman out at wicket %1"},
    {"ltotfall", "Fall of wicket %1", "The total when wicket %1 fell"},
    {"lbatname", "Batsman %1", "Name of batsman %1"},
    {"lbatho", "Batsman %1 how out", "How batsman %1 was out"},
    {"lbatsco", "Batsman %1 runs", "Runs scored by batsman %1"},
    {"Label26", "Scorecard extras", "Extras on the scorecard"},
    {"Label25", "Scorecard total", "The total on the scorecard"},
    {"labbyes", "Byes", "Runs from byes"},
    {"lablegbyes", "Leg byes", "Runs from leg byes"},
    {"labnoballs", "No balls", "Runs from no balls"},
    {"labwides", "Wides", "Runs from wides"},
}};

std::vector<ControlSpec> build() {
    Builder b;

    // Background panels, bottom up. The extras frame is an outline only, so it lies over the
    // white panels it surrounds.
    b.shape("Shape6", -1, 4050, 90, 1005, 3075, white, 2);
    b.shape("Shape7", -1, 90, 3240, 4470, 555, black, 2);
    b.shape("Shape2", -1, 5130, 90, 4575, 4740, grey, 2);
    for (int i = 0; i < innings::kBatsmen; ++i) {
        b.shape("Shape11", i, 5490, 405 + 315 * i, 4200, 330, std::nullopt, 1);
    }
    b.shape("Shape10", -1, 4275, 720, 780, 2445, grey, 2);
    b.shape("Shape9", -1, 5490, 90, 3660, 330, white, 1);
    b.shape("Shape8", -1, 6435, 4050, 915, 555, white, 1);
    b.shape("Shape4", -1, 5310, 4050, 825, 555, white, 1);
    b.shape("Shape3", -1, 5130, 405, 375, 3480, white, 1);
    b.shape("Shape1", -1, 90, 90, 3855, 3075, black, 1);
    b.shape("Shape5", -1, 5310, 4050, 2355, 555, std::nullopt, 2);

    // Main panel.
    b.caption("label1", 1395, 315, 1275, 405, "TOTAL", serif(18));
    b.box("Total", 1575, 720, 900, 495, sans(18));
    b.caption("Label6", 1830, 1260, 405, 315, "for", serif(13.5));
    b.box("twickets", 1755, 1575, 555, 495, sans(18));
    b.caption("Label2", 420, 630, 495, 315, "No.", serif(13.5));
    b.caption("Label3", 2985, 630, 495, 315, "No.", serif(13.5));
    b.caption("battext1", 900, 630, 375, 375, "", serif(13.5));
    b.caption("battext2", 3465, 630, 375, 375, "", serif(13.5));
    b.box("bat1", 450, 960, 615, 375, sans(13.5));
    b.box("bat2", 3000, 960, 615, 375, sans(13.5));
    b.caption("Label10", 360, 1530, 885, 375, "Extras", serif(13.5));
    b.box("extras", 480, 1890, 615, 375, sans(13.5));
    b.caption("Label4", 2910, 1530, 795, 315, "Overs", serif(13.5));
    b.box("overs", 3000, 1890, 615, 375, sans(13.5));
    b.caption("Label5", 180, 2520, 555, 480, "Last Man", serif(9.75), true);
    b.box("lmtot", 765, 2610, 480, 330, sans(9.75));
    b.caption("Label7", 1305, 2655, 330, 240, "out", serif(9.75));
    b.box("lmhowout", 1710, 2610, 1095, 330, sans(9.75));
    b.caption("Label9", 2790, 2655, 510, 240, "fell", serif(9.75));
    b.box("fell", 3285, 2610, 525, 330, sans(9.75));

    // Ball strip and commentary.
    b.c.push_back({.name = "Label32",
                   .x = 225,
                   .y = 3285,
                   .width = 690,
                   .height = 480,
                   .text = "Ball",
                   .font = sans(18),
                   .fore = white});
    b.c.push_back({.name = "result",
                   .x = 90,
                   .y = 3870,
                   .width = 4950,
                   .height = 465,
                   .font = sans(18),
                   .align = Align::Centre});

    // Fall of wickets.
    b.text("Label31", -1, 4095, 135, 915, 465, "Fall of Wickets", sans(9.75), Align::Centre, true);
    constexpr std::array<std::string_view, 9> fallNames{"Label33", "Label34", "Label35",
                                                        "Label36", "Label37", "Label38",
                                                        "Label39", "Label40", "Label41"};
    for (int i = 0; i < innings::kFallRows; ++i) {
        const int y = 765 + 270 * i;
        const FontSpec plain = sans(8.25, false);
        b.text(fallNames[static_cast<std::size_t>(i)], -1, 4050, y, 240, 240,
               kDigits[static_cast<std::size_t>(i)], plain, Align::Centre);
        b.text("lnumfall", i, 4320, y, 240, 240, "", plain, Align::Centre);
        b.text("ltotfall", i, 4635, y, 375, 240, "", plain, Align::Centre);
    }

    // Scorecard.
    b.text("Label8", -1, 5625, 135, 660, 240, "NAME", sans(9.75), Align::Centre);
    b.text("Label11", -1, 8010, 135, 1110, 240, "HOW OUT", sans(9.75), Align::Centre);
    constexpr std::array<std::string_view, 11> rowNames{"Label12", "Label13", "Label14", "Label15",
                                                        "Label16", "Label17", "Label18", "Label19",
                                                        "Label20", "Label21", "Label22"};
    for (int i = 0; i < innings::kBatsmen; ++i) {
        const int y = 450 + 315 * i;
        const auto u = static_cast<std::size_t>(i);
        b.text(rowNames[u], -1, i < 9 ? 5265 : 5175, y, i < 9 ? 150 : 285, 240, kDigits[u],
               sans(9.75), Align::Centre);
        b.text("lbatname", i, 5580, y, 2310, 285, "", sans(9.75), Align::Left);
        b.text("lbatho", i, 7920, y, 1230, 285, "", sans(9.75), Align::Centre, false, std::nullopt);
        b.text("lbatsco", i, 9225, y, 375, 285, "", sans(9.75), Align::Right, false, std::nullopt);
    }
    b.text("Label23", -1, 8415, 3915, 660, 285, "Extras", sans(9.75), Align::Centre);
    b.c.back().back = grey;
    b.text("Label26", -1, 9225, 3915, 375, 285, "", sans(9.75), Align::Right);
    b.text("Label24", -1, 7875, 4320, 1020, 360, "TOTAL", sans(13.5), Align::Centre);
    b.c.back().back = grey;
    b.text("Label25", -1, 8955, 4305, 660, 405, "", sans(13.5), Align::Centre);
    b.c.back().back = white;
    b.c.back().border = 1;
    b.text("Label27", -1, 5490, 4095, 420, 195, "Byes", sans(8.25), Align::Left);
    b.text("labbyes", -1, 6165, 4095, 240, 195, "", sans(8.25), Align::Centre);
    b.text("Label28", -1, 5415, 4365, 600, 195, "L.Byes", sans(8.25), Align::Left);
    b.text("lablegbyes", -1, 6165, 4365, 240, 195, "", sans(8.25), Align::Centre);
    b.text("Label29", -1, 6525, 4095, 720, 195, "No Balls", sans(8.25), Align::Left);
    b.text("labnoballs", -1, 7380, 4095, 240, 195, "", sans(8.25), Align::Centre);
    b.text("Label30", -1, 6615, 4365, 540, 195, "Wides", sans(8.25), Align::Left);
    b.text("labwides", -1, 7380, 4365, 240, 195, "", sans(8.25), Align::Centre);

    // Strike lights and ball circles.
    b.circle("slight1", -1, 630, 495, 150, kStrikeLight);
    b.circle("slight2", -1, 3195, 495, 150, kStrikeLight);
    for (int i = 0; i < innings::kBallsPerOver; ++i) {
        b.circle("ballbut", i, 1080 + 585 * i, 3330, 330, std::nullopt);
    }

    // Ruling lines of the scorecard, the extras breakdown and the fall of wickets.
    b.line(5490, 90, 5490, 3870, 2);
    b.line(7920, 90, 7920, 3870);
    b.line(9135, 90, 9135, 4185);
    b.line(9180, 90, 9180, 4185);
    b.line(5130, 405, 9675, 405, 2);
    for (int y = 720; y <= 3870; y += 315) {
        b.line(5130, y, 9675, y);
    }
    b.line(9135, 4185, 9690, 4185);
    for (int x : {6120, 6435, 7335}) {
        b.line(x, 4050, x, 4590);
    }
    b.line(5310, 4320, 7650, 4320);
    b.line(4050, 720, 5040, 720, 2);
    for (int y = 990; y <= 2880; y += 270) {
        b.line(4050, y, 5040, y);
    }
    b.line(4275, 720, 4275, 3150);
    b.line(4590, 720, 4590, 3150);

    b.c.push_back({.name = "Command1",
                   .kind = Kind::Button,
                   .x = 90,
                   .y = 4410,
                   .width = 4965,
                   .height = 420,
                   .font = sans(12),
                   .back = kButtonCyan,
                   .description = "Starts the innings; once it is under way, declares it"});

    for (ControlSpec& spec : b.c) {
        for (const Spoken& s : kSpoken) {
            if (spec.name == s.control) {
                spec.accessible = s.name;
                spec.description = s.description;
                spec.mark = s.mark;
            }
        }
    }
    return b.c;
}

} // namespace

const Layout& scoreboardLayout() {
    static const std::vector<ControlSpec> controls = build();
    static const Layout layout{{.name = "Scoreboard",
                                .caption = innings::texts::appTitle,
                                .clientWidth = 9780,
                                .clientHeight = 4935,
                                .back = white,
                                .minimiseButton = true},
                               controls};
    return layout;
}

} // namespace windows
