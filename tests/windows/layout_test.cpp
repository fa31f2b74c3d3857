// The built windows against their layout tables, and the tables against the numbers they were
// drawn with.
#include "desktop/fonts.h"
#include "host/virtual_time.h"
#include "support/fake_host.h"
#include "windows/controls.h"
#include "windows/intro.h"
#include "windows/line_up.h"
#include "windows/presets.h"
#include "windows/scoreboard.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using windows::ControlSpec;
using windows::Kind;
using windows::Layout;

QString nameOf(const ControlSpec& spec) {
    return QString::fromStdString(windows::objectName(spec));
}
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Every row of `layout` has one widget of its name and kind on `client`, at its place and size,
// with its text, font and colours, stacked in table order.
void expectBuiltAsTable(const Layout& layout, QWidget* client) {
    EXPECT_EQ(client->size(), QSize(windows::pixels(layout.window.clientWidth),
                                    windows::pixels(layout.window.clientHeight)));
    QHash<QObject*, qsizetype> stack;
    for (const ControlSpec& spec : layout.controls) {
        SCOPED_TRACE(nameOf(spec).toStdString());
        auto* w = client->findChild<QWidget*>(nameOf(spec));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), windows::controlRect(spec));
        EXPECT_EQ(w->isVisibleTo(w->parentWidget()), !spec.hidden);
        const QList<QObject*> siblings = w->parentWidget()->children();
        stack.insert(w, siblings.indexOf(w));
        const QString text = qs(spec.text);
        switch (spec.kind) {
        case Kind::Label: {
            auto* label = dynamic_cast<windows::Label*>(w);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->wordWrap(), spec.wordWrap);
            EXPECT_EQ(label->border(), spec.border);
            const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
            EXPECT_EQ(h, spec.align == windows::Align::Left    ? Qt::AlignLeft
                         : spec.align == windows::Align::Right ? Qt::AlignRight
                                                               : Qt::AlignHCenter);
            if (spec.fore) {
                EXPECT_EQ(label->palette().color(QPalette::WindowText),
                          windows::qColour(*spec.fore));
            }
            EXPECT_EQ(label->autoFillBackground(), spec.back.has_value());
            if (spec.back) {
                EXPECT_EQ(label->palette().color(QPalette::Window), windows::qColour(*spec.back));
            }
            break;
        }
        case Kind::Button: {
            auto* button = qobject_cast<QPushButton*>(w);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), text);
            if (spec.back) {
                EXPECT_EQ(button->palette().color(QPalette::Button), windows::qColour(*spec.back));
            }
            break;
        }
        case Kind::TextBox:
            ASSERT_NE(qobject_cast<QLineEdit*>(w), nullptr);
            EXPECT_TRUE(qobject_cast<QLineEdit*>(w)->text().isEmpty());
            break;
        case Kind::Frame:
            ASSERT_NE(qobject_cast<QGroupBox*>(w), nullptr);
            EXPECT_EQ(qobject_cast<QGroupBox*>(w)->title(), text);
            break;
        case Kind::Rectangle:
        case Kind::Circle:
        case Kind::Line: {
            auto* shape = dynamic_cast<windows::Shape*>(w);
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->kind(), spec.kind);
            EXPECT_EQ(shape->fill().has_value(), spec.back.has_value());
            if (spec.back) {
                EXPECT_EQ(*shape->fill(), windows::qColour(*spec.back));
            }
            EXPECT_EQ(shape->borderWidth(), spec.border);
            break;
        }
        }
        if (spec.kind == Kind::Label || spec.kind == Kind::Button || spec.kind == Kind::TextBox ||
            spec.kind == Kind::Frame) {
            EXPECT_EQ(w->font(), desktop::fontFor(spec.font));
        }
    }
    // Later rows lie above earlier ones among the same parent's children.
    const ControlSpec* previous = nullptr;
    for (const ControlSpec& spec : layout.controls) {
        if (previous != nullptr && previous->parent == spec.parent) {
            auto* a = client->findChild<QWidget*>(nameOf(*previous));
            auto* b = client->findChild<QWidget*>(nameOf(spec));
            if (a != nullptr && b != nullptr && a->parentWidget() == b->parentWidget()) {
                EXPECT_LT(stack.value(a), stack.value(b)) << nameOf(spec).toStdString();
            }
        }
        previous = &spec;
    }
}

