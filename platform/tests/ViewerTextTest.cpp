#include "qt/ViewerText.h"

#include <gtest/gtest.h>

using platform::CutLongLines;

namespace {

// Characters that tell their own place: "0123456789" repeated.
QString Digits(qsizetype count) {
    QString s;
    for (qsizetype i = 0; i < count; ++i) s += QChar(char16_t(u'0' + i % 10));
    return s;
}

}  // namespace

// Lines up to the bound are shown as they are; a longer one keeps the stretch around
// the caret, or its start, with notes, and the caret stays on the same character.
TEST(ViewerTextTest, LongLinesAreCutAroundTheCaret) {
    const QString longLine = Digits(10000);
    const struct Row {
        const char* name;
        QString text;
        qsizetype caret;
        QString shown;
        int cutLines;
        int headCutLine;
    } rows[] = {
        {"short lines stay", "ab\ncd", 4, "ab\ncd", 0, -1},
        {"a line at the bound stays", Digits(100), 50, Digits(100), 0, -1},
        {"a long line keeps its start", "x\n" + Digits(150) + "\ny", 0,
         "x\n" + Digits(100) + " [line cut: 50 more characters not shown]\ny", 1, -1},
        {"the caret in a long line keeps its stretch", "x\n" + Digits(300) + "\ny", 2 + 200,
         "x\n[150 characters not shown] " + Digits(300).mid(150, 100) + " [line cut: 50 more characters not shown]\ny",
         1, 1},
        {"the caret near the end of a long line", Digits(300), 299,
         "[200 characters not shown] " + Digits(300).mid(200), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const platform::ViewerText shown = CutLongLines(row.text, row.caret, 100);
        EXPECT_EQ(shown.text.toStdString(), row.shown.toStdString());
        EXPECT_EQ(shown.cutLines, row.cutLines);
        EXPECT_EQ(shown.headCutLine, row.headCutLine);
        ASSERT_LE(shown.caret, shown.text.size());
        if (row.caret < row.text.size()) {
            EXPECT_EQ(shown.text.at(shown.caret), row.text.at(row.caret));
        }
        if (shown.headCutLine >= 0) {
            EXPECT_EQ(shown.text.section(u'\n', shown.headCutLine, shown.headCutLine).left(shown.headCutNote),
                      QStringLiteral("[%1 characters not shown] ").arg(shown.headCutHidden));  // all ASCII
        }
    }
    // The caret on a line after a cut one moves back by what the cut took away.
    const platform::ViewerText shown = CutLongLines(longLine + "\nend", longLine.size() + 2, 100);
    EXPECT_EQ(shown.text.mid(shown.caret), QStringLiteral("nd"));
}

// A cut never parts the two units of a character outside the basic plane.
TEST(ViewerTextTest, ACutKeepsSurrogatePairsWhole) {
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    QString line = Digits(99) + emoji + Digits(50);
    const platform::ViewerText shown = CutLongLines(line, 0, 100);
    EXPECT_EQ(shown.text, Digits(99) + " [line cut: 51 more characters not shown]");
}
