// The composition root: the real clock, random source, event pump and message boxes, wired to
// the windows; the program ends when the window flow stops the event loop.
#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/steady_clock.h"
#include "windows/close_box_filter.h"
#include "windows/fonts.h"
#include "windows/game_flow.h"
#include "windows/icon.h"
#include "windows/qt_services.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdint>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bailsnap"));
    // Lets a desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.bailsnap"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(windows::gameIcon());
    // Windows come and go between the line-up and the scoreboard; only the window flow ends
    // the program.
    QApplication::setQuitOnLastWindowClosed(false);
    windows::loadFonts();
    windows::CloseBoxFilter closeBoxes;
    QApplication::instance()->installNativeEventFilter(&closeBoxes);

    host::SteadyClock clock;
    host::CoarseClock coarseClock; // folded into every draw; the pauses keep the precise clock
    host::ClockFoldedRandom random(static_cast<std::uint64_t>(clock.now().count()), coarseClock);
    windows::QtEventPump pump(clock);
    windows::QtMessageBoxes boxes;
    windows::GameFlow flow({clock, pump, boxes, random});
    flow.start();
    QApplication::exec();
    return 0;
}
