#include "line_up.h"

#include "announcer.h"
#include "controls.h"
#include "icon.h"
#include "presets.h"
#include "window_frame.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace windows {

LineUp::LineUp() {
    const Layout& layout = lineUpLayout();
    applyWindowSpec(this, layout.window);
    setWindowIcon(gameIcon());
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

Names LineUp::names() const {
    Names names;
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
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    announcer_.announce(text(kTeamsTable.at(team).caption) +
                        QStringLiteral(" chosen: the eleven boxes hold its side, from ") +
                        text(players.front()) + QStringLiteral(" at number 1 to ") +
                        text(players.back()) + QStringLiteral(" at number 11."));
}

void LineUp::closeEvent(QCloseEvent* event) {
    event->ignore();
    Q_EMIT closeBoxClicked();
}

} // namespace windows
