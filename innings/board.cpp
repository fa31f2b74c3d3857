#include "board.h"

#include <cstdio>
#include <cstdlib>

namespace innings {

void Board::holdsAnotherKind(Field field) {
    assert(false && "the field holds another kind of value");
    const std::string_view name = fieldName(field);
    std::fprintf(stderr, "Bailsnap: the board's field %.*s holds another kind of value\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

Value Board::value(Field field, int index) const {
    switch (fieldRow(field).holds) {
    case Holds::NumberField:
        return at<Number>(field, index);
    case Holds::TextField:
        return at<Text>(field, index);
    case Holds::NameField:
        return Text(at<Name>(field, index));
    case Holds::ColourField:
        return at<Colour>(field, index);
    case Holds::ShownField:
        break;
    }
    return at<Shown>(field, index);
}

std::string Board::text(Field field, int index) const {
    switch (fieldRow(field).holds) {
    case Holds::NumberField:
        return at<Number>(field, index).text();
    case Holds::TextField:
        return std::string(at<Text>(field, index));
    case Holds::NameField:
        return at<Name>(field, index);
    case Holds::ColourField:
    case Holds::ShownField:
        break;
    }
    assert(false && "a look has no text");
    return {};
}

} // namespace innings
