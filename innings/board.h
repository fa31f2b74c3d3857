// The scoreboard's display fields as a record: the engine reads its figures back from here and
// tells its view what changed. Every field is one row of BAILSNAP_BOARD_FIELDS, which gives its
// name (that of the control's field), what it holds, how many there are, the control that shows
// it and what the field sets on that control; the field enum, the record's members and the
// field table are all made from that one list.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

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
// The wickets that leave a side all out: the last man has no partner.
inline constexpr int kAllOut = kBatsmen - 1;
// The tenth wicket closes the innings before its row of the fall of wickets would be written.
inline constexpr int kFallRows = kAllOut - 1;
inline constexpr int kBallsPerOver = 6;

// What a field holds. Texts the engine writes all come from its own tables, so views of them
// suffice; the names come from the line-up and are kept as copies.
using Text = std::string_view;
using Name = std::string;
using Shown = bool;

namespace texts {
// The button's caption while the scoreboard waits for the innings to start.
inline constexpr Text play = "Play";
} // namespace texts

// What a field sets on the control that shows it.
enum class Aspect : std::uint8_t {
    Caption, // the text it shows
    Back,    // its background colour
    Fore,    // its text colour
    Fill,    // a shape's fill
    Visible, // shown or hidden
};

// clang-format off
// One row per field: name, what it holds, how many, the control that shows it, what it sets
// there, and its value when the scoreboard is loaded.
#define BAILSNAP_BOARD_FIELDS(FIELD)                                                   \
    FIELD(Total,          Number, 1,             Total,    Caption, {})                \
    FIELD(twickets,       Number, 1,             twickets, Caption, {})                \
    FIELD(battext1,       Number, 1,             battext1, Caption, {})                \
    FIELD(bat1,           Number, 1,             bat1,     Caption, {})                \
    FIELD(battext2,       Number, 1,             battext2, Caption, {})                \
    FIELD(bat2,           Number, 1,             bat2,     Caption, {})                \
    FIELD(extras,         Number, 1,             extras,   Caption, {})                \
    FIELD(labbyes,        Number, 1,             labbyes,  Caption, {})                \
    FIELD(lablegbyes,     Number, 1,             lablegbyes, Caption, {})              \
    FIELD(labnoballs,     Number, 1,             labnoballs, Caption, {})              \
    FIELD(labwides,       Number, 1,             labwides, Caption, {})                \
    FIELD(overs,          Number, 1,             overs,    Caption, {})                \
    FIELD(lmtot,          Number, 1,             lmtot,    Caption, {})                \
    FIELD(fell,           Number, 1,             fell,     Caption, {})                \
    FIELD(Label25,        Number, 1,             Label25,  Caption, {})                \
    FIELD(Label26,        Number, 1,             Label26,  Caption, {})                \
    FIELD(lbatsco,        Number, kBatsmen,      lbatsco,  Caption, {})                \
    FIELD(lnumfall,       Number, kFallRows,     lnumfall, Caption, {})                \
    FIELD(ltotfall,       Number, kFallRows,     ltotfall, Caption, {})                \
    FIELD(result,         Text,   1,             result,   Caption, {})                \
    FIELD(lmhowout,       Text,   1,             lmhowout, Caption, {})                \
    FIELD(lbatho,         Text,   kBatsmen,      lbatho,   Caption, {})                \
    FIELD(lbatname,       Name,   kBatsmen,      lbatname, Caption, {})                \
    FIELD(Command1,       Text,   1,             Command1, Caption, {texts::play})       \
    FIELD(resultBack,     Colour, 1,             result,   Back,    {colours::black})    \
    FIELD(resultFore,     Colour, 1,             result,   Fore,    {colours::yellow})   \
    FIELD(Shape11,        Colour, kBatsmen,      Shape11,  Fill,    {colours::grey})     \
    FIELD(lbathoFore,     Colour, kBatsmen,      lbatho,   Fore,    {colours::black})    \
    FIELD(lbatscoFore,    Colour, kBatsmen,      lbatsco,  Fore,    {colours::black})    \
    FIELD(ballbut,        Colour, kBallsPerOver, ballbut,  Fill,    {colours::black})    \
    FIELD(ballbutVisible, Shown,  kBallsPerOver, ballbut,  Visible, {true})              \
    FIELD(slight1,        Shown,  1,             slight1,  Visible, {false})             \
    FIELD(slight2,        Shown,  1,             slight2,  Visible, {false})
// clang-format on

enum class Field : std::uint8_t {
#define BAILSNAP_FIELD_ENUM(name, type, count, control, aspect, initial) name,
    BAILSNAP_BOARD_FIELDS(BAILSNAP_FIELD_ENUM)
#undef BAILSNAP_FIELD_ENUM
};

enum class Holds : std::uint8_t { NumberField, TextField, NameField, ColourField, ShownField };

struct FieldRow {
    Field field;
    std::string_view name; // the control's field, as the trace and the tests call it
    Holds holds;
    int count;                // 1 for a single control, else the size of its control array
    std::string_view control; // the control that shows it ("result" for resultBack)
    Aspect aspect;
    int firstElement; // the index of its first element among all the board's elements
};

