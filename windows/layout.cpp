#include "windows/layout.h"

#include <QtGlobal>
#include <cstdlib>

namespace windows {

std::string objectName(std::string_view name, int index) {
    std::string result(name);
    if (index >= 0) {
        result += '(' + std::to_string(index) + ')';
    }
    return result;
}

const ControlSpec& rowOf(const Layout& layout, std::string_view name, int index) {
    for (const ControlSpec& spec : layout.controls) {
        if (spec.name == name && spec.index == index) {
            return spec;
        }
    }
    qFatal("Bailsnap: the window %.*s has no row %s", static_cast<int>(layout.window.name.size()),
           layout.window.name.data(), objectName(name, index).c_str());
    std::abort();
}

} // namespace windows
