#include "windows/scoreboard.h"

#include "desktop/icon.h"
#include "desktop/text.h"

#include <QAction>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <variant>

namespace windows {

using desktop::qText;

Scoreboard::Scoreboard()
    : client_(new QWidget(this)), controls_(buildWindow(this, client_, scoreboardLayout())) {
    setWindowIcon(desktop::gameIcon());
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    bindTargets();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(button_, &QPushButton::clicked, this, &Scoreboard::playClicked);
    showFreshBoard();
    // The button is the window's one control that takes the keyboard: it has the focus at load.
    button_->setFocus();
}

void Scoreboard::bindTargets() {
    button_ = controls_.get<QPushButton>(innings::fieldRow(innings::Field::Command1).control);
    for (const innings::FieldRow& row : innings::kFields) {
        for (int i = 0; i < row.count; ++i) {
            const int index = row.count > 1 ? i : -1;
            Target& target =
                targets_.at(static_cast<std::size_t>(innings::elementIndex(row.field, i)));
            target.widget = controls_.get<QWidget>(row.control, index);
            switch (row.aspect) {
            case innings::Aspect::Caption:
                if (target.widget == button_) {
                    target.button = button_;
                } else {
                    target.label = controls_.get<Label>(row.control, index);
                }
                break;
            case innings::Aspect::Back:
            case innings::Aspect::Fore:
                target.label = controls_.get<Label>(row.control, index);
                break;
            case innings::Aspect::Fill:
                target.shape = controls_.get<Shape>(row.control, index);
                break;
            case innings::Aspect::Visible:
                break;
            }
        }
    }
}

// Every element as a board holds it at load: the layout leaves what a field sets to the field.
void Scoreboard::showFreshBoard() {
    const innings::Board fresh;
    for (const innings::FieldRow& row : innings::kFields) {
        for (int i = 0; i < row.count; ++i) {
            changed({row.field, i, fresh.value(row.field, i)});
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
        targets_.at(static_cast<std::size_t>(innings::elementIndex(change.field, change.index)));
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
            target.label->setFittedText(text);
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

} // namespace windows
