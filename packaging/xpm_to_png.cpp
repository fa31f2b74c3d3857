// Renders one of the game's icons from its XPM art to PNG at build time:
//   bailsnap-xpm-to-png INPUT.xpm OUTPUT.png SIZE
// It refuses art that is not SIZE pixels square, so a picture never lands in the wrong size of
// the icon theme.
#include <QImage>
#include <QString>
#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.xpm OUTPUT.png SIZE\n", argv[0]);
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const int size = std::stoi(argv[3]);

    const QImage art(input, "XPM");
    if (art.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s as XPM\n", argv[0], argv[1]);
        return 1;
    }
    if (art.width() != size || art.height() != size) {
        std::fprintf(stderr, "%s: %s is %dx%d, expected %dx%d\n", argv[0], argv[1], art.width(),
                     art.height(), size, size);
        return 1;
    }
    if (!art.convertToFormat(QImage::Format_ARGB32).save(output, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
