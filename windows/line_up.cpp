#include "windows/line_up.h"

#include "desktop/icon.h"
#include "desktop/text.h"
#include "windows/presets.h"

#include <QLineEdit>
#include <QPushButton>

namespace windows {

LineUp::LineUp() : controls_(buildWindow(this, this, lineUpLayout())) {
    setWindowIcon(desktop::gameIcon());
    auto* continueButton = controls_.get<QPushButton>(kLineUpContinue);
    auto* exitButton = controls_.get<QPushButton>(kLineUpExit);
    connect(continueButton, &QPushButton::clicked, this, &LineUp::continueClicked);
    connect(exitButton, &QPushButton::clicked, this, &LineUp::exitClicked);

    // Focus runs down the name boxes, then Continue and Exit, and last the preset buttons.
    QList<QWidget*> order;
    for (int i = 0; i < innings::kBatsmen; ++i) {
        order.push_back(nameBox(i));
    }
    order.push_back(continueButton);
    order.push_back(exitButton);
    for (std::size_t k = 0; k < kTeams; ++k) {
        auto* team = controls_.get<QPushButton>(kTeamButtons.at(k));
        order.push_back(team);
        connect(team, &QPushButton::clicked, this, [this, k] { pickTeam(k); });
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    nameBox(0)->setFocus();
}

QLineEdit* LineUp::nameBox(int i) const {
    return controls_.get<QLineEdit>(kNameBoxes, i);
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
        nameBox(i)->setText(desktop::qText(players[static_cast<std::size_t>(i)]));
    }
    Q_EMIT teamPicked(team);
}

} // namespace windows
