// The close box of a window that stands behind an open message box. Qt holds such a window
// blocked and drops the window manager's request to close it, so the scoreboard's close box
// would do nothing while "Declare?" or "Innings Closed" is open; this filter hands the request
// to the window's own close handler, which ends the program.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace windows {

class CloseBoxFilter final : public QAbstractNativeEventFilter {
public:
    // Watches the X11 connection, if the application has one; on any other display it does
    // nothing, and Qt's own handling stands.
    CloseBoxFilter();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t protocols_ = 0; // the atoms WM_PROTOCOLS and WM_DELETE_WINDOW
    std::uint32_t deleteWindow_ = 0;
};

} // namespace windows
