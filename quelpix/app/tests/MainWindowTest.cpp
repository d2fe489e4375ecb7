/*
 * Runs the real main window against a temporary program folder, with scripted prompts and fake
 * dialogs in place of anything that would wait for a user. The fixture makes the folder and its
 * palette picture, a test may add settings or files, and make() then builds the window on them.
 * Mouse events, buttons and menu actions drive it; the checks read the editor, the widgets'
 * places, grabbed pixels and the files written. Answers must be set before the action that asks
 * for them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "AtomicFile.h"
#include "Bmp.h"
#include "CommandOutput.h"
#include "ColorSwatch.h"
#include "EditView.h"
#include "MainWindow.h"
#include "PaletteView.h"
#include "PreviewView.h"

namespace fs = std::filesystem;
using pixel::Color;
using pixel::Image;
using platform::Answer;
using quelpix::MainWindow;

namespace {

constexpr Color Red{255, 0, 0};

// Answers from its public fields, which a test sets before the action that opens the dialog; an
// optional left unset is returned as no answer.
class FakeDialogs : public quelpix::Dialogs {
public:
    std::optional<quelpix::NewSizeInput> askNewSize(QWidget*, int, int) override { return newSize; }
    // OK pressed with each of `options` in turn while apply refuses them.
    void askOptions(QWidget*, const quelpix::OptionInput& current,
                    const std::function<bool(const quelpix::OptionInput&)>& apply) override {
        // Recorded so that a test can check what the window offered and how many tries it took.
        shownOptions = current;
        optionsTried = 0;
        for (const auto& typed : options) {
            ++optionsTried;
            // Ends like a dialog that closes on an accepted input; if the list runs out, it ends
            // like one given up after the last refusal.
            if (apply(typed)) return;
        }
    }
    std::optional<Color> askColor(QWidget*, Color) override { return color; }

    std::optional<quelpix::NewSizeInput> newSize;
    std::vector<quelpix::OptionInput> options;
    int optionsTried = 0;
    std::optional<quelpix::OptionInput> shownOptions;
    std::optional<Color> color;
};

// Gives each test a folder of its own, so a settings file or picture saved by one cannot reach the
// next. The windows are locals of the tests and are destroyed before the prompts and dialogs they
// were given.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelpixwin.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so it needs the writable data() of a
        // string.
        root = mkdtemp(tmpl.data());
        appDir = (root / "pixmoor").string() + "/";
        fs::create_directories(appDir);
        // Start-up fails without this picture. It is 384 x 128, the size the layout checks count
        // on, and red but for (1, 1), whose colour shows that a pick read the right pixel.
        Image pal(384, 128);
        pal.fill(Red);
        pal.setPixel(1, 1, Color{1, 2, 3});
        pixel::WriteBmp(appDir + "col256_1.bmp", pal);
    }
    void TearDown() override { fs::remove_all(root); }

    // A screen larger than any window of these tests, unless a test gives its own.
    std::unique_ptr<MainWindow> make(QSize screen = QSize(1920, 1200)) {
        return std::make_unique<MainWindow>(appDir, prompts, dialogs, screen);
    }
    // Where a widget lies in the window's client area.
    static QRect InClient(const MainWindow& w, QWidget* widget) {
        return QRect(widget->mapTo(w.centralWidget(), QPoint(0, 0)), widget->size());
    }
    // Centre of an edit-view cell at the default dot size of 37.
    static QPoint Cell(int c, int r) { return QPoint(c * 37 + 18, r * 37 + 18); }

    fs::path root;
    std::string appDir;
    platform::ScriptedPrompts prompts;
    FakeDialogs dialogs;
};

}  // namespace

// The numbers follow from 16 x 16 cells of 37 pixels and 48 x 40 buttons: the edit view is 592
// square and fills rows 40 to 631, and the palette starts at 633 after a gap of one. The swatch
// stands one pixel right of the 384-wide palette, and the framed preview starts at 633 + 37 = 670,
// where the swatch ends.
TEST_F(MainWindowTest, DefaultLayoutWithoutASettingsFile) {
    auto w = make();
    w->show();  // the scroll area places its viewport when shown
    EXPECT_EQ(w->windowTitle(), "pixmoor");
    EXPECT_EQ(InClient(*w, w->editView()), QRect(0, 40, 592, 592));
    EXPECT_EQ(w->centralWidget()->size(), QSize(592, 633 + 128));  // the palette's last row included
    EXPECT_EQ(InClient(*w, w->palette()), QRect(0, 633, 384, 128));
    EXPECT_EQ(InClient(*w, w->swatch()), QRect(385, 633, 37, 37));
    // The 64 x 64 image at (385, 671), inside a one-pixel frame.
    EXPECT_EQ(InClient(*w, w->preview()), QRect(384, 670, 66, 66));
    EXPECT_EQ(InClient(*w, w->button("btnNextChr")), QRect(9 * 48 + 24, 0, 48, 40));
    EXPECT_EQ(InClient(*w, w->tickV()).topLeft(), QPoint(385, 671 - 4));
    EXPECT_EQ(w->editor().image(), Image(32, 32));
    // The default is in the settings held in memory, but building the window writes no file.
    EXPECT_EQ(w->settings().text(), "Save256=0\r\n");
    EXPECT_FALSE(fs::exists(appDir + "pixmoor.ini"));
}

// An image smaller than the 16-cell edit window gets a negative offset, 8 - 16 = -8, and a tick
// for it would lie left of or above the preview. tickV follows the horizontal offset and tickH the
// vertical one, so the 40 x 8 picture shows just the first.
TEST_F(MainWindowTest, TicksOfANegativeOffsetAreNotDrawnOutsideThePreview) {
    auto w = make();
    w->show();
    w->editor().loadPicture(Image(8, 8), "/x/small.bmp");
    EXPECT_EQ(w->editor().scrollX(), -8);
    EXPECT_FALSE(w->tickH()->isVisible());
    EXPECT_FALSE(w->tickV()->isVisible());
    w->editor().loadPicture(Image(40, 8), "/x/wide.bmp");
    EXPECT_TRUE(w->tickV()->isVisible());
    EXPECT_FALSE(w->tickH()->isVisible());
    // The expected place below puts the offset at 4 after this one scroll, which is 2 * 4 = 8
    // preview pixels to the right.
    w->editor().scrollRight();
    const QRect preview = InClient(*w, w->preview());
    EXPECT_EQ(InClient(*w, w->tickV()).topLeft(), QPoint(preview.left() + 1 + 2 * 4, preview.top() + 1 - 4));
    w->editor().loadPicture(Image(40, 20), "/x/big.bmp");
    EXPECT_TRUE(w->tickH()->isVisible());
    EXPECT_EQ(InClient(*w, w->tickH()).topLeft(), QPoint(preview.left() + 1 - 4, preview.top() + 1));
}

TEST_F(MainWindowTest, SettingsShapeTheWindowAndBadValuesAreSafe) {
    platform::SettingsList ini;
    ini.setText("Width=8\r\nHeight=8\r\nWidth2=4\r\nHeight2=2\r\nDotSize=0\r\nButtonW=10\r\nButtonH=20\r\n");
    ini.save(appDir + "pixmoor.ini");
    auto w = make();
    w->show();
    // The button height of 20 puts the view at y 20, and 4 x 2 cells at one pixel a cell make it 4
    // x 2 pixels.
    EXPECT_EQ(InClient(*w, w->editView()), QRect(0, 20, 4, 2));  // dot size clamped to 1
    // Wider than the buttons need: the palette and the framed preview right of it.
    EXPECT_EQ(w->centralWidget()->width(), 384 + 1 + 2 * 8 + 1);
    // At dot size 1 a widget pixel is an image pixel; white is the pen's colour at start.
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, QPoint(3, 1));
    EXPECT_EQ(w->editor().image().pixel(3, 1), pixel::White);
}

// The error leaves the constructor, so the caller gets no window at all.
TEST_F(MainWindowTest, MissingPalettePictureStopsStartUp) {
    fs::remove(appDir + "col256_1.bmp");
    EXPECT_THROW(make(), pixel::BmpError);
}

TEST_F(MainWindowTest, DrawingMarksTheImageAndCloseAsks) {
    auto w = make();
    w->show();
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, Cell(2, 3));
    EXPECT_EQ(w->editor().image().pixel(2, 3), pixel::White);
    EXPECT_EQ(w->modifiedMark()->text(), "*");
    // Cancel stops the close; the image is still unsaved, so the second close asks again and No
    // lets it go.
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prompts.shown.back().text, "Save current image?");
    prompts.answers = {Answer::No};
    EXPECT_TRUE(w->close());
}

TEST_F(MainWindowTest, RightDragErases) {
    auto w = make();
    w->editor().setCurColor(pixel::White);
    w->action({"&Edit", "Clear"})->trigger();
    QTest::mousePress(w->editView(), Qt::LeftButton, {}, Cell(0, 0));
    QTest::mouseRelease(w->editView(), Qt::LeftButton, {}, Cell(0, 0));
    QTest::mousePress(w->editView(), Qt::RightButton, {}, Cell(0, 0));
    // This move says that the left button is held, though the right one was pressed last. Cell (1,
    // 0) must still come out black, not in the white pen colour.
    QMouseEvent move(QEvent::MouseMove, QPointF(Cell(1, 0)), w->editView()->mapToGlobal(QPointF(Cell(1, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->editView(), &move);
    EXPECT_EQ(w->editor().image().pixel(0, 0), pixel::Black);
    EXPECT_EQ(w->editor().image().pixel(1, 0), pixel::Black);
}

TEST_F(MainWindowTest, AStrokeAcrossFifteenCellsInOneMovePaintsFifteenCells) {
    auto w = make();
    w->show();
    QTest::mousePress(w->editView(), Qt::LeftButton, {}, Cell(0, 3));
    // One event jumps 14 cells, as a fast hand does, so the cells between the two points have to
    // be filled in by the editor.
    QMouseEvent move(QEvent::MouseMove, QPointF(Cell(14, 3)), w->editView()->mapToGlobal(QPointF(Cell(14, 3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->editView(), &move);
    QTest::mouseRelease(w->editView(), Qt::LeftButton, {}, Cell(14, 3));
    int painted = 0;
    // Counting the whole row also catches paint past the end of the stroke.
    for (int x = 0; x < 32; ++x) painted += w->editor().image().pixel(x, 3) == pixel::White;
    EXPECT_EQ(painted, 15);
    // The preview shows them too, each pixel twice its size.
    QImage preview = w->preview()->grab().toImage();
    // Image pixel (14, 3) covers (29, 7) to (30, 8) inside the frame; this is its lower right
    // corner, and the next check looks at the first column of the unpainted pixel 15.
    EXPECT_EQ(preview.pixelColor(1 + 2 * 14 + 1, 1 + 2 * 3 + 1), QColor(255, 255, 255));
    EXPECT_EQ(preview.pixelColor(1 + 2 * 15, 1 + 2 * 3), QColor(0, 0, 0));
}

// The paint tool serves for one fill: after the click that fills, the pen is the checked tool
// again.
TEST_F(MainWindowTest, ToolButtonsShowATransientCaption) {
    auto w = make();
    w->button("btnPaint")->click();
    EXPECT_EQ(w->windowTitle(), "Paint");
    EXPECT_TRUE(w->timer().isActive());
    EXPECT_TRUE(w->action({"&Pen", "P&aint"})->isChecked());
    // Emits the timer's signal at once, so the test neither waits nor depends on the interval.
    // With no file open, the title ends in an empty name.
    QMetaObject::invokeMethod(&w->timer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(w->windowTitle(), "pixmoor - ");
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, Cell(0, 0));
    EXPECT_TRUE(w->action({"&Pen", "&Pen"})->isChecked());
    EXPECT_EQ(w->editor().image().pixel(31, 31), pixel::White);  // the fill reached the far corner
}

TEST_F(MainWindowTest, EditMenuCommands) {
    auto w = make();
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, Cell(15, 0));
    w->action({"&Edit", "Shift", "Down"})->trigger();
    EXPECT_EQ(w->editor().image().pixel(15, 1), pixel::White);
    // A quarter turn to the left takes (x, y) to (y, 31 - x) in a 32 x 32 image, so (15, 1) lands
    // on (1, 16).
    w->action({"&Edit", "Rotate"})->trigger();
    EXPECT_EQ(w->editor().image().pixel(1, 16), pixel::White);
    // Undo takes back the rotation alone; the shift before it stays.
    w->action({"&Edit", "&Undo"})->trigger();
    EXPECT_EQ(w->editor().image().pixel(15, 1), pixel::White);
}

TEST_F(MainWindowTest, OpenFillsTheSeriesMenuAndNextWalksIt) {
    fs::create_directories(root / "art");
    Image a(8, 8);
    a.setPixel(0, 0, Red);
    pixel::WriteBmp(root / "art/spr1.bmp", a);
    pixel::WriteBmp(root / "art/spr2.bmp", Image(8, 8));
    // The path that the scripted file dialog will return when the button is clicked.
    prompts.values = {(root / "art/spr1.bmp").string()};
    auto w = make();
    w->button("btnOpen")->click();
    EXPECT_EQ(w->windowTitle(), "pixmoor - spr1.bmp (24-bit)");
    ASSERT_EQ(w->seriesMenu()->actions().size(), 2);
    EXPECT_EQ(w->seriesMenu()->actions()[1]->text(), "spr2.bmp");
    // An 8 x 8 image in a 16 x 16 edit window shows at the bottom right, mouse locked.
    EXPECT_EQ(w->editor().scrollX(), -8);
    // Cell (8, 8) shows image pixel (0, 0), so a click there would paint if the mouse lock did not
    // hold it back.
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, Cell(8, 8));
    EXPECT_FALSE(w->editor().modified());
    w->button("btnNextChr")->click();
    EXPECT_EQ(w->editor().curFile(), (root / "art/spr2.bmp").string());
    // Back to spr1.bmp, recognised by its one red pixel.
    w->seriesMenu()->actions()[0]->trigger();
    EXPECT_EQ(w->editor().image().pixel(0, 0), Red);
}

// The file dialog returns a path that does not exist; the message names that path, and the
// unchanged title shows that no file became current.
TEST_F(MainWindowTest, FailedOpenIsReportedAndChangesNothing) {
    auto w = make();
    prompts.values = {(root / "missing.bmp").string()};
    w->button("btnOpen")->click();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, (root / "missing.bmp").string() + ": file not found");
    EXPECT_EQ(w->windowTitle(), "pixmoor");
}

TEST_F(MainWindowTest, ABigPictureIsReadOnAWorkerUnderAProgressDialogThatCanCancel) {
    // Every file counts as big here. The picture arrives, the read is cancelled (the
    // picture stays as it was), or the file fails (its message, nothing changed).
    Image picture(40, 20);
    picture.setPixel(0, 0, Red);
    pixel::WriteBmp(root / "big.bmp", picture);
    std::string truncated = *platform::ReadFileBytes(root / "big.bmp");
    // Half of 54 + 20 * 120 = 2454 bytes still holds the whole header, so the file is recognised
    // and fails later, at its pixel data.
    truncated.resize(truncated.size() / 2);
    platform::WriteFileAtomic(root / "cut.bmp", truncated);
    enum Outcome { Arrives, Cancelled, Fails };
    const struct Row {
        const char* name;
        const char* file;
        Outcome outcome;
    } rows[] = {{"arrives", "big.bmp", Arrives}, {"cancelled", "big.bmp", Cancelled}, {"fails", "cut.bmp", Fails}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prompts.values = {(root / r.file).string()};
        // A new window for each row, so the picture left by one outcome cannot pass for the result
        // of the next.
        auto w = make();
        w->reader().setAtOnceBytes(0);
        w->button("btnOpen")->click();
        prompts.shown.clear();  // the file dialog
        // The read runs; the window shows the old picture under the dialog.
        QDialog* dialog = w->reader().job().dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QString("Reading ") + r.file);
        EXPECT_EQ(w->windowTitle(), "pixmoor");
        if (r.outcome == Cancelled) dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        // First the worker has to finish, then the event loop has to run what is waiting for the
        // window; checks made earlier could still see the old state. The limit makes a stuck read
        // fail the test instead of hanging it.
        ASSERT_TRUE(w->reader().job().waitIdle(std::chrono::seconds(10)));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->reader().job().dialog(), nullptr);
        if (r.outcome == Arrives) {
            EXPECT_TRUE(prompts.shown.empty());
            EXPECT_EQ(w->editor().image(), picture);
            EXPECT_EQ(w->windowTitle(), "pixmoor - big.bmp (24-bit)");
            ASSERT_EQ(w->seriesMenu()->actions().size(), 1);  // rebuilt after the read
            EXPECT_TRUE(w->editor().mouseLocked());
            continue;
        }
        if (r.outcome == Fails) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, (root / "cut.bmp").string() + ": pixel data is truncated");
            EXPECT_EQ(prompts.shown[0].caption, "pixmoor");
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        // Cancelled and failed reads end alike: the blank 32 x 32 start image, the plain title and
        // an empty series menu.
        EXPECT_EQ(w->editor().image(), Image(32, 32));
        EXPECT_EQ(w->windowTitle(), "pixmoor");
        EXPECT_TRUE(w->seriesMenu()->actions().empty());
    }
}

TEST_F(MainWindowTest, PalettesAndColourPicks) {
    fs::create_directories(root / "palette");
    // 16 x 4 pixels, so its size tells it from the 384 x 128 palette and a click can fall below
    // it.
    Image sixteen(16, 4, 4, {Color{0, 0, 255}});
    pixel::WriteBmp(root / "palette/blue & co.bmp", sixteen);
    auto w = make();
    QTest::mouseClick(w->palette(), Qt::LeftButton, {}, QPoint(1, 1));  // (0, 0) would mean the centre
    EXPECT_EQ(w->editor().curColor(), (Color{1, 2, 3}));
    EXPECT_EQ(w->swatch()->color(), (Color{1, 2, 3}));
    // A single & in menu text marks the shortcut letter, so the & of the file name has to be
    // doubled to show.
    QAction* item = w->action({"C&olor", "16", "blue && co"});
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(w->palette()->size(), QSize(16, 4));
    // The press is sent to the widget itself even at a point outside it, which puts the bounds
    // check of PaletteView to work: y 5 is below the last row, 3.
    QTest::mouseClick(w->palette(), Qt::LeftButton, {}, QPoint(5, 5));  // outside the picture now
    EXPECT_EQ(w->editor().curColor(), (Color{1, 2, 3}));
    QTest::mouseClick(w->palette(), Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_EQ(w->editor().curColor(), (Color{0, 0, 255}));
    w->action({"C&olor", "256-2"})->trigger();  // missing: reported, palette kept
    EXPECT_EQ(w->palette()->size(), QSize(16, 4));
    EXPECT_NE(prompts.shown.back().text.find("col256_2.bmp: file not found"), std::string::npos);

    // The answer of the colour dialog that a click on the swatch opens.
    dialogs.color = Color{9, 8, 7};
    QTest::mouseClick(w->swatch(), Qt::LeftButton);
    EXPECT_EQ(w->editor().curColor(), (Color{9, 8, 7}));
}

TEST_F(MainWindowTest, NewSizeAndOptions) {
    auto w = make();
    dialogs.newSize = quelpix::NewSizeInput{"8", "16"};
    w->action({"&File", "New size"})->trigger();
    EXPECT_EQ(w->editor().image(), Image(8, 16));
    EXPECT_EQ(w->preview()->imageGeometry().size(), QSize(16, 32));

    // A wrong field is named and the dialog stays for the next try.
    dialogs.options = {quelpix::OptionInput{"8", "8", "x", "16", "37", "48", "40"}};
    // The list holds one input, which is refused, so the fake dialog ends without success and no
    // settings file may appear.
    w->action({"&Edit", "Option"})->trigger();
    ASSERT_TRUE(dialogs.shownOptions);
    EXPECT_EQ(dialogs.shownOptions->width, "8");  // the current image's size
    EXPECT_EQ(prompts.shown.back().text, "Edit window (width): \"x\" is not a whole number from 1 to 256.");
    EXPECT_EQ(prompts.shown.back().style.icon, platform::Icon::Stop);
    EXPECT_FALSE(fs::exists(appDir + "pixmoor.ini"));
    // Now the refused input is followed by a good one: two tries, then the message and the file.
    dialogs.options.push_back(quelpix::OptionInput{"8", "8", "16", "16", "37", "48", "40"});
    w->action({"&Edit", "Option"})->trigger();
    EXPECT_EQ(dialogs.optionsTried, 2);
    EXPECT_EQ(prompts.shown.back().text, "please reboot.");
    EXPECT_TRUE(fs::exists(appDir + "pixmoor.ini"));
}

// With no current file, Save picks the name itself and makes the bmp folder, which the fixture did
// not create.
TEST_F(MainWindowTest, SaveWritesANumberedFile) {
    auto w = make();
    w->button("btnSave")->click();
    EXPECT_TRUE(fs::exists(appDir + "bmp/1.bmp"));
    EXPECT_EQ(w->windowTitle(), "Saved as 1.bmp");
}

TEST_F(MainWindowTest, Save256AndPngWriteAnEightBitBmpAndItsPng) {
    platform::SettingsList ini;
    ini.setText("Save256=1\r\nPng=1\r\n");
    ini.save(appDir + "pixmoor.ini");
    auto w = make();
    w->editor().setCurColor(Red);
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, Cell(0, 0));
    w->button("btnSave")->click();
    EXPECT_TRUE(prompts.shown.empty());
    // The depth is read from the header of the file on disk, so this checks what was written and
    // not what the editor holds.
    auto info = pixel::ReadBmpHeader(*platform::ReadFileBytes(appDir + "bmp/1.bmp"));
    EXPECT_EQ(info.bitsPerPixel, 8);
    // pngcheck exits with 0 for a well-formed PNG; the path is quoted for the shell.
    EXPECT_EQ(std::system(("pngcheck -q '" + appDir + "bmp/1.png' >/dev/null").c_str()), 0);
    QImage png(QString::fromStdString(appDir + "bmp/1.png"));
    // The red pixel and its black neighbour must survive both steps, the reduction to 256 colours
    // and the copy to PNG.
    EXPECT_EQ(png.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(png.pixelColor(1, 0), QColor(0, 0, 0));
}

TEST_F(MainWindowTest, APixelDrawnOnATransparentPictureShowsInItsPngCopy) {
    // ImageMagick's 32-bit BMP of red: transparent on the left, half on the right.
    platform::SettingsList ini;
    ini.setText("Png=1\r\n");
    ini.save(appDir + "pixmoor.ini");
    const fs::path bmp = root / "ghost.bmp";
    // The -fx expression sets alpha to 0 in columns 0 and 1 and to one half in columns 2 and 3;
    // the channel option keeps it off the red.
    ASSERT_EQ(std::system(("convert -size 4x4 xc:red -alpha set -channel A -fx 'i<2 ? 0 : 0.5' +channel "
                           "-define bmp:subtype=ARGB8888 BMP:'" + bmp.string() + "'").c_str()),
              0);
    auto w = make();
    // Loaded without the file dialog; Save then writes back under this name, so the PNG lands
    // beside it as ghost.png.
    w->files().loadImageFile(bmp.string());
    w->editor().setCurColor(Color{0, 255, 0});
    // A 4 x 4 picture shows at the bottom right of the 16 x 16 cells.
    QTest::mouseClick(w->editView(), Qt::LeftButton, {}, Cell(12, 12));
    w->button("btnSave")->click();
    EXPECT_TRUE(prompts.shown.empty());
    // sed keeps the lines of row 0 and cuts them to x,y=r,g,b,a. The drawn pixel must be opaque
    // green, while its neighbours keep their red and their alpha, 0 included.
    const std::string pixels = CommandOutput("convert '" + (root / "ghost.png").string() + "' -depth 8 txt:- | "
                                             "sed -n 's/^\\([0-9]*,0\\): (\\(.*\\)) .*/\\1=\\2/p'");
    // The file holds 127 for the half.
    EXPECT_EQ(pixels, "0,0=0,255,0,255\n1,0=255,0,0,0\n2,0=255,0,0,127\n3,0=255,0,0,127\n");
}

