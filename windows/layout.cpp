#include "windows/layout.h"

namespace windows {

std::string objectName(std::string_view name, int index) {
    std::string result(name);
    if (index >= 0) {
        result += '(' + std::to_string(index) + ')';
    }
    return result;
}

} // namespace windows
