#include "game_flow.h"

#include "intro.h"
#include "line_up.h"
#include "qt_services.h"
#include "scoreboard.h"
#include "window_frame.h"

#include <QApplication>
#include <QPixmapCache>
#include <algorithm>

namespace windows {

GameFlow::GameFlow(const Services& services, innings::BallObserver* observer)
    : services_(services), observer_(observer) {}

GameFlow::~GameFlow() {
    for (QWidget* w : std::initializer_list<QWidget*>{intro_, lineUp_, scoreboard_}) {
        delete w;
    }
    for (const QPointer<QWidget>& w : unloaded_) {
        delete w.data();
    }
}

void GameFlow::start() {
    intro_ = new Intro;
    connect(intro_, &Intro::playClicked, this, [this] {
        intro_->hide();
        loadLineUp();
    });
    connect(intro_, &Intro::closeBoxClicked, this, &GameFlow::endProgram);
    showWindow(intro_);
}

void GameFlow::loadLineUp() {
    if (ended_) {
        return;
    }
    unload(scoreboard_);
    unload(intro_);
    lineUp_ = new LineUp;
    connect(lineUp_, &LineUp::continueClicked, this, &GameFlow::loadScoreboard);
    connect(lineUp_, &LineUp::exitClicked, this, &GameFlow::endProgram);
    connect(lineUp_, &LineUp::closeBoxClicked, this, &GameFlow::endProgram);
    showWindow(lineUp_);
}

void GameFlow::loadScoreboard() {
    if (ended_ || lineUp_ == nullptr) {
        return;
    }
    scoreboard_ = new Scoreboard(services_, *this, *this, observer_);
    connect(scoreboard_, &Scoreboard::handlerReturned, this, &GameFlow::destroyUnloaded,
            Qt::QueuedConnection);
    scoreboard_->load(lineUp_->names());
    unload(lineUp_);
    setMessageBoxOwner(services_.messageBoxes, scoreboard_);
    showWindow(scoreboard_);
    Q_EMIT scoreboardLoaded(scoreboard_);
}

void GameFlow::playAgain() {
    if (scoreboard_ != nullptr) {
        scoreboard_->hide();
    }
    loadLineUp();
}

void GameFlow::unload(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    window->hide();
    if (window == intro_) {
        intro_ = nullptr;
    } else if (window == lineUp_) {
        lineUp_ = nullptr;
    } else if (window == scoreboard_) {
        scoreboard_ = nullptr;
    }
    unloaded_.emplace_back(window);
    QMetaObject::invokeMethod(this, &GameFlow::destroyUnloaded, Qt::QueuedConnection);
}

void GameFlow::destroyUnloaded() {
    std::vector<QPointer<QWidget>> keep;
    bool destroyed = false;
    for (const QPointer<QWidget>& w : unloaded_) {
        if (w == nullptr) {
            continue;
        }
        // The scoreboard that bowled the innings waits until its Play handler has returned;
        // its handlerReturned signal brings us back here.
        if (const auto* board = qobject_cast<Scoreboard*>(w.data()); board && board->busy()) {
            keep.push_back(w);
        } else {
            delete w.data();
            destroyed = true;
        }
    }
    unloaded_ = std::move(keep);
    // The style caches its pixmaps by palette, and every window brings palettes of its own: what
    // it cached for the windows just destroyed would otherwise stay, about 70 KB an innings,
    // until the cache's 10 MB are full.
    if (destroyed) {
        QPixmapCache::clear();
    }
}

void GameFlow::endProgram() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // Every window disappears at once, message boxes included, and every event loop of the
    // thread stops; loops started from now on return at once.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
    }
    QCoreApplication::exit(0);
}

} // namespace windows
