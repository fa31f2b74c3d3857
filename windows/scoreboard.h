// The scoreboard window: it shows the innings it plays, one control per field the engine
// changes, and holds no figure of its own. The innings runs inside its Play button's click
// handler; `busy()` tells whether any of its handlers is still running.
#pragma once

#include "innings/innings.h"
#include "line_up.h"
#include "services.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QPushButton;

namespace windows {

class ScoreboardAnnouncer;

class Scoreboard final : public QMainWindow, public innings::ScoreboardView {
    Q_OBJECT
public:
    Scoreboard(const Services& services, innings::WindowFlow& flow,
               innings::Termination& termination, innings::BallObserver* observer = nullptr);

    // The window's load: the eleven names go onto the scorecard.
    void load(const Names& names);

    void changed(const innings::Board& board, innings::Change change) override;
    void ballFinished(const innings::Board& board) override;

    [[nodiscard]] bool busy() const { return depth_ > 0; }
    [[nodiscard]] const innings::Innings& innings() const { return innings_; }
    [[nodiscard]] QWidget* client() const { return client_; }
    [[nodiscard]] QWidget* control(const QString& name) const { return controls_.value(name); }
    [[nodiscard]] QPushButton* playButton() const;
    [[nodiscard]] QAction* declareAction() const { return declare_; }
    [[nodiscard]] QAction* speedAction(innings::Speed item) const;

Q_SIGNALS:
    // Every handler that was running has returned.
    void handlerReturned();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    template <typename Handler> void run(Handler handler);
    void buildMenus();
    QWidget* controlFor(innings::Change change) const;

    innings::Innings innings_;
    QWidget* client_;
    QHash<QString, QWidget*> controls_;
    QAction* declare_ = nullptr;
    QHash<int, QAction*> speeds_;
    int depth_ = 0;
    ScoreboardAnnouncer* announcer_;
};

} // namespace windows
