/*
 * Runs the whole map window against a temporary program folder, with scripted answers in place of
 * real dialogs. Tests queue file names or typed texts in prompts.values and button choices in
 * prompts.answers, act on the window through mouse, keys or direct calls, and then look at the
 * map, the drawn picture, the files and the log in prompts.shown. Modal dialogs are reached by
 * replacing execDialog with a function that fills them in. After a map is opened or saved the
 * mouse is ignored until timerFired, so tests that click on afterwards call it themselves.
 */
#include "MapWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include "Bmp.h"
#include "MapCanvas.h"
#include "OptionDialog.h"
#include "OutputWindow.h"
#include "Pictures.h"
#include "SheetBuilderDialog.h"
#include "WindowFixture.h"
#include "qt/WindowLink.h"

namespace tessary {
namespace {

// Gives each test its own program folder and prompt script. Windows are opened inside the tests
// and so are destroyed before these members, which they work with. A test that opens several
// windows shares the folder and the script between them, so files and unused answers carry over.
class MapWindowTest : public ::testing::Test {
protected:
    // A screen larger than any window of these tests, unless a test gives its own.
    std::unique_ptr<MapWindow> open(QSize screen = QSize(2560, 2048)) {
        return std::make_unique<MapWindow>(prompts, dir.appDir(), nullptr, screen);
    }

    // Clicks the canvas at a pixel of its picture.
    static void click(MapWindow& w, int x, int y, Qt::MouseButton b = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The position is in canvas pixels, so the strip takes y 0 to 36 and the view's first row
        // starts to react at y = 38.
        QTest::mouseClick(w.canvas(), b, mods, QPoint(x, y));
    }

    TempAppDir dir;
    // Queues have to be filled before the action that asks, because the prompt is answered during
    // the call. With no value queued, a dialog counts as cancelled.
    platform::ScriptedPrompts prompts;
};

TEST_F(MapWindowTest, FirstStartShowsSixteenByFifteenAndWritesTheDefaults) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "tessary");
    // The height of 16 cells is the strip's single row plus the 15 rows of the view.
    EXPECT_EQ(w->canvas()->size(), QSize(16 * 37, 16 * 37));
    EXPECT_EQ(w->map().width(), 32);
    EXPECT_EQ(w->map().height(), 24);
    EXPECT_EQ(w->statusText(), "0:0(0:0) c:1");
    EXPECT_EQ(w->modifyMark(), "");
    EXPECT_TRUE(w->close());
    // The settings are looked at after close, which writes them even when nothing was changed.
    EXPECT_EQ(dir.read("edit.ini"), "Width=32\r\nHeight=24\r\nVW=16\r\nVH=15\r\n");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MapWindowTest, MissingSheetEndsStartUp) {
    std::filesystem::remove(dir.path("fonts37.bmp"));
    // The window cannot draw without its sheet, so the constructor throws instead of opening an
    // empty window.
    EXPECT_THROW(open(), std::runtime_error);
}

TEST_F(MapWindowTest, NarrowMapNarrowsTheView) {
    dir.write("edit.ini", "Width=10\r\nHeight=24\r\nVW=16\r\nVH=15\r\n");
    auto w = open();
    EXPECT_EQ(w->canvas()->size(), QSize(10 * 37, 16 * 37));
    w->editKey(EditorKey::Right);
    // All 10 columns are visible, so there is nothing to scroll to.
    EXPECT_EQ(w->editor().viewX(), 0);
}

TEST_F(MapWindowTest, HugeSizesInTheSettingsAreBounded) {
    dir.write("edit.ini", "Width=2147483647\r\nHeight=99999999999\r\nVW=100000\r\nVH=-3\r\n");
    auto w = open();
    EXPECT_EQ(w->map().width(), MaxMapSide);
    EXPECT_EQ(w->map().height(), MaxMapSide);
    EXPECT_EQ(w->editor().viewWidth(), MaxViewSide);
    // -3 is raised to 1, while the too-large values above are cut to the maximum.
    EXPECT_EQ(w->editor().viewHeight(), 1);
}

TEST_F(MapWindowTest, TextWithACharacterTheMsxCannotShowStampsNothingAndSaysWhich) {
    auto w = open();
    w->text();
    // The bytes after HI are the UTF-8 form of U+1F600, which Shift-JIS lacks.
    prompts.values = {"HI\xF0\x9F\x98\x80"};
    click(*w, 1, 38);
    EXPECT_EQ(prompts.shown.back().caption, "Print");
    EXPECT_NE(prompts.shown.back().text.find("(U+1F600)"), std::string::npos) << prompts.shown.back().text;
    EXPECT_EQ(prompts.shown.back().style.icon, platform::Icon::Warning);
    // Not even the HI before the character is stamped: the text goes in as a whole or not at all.
    EXPECT_EQ(w->map().toDat(), std::string(32 * 24, '\0'));
    EXPECT_EQ(w->modifyMark(), "");
}

