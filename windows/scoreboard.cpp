#include "windows/scoreboard.h"

#include "desktop/icon.h"
#include "desktop/window_frame.h"
#include "windows/controls.h"
#include "windows/window_skeleton.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <variant>

namespace windows {

namespace {

QString qText(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Stops at once when a control of the table is missing or of another kind than its field
// needs: that is a fault in the tables, found the first time the window is built.
template <typename T> T* typed(QWidget* widget, std::string_view control) {
    auto* typedWidget = dynamic_cast<T*>(widget);
    if (typedWidget == nullptr) {
        qFatal("Bailsnap: the scoreboard has no control %.*s of the kind its field needs",
               static_cast<int>(control.size()), control.data());
    }
    return typedWidget;
}

} // namespace

Scoreboard::Scoreboard() : client_(new QWidget(this)) {
    const Layout& spec = scoreboardLayout();
    applyWindowSpec(this, spec.window);
    setWindowIcon(desktop::gameIcon());
    client_->setObjectName(QStringLiteral("client"));
    controls_ = buildControls(spec, client_);
    setCentralWidget(client_);
    bindTargets();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(button_, &QPushButton::clicked, this, &Scoreboard::playClicked);
    // The button is the window's one control that takes the keyboard: it has the focus at load.
    button_->setFocus();
}

void Scoreboard::bindTargets() {
    button_ = typed<QPushButton>(control(QStringLiteral("Command1")), "Command1");
    for (const innings::FieldRow& row : innings::kFields) {
        for (int i = 0; i < row.count; ++i) {
            const std::string name = windows::objectName(row.control, row.count > 1 ? i : -1);
            QWidget* widget = control(QString::fromStdString(name));
            Target& target = targets_.at(static_cast<std::size_t>(innings::slotOf(row.field, i)));
            target.widget = typed<QWidget>(widget, name);
            switch (row.aspect) {
            case innings::Aspect::Caption:
                if (widget == button_) {
                    target.button = button_;
                } else {
                    target.label = typed<Label>(widget, name);
                }
                break;
            case innings::Aspect::Back:
            case innings::Aspect::Fore:
                target.label = typed<Label>(widget, name);
                break;
            case innings::Aspect::Fill:
                target.shape = typed<Shape>(widget, name);
                break;
            case innings::Aspect::Visible:
                break;
            }
        }
    }
}

void Scoreboard::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    declare_ = file->addAction(QStringLiteral("&Declare"));
    declare_->setObjectName(QStringLiteral("mnuFileDeclare"));
    connect(declare_, &QAction::triggered, this, &Scoreboard::declareChosen);

    QMenu* speed = menuBar()->addMenu(QStringLiteral("&Speed"));
    speed->setObjectName(QStringLiteral("mnuSpeed"));
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        QAction* action = speed->addAction(qText(setting.caption));
        action->setObjectName(qText(setting.name));
        action->setShortcut(QKeySequence(Qt::Key_F1 + (setting.functionKey - 1)));
        // The keys work while the innings is bowled, without the menu being opened.
        action->setShortcutContext(Qt::WindowShortcut);
        const innings::Speed item = setting.item;
        connect(action, &QAction::triggered, this, [this, item] { Q_EMIT speedChosen(item); });
        speeds_.at(static_cast<std::size_t>(item)) = action;
    }
}

void Scoreboard::changed(const innings::Change& change) {
    const innings::FieldRow& row = innings::fieldRow(change.field);
    const Target& target =
        targets_.at(static_cast<std::size_t>(innings::slotOf(change.field, change.index)));
    const innings::Value& value = change.value;
    switch (row.aspect) {
    case innings::Aspect::Caption: {
        QString text;
        if (const auto* number = std::get_if<innings::Number>(&value)) {
            if (!number->blank()) {
                text = QString::number(number->value());
            }
        } else {
            text = qText(std::get<innings::Text>(value));
        }
        if (target.button != nullptr) {
            target.button->setText(text);
        } else {
            target.label->setText(text);
        }
        break;
    }
    case innings::Aspect::Back:
        target.label->setColours(std::nullopt, std::get<innings::Colour>(value));
        break;
    case innings::Aspect::Fore:
        target.label->setColours(std::get<innings::Colour>(value), std::nullopt);
        break;
    case innings::Aspect::Fill:
        target.shape->setFill(std::get<innings::Colour>(value));
        break;
    case innings::Aspect::Visible:
        target.widget->setVisible(std::get<innings::Shown>(value));
        break;
    }
}

void Scoreboard::closeEvent(QCloseEvent* event) {
    event->ignore();
    Q_EMIT closeBoxClicked();
}

} // namespace windows
