// A menu item that a screen reader reads with its key and a description of its own, while the
// menu draws it as before.
#pragma once

#include <QString>

class QAction;

namespace windows {

// Qt 6.4 gives a menu item's key to a screen reader in a form Orca does not say, and gives an
// item no description. From the first call on, `action` (an item of a menu) is read as its
// caption, its key (its shortcut, as the accelerator of its binding) and `description`.
void describeMenuItem(QAction* action, const QString& description);

} // namespace windows
