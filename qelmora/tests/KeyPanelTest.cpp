// The on-screen key panel's sizes: every caption shows whole, whatever the pitch and
// font size in the settings, and a pitch with room to spare is kept as set.
#include "KeyPanel.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

using namespace qelmora;

namespace {

// The caption as drawn fits the rectangle the button's style draws it into.
bool ShowsWhole(const QPushButton& key) {
    QStyleOptionButton option;
    option.initFrom(&key);
    const QRect contents = key.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &key);
    const QFontMetrics metrics(key.font());
    const QString shown = key.text().replace(QLatin1String("&&"), QLatin1String("&"));
    return metrics.horizontalAdvance(shown) <= contents.width() && metrics.height() <= contents.height();
}

void ExpectEveryCaptionWhole(const KeyPanel& panel) {
    for (int row = 0; row < kKeyRows; ++row) {
        for (int column = 0; column < kKeyColumns; ++column) {
            const QPushButton& key = *panel.key(row, column);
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
        KeyPanel panel(s);
        ExpectEveryCaptionWhole(panel);
        s.setValue("BtnKeyLayout", "1");
        panel.relabel(s);
        EXPECT_EQ(panel.key(2, 0)->text(), "Layout");
        ExpectEveryCaptionWhole(panel);
    }
}

TEST(KeyPanelTest, APitchWithRoomToSpareStaysAsSet) {
    platform::SettingsList s = Settings("90", "80", "");
    KeyPanel panel(s);
    EXPECT_EQ(panel.pitch().x, 90);
    EXPECT_EQ(panel.pitch().y, 80);
    EXPECT_EQ(panel.key(1, 1)->geometry(), QRect(94, 84, 82, 72));
}
