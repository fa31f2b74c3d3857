// The scoreboard's display fields as a record: the engine reads its figures back from here and
// tells its view which field changed. Fields keep the names of the controls that show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace innings {

// A whole number shown as plain decimal text. A blank field reads as 0.
class Number {
public:
    constexpr Number() = default;
    constexpr explicit Number(int value) : value_(value) {}

    [[nodiscard]] constexpr bool blank() const { return value_ < 0; }
    [[nodiscard]] constexpr int value() const { return blank() ? 0 : value_; }
    // The text the field shows: "" when blank.
    [[nodiscard]] std::string text() const {
        return blank() ? std::string() : std::to_string(value_);
    }

    friend constexpr bool operator==(Number, Number) = default;

private:
    int value_ = -1;
};

// An RGB colour, 0xRRGGBB.
using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour black = 0x000000;
inline constexpr Colour white = 0xFFFFFF;
inline constexpr Colour red = 0xFF0000;
inline constexpr Colour green = 0x008000;
inline constexpr Colour yellow = 0xFFFF00;
inline constexpr Colour grey = 0xC0C0C0;
inline constexpr Colour lightYellow = 0xFFFFC0;
} // namespace colours

inline constexpr int kBatsmen = 11;
inline constexpr int kFallRows = 9;
inline constexpr int kBallsPerOver = 6;

// Every field, colour and visibility of the scoreboard that the innings changes. Names are those
// of the controls; the looks carry a suffix (`resultBack`) or are named after the shape itself.
enum class Element : std::uint8_t {
    // Number fields
    Total,
    twickets,
    battext1,
    bat1,
    battext2,
    bat2,
    extras,
    labbyes,
    lablegbyes,
    labnoballs,
    labwides,
    overs,
    lmtot,
    fell,
    Label25,
    Label26,
    lbatsco,  // indexed 0..10
    lnumfall, // indexed 0..8
    ltotfall, // indexed 0..8
    // Text fields
    result,
    lmhowout,
    lbatho,   // indexed 0..10
    lbatname, // indexed 0..10
    Command1, // the Play/Declare button's caption
    // Looks
    resultBack,
    resultFore,
    Shape11,        // background of scorecard row bar 0..10
    lbathoFore,     // text colour 0..10
    lbatscoFore,    // text colour 0..10
    ballbut,        // fill of ball circle 0..5
    ballbutVisible, // 0..5
    slight1,        // visibility of the first strike light
    slight2,
};

struct Change {
    Element element{};
    int index = 0;
    friend constexpr bool operator==(Change, Change) = default;
};

struct Board {
    Number Total, twickets, battext1, bat1, battext2, bat2, extras;
    Number labbyes, lablegbyes, labnoballs, labwides;
    Number overs, lmtot, fell, Label25, Label26;
    std::array<Number, kBatsmen> lbatsco{};
    std::array<Number, kFallRows> lnumfall{};
    std::array<Number, kFallRows> ltotfall{};

    // Texts the engine writes all come from its own tables, so views of them suffice.
    std::string_view result, lmhowout;
    std::array<std::string_view, kBatsmen> lbatho{};
    std::array<std::string, kBatsmen> lbatname{};
    std::string_view Command1 = "Play";

    Colour resultBack = colours::black;
    Colour resultFore = colours::yellow;
    std::array<Colour, kBatsmen> Shape11 = filled<kBatsmen>(colours::grey);
    std::array<Colour, kBatsmen> lbathoFore = filled<kBatsmen>(colours::black);
    std::array<Colour, kBatsmen> lbatscoFore = filled<kBatsmen>(colours::black);
    std::array<Colour, kBallsPerOver> ballbut = filled<kBallsPerOver>(colours::black);
    std::array<bool, kBallsPerOver> ballbutVisible = filled<kBallsPerOver>(true);
    bool slight1 = false;
    bool slight2 = false;

    // The number field behind `element` (a number element only).
    [[nodiscard]] Number& number(Element element, int index = 0);
    [[nodiscard]] Number number(Element element, int index = 0) const;
    // The text `element` shows, as a view would render it; number fields render as decimal.
    [[nodiscard]] std::string text(Element element, int index = 0) const;
    // A colour element's value.
    [[nodiscard]] Colour colour(Element element, int index = 0) const;
    // A visibility element's value.
    [[nodiscard]] bool shown(Element element, int index = 0) const;

private:
    template <std::size_t N, typename T> static constexpr std::array<T, N> filled(T value) {
        std::array<T, N> a{};
        a.fill(value);
        return a;
    }
};

[[nodiscard]] bool isNumber(Element element);
[[nodiscard]] bool isColour(Element element);
[[nodiscard]] bool isVisibility(Element element);
// The control name of `element`, as the scoreboard window calls it ("Total", "lbatsco").
[[nodiscard]] std::string_view elementName(Element element);

} // namespace innings
