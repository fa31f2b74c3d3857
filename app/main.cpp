// The composition root: the real clock, random source, timer and message boxes, wired to
// the windows; the program ends when the window flow stops the event loop.
#include "command_line.h"
#include "desktop/accessibility_bus.h"
#include "desktop/application.h"
#include "desktop/display.h"
#include "desktop/signal_ending.h"
#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/steady_clock.h"
#include "play/game_flow.h"
#include "play/qt_services.h"

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

int main(int argc, char* argv[]) {
    // Before anything can be shown: a signal from here on ends the game with status 0.
    desktop::catchEndingSignals();
    if (const std::optional<int> status = app::handleCommandLine(argc, argv)) {
        return *status;
    }
    if (const std::optional<std::string> problem = desktop::choosePlatform()) {
        std::fputs(problem->c_str(), stderr);
        return 1;
    }
    std::optional<desktop::PlatformStart> platformStart(std::in_place);
    QApplication app(argc, argv);
    if (const std::optional<std::string> problem = desktop::scaleProblem()) {
        platformStart->forget();
        std::fputs(problem->c_str(), stderr);
        return 1;
    }
    platformStart.reset();
    if (!desktop::setUpApplication()) {
        std::fputs("bailsnap: the built-in fonts could not be loaded\n", stderr);
        return 1;
    }
    desktop::joinAccessibilityBus();
    host::SteadyClock clock;
    host::CoarseClock coarseClock; // folded into every draw; the pauses keep the precise clock
    host::ClockFoldedRandom random(static_cast<std::uint64_t>(clock.now().count()), coarseClock);
    play::QtTimer timer(clock);
    play::QtMessageBoxes boxes;
    play::GameFlow flow({clock, timer, boxes, random});
    const desktop::SignalEnding endOnSignal([&flow] { flow.endProgram(); });
    if (desktop::endingSignalCaught()) {
        return 0; // asked to end before the first window
    }
    flow.start();
    QApplication::exec();
    return flow.exitStatus();
}