namespace {

// Error output is joined in, so a missing or broken file shows its message in the failed
// comparison. %m is the format, %z the bit depth.
std::string Identify(const std::string& path) {
    return CommandOutput("identify -format '%m %z' '" + path + "' 2>&1");
}

}  // namespace

TEST_F(MainWindowTest, SaveAsWritesBmpUnderABmpNameAndThePngCopyUnderTheTypedOne) {
    struct Row {
        const char* typed;
        bool png;
        const char* bmp;      // the file written as BMP
        const char* pngCopy;  // the PNG copy, or nullptr
    } rows[] = {
        {"a.png", true, "a.bmp", "a.png"},
        {"b.png", false, "b.bmp", nullptr},
        {"c", true, "c.bmp", "c.png"},
        {"d", false, "d.bmp", nullptr},
        {"e.txt", false, "e.txt.bmp", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        platform::SettingsList ini;
        ini.setText(std::string("Png=") + (r.png ? "1" : "0") + "\r\n");
        ini.save(appDir + "pixmoor.ini");
        auto w = make();
        prompts.values = {appDir + r.typed};
        w->action({"&File", "&Save as..."})->trigger();
        EXPECT_EQ(w->editor().curFile(), appDir + r.bmp);
        EXPECT_EQ(Identify(appDir + r.bmp), "BMP3 8");  // the 40-byte info header
        if (r.pngCopy) {
            EXPECT_EQ(Identify(appDir + r.pngCopy), "PNG 8");
            EXPECT_EQ(std::system(("pngcheck -q '" + appDir + r.pngCopy + "' >/dev/null").c_str()), 0);
        } else {
            // Without a copy, no file may appear under the typed name itself, such as b.png.
            EXPECT_FALSE(fs::exists(appDir + r.typed) && std::string(r.typed) != r.bmp);
        }
        // What was saved opens again.
        prompts.values = {appDir + r.bmp};
        w->action({"&File", "&Open"})->trigger();
        EXPECT_EQ(w->editor().curFile(), appDir + r.bmp);
    }
}

// On the 1920 x 1200 screen everything fits: the framed preview takes 514 x 386 pixels from (384,
// 670), so the content is 898 x 1056.
TEST_F(MainWindowTest, NewSizeLaysOutAgainAndThePreviewShowsTheWholeImage) {
    auto w = make();
    w->show();
    dialogs.newSize = quelpix::NewSizeInput{"256", "192"};
    w->action({"&File", "New size"})->trigger();
    QImage shot = w->grab().toImage();
    const QRect image = w->preview()->imageGeometry();
    EXPECT_EQ(image.size(), QSize(512, 384));
    // The image's last pixel and the frame's corner below and right of it are on screen.
    const QPoint last = w->preview()->parentWidget()->mapTo(w.get(), image.bottomRight());
    ASSERT_TRUE(shot.rect().contains(last + QPoint(1, 1)));
    EXPECT_EQ(shot.pixelColor(last), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(last + QPoint(1, 1)), quelpix::ImageEdgeColor);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());  // it fits: a fixed window as before
}

