// For the tests that play through the real windows: the message box the game has open, and the
// event loop run until the game reaches a state.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <functional>

namespace support {

// The game's message box that is open now, if one is: a box is a window of its own, shown
// without Qt's modality.
inline QMessageBox* openMessageBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Handles the events and timers due, round after round, until `done` holds; false if it still
// does not after `rounds` rounds (a game that stopped moving). On a virtual clock every round
// moves the game on.
inline bool runUntil(const std::function<bool()>& done, int rounds = 1000000) {
    for (int i = 0; i < rounds; ++i) {
        if (done()) {
            return true;
        }
        QCoreApplication::processEvents();
    }
    return done();
}

} // namespace support
