// The introduction window: the title, the welcome text and the Play button.
#pragma once

#include "windows/window_skeleton.h"

#include <QWidget>

namespace windows {

class Intro final : public QWidget {
    Q_OBJECT
public:
    Intro();
    [[nodiscard]] QWidget* control(const QString& name) const { return controls_.value(name); }

Q_SIGNALS:
    void playClicked();
    void closeBoxClicked();

private:
    Controls controls_;
};

} // namespace windows
