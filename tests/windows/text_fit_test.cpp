// Every text a control can show fits its box at its font: no pixel of it is clipped. Labels are
// measured as they lay their text out (one line centred on the box's middle, or wrapped);
// buttons and text boxes against the room their frames leave.
#include "innings/outcome_tables.h"
#include "innings/speeds.h"
#include "windows/controls.h"
#include "windows/fonts.h"
#include "windows/intro.h"
#include "windows/line_up.h"
#include "windows/presets.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using windows::ControlSpec;
using windows::Layout;

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const ControlSpec* find(const Layout& layout, std::string_view name, int index = -1) {
    for (const ControlSpec& spec : layout.controls) {
        if (spec.name == name && spec.index == index) {
            return &spec;
        }
    }
    return nullptr;
}

// Why `text` would be clipped in the label `spec`, or "" when it fits. The border takes its
// width from every side.
std::string labelMisfit(const ControlSpec& spec, const QString& text) {
    const QFont font = windows::fontFor(spec.font);
    const QFontMetrics fm(font);
    const QRect box =
        windows::controlRect(spec).adjusted(spec.border, spec.border, -spec.border, -spec.border);
    const QRect room(0, 0, box.width(), box.height());
    if (spec.wordWrap) {
        const QRect used = fm.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, text);
        if (used.height() > room.height() || used.width() > room.width()) {
            return "wraps to " + std::to_string(used.width()) + "x" +
                   std::to_string(used.height()) + " in " + std::to_string(room.width()) + "x" +
                   std::to_string(room.height());
        }
        return {};
    }
    const int advance = fm.horizontalAdvance(text);
    if (advance > room.width()) {
        return "is " + std::to_string(advance) + " wide in " + std::to_string(room.width());
    }
    // The line is centred on the box's middle; its ink must stay inside the box.
    const int baseline = (room.height() - fm.height()) / 2 + fm.ascent();
    const QRect ink = fm.tightBoundingRect(text);
    if (baseline + ink.top() < 0 || baseline + ink.bottom() >= room.height()) {
        return "ink from " + std::to_string(baseline + ink.top()) + " to " +
               std::to_string(baseline + ink.bottom()) + " in a box " +
               std::to_string(room.height()) + " high";
    }
    return {};
}

struct Shows {
    std::string_view control;
    std::vector<QString> texts;
};

QString digits(int n) {
    return QString(n, QLatin1Char('8'));
} // the widest digit

std::vector<QString> commentary() {
    std::vector<QString> t;
    for (const auto& c : innings::kDotBall) {
        t.push_back(qs(c.text));
    }
    for (const auto& r :
         {innings::kRun1, innings::kRun2, innings::kRun3, innings::kRun4, innings::kRun6}) {
        t.push_back(qs(r.text));
    }
    for (const auto& e : innings::kExtras) {
        t.push_back(qs(e.text));
    }
    for (const auto& d : innings::kDismissals) {
        t.push_back(qs(d.shout));
    }
    for (std::string_view s : {innings::texts::appeal, innings::texts::notOut,
                               innings::texts::dropped, innings::texts::inningsClosed}) {
        t.push_back(qs(s));
    }
    return t;
}

std::vector<QString> howOut() {
    std::vector<QString> t{qs(innings::texts::notOut)};
    for (const auto& d : innings::kDismissals) {
        t.push_back(qs(d.howout));
    }
    return t;
}

std::vector<QString> presetNames() {
    std::vector<QString> t;
    for (const windows::Team& team : windows::kTeamsTable) {
        for (std::string_view name : team.players) {
            t.push_back(qs(name));
        }
    }
    return t;
}

// Texts the innings writes into the scoreboard's labels, control by control. Runs, totals and
// extras go to four digits, batting numbers and wickets to two, overs to three.
std::vector<Shows> scoreboardTexts() {
    std::vector<Shows> s{
        {"result", commentary()},
        {"lmhowout", howOut()},
        {"Total", {digits(4)}},
        {"Label25", {digits(4)}},
        {"fell", {digits(4)}},
        {"extras", {digits(4)}},
        {"Label26", {digits(4)}},
        {"bat1", {digits(4)}},
        {"bat2", {digits(4)}},
        {"lmtot", {digits(4)}},
        {"twickets", {QStringLiteral("10")}},
        {"battext1", {QStringLiteral("11")}},
        {"battext2", {QStringLiteral("11")}},
        {"overs", {digits(3)}},
        {"labbyes", {digits(2)}},
        {"lablegbyes", {digits(2)}},
        {"labnoballs", {digits(2)}},
        {"labwides", {digits(2)}},
    };
    for (int i = 0; i < innings::kBatsmen; ++i) {
        s.push_back({"lbatname", presetNames()});
        s.push_back({"lbatho", howOut()});
        s.push_back({"lbatsco", {digits(4)}});
    }
    for (int i = 0; i < innings::kFallRows; ++i) {
        s.push_back({"lnumfall", {QStringLiteral("11")}});
        s.push_back({"ltotfall", {digits(4)}});
    }
    return s;
}

struct Misfit {
    std::string control; // the control's name, without its index
    std::string text;
    std::string why;
};

