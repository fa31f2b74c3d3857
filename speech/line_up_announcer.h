// What a player who cannot see the line-up window is told: which side a preset button has put
// into the eleven boxes.
#pragma once

#include "speech/announcer.h"

#include <QObject>

namespace windows {
class LineUp;
}

namespace speech {

class LineUpAnnouncer final : public QObject {
    Q_OBJECT
public:
    // A child of the window it speaks for, and gone with it.
    explicit LineUpAnnouncer(windows::LineUp& lineUp);

private:
    void teamPicked(std::size_t team);

    Announcer announcer_;
};

} // namespace speech
