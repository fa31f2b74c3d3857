// The line-up window `fInput`: eleven name boxes in batting order, the nine preset sides,
// Continue and Exit.
#pragma once

#include "announcer.h"
#include "innings/board.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <string>

class QLineEdit;

namespace windows {

using Names = std::array<std::string, innings::kBatsmen>;

class LineUp final : public QWidget {
    Q_OBJECT
public:
    LineUp();
    [[nodiscard]] QWidget* control(const QString& name) const { return controls_.value(name); }
    [[nodiscard]] QLineEdit* nameBox(int i) const;
    // The eleven boxes as they stand, as UTF-8.
    [[nodiscard]] Names names() const;
    // A preset button's click: the side's eleven names replace what the boxes held.
    void pickTeam(std::size_t team);

Q_SIGNALS:
    void continueClicked();
    void exitClicked();
    void closeBoxClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QHash<QString, QWidget*> controls_;
    Announcer announcer_{this};
};

} // namespace windows
