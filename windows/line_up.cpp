#include "windows/line_up.h"

#include "desktop/icon.h"
#include "desktop/window_frame.h"
#include "windows/controls.h"
#include "windows/presets.h"
#include "windows/window_skeleton.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace windows {

LineUp::LineUp() {
    const Layout& layout = lineUpLayout();
    applyWindowSpec(this, layout.window);
    setWindowIcon(desktop::gameIcon());
    controls_ = buildControls(layout, this);

    auto button = [this](const char* name) {
        return qobject_cast<QPushButton*>(control(QString::fromLatin1(name)));
    };
    connect(button("Command1"), &QPushButton::clicked, this, &LineUp::continueClicked);
    connect(button("Command2"), &QPushButton::clicked, this, &LineUp::exitClicked);

    // Focus runs down the name boxes, then Continue and Exit, and last the preset buttons.
    QList<QWidget*> order;
    for (int i = 0; i < innings::kBatsmen; ++i) {
        order.push_back(nameBox(i));
    }
    order.push_back(button("Command1"));
    order.push_back(button("Command2"));
    for (std::size_t k = 0; k < kTeams; ++k) {
        QPushButton* team = button(("Command" + std::to_string(k + 3)).c_str());
        order.push_back(team);
        connect(team, &QPushButton::clicked, this, [this, k] { pickTeam(k); });
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    nameBox(0)->setFocus();
}

QLineEdit* LineUp::nameBox(int i) const {
    return qobject_cast<QLineEdit*>(
        control(QString::fromStdString(windows::objectName("Text1", i))));
}

innings::Names LineUp::names() const {
    innings::Names names;
    for (int i = 0; i < innings::kBatsmen; ++i) {
        names[static_cast<std::size_t>(i)] = nameBox(i)->text().toStdString();
    }
    return names;
}

void LineUp::pickTeam(std::size_t team) {
    const Players& players = kTeamsTable.at(team).players;
    for (int i = 0; i < innings::kBatsmen; ++i) {
        const std::string_view name = players[static_cast<std::size_t>(i)];
        nameBox(i)->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    Q_EMIT teamPicked(team);
}

void LineUp::closeEvent(QCloseEvent* event) {
    event->ignore();
    Q_EMIT closeBoxClicked();
}

} // namespace windows
