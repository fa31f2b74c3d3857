#include "speech/line_up_announcer.h"

#include "desktop/text.h"
#include "windows/line_up.h"
#include "windows/presets.h"

namespace speech {

using desktop::qText;

LineUpAnnouncer::LineUpAnnouncer(windows::LineUp& lineUp) : QObject(&lineUp), announcer_(&lineUp) {
    connect(&lineUp, &windows::LineUp::teamPicked, this, &LineUpAnnouncer::teamPicked);
}

void LineUpAnnouncer::teamPicked(std::size_t team) {
    const windows::Team& side = windows::kTeamsTable.at(team);
    announcer_.announce(qText(side.caption) +
                        QStringLiteral(" chosen: the eleven boxes hold its side, from ") +
                        qText(side.players.front()) + QStringLiteral(" at number 1 to ") +
                        qText(side.players.back()) + QStringLiteral(" at number 11."));
}

} // namespace speech
