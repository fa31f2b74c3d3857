// The Qt side of the engine's pauses and message boxes. Neither waits: a pause is a timer of the
// application's event loop, and a box is shown and answered later, the game itself keeping the
// rest of its windows from acting behind it.
#pragma once

#include "innings/services.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace play {

// Wakes the innings from the event loop once the deadline has come on the innings' clock.
class QtTimer final : public QObject, public innings::Timer {
    Q_OBJECT
public:
    explicit QtTimer(innings::Clock& clock);
    void wakeAt(innings::Clock::Time deadline, std::function<void()> wake) override;
    void cancel() override;

private:
    void timedOut();
    void startFor(innings::Clock::Time deadline);

    innings::Clock& clock_;
    QTimer timer_;
    innings::Clock::Time deadline_{};
    std::function<void()> wake_;
};

// Message boxes with the given title, plain text, buttons, icon and default button. A box belongs
// to its owner window, if it has one: the window system keeps it over that window (transient for
// it on X11, its child toplevel on Wayland) and opens it centred on it. The box is not modal to
// Qt, so no desktop can leave the game blocked behind it: while it is open the owner's keys go to
// the box whichever window has the keyboard, a click on the owner or the owner being activated
// brings the box back to the front, and the owner's close box still ends the game.
class QtMessageBoxes final : public QObject, public innings::MessageBoxes {
    Q_OBJECT
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override;
    void cancel() override;

    // The box open now, if one is.
    [[nodiscard]] QMessageBox* openBox() const { return box_; }

Q_SIGNALS:
    // A box has been shown (`box`), and is about to be answered or withdrawn.
    void opened(QMessageBox* box, const innings::MessageBox& asked);
    void closed();

private:
    QPointer<QWidget> owner_;
    QPointer<QMessageBox> box_;
    int asked_ = 0; // counts the boxes opened and withdrawn: a late answer names an old one
};

// The boxes that `boxes` opens from now on belong to `owner`, if they are the Qt ones.
void setMessageBoxOwner(innings::MessageBoxes& boxes, QWidget* owner);

} // namespace play