const ControlSpec& row(const Layout& layout, std::string_view name, int index = -1) {
    for (const ControlSpec& spec : layout.controls) {
        if (spec.name == name && spec.index == index) {
            return spec;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return layout.controls.front();
}

TEST(IntroLayout, builtWindowMatchesItsTable) {
    windows::Intro intro;
    expectBuiltAsTable(windows::introLayout(), &intro);
    EXPECT_EQ(intro.windowTitle(), QStringLiteral("Introduction"));
    EXPECT_EQ(intro.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_FALSE(intro.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(intro.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(LineUpLayout, builtWindowMatchesItsTable) {
    windows::LineUp lineUp;
    expectBuiltAsTable(windows::lineUpLayout(), &lineUp);
    EXPECT_EQ(lineUp.windowTitle(), QStringLiteral("Select players"));
    EXPECT_FALSE(lineUp.windowIcon().isNull());
    EXPECT_FALSE(lineUp.windowFlags() & Qt::WindowMinimizeButtonHint);
}

// A scoreboard as it loads.
struct FreshScoreboard {
    windows::Scoreboard board;
};

TEST(ScoreboardLayout, builtWindowMatchesItsTableWithTheMenuAboveTheClientArea) {
    FreshScoreboard fresh;
    windows::Scoreboard& board = fresh.board;
    expectBuiltAsTable(windows::scoreboardLayout(), board.client());
    EXPECT_EQ(board.windowTitle(), QStringLiteral("Bailsnap"));
    EXPECT_FALSE(board.windowIcon().isNull());
    EXPECT_TRUE(board.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(board.windowFlags() & Qt::WindowMaximizeButtonHint);
    board.show();
    EXPECT_EQ(board.client()->geometry().top(), board.menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(board.size(), QSize(652, 329 + board.menuBar()->height()));
    EXPECT_EQ(board.minimumSize(), board.maximumSize());
}

// A few rows read back against the numbers they were transcribed from, in pixels, so that a
// slip in a table shows even though the windows are built from the same tables.
TEST(LayoutTables, spotChecksAgainstTheDrawnNumbers) {
    struct Case {
        const Layout& layout;
        std::string_view name;
        int index;
        QRect pixels;
    };
    const Case cases[] = {
        {windows::introLayout(), "Label2", -1, {84, 7, 192, 35}},
        {windows::introLayout(), "Command1", -1, {119, 112, 127, 29}},
        {windows::lineUpLayout(), "Text1", 10, {42, 348, 193, 28}},
        {windows::lineUpLayout(), "Command11", -1, {18, 264, 100, 25}},
        {windows::lineUpLayout(), "Frame1", -1, {243, 75, 133, 301}},
        {windows::scoreboardLayout(), "Shape11", 10, {366, 237, 280, 22}},
        {windows::scoreboardLayout(), "ballbut", 5, {267, 222, 22, 22}},
        {windows::scoreboardLayout(), "lbatsco", 4, {615, 114, 25, 19}},
        {windows::scoreboardLayout(), "ltotfall", 8, {309, 195, 25, 16}},
        {windows::scoreboardLayout(), "Label22", -1, {345, 240, 19, 16}},
        {windows::scoreboardLayout(), "Command1", -1, {6, 294, 331, 28}},
        {windows::scoreboardLayout(), "Label25", -1, {597, 287, 44, 27}},
        // The two-wide rule under the scorecard's heading and the fall-of-wickets column rule.
        {windows::scoreboardLayout(), "rule", 4, {342, 27, 303, 2}},
        {windows::scoreboardLayout(), "rule", 30, {285, 48, 1, 162}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows::controlRect(row(c.layout, c.name, c.index)), c.pixels) << c.name;
    }
    EXPECT_EQ(row(windows::scoreboardLayout(), "result").font,
              (windows::FontSpec{windows::Family::SansSerif, 18, true}));
    EXPECT_EQ(row(windows::scoreboardLayout(), "Label6").font,
              (windows::FontSpec{windows::Family::Serif, 13.5, true}));
    EXPECT_EQ(row(windows::scoreboardLayout(), "slight2").back, 0xFFFF80U);
    EXPECT_EQ(windows::fontPixels(8.25), 11);
    EXPECT_EQ(windows::fontPixels(13.5), 18);
    EXPECT_EQ(windows::fontPixels(24), 32);
}

// The shapes, then every label, circle and line, then the button: Shape1 lies above Shape6's
// neighbours, the row bars above the scorecard, and the button above all.
TEST(ScoreboardLayout, stackingFollowsThePanelsOrder) {
    const auto& controls = windows::scoreboardLayout().controls;
    std::vector<std::string> shapes;
    for (const ControlSpec& spec : controls) {
        if (spec.kind == Kind::Rectangle && spec.index <= 0) {
            shapes.emplace_back(spec.name);
        }
    }
    EXPECT_EQ(shapes, (std::vector<std::string>{"Shape6", "Shape7", "Shape2", "Shape11", "Shape10",
                                                "Shape9", "Shape8", "Shape4", "Shape3", "Shape1",
                                                "Shape5"}));
    bool seenOther = false;
    for (const ControlSpec& spec : controls) {
        if (spec.kind != Kind::Rectangle) {
            seenOther = true;
        }
        EXPECT_FALSE(seenOther && spec.kind == Kind::Rectangle) << spec.name;
    }
    EXPECT_EQ(controls.back().name, "Command1");
}

// The picture itself: panels, bars, rules and circles come out where and in the colour drawn.
TEST(ScoreboardLayout, paintsPanelsRulesAndCircles) {
    FreshScoreboard fresh;
    windows::Scoreboard& board = fresh.board;
    const QImage image = board.client()->grab().toImage();
    struct Pixel {
        QPoint at;
        QRgb colour;
    };
    const Pixel pixels[] = {
        {{20, 20}, 0xFF000000},   // main panel
        {{275, 44}, 0xFFFFFFFF},  // fall of wickets
        {{300, 100}, 0xFFC0C0C0}, // behind the fall-of-wickets figures
        {{500, 60}, 0xFFC0C0C0},  // a row bar
        {{500, 48}, 0xFF000000},  // a ruling line between rows
        {{350, 100}, 0xFFFFFFFF}, // the row-number column
        {{278, 233}, 0xFF000000}, // a ball circle, black at load, on the black strip
        {{100, 326}, 0xFFFFFFFF}, // the client area's own background
        {{48, 38}, 0xFF000000},   // the strike light is hidden at load
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(image.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
    }
}

TEST(Presets, nineSidesOfElevenNamesInTheirForms) {
    ASSERT_EQ(windows::kTeamsTable.size(), 9U);
    const std::string_view captions[] = {"England",      "Australia", "West Indies",
                                         "South Africa", "India",     "Pakistan",
                                         "New Zealand",  "Sri Lanka", "Zimbabwe"};
    for (std::size_t t = 0; t < windows::kTeams; ++t) {
        const windows::Team& team = windows::kTeamsTable[t];
        EXPECT_EQ(team.caption, captions[t]);
        int hyphenated = 0;
        for (std::string_view name : team.players) {
            SCOPED_TRACE(std::string(name));
            EXPECT_LE(name.size(), 15U);
            if (team.caption == "Pakistan") {
                const bool oneWord = name.find(' ') == std::string_view::npos;
                hyphenated += oneWord && name.find('-') != std::string_view::npos ? 1 : 0;
                EXPECT_TRUE(oneWord ? name.find('-') != std::string_view::npos
                                    : name.find(' ') == name.rfind(' '));
            } else {
                // An initial, a full stop and the surname with no space before it.
                ASSERT_GE(name.size(), 3U);
                EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z');
                EXPECT_EQ(name[1], '.');
                EXPECT_NE(name[2], ' ');
            }
        }
        if (team.caption == "Pakistan") {
            EXPECT_EQ(hyphenated, 1);
        }
    }
}

} // namespace
