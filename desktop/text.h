// The engine's and the tables' texts are UTF-8 views; Qt's are QStrings.
#pragma once

#include <QString>
#include <string_view>

namespace desktop {

[[nodiscard]] inline QString qText(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace desktop
