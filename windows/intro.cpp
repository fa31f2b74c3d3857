#include "windows/intro.h"

#include <QLabel>
#include <QPushButton>

namespace windows {

Intro::Intro() : controls_(buildWindow(this, this, introLayout())) {
    // A screen reader reads a window's description when the window opens: the welcome text.
    setAccessibleDescription(qobject_cast<QLabel*>(control(QStringLiteral("Label1")))->text());
    connect(controls_.get<QPushButton>(kIntroPlay), &QPushButton::clicked, this,
            &Intro::playClicked);
}

} // namespace windows
