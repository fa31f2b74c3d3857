#include "board.h"

#include <cassert>

namespace innings {

namespace {

template <typename Array> auto& at(Array& array, int index) {
    return array.at(static_cast<std::size_t>(index));
}

// Shared by the const and non-const accessors.
template <typename Self> auto& numberIn(Self& self, Element element, int index) {
    switch (element) {
    case Element::Total:
        return self.Total;
    case Element::twickets:
        return self.twickets;
    case Element::battext1:
        return self.battext1;
    case Element::bat1:
        return self.bat1;
    case Element::battext2:
        return self.battext2;
    case Element::bat2:
        return self.bat2;
    case Element::extras:
        return self.extras;
    case Element::labbyes:
        return self.labbyes;
    case Element::lablegbyes:
        return self.lablegbyes;
    case Element::labnoballs:
        return self.labnoballs;
    case Element::labwides:
        return self.labwides;
    case Element::overs:
        return self.overs;
    case Element::lmtot:
        return self.lmtot;
    case Element::fell:
        return self.fell;
    case Element::Label25:
        return self.Label25;
    case Element::Label26:
        return self.Label26;
    case Element::lbatsco:
        return at(self.lbatsco, index);
    case Element::lnumfall:
        return at(self.lnumfall, index);
    case Element::ltotfall:
        return at(self.ltotfall, index);
    default:
        break;
    }
    assert(false && "not a number field");
    return self.Total;
}

} // namespace

Number& Board::number(Element element, int index) {
    return numberIn(*this, element, index);
}

Number Board::number(Element element, int index) const {
    return numberIn(*this, element, index);
}

std::string Board::text(Element element, int index) const {
    if (isNumber(element)) {
        return number(element, index).text();
    }
    switch (element) {
    case Element::result:
        return std::string(result);
    case Element::lmhowout:
        return std::string(lmhowout);
    case Element::lbatho:
        return std::string(at(lbatho, index));
    case Element::lbatname:
        return at(lbatname, index);
    case Element::Command1:
        return std::string(Command1);
    default:
        break;
    }
    assert(false && "not a text");
    return {};
}

Colour Board::colour(Element element, int index) const {
    switch (element) {
    case Element::resultBack:
        return resultBack;
    case Element::resultFore:
        return resultFore;
    case Element::Shape11:
        return at(Shape11, index);
    case Element::lbathoFore:
        return at(lbathoFore, index);
    case Element::lbatscoFore:
        return at(lbatscoFore, index);
    case Element::ballbut:
        return at(ballbut, index);
    default:
        break;
    }
    assert(false && "not a colour");
    return colours::black;
}

bool Board::shown(Element element, int index) const {
    switch (element) {
    case Element::ballbutVisible:
        return at(ballbutVisible, index);
    case Element::slight1:
        return slight1;
    case Element::slight2:
        return slight2;
    default:
        break;
    }
    assert(false && "not a visibility");
    return false;
}

bool isNumber(Element element) {
    return element <= Element::ltotfall;
}

bool isColour(Element element) {
    return element >= Element::resultBack && element <= Element::ballbut;
}

bool isVisibility(Element element) {
    return element >= Element::ballbutVisible;
}

std::string_view elementName(Element element) {
    static constexpr std::string_view names[] = {
        "Total",          "twickets",   "battext1",   "bat1",       "battext2",    "bat2",
        "extras",         "labbyes",    "lablegbyes", "labnoballs", "labwides",    "overs",
        "lmtot",          "fell",       "Label25",    "Label26",    "lbatsco",     "lnumfall",
        "ltotfall",       "result",     "lmhowout",   "lbatho",     "lbatname",    "Command1",
        "resultBack",     "resultFore", "Shape11",    "lbathoFore", "lbatscoFore", "ballbut",
        "ballbutVisible", "slight1",    "slight2"};
    static_assert(std::size(names) == static_cast<std::size_t>(Element::slight2) + 1);
    return names[static_cast<std::size_t>(element)];
}

} // namespace innings