TEST_F(MapWindowTest, TheViewFitsTheScreenAndOptionRefusesOneThatCannot) {
    // 60 x 40 cells would make a 2220 x 1576 window; a 1280 x 1024 screen keeps room
    // for 1272 / 37 = 34 columns and (1024 - 64 - 40 - 37) / 37 = 23 rows.
    dir.write("edit.ini", "Width=100\r\nHeight=100\r\nVW=60\r\nVH=40\r\n");
    auto w = open(QSize(1280, 1024));
    EXPECT_EQ(w->editor().viewWidth(), 34);
    EXPECT_EQ(w->editor().viewHeight(), 23);
    w->show();
    EXPECT_LE(w->frameGeometry().width(), 1280);
    EXPECT_LE(w->frameGeometry().height(), 1024);
    EXPECT_EQ(w->settings().value("VW"), "60");  // the file is not changed by the fit

    // Option: a view too large comes back to the dialog with the typed texts.
    int shown = 0;
    // Plays the user in both rounds of the dialog: first a view that is too wide, then one that
    // fits. Fields 0, 2 and 3 hold Width, VW and VH.
    w->execDialog = [&](QDialog& d) {
        auto& o = dynamic_cast<OptionDialog&>(d);
        if (++shown == 1) {
            o.edit(0)->setText("50");
            o.edit(2)->setText("40");
            o.edit(3)->setText("10");
        } else {
            EXPECT_EQ(o.edit(0)->text(), "50");
            EXPECT_EQ(o.edit(2)->text(), "40");
            // 34 is exactly the most that fits, so the limit itself must be accepted.
            o.edit(2)->setText("34");
        }
        return int(QDialog::Accepted);
    };
    w->options();
    EXPECT_EQ(shown, 2);
    ASSERT_GE(prompts.shown.size(), 2u);
    // The warning is the last message but one, because accepting the second round adds the restart
    // message.
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].text,
              "A view of 40 x 10 cells does not fit the screen; at most 34 x 23 cells fit.");
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].style.icon, platform::Icon::Warning);
    EXPECT_EQ(prompts.shown.back().text, "Please restart.");
    EXPECT_EQ(w->settings().value("VW"), "34");
    EXPECT_EQ(w->settings().value("Width"), "50");
}

TEST_F(MapWindowTest, MouseMappingOnTheWidget) {
    struct Row {
        const char* name;
        int x, y;
        // A new editor starts at code 1, so a row that expects 1 here and no stamped cell means
        // the click had no effect.
        int palCol;             // after the click
        int stampedX, stampedY; // -1: no cell changed
    };
    const Row rows[] = {
        {"strip x = 0 does nothing", 0, 5, 1, -1, -1},
        {"strip cell 0", 1, 5, 0, -1, -1},
        {"strip cell 15", 591, 36, 15, -1, -1},
        {"view x = 0 does nothing", 0, 100, 1, -1, -1},
        {"view y = 37 does nothing", 10, 37, 1, -1, -1},
        {"view top-left cell", 1, 38, 1, 0, 0},
        {"view bottom-right cell", 591, 591, 1, 15, 14},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new window for each row, as a click on the strip or the map would change what the next
        // row starts from.
        auto w = open();
        click(*w, r.x, r.y);
        EXPECT_EQ(w->editor().palCol(), r.palCol);
        std::string want(768, '\0');
        // The expected map is all zero but for one byte; cell (15, 14) is byte 14 * 32 + 15 = 463.
        if (r.stampedX >= 0) want[size_t(r.stampedY * 32 + r.stampedX)] = 1;
        EXPECT_EQ(w->map().toDat(), want);
        EXPECT_EQ(w->modifyMark(), r.stampedX >= 0 ? "@" : "");
    }
}

