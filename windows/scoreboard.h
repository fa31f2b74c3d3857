// The scoreboard window: a view of the innings. It renders every change the engine tells it, one
// control per board element, holds no figure of its own and says what the player asks of it
// through its signals; the innings itself is played by an InningsController. It shows a fresh
// board as it is built, through the same path as every later change.
#pragma once

#include "innings/board.h"
#include "innings/services.h"
#include "innings/speeds.h"
#include "windows/window_skeleton.h"

#include <QMainWindow>
#include <array>

class QAction;
class QPushButton;

namespace windows {

class Label;
class Shape;

class Scoreboard final : public QMainWindow, public innings::ScoreboardView {
    Q_OBJECT
public:
    Scoreboard();

    void changed(const innings::Change& change) override;

    [[nodiscard]] QWidget* client() const { return client_; }
    [[nodiscard]] QWidget* control(const QString& name) const { return controls_.value(name); }
    [[nodiscard]] QPushButton* playButton() const { return button_; }
    [[nodiscard]] QAction* declareAction() const { return declare_; }
    [[nodiscard]] QAction* speedAction(innings::Speed item) const {
        return speeds_.at(static_cast<std::size_t>(item));
    }

Q_SIGNALS:
    void playClicked();                    // Command1, whatever its caption
    void declareChosen();                  // File > Declare
    void speedChosen(innings::Speed item); // a Speed menu item or its key
    void closeBoxClicked();

private:
    // The widget behind one element of the board, typed once when the window is built.
    struct Target {
        QWidget* widget = nullptr;
        Label* label = nullptr;        // a figure, a text or a coloured label
        Shape* shape = nullptr;        // a filled shape
        QPushButton* button = nullptr; // the Play/Declare button's caption
    };

    void buildMenus();
    void bindTargets();
    void showFreshBoard();

    QWidget* client_;
    Controls controls_;
    QPushButton* button_ = nullptr;
    QAction* declare_ = nullptr;
    std::array<QAction*, innings::kSpeeds.size()> speeds_{};
    std::array<Target, innings::kElements> targets_{};
};

} // namespace windows