namespace detail {
template <typename T> constexpr Holds holdsOf() {
    if constexpr (std::is_same_v<T, Number>) {
        return Holds::NumberField;
    } else if constexpr (std::is_same_v<T, Text>) {
        return Holds::TextField;
    } else if constexpr (std::is_same_v<T, Name>) {
        return Holds::NameField;
    } else if constexpr (std::is_same_v<T, Colour>) {
        return Holds::ColourField;
    } else {
        static_assert(std::is_same_v<T, Shown>);
        return Holds::ShownField;
    }
}

constexpr auto fieldTable() {
    std::array rows{
#define BAILSNAP_FIELD_ROW(name, type, count, control, aspect, initial)                            \
    FieldRow{Field::name, #name, holdsOf<type>(), count, #control, Aspect::aspect, 0},
        BAILSNAP_BOARD_FIELDS(BAILSNAP_FIELD_ROW)
#undef BAILSNAP_FIELD_ROW
    };
    int element = 0;
    for (FieldRow& row : rows) {
        row.firstElement = element;
        element += row.count;
    }
    return rows;
}
} // namespace detail

inline constexpr auto kFields = detail::fieldTable();
inline constexpr int kElements = kFields.back().firstElement + kFields.back().count;

[[nodiscard]] constexpr const FieldRow& fieldRow(Field field) {
    return kFields[static_cast<std::size_t>(field)];
}
[[nodiscard]] constexpr std::string_view fieldName(Field field) {
    return fieldRow(field).name;
}
[[nodiscard]] constexpr bool isNumber(Field field) {
    return fieldRow(field).holds == Holds::NumberField;
}
[[nodiscard]] constexpr bool isColour(Field field) {
    return fieldRow(field).holds == Holds::ColourField;
}
[[nodiscard]] constexpr bool isVisibility(Field field) {
    return fieldRow(field).holds == Holds::ShownField;
}
// The index of a field's element among all the board's elements, 0 to kElements - 1.
[[nodiscard]] constexpr int elementIndex(Field field, int index) {
    assert(index >= 0 && index < fieldRow(field).count);
    return fieldRow(field).firstElement + index;
}

// A field's new value as a change carries it. A name is a view of the board's copy, valid while
// the view is being told.
using Value = std::variant<Number, Text, Colour, Shown>;

struct Change {
    Field field{};
    int index = 0;
    Value value;
    friend bool operator==(const Change&, const Change&) = default;
};

namespace detail {
template <typename T, int N>
using Elements = std::conditional_t<N == 1, T, std::array<T, static_cast<std::size_t>(N)>>;

template <typename T, int N> constexpr Elements<T, N> filledWith(T value) {
    if constexpr (N == 1) {
        return value;
    } else {
        std::array<T, static_cast<std::size_t>(N)> elements{};
        elements.fill(value);
        return elements;
    }
}

template <typename T> struct IsArray : std::false_type {};
template <typename T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};

// The element of a board member that holds a T, or nullptr when the member holds another kind.
template <typename T, typename Member> constexpr T* element(Member& member, int index) {
    using Plain = std::remove_cv_t<Member>;
    if constexpr (std::is_same_v<Plain, std::remove_cv_t<T>>) {
        assert(index == 0);
        return &member;
    } else if constexpr (IsArray<Plain>::value) {
        if constexpr (std::is_same_v<typename Plain::value_type, std::remove_cv_t<T>>) {
            return &member.at(static_cast<std::size_t>(index));
        } else {
            return nullptr;
        }
    } else {
        return nullptr;
    }
}
} // namespace detail

struct Board {
// A member's name cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define BAILSNAP_FIELD_MEMBER(name, type, count, control, aspect, initial)                         \
    detail::Elements<type, count> name = detail::filledWith<type, count>(type initial);
    BAILSNAP_BOARD_FIELDS(BAILSNAP_FIELD_MEMBER)
#undef BAILSNAP_FIELD_MEMBER
    // NOLINTEND(bugprone-macro-parentheses)

    // The element of `field` that holds a T; the field must hold a T.
    template <typename T> [[nodiscard]] T& at(Field field, int index = 0) {
        return elementOf<T>(*this, field, index);
    }
    template <typename T> [[nodiscard]] const T& at(Field field, int index = 0) const {
        return elementOf<const T>(*this, field, index);
    }
    [[nodiscard]] Number number(Field field, int index = 0) const {
        return at<Number>(field, index);
    }
    // The element's value as a change would carry it.
    [[nodiscard]] Value value(Field field, int index = 0) const;
    // The text an element shows, as a view would render it; numbers render as decimal.
    [[nodiscard]] std::string text(Field field, int index = 0) const;

    friend bool operator==(const Board&, const Board&) = default;

private:
    template <typename T, typename Self> static T& elementOf(Self& self, Field field, int index) {
        T* found = nullptr;
        switch (field) {
#define BAILSNAP_FIELD_CASE(name, type, count, control, aspect, initial)                           \
    case Field::name:                                                                              \
        found = detail::element<T>(self.name, index);                                              \
        break;
            BAILSNAP_BOARD_FIELDS(BAILSNAP_FIELD_CASE)
#undef BAILSNAP_FIELD_CASE
        }
        // Checked in every build, before the element is dereferenced.
        if (found == nullptr) {
            holdsAnotherKind(field);
        }
        return *found;
    }
    // Stops the program: the field asked for holds another kind of value than the caller's.
    [[noreturn]] static void holdsAnotherKind(Field field);
};

} // namespace innings
