// The on-screen key panel's sizes: every caption shows whole, whatever the pitch and
// font size in the settings, and a pitch with room to spare is kept as set.
#include "KeyLayout.h"
#include "KeyPanel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace qelmora;

namespace {

// The caption as drawn fits the rectangle the button's style draws it into.
bool ShowsWhole(const QPushButton& key) {
    // The option takes over the button's rectangle, state and font metrics, from which the style
    // works out the room inside its frame. So the key must have its final geometry and font by
    // now.
    QStyleOptionButton option;
    option.initFrom(&key);
    const QRect contents = key.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &key);
    const QFontMetrics metrics(key.font());
    // A doubled ampersand in a button's text is drawn as one "&"; measuring the raw text would ask
    // for the width of a second one.
    const QString shown = key.text().replace(QLatin1String("&&"), QLatin1String("&"));
    return metrics.horizontalAdvance(shown) <= contents.width() && metrics.height() <= contents.height();
}

void ExpectEveryCaptionWhole(const KeyPanel& panel) {
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const QPushButton& key = *panel.key(row, column);
            // isHidden() tells of a key hidden by itself. isVisible() is also false while the
            // panel has not been shown, which could skip the keys unchecked.
            if (key.isHidden()) continue;
            EXPECT_TRUE(ShowsWhole(key)) << row << "," << column << " \"" << key.text().toStdString() << "\" in "
                                         << key.width() << "x" << key.height();
        }
    }
}

platform::SettingsList Settings(const char* sizeX, const char* sizeY, const char* fontSize) {
    platform::SettingsList s;
    s.setValue("BtnKeySizeX", sizeX);
    s.setValue("BtnKeySizeY", sizeY);
    s.setValue("BtnKeyFSize", fontSize);
    s.setValue("BtnKey1", "LUDRHEXTNS");
    s.setValue("BtnKey2", "IK&QWY1234");
    s.setValue("BtnKey3", "abcdefghij");
    // Layout 1 shows long captions where the start layout has one-character ones.
    s.setValue("BtnKey11", "1234567890");
    s.setValue("BtnKey13", "IHNSEXTKLU");
    return s;
}

}  // namespace

