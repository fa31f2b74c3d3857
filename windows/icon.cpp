#include "icon.h"

#include <QPixmap>

namespace windows {

namespace {
#include "bailsnap-16.xpm"
#include "bailsnap-32.xpm"
#include "bailsnap-48.xpm"
} // namespace

QIcon gameIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(bailsnap_16));
    icon.addPixmap(QPixmap(bailsnap_32));
    icon.addPixmap(QPixmap(bailsnap_48));
    return icon;
}

} // namespace windows
