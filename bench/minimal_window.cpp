// The baseline for start-up time and resident memory: the smallest Qt Widgets program that shows
// one window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("One window"));
    window.resize(360, 150);
    window.show();
    return QApplication::exec();
}
