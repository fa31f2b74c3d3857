// The baseline for start-up time, resident memory and CPU share: the smallest Qt Widgets program
// that shows one window. `--size WIDTHxHEIGHT` gives the window another size than its default,
// so that the memory baseline's backing store is as large as the window it is set beside.
// `--ticking-labels` fills the window with eight labels and sets each to a new number twenty
// times a second, about what the scoreboard redraws for a ball at "Super Fast".
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fputs("usage: bench_minimal_window [--size WIDTHxHEIGHT] [--ticking-labels]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int width = 360;
    int height = 150;
    bool ticking = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) {
                return usage();
            }
        } else if (std::strcmp(argv[i], "--ticking-labels") == 0) {
            ticking = true;
        } else {
            return usage();
        }
    }
    if (!ticking) {
        QLabel window(QStringLiteral("One window"));
        window.resize(width, height);
        window.show();
        return QApplication::exec();
    }
    QWidget window;
    auto* grid = new QGridLayout(&window);
    std::array<QLabel*, 8> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = new QLabel(QStringLiteral("0"));
        grid->addWidget(labels[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    window.resize(width, height);
    window.show();
    int count = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++count;
        for (QLabel* label : labels) {
            label->setNum(count);
        }
    });
    timer.start(50);
    return QApplication::exec();
}
