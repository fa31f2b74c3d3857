#include "desktop/application.h"

#include "desktop/fonts.h"
#include "desktop/icon.h"
#include "desktop/maximised_windows.h"
#include "desktop/text.h"
#include "innings/outcome_tables.h"

#include <QApplication>
#include <QStyleFactory>

namespace desktop {

bool setUpApplication() {
    QApplication::setApplicationName(qText(innings::texts::appTitle));
    // Lets a desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.bailsnap"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(gameIcon());
    // Windows come and go between the line-up and the scoreboard; only the window flow ends
    // the program.
    QApplication::setQuitOnLastWindowClosed(false);
    letMaximisedWindowsTakeTheirSize(qApp);
    return loadFonts();
}

} // namespace desktop
