// Resident memory growth of the game played innings after innings through "  Play again?", at no
// delay: the game's windows, window flow and message boxes, with a virtual clock whose pauses
// handle the pending window events once and end at once. A driver answers every box (OK, and
// Yes to "  Play again?" until the last innings), picks a side on each fresh line-up window,
// presses Continue and Play. VmRSS is read as the first Play is pressed, and then whenever an
// innings' "  Play again?" box is up. The first innings is a warm-up: it loads what the game
// loads once (the message boxes' look, their icons and fonts); N innings are measured after it.
//
// usage: bench_memory_growth [--innings N]
// Prints {"innings":N, "rss_kb":[before the warm-up, after it, after innings 1, 2, ..., N]}.
#include "desktop/application.h"
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "qt_bench_support.h"
#include "windows/intro.h"
#include "windows/line_up.h"
#include "windows/scoreboard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

double residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6));
        }
    }
    return -1;
}

// The game's open message box, if one is: a window of its own, not modal to Qt.
QMessageBox* openBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

class Driver {
public:
    Driver(play::GameFlow& flow, int innings) : flow_(flow), innings_(innings) {
        QObject::connect(&tick_, &QTimer::timeout, [this] { step(); });
        tick_.start(0);
    }
    std::vector<double> rss;

private:
    void step() {
        if (pending_) {
            return;
        }
        if (QMessageBox* box = openBox()) {
            QAbstractButton* answer = box->defaultButton();
            if (QAbstractButton* no = box->button(QMessageBox::No)) {
                // Only "  Play again?" asks a question here: the driver never declares.
                rss.push_back(residentKb());
                if (static_cast<int>(rss.size()) > innings_ + 1) {
                    answer = no;
                }
            }
            later([answer] { answer->click(); });
            return;
        }
        if (windows::Intro* intro = flow_.intro(); intro && intro->isVisible()) {
            later([intro] { button(intro->control(QStringLiteral("Command1")))->click(); });
        } else if (windows::LineUp* lineUp = flow_.lineUp(); lineUp && lineUp->isVisible()) {
            const std::size_t team = played_ % 9;
            later([lineUp, team] {
                lineUp->pickTeam(team);
                button(lineUp->control(QStringLiteral("Command1")))->click();
            });
        } else if (windows::Scoreboard* board = flow_.scoreboard();
                   board && board->isVisible() &&
                   board->playButton()->text() == QStringLiteral("Play")) {
            if (played_++ == 0) {
                rss.push_back(residentKb());
            }
            later([board] { board->playButton()->click(); });
        }
    }

    // Clicks run from the event loop, not inside this tick, as a player's do.
    template <typename Action> void later(Action action) {
        pending_ = true;
        QTimer::singleShot(0, [this, action] {
            pending_ = false;
            action();
        });
    }

    static QPushButton* button(QWidget* w) { return qobject_cast<QPushButton*>(w); }

    play::GameFlow& flow_;
    int innings_;
    std::size_t played_ = 0;
    QTimer tick_;
    bool pending_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!desktop::setUpApplication()) {
        std::fputs("bench_memory_growth: the built-in fonts did not load\n", stderr);
        return 1;
    }
    const int innings = std::stoi(bench::option(argc, argv, "--innings", "50"));

    host::VirtualClock clock;
    play::VirtualQtTimer timer(clock);
    host::ClockFoldedRandom random(1, clock);
    play::QtMessageBoxes boxes;
    play::GameFlow flow({clock, timer, boxes, random});
    Driver driver(flow, innings);
    flow.start();
    QApplication::exec();

    std::printf("{\"innings\":%d,\"rss_kb\":%s}\n", innings, bench::jsonList(driver.rss).c_str());
    return 0;
}