TEST(KeyPanelTest, EveryCaptionShowsWholeOnEveryLayout) {
    struct Row {
        const char* name;
        const char* sizeX;
        const char* sizeY;
        const char* fontSize;
    };
    const Row rows[] = {
        {"first-start pitch", "39", "40", ""},
        {"narrowest pitch", "9", "9", ""},
        {"large font", "39", "40", "40"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s = Settings(row.sizeX, row.sizeY, row.fontSize);
        // The same panel is relabelled for the second layout, not built again, so the key that
        // shows "a" at 2,0 has to hold "Layout" there as well.
        KeyPanel panel(s);
        ExpectEveryCaptionWhole(panel);
        s.setValue("BtnKeyLayout", "1");
        panel.relabel(s);
        // Proves that the relabel took effect; otherwise the second pass could measure the start
        // layout again and still succeed.
        EXPECT_EQ(panel.key(2, 0)->text(), "Layout");
        ExpectEveryCaptionWhole(panel);
    }
}

TEST(KeyPanelTest, APitchWithRoomToSpareStaysAsSet) {
    platform::SettingsList s = Settings("70", "42", "");
    KeyPanel panel(s);
    EXPECT_EQ(panel.pitch().x, 70);
    EXPECT_EQ(panel.pitch().y, 42);
    // A key lies 4 pixels inside its cell on each side: at row 1, column 1 that gives x = 70 + 4
    // and y = 42 + 4, and a size of 70 - 8 by 42 - 8.
    EXPECT_EQ(panel.key(1, 1)->geometry(), QRect(74, 46, 62, 34));
}

// A pitch larger than the screen holds is cut to the largest it holds; a font whose
// captions would need more shrinks until they show whole within it.
TEST(KeyPanelTest, ThePitchAndFontStayWithinTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const KeyPitch largest = LargestKeyPitch(area.width(), area.height());
    struct Row {
        const char* name;
        const char* sizeX;
        const char* sizeY;
        const char* fontSize;
        bool widest, tallest;  // cut to the largest
    };
    // The second row overshoots in height alone and expects just tallest, so width and height must
    // be cut separately. In the last row the font is what is too large, and the pitch merely has
    // to stay within the limit.
    const Row rows[] = {
        {"too large a pitch", "999", "999", "", true, true},
        {"too tall a pitch", "39", "8202", "", false, true},
        {"too large a font", "39", "40", "200", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s = Settings(row.sizeX, row.sizeY, row.fontSize);
        KeyPanel panel(s);
        EXPECT_LE(panel.pitch().x, largest.x);
        EXPECT_LE(panel.pitch().y, largest.y);
        if (row.widest) EXPECT_EQ(panel.pitch().x, largest.x);
        if (row.tallest) EXPECT_EQ(panel.pitch().y, largest.y);
        // This bound does not rest on LargestKeyPitch: the panel as a whole must fit the screen
        // height less kRoomBesideKeys, with 40 pixels of that given back.
        EXPECT_LE(panel.height(), area.height() - kRoomBesideKeys + 40);  // with its status bar
        ExpectEveryCaptionWhole(panel);
        s.setValue("BtnKeyLayout", "1");
        panel.relabel(s);
        ExpectEveryCaptionWhole(panel);
    }
}

// Which keys show "Layout", as "row,column" places, shown keys only.
static std::string LayoutKeys(const KeyPanel& panel) {
    // The whole string is compared, so a second Layout key fails the test too: keys at 0,2 and 1,3
    // would give "0,2 1,3".
    std::string out;
    for (int row = 0; row < kKeyRows; ++row)
        for (int column = 0; column < kKeyColumns; ++column)
            if (!panel.key(row, column)->isHidden() && panel.key(row, column)->text() == "Layout")
                out += (out.empty() ? "" : " ") + std::to_string(row) + "," + std::to_string(column);
    return out;
}

TEST(KeyPanelTest, ALayoutKeyIsShownWhileThereAreLayoutsToStepTo) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* atStart;
        const char* afterStep;  // in the layout the shown Layout key leads to
    };
    // In the row with the blank, the first key row is full and the second has its blank at column
    // 2 and c at column 3, so the first free place is 1,4. Stepping on leads to "abI", whose own
    // key is at 0,2. Where no other layout is left, the key goes even though "abI" names one.
    const Row rows[] = {
        {"a single layout without one gets none", {{"BtnKey1", "1234567890"}}, "", ""},
        {"the start layout's own key, and kept on a layout without one",
         {{"BtnKey1", "1234567890"}, {"BtnKey2", "abcI"}, {"BtnKey11", "qwertyuiop"}}, "1,3", "1,3"},
        {"kept where the next layout has its own only on a hidden key",
         {{"BtnKey1", "1234567890"}, {"BtnKey2", "abcI"}, {"BtnKey18", "I"}}, "1,3", "1,3"},
        {"moved to the next layout's own shown key",
         {{"BtnKey1", "1234567890"}, {"BtnKey2", "abcI"}, {"BtnKey11", "I"}}, "1,3", "0,0"},
        {"a start layout without one gets one at its first free place, past a wide blank",
         {{"BtnKeyLayout", "1"}, {"BtnKey1", "abI"}, {"BtnKey11", "1234567890"}, {"BtnKey12", "ab c"}}, "1,4", "0,2"},
        {"a start layout with no rows at all gets one at the first place, which leads home, the only layout left",
         {{"BtnKeyLayout", "0"}, {"BtnKey1", "abI"}}, "0,0", ""},
        {"a start layout with a key everywhere gets it on the last one",
         {{"BtnKeyLayout", "1"}, {"BtnKey1", "abI"}, {"BtnKey11", "aaaaaaaaaa"}, {"BtnKey12", "aaaaaaaaaa"},
          {"BtnKey13", "aaaaaaaaaa"}, {"BtnKey14", "aaaaaaaaaa"}, {"BtnKey15", "aaaaaaaaaa"},
          {"BtnKey16", "aaaaaaaaaa"}, {"BtnKey17", "aaaaaaaaaa"}, {"BtnKey18", "aaaaaaaaaa"}},
         "7,9", "0,2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::SettingsList s;
        for (const auto& [name, value] : row.settings) s.setValue(name, value);
        KeyPanel panel(s);
        EXPECT_EQ(LayoutKeys(panel), row.atStart);
        // The step the Layout key takes, with the relabel that follows it.
        if (std::optional<std::string> next = NextKeyLayout(s)) s.setValue("BtnKeyLayout", *next);
        panel.relabel(s);
        EXPECT_EQ(LayoutKeys(panel), row.afterStep);
    }
}

TEST(KeyPanelTest, EachLayoutKeepsItsOwnLayoutKeyBothWays) {
    // The start layout has no Layout key (it gets one at 0,1) and ":" at 2,2, where
    // layout 1 has its own.
    platform::SettingsList s;
    for (const auto& [name, value] : {std::pair{"BtnKey1", "q"}, {"BtnKey3", "ab:d"}, {"BtnKey11", "Q"},
                                      {"BtnKey13", "xyI"}})
        s.setValue(name, value);
    KeyPanel panel(s);
    // Each pair holds the place of the Layout key and the caption at 2,2. An empty caption is not
    // compared, because the Layout key itself stands there.
    const char* expected[][2] = {{"0,1", ":"}, {"2,2", ""}, {"0,1", ":"}, {"2,2", ""}};
    // Four rounds visit each layout twice, so captions covered by a Layout key in one layout must
    // come back on the return.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(LayoutKeys(panel), expected[step][0]);
        if (expected[step][1][0] != '\0') {
            EXPECT_EQ(panel.key(2, 2)->text().toStdString(), expected[step][1]);
        }
        s.setValue("BtnKeyLayout", *NextKeyLayout(s));
        panel.relabel(s);
    }
}