// The same content, 1056 pixels high, no longer fits in 1024, so it scrolls and the window stops
// being of fixed size.
TEST_F(MainWindowTest, AWindowLargerThanTheScreenScrollsBelowTheButtons) {
    auto w = make(QSize(1280, 1024));
    w->show();
    ASSERT_EQ(w->minimumSize(), w->maximumSize());  // 32 x 32 fits
    dialogs.newSize = quelpix::NewSizeInput{"256", "192"};
    w->action({"&File", "New size"})->trigger();
    EXPECT_LE(w->height(), 1024);
    // Grown to show the whole width beside the vertical scroll bar.
    EXPECT_EQ(w->width(), 384 + 1 + 2 * 256 + 1 + w->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The scroll area settles its bars while events run, so the test waits up to five seconds for
    // the horizontal one to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->scrollArea()->horizontalScrollBar()->isVisible(); }, 5000));
    EXPECT_NE(w->minimumSize(), w->maximumSize());
    QScrollBar* down = w->scrollArea()->verticalScrollBar();
    EXPECT_GT(down->maximum(), 0);
    // The lower edge of the preview is the end of the content, so it is in sight at the bottom of
    // the scroll range.
    down->setValue(down->maximum());
    QImage shot = w->grab().toImage();
    // The preview widget is 2 * 256 + 2 by 2 * 192 + 2 = 514 x 386, so (513, 385) is its last
    // pixel, the corner of the frame.
    const QPoint corner = w->preview()->mapTo(w.get(), QPoint(513, 385));
    ASSERT_TRUE(shot.rect().contains(corner));
    EXPECT_EQ(shot.pixelColor(corner), quelpix::ImageEdgeColor);
    // The button row stays where it was.
    EXPECT_EQ(InClient(*w, w->button("btnNew")).topLeft(), QPoint(0, 0));
}

// Whole cells are counted, rounded down: 1272 / 128 = 9 and 920 / 128 = 7.
TEST_F(MainWindowTest, AnEditViewLargerThanTheScreenLosesCellsAtStart) {
    platform::SettingsList ini;
    ini.setText("Width=32\r\nHeight=32\r\nWidth2=256\r\nHeight2=256\r\nDotSize=128\r\n");
    ini.save(appDir + "pixmoor.ini");
    auto w = make(QSize(1280, 1024));
    EXPECT_EQ(w->editor().view().dotSize, 128);
    EXPECT_EQ(w->editor().view().width2, 9);   // (1280 - 8) / 128
    EXPECT_EQ(w->editor().view().height2, 7);  // (1024 - 64 - 40) / 128
    // The reduction holds for the running window alone; the file keeps the user's 256 x 256.
    EXPECT_EQ(*platform::ReadFileBytes(appDir + "pixmoor.ini"), ini.text());
}

TEST_F(MainWindowTest, APalettedImageShowsItsDepthAndTheColourThePenPaints) {
    Image four(2, 2, 4, {Color{0, 0, 0}, Red});
    pixel::WriteBmp(appDir + "chr01.bmp", four);
    auto w = make();
    prompts.values = {appDir + "chr01.bmp"};
    w->action({"&File", "&Open"})->trigger();
    // Stopped and then fired by hand, so the title is the lasting one whatever the clock did.
    w->timer().stop();
    w->editor().timerFired();
    EXPECT_EQ(w->windowTitle(), "pixmoor - chr01.bmp (4-bit)");
    // This colour is not in the palette. Red, off by 55, 40 and 40, is nearer than black, off by
    // 200, 40 and 40, so the swatch shows red, while curColor() keeps what was asked for.
    w->editor().setCurColor(Color{200, 40, 40});
    EXPECT_EQ(w->swatch()->color(), Red);
    EXPECT_EQ(w->editor().curColor(), (Color{200, 40, 40}));
    w->action({"&File", "&New"})->trigger();
}

TEST_F(MainWindowTest, ButtonsHaveTipsAndCommandsTheirStandardKeys) {
    auto w = make();
    for (const char* name : {"btnNew", "btnOpen", "btnSave", "btnPaint", "btnSpoit", "btnLeft", "btnUp", "btnDown",
                             "btnRight", "btnNextChr"})
        EXPECT_FALSE(w->button(name)->toolTip().isEmpty()) << name;
    // Compared with Qt's standard keys and not with fixed text, since these can differ between
    // platforms.
    EXPECT_EQ(w->action({"&Edit", "&Undo"})->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(w->action({"&File", "&Open"})->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(w->action({"&File", "&Save"})->shortcut(), QKeySequence(QKeySequence::Save));
}

// New size leaves the image at the top left of the view, so the edge lines of an 8 x 4 image fall
// at x 8 * 37 = 296 and y 4 * 37 = 148, the first pixels past it.
TEST_F(MainWindowTest, AFrameJustOutsideTheImageShowsItsEdgeInTheEditView) {
    auto w = make();
    dialogs.newSize = quelpix::NewSizeInput{"8", "4"};
    w->action({"&File", "New size"})->trigger();
    QImage view = w->editView()->grab().toImage();
    const int d = 37;
    EXPECT_EQ(view.pixelColor(8 * d - 1, 0), QColor(0, 0, 0));  // the image's last column
    EXPECT_EQ(view.pixelColor(8 * d, 0), quelpix::ImageEdgeColor);
    EXPECT_EQ(view.pixelColor(0, 4 * d), quelpix::ImageEdgeColor);
    // One pixel further both ways: the line is a single pixel wide.
    EXPECT_EQ(view.pixelColor(8 * d + 1, 4 * d + 1), QColor(0, 0, 0));  // black around
    // Scrolled so that the image lies inside the view on every side.
    pixel::WriteBmp(appDir + "small.bmp", Image(8, 4));
    prompts.values = {appDir + "small.bmp"};
    w->action({"&File", "&Open"})->trigger();  // offsets become -8 and -12
    view = w->editView()->grab().toImage();
    // The image now starts at cell (8, 12), pixel (296, 444), with its edge one pixel before that.
    // The 5 moves the probe along the edge, away from the corner.
    EXPECT_EQ(view.pixelColor(8 * d - 1, 12 * d + 5), quelpix::ImageEdgeColor);
    EXPECT_EQ(view.pixelColor(8 * d + 5, 12 * d - 1), quelpix::ImageEdgeColor);
    EXPECT_EQ(view.pixelColor(8 * d, 12 * d), QColor(0, 0, 0));
}
