#include "desktop/icon.h"

#include <QPixmap>

namespace desktop {

namespace {
#include "bailsnap-128.xpm"
#include "bailsnap-16.xpm"
#include "bailsnap-32.xpm"
#include "bailsnap-48.xpm"
#include "bailsnap-64.xpm"
} // namespace

QIcon gameIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(bailsnap_16));
    icon.addPixmap(QPixmap(bailsnap_32));
    icon.addPixmap(QPixmap(bailsnap_48));
    icon.addPixmap(QPixmap(bailsnap_64));
    icon.addPixmap(QPixmap(bailsnap_128));
    return icon;
}

} // namespace desktop