TEST_F(MapWindowTest, GlyphsComeFromTheSheetAndTheStripHasARedFrame) {
    auto w = open();
    pixel::Image sheet = ReadPicture(dir.path("fonts37.bmp"));
    QImage sheetPic = pixel::ToQImage(sheet);
    w->editKey(EditorKey::Delete);
    w->editKey(EditorKey::Delete);
    w->editKey(EditorKey::Delete);
    w->editKey(EditorKey::Delete);  // row 4: code 0x41
    // x = 38 gives column 1 and y = 75 gives row (75 - 37) / 37 = 1.
    click(*w, 38, 75);              // view cell (1, 1)
    // Scrolling down and back leaves the view where it was but draws everything anew, so the
    // checks do not depend on what the click alone repainted.
    w->editKey(EditorKey::Down);
    w->editKey(EditorKey::Up);      // a full redraw
    const QImage& pic = w->canvas()->picture();
    // Code 0x41 is row 4, column 1 of the sheet, at pixel (37, 148). View cell (1, 1) is drawn at
    // (37, 74), below the strip.
    EXPECT_EQ(pic.copy(37, 74, 37, 37), sheetPic.copy(37, 148, 37, 37));
    // Frame around strip cell 1, two pixels wide; inside it the sheet shows.
    for (QPoint p : {QPoint(37, 0), QPoint(38, 1), QPoint(73, 36), QPoint(72, 35), QPoint(37, 20)})
        EXPECT_EQ(pic.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    // Without the two-pixel frame on both sides, 37 - 4 = 33 pixels of the glyph are left to
    // compare.
    EXPECT_EQ(pic.copy(39, 2, 33, 33), sheetPic.copy(39, 148 + 2, 33, 33));
    EXPECT_EQ(w->statusText(), "1:1(0:0) c:65");
}

TEST_F(MapWindowTest, PickCopiesCoordinatesAndNextClickStampsIt) {
    auto w = open();
    std::string dat(768, '\0');
    // Map cell (5, 3) is byte 3 * 32 + 5 = 101 of the file. The only non-zero byte, so picking a
    // wrong cell would give code 0.
    dat[3 * 32 + 5] = char(200);
    dir.write("p.dat", dat);
    prompts.values = {dir.path("p.dat").string()};
    w->openMap();
    // Ends the pause after opening; without it the clicks below would be ignored.
    w->timerFired();
    click(*w, 5 * 37 + 1, 4 * 37 + 1, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(w->editor().palRow(), 12);
    EXPECT_EQ(w->editor().palCol(), 8);
    EXPECT_EQ(w->statusText(), "5:3(0:0) c:200");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "5,3");
    // Picking reads the map and must not mark it as changed.
    EXPECT_EQ(w->modifyMark(), "");
    click(*w, 1, 38);
    EXPECT_EQ(w->map().cell(0, 0), 200);
    w->spoit();
    click(*w, 38, 38);  // picks code 0 at (1, 0)
    EXPECT_EQ(w->editor().currentCode(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1,0");
    click(*w, 1, 38);  // Spoit was for one click: this stamps code 0
    EXPECT_EQ(w->map().cell(0, 0), 0);
}

TEST_F(MapWindowTest, TextStampingInShiftJisBytes) {
    struct Row {
        const char* name;
        int viewCol;
        int scrollRight;
        std::string typed;  // UTF-8, as the dialog gives it
        int atX, atY;
        std::string bytes;  // expected from (atX, atY) on
    };
    // In the first row, view column 15 scrolled by 16 is map column 31, so B and C land in the
    // next row. The kana typed as three UTF-8 bytes is the one byte B1 in Shift-JIS, and the last
    // character becomes the pair 82 A0.
    const Row rows[] = {
        {"ASCII wraps to the next row", 15, 16, "ABC", 31, 0, "ABC"},
        {"half-width kana is one cell", 0, 0, "\xEF\xBD\xB1", 0, 0, "\xB1"},
        {"a double-byte character takes two cells", 0, 0, "\xE3\x81\x82", 0, 0, "\x82\xA0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto w = open();
        for (int i = 0; i < r.scrollRight; ++i) w->editKey(EditorKey::Right);
        w->text();
        prompts.values = {r.typed};
        // The text dialog opens during this click, which is why the typed text is queued before
        // it.
        click(*w, r.viewCol * 37 + 1, 38);
        EXPECT_EQ(prompts.shown.back().caption, "Print");
        std::string dat = w->map().toDat();
        EXPECT_EQ(dat.substr(size_t(r.atY * 32 + r.atX), r.bytes.size()), r.bytes);
        EXPECT_EQ(w->modifyMark(), "@");
    }
}

TEST_F(MapWindowTest, TextPastTheLastCellIsDropped) {
    auto w = open();
    // 16 to the right and 9 down are the scroll limits, 32 - 16 and 24 - 15, so the view shows the
    // map's last corner.
    for (int i = 0; i < 16; ++i) w->editKey(EditorKey::Right);
    for (int i = 0; i < 9; ++i) w->editKey(EditorKey::Down);
    w->text();
    prompts.values = {"XYZ"};
    click(*w, 14 * 37 + 1, 15 * 37 + 1);  // map cell (30, 23)
    std::string dat = w->map().toDat();
    EXPECT_EQ(dat.size(), 768u);
    // The text starts at byte 23 * 32 + 30 = 766, which leaves room for two characters; Z would be
    // byte 768, past the end.
    EXPECT_EQ(dat.substr(766), "XY");
}

TEST_F(MapWindowTest, CancelledTextDialogStampsNothingAndEndsTextMode) {
    auto w = open();
    w->text();
    // Nothing is queued, so the dialog that this click opens is cancelled.
    click(*w, 1, 38);
    EXPECT_EQ(w->map().toDat(), std::string(768, '\0'));
    EXPECT_FALSE(w->editor().textMode());
    // The second click must stamp again; if text mode had survived the cancel, it would ask once
    // more.
    click(*w, 1, 38);
    EXPECT_EQ(w->map().cell(0, 0), 1);
}

TEST_F(MapWindowTest, DatFilesOfShorterExactAndLongerLength) {
    struct Row {
        const char* name;
        uint64_t size;
        // Whether the user is told that the file's length does not match the map.
        bool told;
    };
    // The last one is sparse: a terabyte that no memory could take whole.
    const Row rows[] = {
        {"shorter", 100, true}, {"exact", 768, false}, {"longer", 1000, true}, {"huge", uint64_t(1) << 40, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto w = open();
        // Only up to 1000 bytes are written for real; resize_file then stretches the huge file
        // without storing its contents.
        dir.write("m.dat", std::string(std::min<uint64_t>(r.size, 1000), '\x07'));
        std::filesystem::resize_file(dir.path("m.dat"), r.size);
        prompts.shown.clear();
        prompts.values = {dir.path("m.dat").string()};
        w->openMap();
        EXPECT_EQ(w->map().width(), 32);
        EXPECT_EQ(w->map().height(), 24);
        // Cell (3, 3) is byte 3 * 32 + 3 = 99, the last one of the 100-byte file. Cell (4, 3) is
        // the first one beyond it and must stay 0.
        EXPECT_EQ(w->map().cell(3, 3), r.size > 99 ? 7 : 0);
        EXPECT_EQ(w->map().cell(4, 3), r.size > 100 ? 7 : 0);
        EXPECT_EQ(w->windowTitle().toStdString(), "tessary - " + dir.path("m.dat").string());
        EXPECT_FALSE(w->mouseReady());
        // The open dialog is logged first, so a message about the length is the second entry.
        bool told = prompts.shown.size() == 2 && prompts.shown[1].kind == "message";
        EXPECT_EQ(told, r.told);
        if (told) {
            EXPECT_NE(prompts.shown[1].text.find(" holds " + std::to_string(r.size) + " bytes"), std::string::npos);
        }
        w->timerFired();
        EXPECT_TRUE(w->mouseReady());
        prompts.answers.clear();
    }
}

TEST_F(MapWindowTest, SavingOverALongerFileAsksBeforeCuttingIt) {
    auto w = open();
    dir.write("long.dat", std::string(1000, '\x09'));
    prompts.values = {dir.path("long.dat").string()};
    w->openMap();
    w->timerFired();
    // The first cell becomes 1, which tells the saved map from the old file full of 9.
    click(*w, 1, 38);
    prompts.answers = {platform::Answer::Cancel};
    EXPECT_FALSE(w->saveMap());
    // Cancel must leave the longer file whole and the map still marked as changed.
    EXPECT_EQ(dir.read("long.dat"), std::string(1000, '\x09'));
    EXPECT_EQ(w->modifyMark(), "@");
    prompts.answers = {platform::Answer::Ok};
    EXPECT_TRUE(w->saveMap());
    std::string saved = dir.read("long.dat");
    // After OK the file is cut to the map's 32 * 24 = 768 bytes.
    EXPECT_EQ(saved.size(), 768u);
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(w->modifyMark(), "");
}

TEST_F(MapWindowTest, SaveAsksForANameAddsDatAndWritesTheWholeMap) {
    auto w = open();
    // This click stamps cell (1, 0), which is byte 1 of the saved file.
    click(*w, 38, 38);
    prompts.values = {dir.path("new").string()};
    EXPECT_TRUE(w->saveMap());
    // Saving pauses the mouse just as opening does.
    EXPECT_FALSE(w->mouseReady());
    std::string saved = dir.read("new.dat");
    ASSERT_EQ(saved.size(), 768u);
    EXPECT_EQ(saved[1], 1);
    EXPECT_EQ(w->windowTitle().toStdString(), "tessary - " + dir.path("new.dat").string());
    EXPECT_EQ(w->currentFile(), dir.path("new.dat").string());
    // Cancelled dialog: nothing saved, the answer is false.
    auto w2 = open();
    click(*w2, 1, 38);
    // No name is queued for this window, so its save dialog is cancelled.
    EXPECT_FALSE(w2->saveMap());
    EXPECT_EQ(w2->modifyMark(), "@");
}

TEST_F(MapWindowTest, SavingAMapKeepsItsHardLinks) {
    auto w = open();
    dir.write("a.dat", std::string(32 * 24, '\0'));
    std::filesystem::create_hard_link(dir.path("a.dat"), dir.path("b.dat"));
    prompts.values = {dir.path("a.dat").string()};
    w->openMap();
    w->timerFired();
    click(*w, 1, 38);  // code 1 at (0, 0)
    ASSERT_TRUE(w->saveMap());
    // The second name must show the new byte: the save has to write into the existing file.
    // Writing a new file and renaming it over a.dat would leave b.dat with the old contents and
    // one link on each.
    EXPECT_EQ(dir.read("b.dat")[0], '\x01');
    EXPECT_EQ(std::filesystem::hard_link_count(dir.path("a.dat")), 2u);
}

TEST_F(MapWindowTest, AFailedSaveIsNotReportedAsSaved) {
    auto w = open();
    click(*w, 1, 38);
    prompts.values = {dir.path("no/such/folder/m.dat").string()};
    EXPECT_FALSE(w->saveMap());
    EXPECT_EQ(prompts.shown.back().caption, "save");
    // The mark has to stay, or closing the window would drop the changes without asking.
    EXPECT_EQ(w->modifyMark(), "@");
    // The name that could not be written is not kept: the next Save asks again.
    EXPECT_EQ(w->currentFile(), "");
    prompts.values = {dir.path("m.dat").string()};
    EXPECT_TRUE(w->saveMap());
    EXPECT_EQ(dir.read("m.dat").size(), 768u);
}

TEST_F(MapWindowTest, AFailedSaveAsKeepsTheFileTheCaptionNames) {
    struct Row {
        const char* name;
        std::string target;
    };
    const Row rows[] = {{"the folder does not exist", "no/such/folder/b.dat"},
                        {"cutting a longer file short is refused", "long.dat"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dir.write("long.dat", std::string(1000, '\x09'));
        auto w = open();
        click(*w, 1, 38);
        prompts.values = {dir.path("a.dat").string()};
        ASSERT_TRUE(w->saveMap());
        w->timerFired();
        // A second change at cell (1, 0), made after the good save, so there is something unsaved
        // when Save As fails.
        click(*w, 38, 38);
        prompts.values = {dir.path(r.target).string()};
        // Used when the target is the longer file; in the other row the missing folder makes the
        // write fail.
        prompts.answers = {platform::Answer::Cancel};
        w->saveMapAs();
        EXPECT_EQ(w->modifyMark(), "@");
        EXPECT_EQ(dir.read("long.dat"), std::string(1000, '\x09'));
        EXPECT_EQ(w->currentFile(), dir.path("a.dat").string());
        EXPECT_EQ(w->windowTitle().toStdString(), "tessary - " + dir.path("a.dat").string());
        // Save writes the file the caption names, without asking.
        prompts.shown.clear();
        EXPECT_TRUE(w->saveMap());
        EXPECT_TRUE(prompts.shown.empty());
        // The second change must have reached the old file, which shows that the failed attempt
        // did not redirect the save.
        EXPECT_EQ(dir.read("a.dat")[1], 1);
    }
}

TEST_F(MapWindowTest, ClosingWithChangesAsks) {
    struct Row {
        const char* name;
        platform::Answer answer;
        bool closes;
    };
    // The order matters: the rows share one folder, and the row that closes leaves edit.ini
    // behind, which would break the check that Cancel writes none.
    const Row rows[] = {{"Cancel keeps the window", platform::Answer::Cancel, false},
                        {"No closes without saving", platform::Answer::No, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto w = open();
        w->show();
        // A left drag: the mouse-down in the strip changes nothing, the move does.
        QTest::mousePress(w->canvas(), Qt::LeftButton, {}, QPoint(40, 5));
        // The move is passed to the window directly, with the left button given as held. (40, 40)
        // is view cell (1, 0), which gets code 1 from the strip.
        w->mouseMove(40, 40, true, false);
        QTest::mouseRelease(w->canvas(), Qt::LeftButton, {}, QPoint(40, 40));
        EXPECT_EQ(w->modifyMark(), "@");
        prompts.answers = {r.answer};
        prompts.shown.clear();
        EXPECT_EQ(w->close(), r.closes);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Save modify?");
        EXPECT_EQ(prompts.shown[0].caption, "Confirm");
        // The settings are written only once the window really closes.
        EXPECT_EQ(std::filesystem::exists(dir.path("edit.ini")), r.closes);
    }
}

TEST_F(MapWindowTest, ClearAndFillAskAndMarkModified) {
    auto w = open();
    prompts.answers = {platform::Answer::Cancel};
    w->fillMap();
    EXPECT_EQ(w->map().cell(0, 0), 0);
    prompts.answers = {platform::Answer::Ok};
    w->fillMap();
    EXPECT_EQ(prompts.shown.back().text, "Fill?");
    EXPECT_EQ(w->map().toDat(), std::string(768, '\x01'));
    EXPECT_EQ(w->modifyMark(), "@");
    prompts.values = {dir.path("f.dat").string()};
    // Saving takes the mark away, so the one checked after clearMap comes from the clearing.
    ASSERT_TRUE(w->saveMap());
    prompts.answers = {platform::Answer::Ok};
    w->clearMap();
    EXPECT_EQ(prompts.shown.back().text, "Clear?");
    EXPECT_EQ(w->map().toDat(), std::string(768, '\0'));
    EXPECT_EQ(w->modifyMark(), "@");
}

TEST_F(MapWindowTest, KeysScrollAndChooseTheCode) {
    auto w = open();
    QTest::keyClick(w->canvas(), Qt::Key_Right);
    QTest::keyClick(w->canvas(), Qt::Key_Down);
    QTest::keyClick(w->canvas(), Qt::Key_M);
    QTest::keyClick(w->canvas(), Qt::Key_Delete);
    EXPECT_EQ(w->editor().viewX(), 1);
    EXPECT_EQ(w->editor().viewY(), 1);
    // M moves from column 1 to 2 and Delete from row 0 to 1, so the code is 1 * 16 + 2 = 18.
    EXPECT_EQ(w->statusText(), "0:0(1:1) c:18");
    for (int i = 0; i < 20; ++i) QTest::keyClick(w->canvas(), Qt::Key_Down);
    // Twenty presses run into the limit of 24 - 15 = 9.
    EXPECT_EQ(w->editor().viewY(), 9);
    QTest::keyClick(w->canvas(), Qt::Key_N);
    QTest::keyClick(w->canvas(), Qt::Key_Insert);
    EXPECT_EQ(w->editor().currentCode(), 1);
    // Shown first, because isVisible would be false for a window that was never shown and the last
    // check would prove nothing.
    w->show();
    QTest::keyClick(w->canvas(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MapWindowTest, AMapFileThatCannotBeReadChangesNothing) {
    auto w = open();
    click(*w, 1, 38);
    // The click left unsaved changes, so opening first asks about them; No goes on without saving.
    prompts.answers = {platform::Answer::No};
    prompts.values = {dir.path("missing.dat").string()};
    w->openMap();
    EXPECT_EQ(prompts.shown.back().caption, "open");
    EXPECT_EQ(w->map().cell(0, 0), 1);
    EXPECT_EQ(w->windowTitle(), "tessary");
    // The pause belongs to a successful open; after a failed one the mouse works at once.
    EXPECT_TRUE(w->mouseReady());
}

TEST_F(MapWindowTest, MouseIsIgnoredForASecondAfterOpen) {
    auto w = open();
    dir.write("a.dat", std::string(768, '\0'));
    prompts.values = {dir.path("a.dat").string()};
    w->openMap();
    click(*w, 1, 38);
    // The click must not get through: a click meant for the file dialog could otherwise stamp the
    // map that just opened.
    EXPECT_EQ(w->map().cell(0, 0), 0);
    w->timerFired();
    click(*w, 1, 38);
    EXPECT_EQ(w->map().cell(0, 0), 1);
}

TEST_F(MapWindowTest, OptionsStoreTheTypedTextsForTheNextStart) {
    auto w = open();
    // Moves the choice to code 17, so that the reset to code 0 by the accepted dialog can be seen
    // below.
    w->editKey(EditorKey::Delete);
    w->execDialog = [](QDialog& d) {
        auto& o = dynamic_cast<OptionDialog&>(d);
        EXPECT_EQ(o.windowTitle(), "Option");
        EXPECT_EQ(o.edit(0)->text(), "32");
        EXPECT_EQ(o.edit(3)->text(), "15");
        o.edit(0)->setText("40");
        // The texts are stored as typed, even when they are not numbers; they are judged when the
        // next window reads them.
        o.edit(2)->setText("abc");
        return int(QDialog::Accepted);
    };
    w->options();
    EXPECT_EQ(w->settings().value("Width"), "40");
    EXPECT_EQ(w->settings().value("VW"), "abc");
    EXPECT_EQ(prompts.shown.back().text, "Please restart.");
    EXPECT_EQ(prompts.shown.back().caption, "Option");
    EXPECT_EQ(w->editor().currentCode(), 0);
    // The new sizes wait for the next start, so the open map keeps its 32 columns.
    EXPECT_EQ(w->map().width(), 32);
    // Closing writes the settings that the next window reads.
    w->close();
    auto again = open();
    EXPECT_EQ(again->map().width(), 40);
    EXPECT_EQ(again->editor().viewWidth(), 16);  // "abc" stopped the reading there
}

TEST_F(MapWindowTest, ExportsShowInTheOutputWindowAndCopyTakesTheEditedText) {
    auto w = open();
    click(*w, 1, 38);
    w->exportBasic();
    OutputWindow* out = w->outputWindow();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->windowTitle(), "Output");
    std::string text = out->memo()->toPlainText().toStdString();
    // The first cell holds 1 and the second 0, so the line begins with 01 and the first digit of
    // 00.
    EXPECT_EQ(text.substr(0, 8), "data 010");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
    w->exportCcz80();
    // The pointer taken earlier shows the new text: the second export reuses the open window.
    EXPECT_EQ(out->memo()->toPlainText().left(8), "#01,#00,");
    out->memo()->setPlainText("edited");
    out->copy();
    // Copy must take what stands in the text field now, including the user's edits, and then hide
    // the window.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "edited");
    EXPECT_FALSE(out->isVisible());
}

TEST_F(MapWindowTest, DroppedPictureChangesOnlyTheBackground) {
    auto w = open();
    click(*w, 1, 38);
    QImage png(100, 50, QImage::Format_RGB32);
    png.fill(qRgb(0, 0, 200));
    ASSERT_TRUE(png.save(QString::fromStdString(dir.path("bg.png").string())));
    // Of several dropped files, the first is used.
    w->dropFiles({dir.path("bg.png").string(), "/ignored.bmp"});
    // The picture is read in the background, so the checks have to wait until that reading is
    // done.
    ASSERT_TRUE(w->backgroundRead().waitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(w->background().size(), QSize(100, 50));
    EXPECT_EQ(w->map().width(), 32);
    EXPECT_EQ(w->map().height(), 24);
    EXPECT_EQ(w->editor().viewWidth(), 16);
    EXPECT_EQ(w->canvas()->size(), QSize(592, 592));
    const QImage& pic = w->canvas()->picture();
    EXPECT_EQ(pic.pixel(60, 40), qRgb(0, 0, 200));   // cell 1: background only
    EXPECT_EQ(pic.pixel(60, 37 + 60), qRgb(0, 0, 0));  // below the picture: black
    EXPECT_EQ(pic.pixel(1, 38), qRgb(0, 0, 200));      // the glyph's black margin shows it

    struct Row {
        const char* name;
        const char* file;
        uint64_t size;
    };
    // The last one is sparse: a terabyte that no memory could take whole.
    const Row rows[] = {{"a small file", "junk.png", 13}, {"a huge file", "film.mp4", uint64_t(1) << 40}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dir.write(r.file, "not a picture");
        std::filesystem::resize_file(dir.path(r.file), r.size);
        prompts.shown.clear();
        w->dropFiles({dir.path(r.file).string()});
        ASSERT_TRUE(w->backgroundRead().waitIdle(std::chrono::seconds(10)));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_NE(prompts.shown[0].text.find(std::string(r.file) + ": not a picture"), std::string::npos);
        // A file that cannot be used leaves the earlier background in place.
        EXPECT_EQ(w->background().size(), QSize(100, 50));
    }
}

TEST_F(MapWindowTest, FileManagerDropsArriveAsQtDrops) {
    auto w = open();
    pixel::WriteBmp(dir.path("bg.bmp"), pixel::Image(40, 40));
    // The events only point to this data, so it must outlive both of them and is deleted by the
    // test at the end.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path("bg.bmp").string()))});
    // Qt routes a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    ASSERT_TRUE(w->backgroundRead().waitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(w->background().size(), QSize(40, 40));
    delete mime;
}

TEST_F(MapWindowTest, SuiteProgramsDropThroughTheWindowRegistry) {
    auto w = open();
    ASSERT_NE(w->windowLink(), nullptr);
    pixel::WriteBmp(dir.path("bg.bmp"), pixel::Image(74, 37));
    // Builds a drop message holding one path, as another program of the suite would send it.
    platform::HGLOBAL block = platform::AddDropFileMem(platform::NewDropFileMem(), dir.path("bg.bmp").string());
    ASSERT_TRUE(platform::WindowRegistry().PostDropFiles(w->windowLink()->info(), block));
    // The message comes through the window's socket and the event loop.
    for (int i = 0; i < 500 && w->background().size() != QSize(74, 37); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(w->background().size(), QSize(74, 37));
}

TEST_F(MapWindowTest, SheetBuilderOkAdoptsTheSavedSheet) {
    auto w = open();
    click(*w, 1, 38);  // code 1 at (0, 0)
    std::string saved = dir.path("mine.bmp").string();
    w->execDialog = [&](QDialog& d) {
        auto& b = dynamic_cast<SheetBuilderDialog&>(d);
        EXPECT_EQ(b.windowTitle(), "chr edit");
        // Paint cell 1 of the sheet white through a one-file series, then save.
        pixel::Image white(8, 8);
        white.fill(pixel::White);
        pixel::WriteBmp(dir.path("g1.bmp"), white);
        // The values are taken in order: the first answers the series dialog, the second gives the
        // name to save under.
        prompts.values = {dir.path("g1.bmp").string(), saved};
        b.loadSeries();
        EXPECT_EQ(b.countText(), "(1)");
        // x = 38 falls in column 38 / 37 = 1 and y = 1 in row 0, so the glyph lands in the cell of
        // code 1.
        b.placeAt(38, 1);
        b.saveSheet();
        // The dialog is never run modally here, so accept is called to set the result that is
        // passed back.
        b.accept();
        return b.result();
    };
    w->chrEdit();
    EXPECT_EQ(w->settings().value("Bitmap"), saved);
    // The middle of view cell (0, 0), 37 + 18 = 55 pixels down. It holds code 1, so white there
    // means that the map was redrawn with the new sheet.
    EXPECT_EQ(w->canvas()->picture().pixel(18, 55), qRgb(255, 255, 255));
    EXPECT_EQ(pixel::ReadBmp(saved).pixel(40, 3), pixel::White);
}

TEST_F(MapWindowTest, SheetBuilderOkWithoutASheetKeepsTheCurrentOne) {
    auto w = open();
    // Accepts at once without saving a sheet, so there is no file to adopt.
    w->execDialog = [](QDialog&) { return int(QDialog::Accepted); };
    EXPECT_THROW(w->chrEdit(), std::runtime_error);
    EXPECT_EQ(w->settings().value("Bitmap"), "");
    // The red frame around strip cell 1 is still drawn, so the failed change did not spoil the
    // picture.
    EXPECT_EQ(w->canvas()->picture().pixel(40, 0), qRgb(255, 0, 0));
}

TEST_F(MapWindowTest, SeriesStartInThePixelEditorsFolderUnlessTheSecondBuildsExists) {
    const auto suite = dir.path("").parent_path().parent_path();
    // The folders are made one after the other and the first one stays, so in the second round
    // both exist and pixmoorx has to win.
    for (const char* folder : {"pixmoor", "pixmoorx"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directories(suite / folder / "bmp");
        auto w = open();
        w->execDialog = [&](QDialog& d) {
            // Nothing is queued, so the file dialog is cancelled, but it is still logged with the
            // folder it would have started in.
            dynamic_cast<SheetBuilderDialog&>(d).loadSeries();  // the dialog is cancelled
            return int(QDialog::Rejected);
        };
        w->chrEdit();
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().kind, "open");
        EXPECT_EQ(prompts.shown.back().text, (suite / folder / "bmp").string());
    }
}

}  // namespace
}  // namespace tessary
