// The baseline for start-up time and resident memory: the smallest Qt Widgets program that shows
// one window. `--size WIDTHxHEIGHT` gives the window another size than its default, so that
// the memory baseline's backing store is as large as the window it is set beside.
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int width = 360;
    int height = 150;
    if (argc == 3 && std::strcmp(argv[1], "--size") == 0 &&
        std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fputs("usage: bench_minimal_window [--size WIDTHxHEIGHT]\n", stderr);
        return 2;
    }
    QLabel window(QStringLiteral("One window"));
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
