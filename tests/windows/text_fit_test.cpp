// Every text a control can show fits its box as the control draws it: no pixel of it is clipped.
// A label's text is drawn in the font the label really uses for it (narrowed, if it narrowed
// it) and its ink held to the label's contents rectangle; buttons and text boxes are measured
// against the room their frames leave.
#include "desktop/fonts.h"
#include "desktop/text.h"
#include "innings/outcome_tables.h"
#include "innings/speeds.h"
#include "windows/controls.h"
#include "windows/intro.h"
#include "windows/line_up.h"
#include "windows/presets.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Built by appending: GCC 12 misreads a chain of string + at -O3 as an overlapping copy.
std::string quoted(const QString& text) {
    std::string s = "\"";
    s.append(text.toStdString()).append("\"");
    return s;
}

using desktop::qText;
using windows::ControlSpec;
using windows::Layout;

const ControlSpec* find(const Layout& layout, std::string_view name, int index = -1) {
    for (const ControlSpec& spec : layout.controls) {
        if (spec.name == name && spec.index == index) {
            return &spec;
        }
    }
    return nullptr;
}

// Why the label's text is clipped, or "" when it is not. The text is drawn as the label draws
// it (its font, its contents rectangle, its alignment and wrapping) on a canvas larger than the
// label, without clipping; a pixel inked outside the contents rectangle is a pixel the label
// clips.
//
// Where another control's text stands beside the label (`crowded`), the ink also keeps clear of
// that side of the box by more than a pixel, so that the two never read as one word.
constexpr int kClear = 2; // blank columns wanted between the ink and a crowded side

