#include "windows/intro.h"

#include <QPushButton>

namespace windows {

Intro::Intro() : controls_(buildWindow(this, this, introLayout())) {
    connect(controls_.get<QPushButton>(kIntroPlay), &QPushButton::clicked, this,
            &Intro::playClicked);
}

} // namespace windows
