// The Qt side of the engine's pause and message boxes.
#pragma once

#include "innings/services.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace play {

// Runs window events until the next one has been handled or the deadline has come, whichever is
// first, blocking in the event loop meanwhile.
class QtEventPump final : public innings::EventPump {
public:
    explicit QtEventPump(innings::Clock& clock);
    void runEventsUntil(innings::Clock::Time deadline) override;

private:
    innings::Clock& clock_;
    QTimer wake_;
};

// Modal message boxes with the given title, plain text, buttons, icon and default button. A box
// belongs to its owner window, if it has one: the window system keeps it over that window
// (transient for it on X11, its child toplevel on Wayland) and opens it centred on it.
class QtMessageBoxes final : public innings::MessageBoxes {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    innings::Answer show(const innings::MessageBox& box) override;

private:
    QPointer<QWidget> owner_;
};

// The boxes that `boxes` opens from now on belong to `owner`, if they are the Qt ones.
void setMessageBoxOwner(innings::MessageBoxes& boxes, QWidget* owner);

} // namespace play
