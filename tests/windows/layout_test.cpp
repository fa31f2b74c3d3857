// The built windows against their layout tables and against figures of their own, worked out by
// hand from the numbers the windows were drawn with; and a fresh scoreboard against a fresh board.
#include "desktop/text.h"
#include "host/virtual_time.h"
#include "support/fake_host.h"
#include "support/shown_board.h"
#include "windows/controls.h"
#include "windows/intro.h"
#include "windows/line_up.h"
#include "windows/presets.h"
#include "windows/scoreboard.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>

namespace {

using desktop::qText;
using innings::Aspect;
using windows::ControlSpec;
using windows::Kind;
using windows::Layout;

QString nameOf(const ControlSpec& spec) {
    return QString::fromStdString(windows::objectName(spec));
}

// The pixel size of each point size the tables name, at 96 dots per inch.
int pixelsOf(double points) {
    struct Size {
        double points;
        int pixels;
    };
    constexpr Size kSizes[] = {{8.25, 11}, {9.75, 13}, {12, 16}, {13.5, 18}, {18, 24}, {24, 32}};
    for (const Size& size : kSizes) {
        if (size.points == points) {
            return size.pixels;
        }
    }
    ADD_FAILURE() << "no pixel size worked out for " << points << " points";
    return 0;
}

// Whether one of `fields` sets `aspect` on the control of `spec`.
bool fieldSets(std::span<const innings::FieldRow> fields, const ControlSpec& spec, Aspect aspect) {
    for (const innings::FieldRow& row : fields) {
        if (row.control == spec.name && row.aspect == aspect) {
            return true;
        }
    }
    return false;
}

// Every row of `layout` has one widget of its name and kind on `client`, inside its parent, with
// its text, font and colours, shown and stacked in table order. What a board field sets (`fields`
// for the scoreboard) is left to the fresh board's test below.
void expectBuiltAsTable(const Layout& layout, QWidget* client,
                        std::span<const innings::FieldRow> fields = {}) {
    QHash<QObject*, qsizetype> stack;
    for (const ControlSpec& spec : layout.controls) {
        SCOPED_TRACE(nameOf(spec).toStdString());
        auto* w = client->findChild<QWidget*>(nameOf(spec));
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->geometry().isEmpty());
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
        if (!fieldSets(fields, spec, Aspect::Visible)) {
            EXPECT_TRUE(w->isVisibleTo(w->parentWidget()));
        }
        const QList<QObject*> siblings = w->parentWidget()->children();
        stack.insert(w, siblings.indexOf(w));
        const QString text = qText(spec.text);
        const bool captioned = !fieldSets(fields, spec, Aspect::Caption);
        switch (spec.kind) {
        case Kind::Label: {
            auto* label = dynamic_cast<windows::Label*>(w);
            ASSERT_NE(label, nullptr);
            if (captioned) {
                EXPECT_EQ(label->text(), text);
            }
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->wordWrap(), spec.wordWrap);
            EXPECT_EQ(label->border(), spec.border);
            const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
            EXPECT_EQ(h, spec.align == windows::Align::Left    ? Qt::AlignLeft
                         : spec.align == windows::Align::Right ? Qt::AlignRight
                                                               : Qt::AlignHCenter);
            if (spec.fore) {
                EXPECT_EQ(shown::colourText(label->palette().color(QPalette::WindowText)),
                          shown::colourText(*spec.fore));
            }
            if (!fieldSets(fields, spec, Aspect::Back)) {
                EXPECT_EQ(label->autoFillBackground(), spec.back.has_value());
            }
            if (spec.back) {
                EXPECT_EQ(shown::colourText(label->palette().color(QPalette::Window)),
                          shown::colourText(*spec.back));
            }
            break;
        }
        case Kind::Button: {
            auto* button = qobject_cast<QPushButton*>(w);
            ASSERT_NE(button, nullptr);
            if (captioned) {
                EXPECT_EQ(button->text(), text);
            }
            if (spec.back) {
                EXPECT_EQ(shown::colourText(button->palette().color(QPalette::Button)),
                          shown::colourText(*spec.back));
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
            if (!fieldSets(fields, spec, Aspect::Fill)) {
                EXPECT_EQ(shape->fill().has_value(), spec.back.has_value());
                if (spec.back) {
                    EXPECT_EQ(shown::colourText(*shape->fill()), shown::colourText(*spec.back));
                }
            }
            EXPECT_EQ(shape->borderWidth(), spec.border);
            break;
        }
        }
        if (spec.kind == Kind::Label || spec.kind == Kind::Button || spec.kind == Kind::TextBox ||
            spec.kind == Kind::Frame) {
            const QFont font = w->font();
            EXPECT_EQ(font.family(), spec.font.family == windows::Family::Serif
                                         ? QStringLiteral("Liberation Serif")
                                         : QStringLiteral("Liberation Sans"));
            EXPECT_EQ(font.pixelSize(), pixelsOf(spec.font.points));
            EXPECT_EQ(font.bold(), spec.font.bold);
            EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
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

TEST(IntroLayout, builtWindowMatchesItsTable) {
    windows::Intro intro;
    expectBuiltAsTable(windows::introLayout(), &intro);
    EXPECT_EQ(intro.size(), QSize(360, 151));
    EXPECT_EQ(intro.windowTitle(), QStringLiteral("Introduction"));
    EXPECT_EQ(intro.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_FALSE(intro.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(intro.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(LineUpLayout, builtWindowMatchesItsTable) {
    windows::LineUp lineUp;
    expectBuiltAsTable(windows::lineUpLayout(), &lineUp);
    EXPECT_EQ(lineUp.size(), QSize(396, 423));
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
    expectBuiltAsTable(windows::scoreboardLayout(), board.client(), innings::kFields);
    EXPECT_EQ(board.client()->size(), QSize(652, 329));
    EXPECT_EQ(board.windowTitle(), QStringLiteral("Bailsnap"));
    EXPECT_FALSE(board.windowIcon().isNull());
    EXPECT_TRUE(board.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(board.windowFlags() & Qt::WindowMaximizeButtonHint);
    board.show();
    EXPECT_EQ(board.client()->geometry().top(), board.menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(board.size(), QSize(652, 329 + board.menuBar()->height()));
    EXPECT_EQ(board.minimumSize(), board.maximumSize());
}

// The Play/Declare button's face is its table's colour, flat; its outline (blue while it has the
// keyboard, with Fusion's focus frame over the face) and its caption are as Fusion draws any
// button.
TEST(ScoreboardLayout, theButtonsFaceIsFlatInItsColourItsFrameAndCaptionAsAnyButtons) {
    FreshScoreboard fresh;
    windows::Scoreboard& board = fresh.board;
    QPushButton* button = board.playButton();
    QPushButton stock(button->text(), button->parentWidget());
    stock.setGeometry(button->geometry());
    stock.setFont(button->font());
    stock.setPalette(button->palette());
    stock.setAutoDefault(false);
    stock.lower();
    board.show();
    board.activateWindow();
    QCoreApplication::processEvents();
    const auto grabWithFocus = [&](QPushButton* b, bool focus) {
        (focus ? b : (b == button ? &stock : button))->setFocus();
        // As after a key: Fusion shows the focus only then.
        board.setAttribute(Qt::WA_KeyboardFocusChange, focus);
        EXPECT_EQ(b->hasFocus(), focus);
        return b->grab().toImage();
    };

    const QRgb face =
        windows::qColour(*windows::rowOf(windows::scoreboardLayout(), "Command1").back).rgb();
    const QRect caption(QPoint(0, 0), QFontMetrics(button->font()).size(0, button->text()));
    for (const bool focus : {false, true}) {
        SCOPED_TRACE(focus ? "with the focus" : "without the focus");
        const QImage image = grabWithFocus(button, focus);
        const QImage fusion = grabWithFocus(&stock, focus);
        ASSERT_EQ(image.size(), fusion.size());
        const int w = image.width();
        const int h = image.height();
        // Pixels off what is asked, by part, with the first of each.
        std::map<std::string, std::pair<int, QPoint>> off;
        const auto expect = [&](const char* part, bool holds, int x, int y) {
            auto& [count, first] = off[part];
            first = count == 0 ? QPoint(x, y) : first;
            count += holds ? 0 : 1;
        };
        int faceColoured = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int in = std::min({x, y, w - 1 - x, h - 1 - y});
                const bool corner = std::min(x, w - 1 - x) == 1 && std::min(y, h - 1 - y) == 1;
                if (in == 0 || corner) {
                    expect("outline", image.pixel(x, y) == fusion.pixel(x, y), x, y);
                } else if (qGray(fusion.pixel(x, y)) < 20) {
                    expect("caption", qGray(image.pixel(x, y)) < 40, x, y);
                } else if (!focus && std::abs(x - w / 2) > caption.width() / 2 + 4) {
                    expect("face", image.pixel(x, y) == face, x, y);
                    faceColoured += image.pixel(x, y) == face ? 1 : 0;
                }
            }
        }
        for (const auto& [part, wrong] : off) {
            EXPECT_EQ(wrong.first, 0) << part << " pixels off, the first at " << wrong.second.x()
                                      << "," << wrong.second.y();
        }
        if (!focus) {
            EXPECT_GT(faceColoured, (w - caption.width()) * (h - 2) / 2);
        } else {
            EXPECT_NE(image.pixel(w / 2, 0), grabWithFocus(button, false).pixel(w / 2, 0));
            EXPECT_NE(image.pixel(8, h / 2), face) << "no focus frame over the face";
        }
    }
}

// The first look has one source, the board's values at load: a row of the table that gave a
// control a caption, a colour or a fill of its own that a field sets would be shown until the
// engine first changed that field, since the engine tells only what differs from its board.
TEST(ScoreboardLayout, leavesWhatEveryFieldSetsToTheBoard) {
    for (const innings::FieldRow& row : innings::kFields) {
        for (int i = 0; i < row.count; ++i) {
            const ControlSpec& spec =
                windows::rowOf(windows::scoreboardLayout(), row.control, row.count > 1 ? i : -1);
            SCOPED_TRACE(std::string(row.name) + " on " + nameOf(spec).toStdString());
            switch (row.aspect) {
            case Aspect::Caption:
                EXPECT_EQ(spec.text, "");
                break;
            case Aspect::Back:
            case Aspect::Fill:
                EXPECT_FALSE(spec.back.has_value());
                break;
            case Aspect::Fore:
                EXPECT_FALSE(spec.fore.has_value());
                break;
            case Aspect::Visible:
                break; // a row has no visibility of its own
            }
        }
    }
}

// Catches a window that shows anything of its own before the first change: every element of a
// fresh window, by what its field sets, is what a fresh board holds.
TEST(ScoreboardLayout, aFreshWindowShowsAFreshBoardInEveryField) {
    FreshScoreboard fresh;
    EXPECT_EQ(shown::differences(fresh.board, innings::Board{}), std::vector<std::string>{});
}

// A row of each kind read back from the built windows against its pixel figures, worked out by
// hand from the twips it was drawn with (15 to the pixel, to the nearest), and a few faces.
TEST(LayoutTables, builtControlsStandWhereTheDrawnNumbersPutThem) {
    windows::Intro intro;
    windows::LineUp lineUp;
    FreshScoreboard fresh;
    struct Case {
        QWidget* window;
        const char* name;
        QRect pixels;
    };
    const Case cases[] = {
        {&intro, "Label2", {84, 7, 192, 35}},
        {&intro, "Command1", {119, 112, 127, 29}},
        {&lineUp, "Text1(10)", {42, 348, 193, 28}},
        {&lineUp, "Command11", {18, 264, 100, 25}}, // in the Teams frame
        {&lineUp, "Frame1", {243, 75, 133, 301}},
        {fresh.board.client(), "Shape11(10)", {366, 237, 280, 22}},
        {fresh.board.client(), "ballbut(5)", {267, 222, 22, 22}},
        {fresh.board.client(), "lbatsco(4)", {615, 114, 25, 19}},
        {fresh.board.client(), "ltotfall(8)", {309, 195, 25, 16}},
        {fresh.board.client(), "Label22", {345, 240, 19, 16}},
        {fresh.board.client(), "Command1", {6, 294, 331, 28}},
        {fresh.board.client(), "Label25", {597, 287, 44, 27}},
        // The two-wide rule under the scorecard's heading and the fall-of-wickets column rule.
        {fresh.board.client(), "rule(4)", {342, 27, 303, 2}},
        {fresh.board.client(), "rule(30)", {285, 48, 1, 162}},
    };
    for (const Case& c : cases) {
        auto* w = c.window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.pixels) << c.name;
    }
    struct Face {
        QWidget* window;
        const char* name;
        const char* family;
        int pixels;
        bool bold;
    };
    const Face faces[] = {
        {&intro, "Label2", "Liberation Serif", 32, true},
        {&lineUp, "Command11", "Liberation Sans", 13, false},
        {fresh.board.client(), "result", "Liberation Sans", 24, true},
        {fresh.board.client(), "Label6", "Liberation Serif", 18, true},
        {fresh.board.client(), "ltotfall(0)", "Liberation Sans", 11, false},
    };
    for (const Face& f : faces) {
        auto* w = f.window->findChild<QWidget*>(QString::fromLatin1(f.name));
        ASSERT_NE(w, nullptr) << f.name;
        EXPECT_EQ(w->font().family(), QString::fromLatin1(f.family)) << f.name;
        EXPECT_EQ(w->font().pixelSize(), f.pixels) << f.name;
        EXPECT_EQ(w->font().bold(), f.bold) << f.name;
    }
    EXPECT_EQ(windows::rowOf(windows::scoreboardLayout(), "slight2").back, 0xFFFF80U);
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
        {{100, 270}, 0xFF000000}, // the commentary line, black at load
        {{100, 326}, 0xFFFFFFFF}, // the client area's own background
        {{48, 38}, 0xFF000000},   // the strike light is hidden at load
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(image.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
    }
}

// A window's code that asks for a control its table does not hold, or holds as another kind,
// stops at once with the control's name, rather than going on with a null one.
TEST(WindowSkeleton, aControlMissingOrOfAnotherKindStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QWidget client;
    const windows::Controls controls(windows::lineUpLayout().window.name,
                                     windows::buildControls(windows::lineUpLayout(), &client));
    EXPECT_NE(controls.get<QPushButton>(windows::kLineUpContinue), nullptr);
    EXPECT_NE(controls.get<QLineEdit>(windows::kNameBoxes, 10), nullptr);
    EXPECT_DEATH((void)controls.get<QPushButton>("Command12"), "fInput has no control Command12");
    EXPECT_DEATH((void)controls.get<QLineEdit>(windows::kNameBoxes, 11),
                 "no control Text1\\(11\\)");
    EXPECT_DEATH((void)controls.get<QLineEdit>(windows::kLineUpContinue), "no control Command1 ");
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
