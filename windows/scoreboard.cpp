#include "scoreboard.h"

#include "announcer.h"
#include "controls.h"
#include "icon.h"
#include "window_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <exception>

namespace windows {

using innings::Element;

namespace {

bool isArray(Element e) {
    switch (e) {
    case Element::lbatsco:
    case Element::lnumfall:
    case Element::ltotfall:
    case Element::lbatho:
    case Element::lbatname:
    case Element::Shape11:
    case Element::lbathoFore:
    case Element::lbatscoFore:
    case Element::ballbut:
    case Element::ballbutVisible:
        return true;
    default:
        return false;
    }
}

// The control that shows an element: a look belongs to the control it colours or hides.
std::string_view controlName(Element e) {
    switch (e) {
    case Element::resultBack:
    case Element::resultFore:
        return "result";
    case Element::lbathoFore:
        return "lbatho";
    case Element::lbatscoFore:
        return "lbatsco";
    case Element::ballbutVisible:
        return "ballbut";
    default:
        return innings::elementName(e);
    }
}

QString qText(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

Scoreboard::Scoreboard(const Services& services, innings::WindowFlow& flow,
                       innings::Termination& termination, innings::BallObserver* observer)
    : innings_({*this, services.clock, services.pump, services.messageBoxes, flow, termination,
                services.random},
               observer),
      client_(new QWidget(this)),
      announcer_(new ScoreboardAnnouncer(*this, innings_, services.clock)) {
    const Layout& spec = scoreboardLayout();
    applyWindowSpec(this, spec.window);
    setWindowIcon(gameIcon());
    client_->setObjectName(QStringLiteral("client"));
    controls_ = buildControls(spec, client_);
    setCentralWidget(client_);
    buildMenus();
    announcer_->watchMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(playButton(), &QPushButton::clicked, this,
            [this] { run([this] { innings_.Command1_Click(); }); });
    // The button is the window's one control that takes the keyboard: it has the focus at load.
    playButton()->setFocus();
}

void Scoreboard::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    declare_ = file->addAction(QStringLiteral("&Declare"));
    declare_->setObjectName(QStringLiteral("mnuFileDeclare"));
    connect(declare_, &QAction::triggered, this,
            [this] { run([this] { innings_.mnuFileDeclare_Click(); }); });

    QMenu* speed = menuBar()->addMenu(QStringLiteral("&Speed"));
    speed->setObjectName(QStringLiteral("mnuSpeed"));
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        QAction* action = speed->addAction(qText(setting.caption));
        action->setObjectName(qText(setting.name));
        action->setShortcut(QKeySequence(Qt::Key_F1 + (setting.functionKey - 1)));
        // The keys work while the innings is bowled, without the menu being opened.
        action->setShortcutContext(Qt::WindowShortcut);
        const innings::Speed item = setting.item;
        connect(action, &QAction::triggered, this,
                [this, item] { run([this, item] { innings_.setSpeed(item); }); });
        speeds_.insert(static_cast<int>(item), action);
    }
}

QAction* Scoreboard::speedAction(innings::Speed item) const {
    return speeds_.value(static_cast<int>(item));
}

QPushButton* Scoreboard::playButton() const {
    return qobject_cast<QPushButton*>(control(QStringLiteral("Command1")));
}

template <typename Handler> void Scoreboard::run(Handler handler) {
    ++depth_;
    try {
        handler();
    } catch (const std::exception& e) {
        // Nothing may unwind into Qt: a failure ends the program as a close box would.
        qCritical("Bailsnap: %s", e.what());
        innings_.endProgram();
    } catch (...) {
        qCritical("Bailsnap: unknown failure");
        innings_.endProgram();
    }
    --depth_;
    if (depth_ == 0) {
        Q_EMIT handlerReturned();
    }
}

void Scoreboard::load(const Names& names) {
    run([this, &names] { innings_.load(names); });
}

QWidget* Scoreboard::controlFor(innings::Change change) const {
    const int index = isArray(change.element) ? change.index : -1;
    return control(QString::fromStdString(windows::objectName(controlName(change.element), index)));
}

void Scoreboard::changed(const innings::Board& board, innings::Change change) {
    QWidget* widget = controlFor(change);
    Q_ASSERT(widget != nullptr);
    if (widget == nullptr) {
        return;
    }
    const Element e = change.element;
    if (e == Element::Command1) {
        static_cast<QPushButton*>(widget)->setText(qText(board.Command1));
    } else if (innings::isNumber(e) || e == Element::result || e == Element::lmhowout ||
               e == Element::lbatho || e == Element::lbatname) {
        static_cast<Label*>(widget)->setText(QString::fromStdString(board.text(e, change.index)));
    } else if (e == Element::resultBack) {
        static_cast<Label*>(widget)->setColours(std::nullopt, board.colour(e));
    } else if (e == Element::resultFore || e == Element::lbathoFore || e == Element::lbatscoFore) {
        static_cast<Label*>(widget)->setColours(board.colour(e, change.index), std::nullopt);
    } else if (e == Element::Shape11 || e == Element::ballbut) {
        static_cast<Shape*>(widget)->setFill(board.colour(e, change.index));
    } else if (innings::isVisibility(e)) {
        widget->setVisible(board.shown(e, change.index));
    }
    announcer_->changed(board, change);
}

void Scoreboard::ballFinished(const innings::Board& board) {
    announcer_->ballCompleted(board);
}

void Scoreboard::closeEvent(QCloseEvent* event) {
    event->ignore();
    innings_.endProgram();
}

} // namespace windows
