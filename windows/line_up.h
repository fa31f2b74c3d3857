// The line-up window `fInput`: eleven name boxes in batting order, the nine preset sides,
// Continue and Exit.
#pragma once

#include "innings/innings.h"
#include "windows/window_skeleton.h"

#include <QWidget>
#include <array>
#include <string>

class QLineEdit;

namespace windows {

class LineUp final : public QWidget {
    Q_OBJECT
public:
    LineUp();
    [[nodiscard]] QWidget* control(const QString& name) const { return controls_.value(name); }
    [[nodiscard]] QLineEdit* nameBox(int i) const;
    // The eleven boxes as they stand, as UTF-8.
    [[nodiscard]] innings::Names names() const;
    // A preset button's click: the side's eleven names replace what the boxes held.
    void pickTeam(std::size_t team);

Q_SIGNALS:
    void continueClicked();
    void exitClicked();
    void closeBoxClicked();
    // A preset side has filled the eleven boxes.
    void teamPicked(std::size_t team);

private:
    Controls controls_;
};

} // namespace windows
