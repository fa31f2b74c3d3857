// The Qt side of the engine's pause and message boxes.
#pragma once

#include "innings/services.h"

#include <QTimer>

namespace windows {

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

// Modal message boxes with the given title, plain text, buttons, icon and default button.
class QtMessageBoxes final : public innings::MessageBoxes {
public:
    innings::Answer show(const innings::MessageBox& box) override;
};

} // namespace windows
