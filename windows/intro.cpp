#include "windows/intro.h"

#include "desktop/window_frame.h"
#include "windows/controls.h"
#include "windows/window_skeleton.h"

#include <QCloseEvent>
#include <QPushButton>

namespace windows {

Intro::Intro() {
    const Layout& layout = introLayout();
    applyWindowSpec(this, layout.window);
    controls_ = buildControls(layout, this);
    connect(qobject_cast<QPushButton*>(control(QStringLiteral("Command1"))), &QPushButton::clicked,
            this, &Intro::playClicked);
}

void Intro::closeEvent(QCloseEvent* event) {
    event->ignore();
    Q_EMIT closeBoxClicked();
}

} // namespace windows
