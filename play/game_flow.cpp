#include "play/game_flow.h"

#include "desktop/window_frame.h"
#include "play/qt_services.h"
#include "speech/line_up_announcer.h"

#include <QApplication>
#include <QPixmapCache>
#include <cstdio>
#include <utility>

namespace play {

GameFlow::GameFlow(const Services& services, innings::BallObserver* observer)
    : services_(services), observer_(observer) {}

GameFlow::~GameFlow() {
    for (QObject* object :
         std::initializer_list<QObject*>{controller_, scoreboard_, lineUp_, intro_}) {
        delete object;
    }
    // And the windows let go whose deferred deletion the event loop has not reached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void GameFlow::start() {
    intro_ = new windows::Intro;
    connect(intro_, &windows::Intro::playClicked, this, &GameFlow::leaveIntro);
    connect(intro_, &windows::Intro::closeBoxClicked, this, &GameFlow::endProgram);
    desktop::showWindow(intro_);
}

void GameFlow::leaveIntro() {
    if (ended_ || intro_ == nullptr) {
        return;
    }
    intro_->hide();
    loadLineUp();
}

void GameFlow::loadLineUp() {
    if (ended_) {
        return;
    }
    release(std::exchange(controller_, nullptr));
    release(std::exchange(scoreboard_, nullptr));
    release(std::exchange(intro_, nullptr));
    lineUp_ = new windows::LineUp;
    connect(lineUp_, &windows::LineUp::continueClicked, this, &GameFlow::loadScoreboard);
    connect(lineUp_, &windows::LineUp::exitClicked, this, &GameFlow::endProgram);
    connect(lineUp_, &windows::LineUp::closeBoxClicked, this, &GameFlow::endProgram);
    new speech::LineUpAnnouncer(*lineUp_);
    desktop::showWindow(lineUp_);
}

void GameFlow::loadScoreboard() {
    if (ended_ || lineUp_ == nullptr) {
        return;
    }
    scoreboard_ = new windows::Scoreboard;
    controller_ = new InningsController(services_, *scoreboard_, *this, *this, observer_);
    connect(controller_, &InningsController::failed, this, &GameFlow::fail);
    controller_->load(lineUp_->names());
    release(std::exchange(lineUp_, nullptr));
    setMessageBoxOwner(services_.messageBoxes, scoreboard_);
    desktop::showWindow(scoreboard_);
    Q_EMIT scoreboardLoaded(scoreboard_);
}

void GameFlow::playAgain() {
    if (scoreboard_ != nullptr) {
        scoreboard_->hide();
    }
    loadLineUp();
}

void GameFlow::release(QObject* object) {
    if (object == nullptr) {
        return;
    }
    // No press already queued for it, nor any signal it sends from now on, reaches anything.
    object->disconnect();
    if (auto* window = qobject_cast<QWidget*>(object)) {
        window->hide();
        // The style caches its pixmaps by palette, and every window brings palettes of its own:
        // what it cached for a window let go would otherwise stay, about 70 KB an innings, until
        // the cache's 10 MB are full.
        connect(window, &QObject::destroyed, [] { QPixmapCache::clear(); });
    }
    object->deleteLater();
}

void GameFlow::endProgram() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // An innings being bowled stops at once too, whatever asked for the end (a window's close
    // box, Exit, a signal): no further step of it runs.
    if (controller_ != nullptr) {
        controller_->endProgram();
    }
    // Every window disappears at once, message boxes included, and every event loop of the
    // thread stops; loops started from now on return at once.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
    }
    QCoreApplication::exit(exitStatus());
}

void GameFlow::fail(const QString& what) {
    std::fprintf(stderr, "bailsnap: internal error: %s\n", qUtf8Printable(what));
    failed_ = true;
    endProgram();
}

} // namespace play
