// The composition root: the real clock, random source, event pump and message boxes, wired to
// the windows; the program ends when the window flow stops the event loop.
#include "command_line.h"
#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/steady_clock.h"
#include "windows/application.h"
#include "windows/close_requests.h"
#include "windows/display.h"
#include "windows/game_flow.h"
#include "windows/qt_services.h"
#include "windows/signal_ending.h"

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = app::handleCommandLine(argc, argv)) {
        return *status;
    }
    if (!windows::displayAvailable()) {
        std::fputs(windows::kNoDisplay, stderr);
        return 1;
    }
    QApplication app(argc, argv);
    if (!windows::setUpApplication()) {
        std::fputs("bailsnap: the built-in fonts could not be loaded\n", stderr);
        return 1;
    }
    const windows::CloseRequests closeBoxes;

    host::SteadyClock clock;
    host::CoarseClock coarseClock; // folded into every draw; the pauses keep the precise clock
    host::ClockFoldedRandom random(static_cast<std::uint64_t>(clock.now().count()), coarseClock);
    windows::QtEventPump pump(clock);
    windows::QtMessageBoxes boxes;
    windows::GameFlow flow({clock, pump, boxes, random});
    flow.start();
    const windows::SignalEnding endOnSignal([&flow] { flow.endProgram(); });
    QApplication::exec();
    return 0;
}
