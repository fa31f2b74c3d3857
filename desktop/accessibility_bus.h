// Whether the game joins the session's accessibility bus from its start, so that a screen reader
// started after it (Orca switched on mid-innings, or the game started from a launcher first)
// finds it. Qt 6.4 looks once, as its event loop starts, whether a screen reader runs, and never
// again; told to join always, it joins as any GTK program does, and sends its events only to the
// listeners a screen reader has registered. But joining waits, blocking, on the bus's registry,
// so the game first asks that registry itself, from another process with a timeout: a bus that
// does not answer is left alone, as Qt leaves it when no screen reader runs.
#pragma once

#include <cstdint>

namespace desktop {

// What was found of the accessibility bus, and so whether the game joins it.
enum class AccessibilityBus : std::uint8_t {
    Absent,     // no launcher yet: joined as one comes, as a screen reader's start brings it
    Answering,  // its registry answered: joined
    Silent,     // the launcher or its registry did not answer in time: left to Qt's own rule
    AlreadySet, // the player's own QT_LINUX_ACCESSIBILITY_ALWAYS_ON: kept, and nothing asked
};

// Asks, and sets Qt to join the bus unless it was found silent. Called once the application is
// made and before its event loop runs, so before any window is shown: it waits there, at most
// about two seconds when the bus does not answer, a few milliseconds when it does.
AccessibilityBus joinAccessibilityBus();

} // namespace desktop
