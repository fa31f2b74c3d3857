#include "windows/intro.h"

#include "desktop/window_frame.h"
#include "windows/controls.h"
#include "windows/window_skeleton.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace windows {

Intro::Intro() {
    const Layout& layout = introLayout();
    applyWindowSpec(this, layout.window);
    controls_ = buildControls(layout, this);
    // A screen reader reads a window's description when the window opens: the welcome text.
    setAccessibleDescription(qobject_cast<QLabel*>(control(QStringLiteral("Label1")))->text());
    connect(qobject_cast<QPushButton*>(control(QStringLiteral("Command1"))), &QPushButton::clicked,
            this, &Intro::playClicked);
}

void Intro::closeEvent(QCloseEvent* event) {
    event->ignore();
    Q_EMIT closeBoxClicked();
}

} // namespace windows