// The pixels the label's text inks, in the label's own coordinates, drawn without clipping.
QRect inkOf(const QLabel& label) {
    constexpr int kPad = 32;
    const QRect box = label.contentsRect().translated(kPad, kPad);
    QImage canvas(label.width() + 2 * kPad, label.height() + 2 * kPad,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(label.font());
        painter.setPen(Qt::black);
        // QLabel hands its text to QStyle::drawItemText, which draws it just so.
        const int flags = static_cast<int>(label.alignment()) |
                          (label.wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextDontClip;
        painter.drawText(box, flags, label.text());
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) != qRgb(255, 255, 255)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink.translated(-kPad, -kPad);
}

std::string misfit(const QLabel& label, Qt::Edges crowded = {}) {
    const QRect box = label.contentsRect();
    const QRect ink = inkOf(label);
    const bool clear = (!(crowded & Qt::LeftEdge) || ink.left() - box.left() >= kClear) &&
                       (!(crowded & Qt::RightEdge) || box.right() - ink.right() >= kClear);
    if (ink.isNull() || (box.contains(ink) && clear)) {
        return {};
    }
    const QRect inBox = ink.translated(-box.topLeft());
    return std::string(clear ? "" : "crowds the control beside it: ") + "has ink across x " +
           std::to_string(inBox.left()) + ".." + std::to_string(inBox.right()) + ", y " +
           std::to_string(inBox.top()) + ".." + std::to_string(inBox.bottom()) + " in a box " +
           std::to_string(box.width()) + "x" + std::to_string(box.height());
}

// A window's controls, built as the window builds them.
class Built {
public:
    explicit Built(const Layout& layout) : controls_(windows::buildControls(layout, &client_)) {}
    [[nodiscard]] windows::Label* label(std::string_view name, int index = -1) const {
        return dynamic_cast<windows::Label*>(
            controls_.value(QString::fromStdString(windows::objectName(name, index))));
    }

    // The sides of `label` beside which another label's own text stands: a caption without a
    // border of its own, level with `label` and within 3 pixels of it, whose ink comes within
    // two pixels of the side it turns to `label`. A box's border keeps its neighbours apart.
    [[nodiscard]] Qt::Edges crowded(const QLabel& label) const {
        const QRect mine(label.mapTo(&client_, QPoint()), label.size());
        Qt::Edges edges;
        for (const QWidget* widget : controls_) {
            const auto* other = dynamic_cast<const windows::Label*>(widget);
            if (other == nullptr || other == &label || other->border() > 0 ||
                other->text().isEmpty()) {
                continue;
            }
            const QRect theirs(other->mapTo(&client_, QPoint()), other->size());
            const int level =
                std::min(mine.bottom(), theirs.bottom()) - std::max(mine.top(), theirs.top()) + 1;
            if (level * 2 < std::min(mine.height(), theirs.height())) {
                continue;
            }
            const QRect ink = inkOf(*other).translated(theirs.topLeft());
            if (std::abs(theirs.left() - mine.right() - 1) <= 3 &&
                ink.left() - theirs.left() < kClear) {
                edges |= Qt::RightEdge;
            }
            if (std::abs(mine.left() - theirs.right() - 1) <= 3 &&
                theirs.right() - ink.right() < kClear) {
                edges |= Qt::LeftEdge;
            }
        }
        return edges;
    }

private:
    QWidget client_;
    QHash<QString, QWidget*> controls_;
};

// Shows `text` in `label` and reports it if it is clipped or crowds its neighbour.
void expectFits(windows::Label& label, const QString& text, Qt::Edges crowded) {
    label.setFittedText(text);
    EXPECT_EQ(misfit(label, crowded), "")
        << "\"" << text.toStdString() << "\" in " << label.objectName().toStdString() << " at "
        << label.font().pixelSize() << " px, stretch " << label.font().stretch();
}

struct Shows {
    std::string_view control;
    int elements; // how many the control array holds; 0 for a single control
    std::vector<QString> texts;
};

std::vector<QString> commentary() {
    std::vector<QString> t;
    for (const auto& c : innings::kDotBall) {
        t.push_back(qText(c.text));
    }
    for (const auto& r :
         {innings::kRun1, innings::kRun2, innings::kRun3, innings::kRun4, innings::kRun6}) {
        t.push_back(qText(r.text));
    }
    for (const auto& e : innings::kExtras) {
        t.push_back(qText(e.text));
    }
    for (const auto& d : innings::kDismissals) {
        t.push_back(qText(d.shout));
    }
    for (std::string_view s : {innings::texts::appeal, innings::texts::notOut,
                               innings::texts::dropped, innings::texts::inningsClosed}) {
        t.push_back(qText(s));
    }
    return t;
}

std::vector<QString> howOut() {
    std::vector<QString> t{qText(innings::texts::notOut)};
    for (const auto& d : innings::kDismissals) {
        t.push_back(qText(d.howout));
    }
    return t;
}

std::vector<QString> presetNames() {
    std::vector<QString> t;
    for (const windows::Team& team : windows::kTeamsTable) {
        for (std::string_view name : team.players) {
            t.push_back(qText(name));
        }
    }
    return t;
}

// A figure of one to four digits, each the widest digit.
std::vector<QString> upToFourDigits() {
    return {QStringLiteral("8"), QStringLiteral("88"), QStringLiteral("888"),
            QStringLiteral("8888")};
}

// Texts the innings writes into the scoreboard's labels, control by control. A number field
// shows any count as plain decimal: every one is held to four digits.
std::vector<Shows> scoreboardTexts() {
    std::vector<Shows> s{
        {"result", 0, commentary()},
        {"lmhowout", 0, howOut()},
        {"lbatname", innings::kBatsmen, presetNames()},
        {"lbatho", innings::kBatsmen, howOut()},
    };
    for (std::string_view number :
         {"Total", "twickets", "battext1", "battext2", "bat1", "bat2", "extras", "overs", "lmtot",
          "fell", "Label25", "Label26", "labbyes", "lablegbyes", "labnoballs", "labwides"}) {
        s.push_back({number, 0, upToFourDigits()});
    }
    s.push_back({"lbatsco", innings::kBatsmen, upToFourDigits()});
    s.push_back({"lnumfall", innings::kFallRows, upToFourDigits()});
    s.push_back({"ltotfall", innings::kFallRows, upToFourDigits()});
    return s;
}

// The fixed texts of every label, as the tables give them.
TEST(TextFit, everyLabelsOwnTextFits) {
    for (const Layout* layout :
         {&windows::introLayout(), &windows::lineUpLayout(), &windows::scoreboardLayout()}) {
        const Built built(*layout);
        for (const ControlSpec& spec : layout->controls) {
            if (spec.kind == windows::Kind::Label && !spec.text.empty()) {
                windows::Label* label = built.label(spec.name, spec.index);
                ASSERT_NE(label, nullptr) << spec.name;
                expectFits(*label, qText(spec.text), built.crowded(*label));
            }
        }
    }
}

TEST(TextFit, everyTextTheInningsWritesFitsItsLabel) {
    const Built built(windows::scoreboardLayout());
    for (const Shows& shows : scoreboardTexts()) {
        for (int i = shows.elements == 0 ? -1 : 0; i < shows.elements; ++i) {
            windows::Label* label = built.label(shows.control, i);
            ASSERT_NE(label, nullptr) << shows.control << " " << i;
            for (const QString& text : shows.texts) {
                expectFits(*label, text, built.crowded(*label));
            }
        }
    }
}

// A label draws a text too wide for it in its own font narrowed, no more than it has to be (a
// text too wide even at the narrowest is drawn at the narrowest), and goes back to the font as
// the table gives it for a text that fits; nothing else of the font changes. Catches narrowing
// that sticks, that overshoots, that gives up on a very long text, or that swaps size, weight
// or face.
TEST(TextFit, aLabelNarrowsItsFontOnlyForATextTooWide) {
    enum class Font { AsTheTable, NarrowedToFit, Narrowest };
    struct Case {
        std::string_view control;
        int index;
        QString text;
        Font expected;
    };
    const std::vector<Case> cases{
        {"lmhowout", -1, QStringLiteral("Not Out"), Font::AsTheTable},
        {"lmhowout", -1, QStringLiteral("Hit Ball Twice"), Font::NarrowedToFit},
        {"lmhowout", -1, QStringLiteral("Handled Ball"), Font::NarrowedToFit},
        {"lmhowout", -1, QStringLiteral("Bowled"), Font::AsTheTable},
        {"lbatho", 10, QStringLiteral("Hit Ball Twice"), Font::NarrowedToFit},
        {"lbatho", 10, QStringLiteral("Run Out"), Font::AsTheTable},
        {"bat1", -1, QStringLiteral("8888"), Font::NarrowedToFit},
        {"bat1", -1, QStringLiteral("888"), Font::AsTheTable},
        {"lbatsco", 0, QStringLiteral("8888"), Font::NarrowedToFit},
        {"Label26", -1, QStringLiteral("8888"), Font::NarrowedToFit},
        {"Label26", -1, QStringLiteral("88"), Font::AsTheTable},
        {"lbatname", 0, QString(60, QLatin1Char('W')), Font::Narrowest},
        {"lbatname", 0, QStringLiteral("Batsman"), Font::AsTheTable},
    };
    const Built built(windows::scoreboardLayout());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control).append(" ").append(quoted(c.text)));
        windows::Label* label = built.label(c.control, c.index);
        ASSERT_NE(label, nullptr);
        const QFont table =
            desktop::fontFor(find(windows::scoreboardLayout(), c.control, c.index)->font);
        label->setFittedText(c.text);
        const QFont used = label->font();
        if (c.expected == Font::AsTheTable) {
            EXPECT_EQ(used, table);
            continue;
        }
        EXPECT_EQ(used.family(), table.family());
        EXPECT_EQ(used.pixelSize(), table.pixelSize());
        EXPECT_EQ(used.weight(), table.weight());
        EXPECT_EQ(used.hintingPreference(), table.hintingPreference());
        if (c.expected == Font::Narrowest) {
            EXPECT_EQ(used.stretch(), QFont::UltraCondensed);
            continue;
        }
        ASSERT_LT(used.stretch(), 100);
        QFont wider = used;
        wider.setStretch(used.stretch() + 1);
        const int room = label->contentsRect().width() - 2 * windows::Label::kNarrowedGap;
        EXPECT_LE(QFontMetricsF(used).horizontalAdvance(c.text), room);
        EXPECT_GT(QFontMetricsF(wider).horizontalAdvance(c.text), room);
    }
}

