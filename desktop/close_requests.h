// The close box of a window that stands behind an open message box. Qt holds such a window
// blocked and drops the close request its title bar sends, on X11 and Wayland alike, so the
// scoreboard's close box would do nothing while "Declare?" or "Innings Closed" is open. While
// a CloseRequests lives, every request from the window system is seen before Qt sees it, and a
// blocked window's close request goes to the window's own close handler, which ends the program.
#pragma once

#include <memory>

namespace desktop {

class CloseRequests final {
public:
    CloseRequests();
    ~CloseRequests();
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

private:
    class Handler;
    std::unique_ptr<Handler> handler_;
};

} // namespace desktop