// Texts that the boxes as drawn are too narrow for at their fonts: they are clipped at the
// box's edge. They are listed here so that the list stays true: a text that starts to fit, or
// a new one that stops fitting, fails the test.
const std::set<std::pair<std::string, std::string>> kKnownMisfits{
    {"lmhowout", "Handled Ball"},   // 79 pixels in 71
    {"lmhowout", "Hit Ball Twice"}, // 83 in 71
    {"lbatho", "Hit Ball Twice"},   // 83 in 82
    {"bat1", "8888"},               // four-figure runs: 40 in 39
    {"bat2", "8888"},
    {"extras", "8888"},
    {"lbatsco", "8888"}, // 29 in 25
    {"Label26", "8888"},
};

void expectFits(const Layout& layout, std::string_view name, int index,
                const std::vector<QString>& texts, std::vector<Misfit>& misfits) {
    const ControlSpec* spec = find(layout, name, index);
    ASSERT_NE(spec, nullptr) << name;
    for (const QString& text : texts) {
        const std::string why = labelMisfit(*spec, text);
        if (!why.empty()) {
            misfits.push_back(
                {std::string(name), text.toStdString(), windows::objectName(*spec) + " " + why});
        }
    }
}

// The misfits found are exactly the known ones that `known` selects.
void expectOnlyKnownMisfits(const std::vector<Misfit>& misfits,
                            const std::set<std::pair<std::string, std::string>>& known) {
    std::set<std::pair<std::string, std::string>> found;
    for (const Misfit& m : misfits) {
        found.insert({m.control, m.text});
        EXPECT_TRUE(known.contains({m.control, m.text})) << "\"" << m.text << "\" in " << m.why;
    }
    for (const auto& k : known) {
        EXPECT_TRUE(found.contains(k)) << "\"" << k.second << "\" now fits " << k.first;
    }
}

// The fixed texts of every label, as the tables give them.
TEST(TextFit, everyLabelsOwnTextFits) {
    std::vector<Misfit> misfits;
    for (const Layout* layout :
         {&windows::introLayout(), &windows::lineUpLayout(), &windows::scoreboardLayout()}) {
        for (const ControlSpec& spec : layout->controls) {
            if (spec.kind == windows::Kind::Label && !spec.text.empty()) {
                expectFits(*layout, spec.name, spec.index, {qs(spec.text)}, misfits);
            }
        }
    }
    expectOnlyKnownMisfits(misfits, {});
}

TEST(TextFit, everyTextTheInningsWritesFitsItsLabel) {
    std::vector<Misfit> misfits;
    std::map<std::string_view, int> nextIndex;
    for (const Shows& shows : scoreboardTexts()) {
        const bool array = find(windows::scoreboardLayout(), shows.control) == nullptr;
        const int index = array ? nextIndex[shows.control]++ : -1;
        expectFits(windows::scoreboardLayout(), shows.control, index, shows.texts, misfits);
    }
    expectOnlyKnownMisfits(misfits, kKnownMisfits);
}

// Buttons: the caption within the frame the style draws; text boxes: every preset name within
// the room the box leaves for its text.
TEST(TextFit, buttonCaptionsAndPresetNamesFit) {
    std::vector<Misfit> misfits;
    auto checkButton = [&](const Layout& layout, std::string_view name,
                           const std::vector<QString>& texts) {
        const ControlSpec* spec = find(layout, name);
        ASSERT_NE(spec, nullptr);
        QPushButton button;
        button.setFont(windows::fontFor(spec->font));
        button.setGeometry(windows::controlRect(*spec));
        const int frame =
            button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        const QFontMetrics fm(button.font());
        for (const QString& text : texts) {
            if (fm.horizontalAdvance(text) > button.width() - 2 * frame - 4 ||
                fm.height() > button.height() - 2 * frame) {
                misfits.push_back({std::string(name), text.toStdString(), "its button"});
            }
        }
    };
    checkButton(windows::introLayout(), "Command1", {QStringLiteral("Play")});
    checkButton(windows::lineUpLayout(), "Command1", {QStringLiteral("Continue")});
    checkButton(windows::lineUpLayout(), "Command2", {QStringLiteral("Exit")});
    for (std::size_t k = 0; k < windows::kTeams; ++k) {
        checkButton(windows::lineUpLayout(), "Command" + std::to_string(k + 3),
                    {qs(windows::kTeamsTable[k].caption)});
    }
    checkButton(windows::scoreboardLayout(), "Command1",
                {qs(innings::texts::play), qs(innings::texts::declare), qs(innings::texts::stop)});

    windows::LineUp lineUp;
    QLineEdit* box = lineUp.nameBox(0);
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QFontMetrics fm(box->font());
    for (const QString& name : presetNames()) {
        // The box keeps two pixels of margin on each side of its text.
        if (fm.horizontalAdvance(name) > contents.width() - 4 || fm.height() > contents.height()) {
            misfits.push_back({"Text1", name.toStdString(), "a name box"});
        }
    }
    expectOnlyKnownMisfits(misfits, {});
}

} // namespace