// Buttons: the caption within the frame the style draws; text boxes: every preset name within
// the room the box leaves for its text.
TEST(TextFit, buttonCaptionsAndPresetNamesFit) {
    std::vector<std::string> misfits;
    auto checkButton = [&](const Layout& layout, std::string_view name,
                           const std::vector<QString>& texts) {
        const ControlSpec* spec = find(layout, name);
        ASSERT_NE(spec, nullptr);
        QPushButton button;
        button.setFont(desktop::fontFor(spec->font));
        button.setGeometry(windows::controlRect(*spec));
        const int frame =
            button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        const QFontMetrics fm(button.font());
        for (const QString& text : texts) {
            if (fm.horizontalAdvance(text) > button.width() - 2 * frame - 4 ||
                fm.height() > button.height() - 2 * frame) {
                misfits.push_back(quoted(text).append(" in ").append(name));
            }
        }
    };
    checkButton(windows::introLayout(), "Command1", {QStringLiteral("Play")});
    checkButton(windows::lineUpLayout(), "Command1", {QStringLiteral("Continue")});
    checkButton(windows::lineUpLayout(), "Command2", {QStringLiteral("Exit")});
    for (std::size_t k = 0; k < windows::kTeams; ++k) {
        checkButton(windows::lineUpLayout(), "Command" + std::to_string(k + 3),
                    {qText(windows::kTeamsTable[k].caption)});
    }
    checkButton(
        windows::scoreboardLayout(), "Command1",
        {qText(innings::texts::play), qText(innings::texts::declare), qText(innings::texts::stop)});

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
            misfits.push_back(quoted(name).append(" in a name box"));
        }
    }
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

} // namespace
