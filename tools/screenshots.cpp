// Renders the three windows as the player sees them to intro.png, line-up.png and
// scoreboard.png in the folder given (run under the offscreen platform by scripts/screenshots).
// The innings is bowled on virtual time from a fixed seed and pictured once three wickets are
// down.
#include "desktop/application.h"
#include "desktop/text.h"
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "windows/layout.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <cstdio>

namespace {

class Photographer final : public innings::BallObserver {
public:
    explicit Photographer(QString path) : path_(std::move(path)) {}
    void ballCompleted(const innings::BallOutcome& /*ball*/,
                       const innings::Innings& innings) override {
        if (!saved && innings.wickets() >= 3 && innings.ballno() == 3 && flow != nullptr &&
            flow->scoreboard() != nullptr) {
            saved = flow->scoreboard()->grab().save(path_);
            flow->scoreboard()->close();
        }
    }
    play::GameFlow* flow = nullptr;
    bool saved = false;

private:
    QString path_;
};

bool save(QWidget* window, const QString& path) {
    QCoreApplication::processEvents();
    return window != nullptr && window->grab().save(path);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bailsnap_screenshots FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!desktop::setUpApplication()) {
        std::fputs("bailsnap_screenshots: the built-in fonts did not load\n", stderr);
        return 1;
    }

    host::VirtualClock clock;
    host::ClockFoldedRandom random(20240611, clock);
    play::VirtualQtTimer timer(clock);
    play::QtMessageBoxes boxes;
    Photographer photographer(folder.filePath(QStringLiteral("scoreboard.png")));
    play::GameFlow flow({clock, timer, boxes, random}, &photographer);
    photographer.flow = &flow;

    bool ok = true;
    flow.start();
    ok = save(flow.intro(), folder.filePath(QStringLiteral("intro.png"))) && ok;
    qobject_cast<QPushButton*>(flow.intro()->control(desktop::qText(windows::kIntroPlay)))->click();
    QCoreApplication::processEvents();
    flow.lineUp()->pickTeam(2);
    ok = save(flow.lineUp(), folder.filePath(QStringLiteral("line-up.png"))) && ok;
    qobject_cast<QPushButton*>(flow.lineUp()->control(desktop::qText(windows::kLineUpContinue)))
        ->click();
    QCoreApplication::processEvents();
    // The innings is bowled from the event loop; the photographer closes the scoreboard, which
    // ends it.
    flow.scoreboard()->playButton()->click();
    QApplication::exec();
    ok = photographer.saved && ok;
    if (!ok) {
        std::fputs("bailsnap_screenshots: a window could not be saved\n", stderr);
    }
    return ok ? 0 : 1;
}
