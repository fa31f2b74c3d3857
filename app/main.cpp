// The composition root: the real clock, random source, event pump and message boxes, wired to
// the windows; the program ends when the window flow stops the event loop.
#include "host/clock_folded_random.h"
#include "host/steady_clock.h"
#include "windows/application.h"
#include "windows/close_box_filter.h"
#include "windows/game_flow.h"
#include "windows/qt_services.h"

#include <QApplication>
#include <cstdint>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!windows::setUpApplication()) {
        std::fputs("bailsnap: the built-in fonts could not be loaded\n", stderr);
        return 1;
    }
    windows::CloseBoxFilter closeBoxes;
    QApplication::instance()->installNativeEventFilter(&closeBoxes);

    host::SteadyClock clock;
    host::ClockFoldedRandom random(static_cast<std::uint64_t>(clock.now().count()), clock);
    windows::QtEventPump pump(clock);
    windows::QtMessageBoxes boxes;
    windows::GameFlow flow({clock, pump, boxes, random});
    flow.start();
    QApplication::exec();
    return 0;
}
