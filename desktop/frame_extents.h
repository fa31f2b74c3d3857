// The frame a window manager is going to put around a window not yet shown, asked for as the
// Extended Window Manager Hints' _NET_REQUEST_FRAME_EXTENTS has it.
#pragma once

#include <QMargins>

class QWidget;

namespace desktop {

// The border widths (caption included) the window manager gives `window`, in Qt's pixels; none
// without an X11 window manager that answers, or on any other platform.
[[nodiscard]] QMargins expectedFrameMargins(QWidget* window);

} // namespace desktop
