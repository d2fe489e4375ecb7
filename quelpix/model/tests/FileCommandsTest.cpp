/*
 * Runs the file commands against real files in a temporary folder, with scripted prompts in place
 * of dialogs and a fake PNG writer. A test queues the answers and file names a command will ask
 * for, runs it, then checks the prompts shown, the editor's state and what is on disk. The
 * prompts, settings, writer and editor are shared between the fixture and the commands under test,
 * so a test can change a setting or make the writer fail between two saves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AtomicFile.h"
#include "Bmp.h"
#include "CommandOutput.h"
#include "FileCommands.h"

namespace fs = std::filesystem;
using pixel::Color;
using pixel::Image;
using platform::Answer;
using quelpix::FileCommands;
using quelpix::PixelEditor;

namespace {

constexpr Color Red{255, 0, 0};

// Makes no file: a test sees a PNG copy only as an entry in calls. The entry is added before the
// failure is thrown, so failed attempts count too.
class FakePng : public quelpix::PngWriter {
public:
    void writePng(const std::string& bmp, const std::string& png) override {
        calls.push_back(bmp + " -> " + png);
        if (fail) throw std::runtime_error("cannot write " + png);
    }
    std::vector<std::string> calls;
    bool fail = false;
};

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelpix.XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer.
        root = mkdtemp(tmpl.data());
        // The closing slash matters, since the tests append file names directly. The folder lies
        // one level below root, so that art and palette can stand beside it.
        appDir = (root / "pixmoor").string() + "/";
        fs::create_directories(appDir);
        quelpix::ViewSettings v;
        // The picture is 4 x 4 but the edit view shows only 2 x 2 cells of 10 screen pixels, so
        // clicks have to stay below 20 each way.
        v.width = v.height = 4;
        v.width2 = v.height2 = 2;
        v.dotSize = 10;
        editor = std::make_unique<PixelEditor>(v);
        files = std::make_unique<FileCommands>(*editor, prompts, settings, appDir, &png);
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes a real BMP whatever the name's ending, making missing folders on the way.
    void touch(const fs::path& p, const Image& img = Image(2, 2)) {
        fs::create_directories(p.parent_path());
        pixel::WriteBmp(p, img);
    }
    // With cells of 10 pixels and no scrolling, (5, 5) falls in cell (0, 0). The click also sets
    // the modified mark, on which the save prompts depend.
    void paintRed() { editor->setCurColor(Red), editor->mouseDown(5, 5, {true, false, false}); }

    fs::path root;
    std::string appDir;
    platform::ScriptedPrompts prompts;
    platform::SettingsList settings;
    FakePng png;
    // Declared before files, so it is destroyed after the commands that were built on it.
    std::unique_ptr<PixelEditor> editor;
    std::unique_ptr<FileCommands> files;
};

}  // namespace

TEST_F(FileCommandsTest, UnnamedSaveTakesTheNextFreeNumber) {
    // Numbers 1 and 2 are taken, so the save has to arrive at 3.
    touch(appDir + "bmp/1.bmp");
    touch(appDir + "bmp/2.bmp");
    paintRed();
    files->save();
    EXPECT_EQ(editor->curFile(), appDir + "bmp/3.bmp");
    EXPECT_EQ(editor->caption(), "Saved as 3.bmp");
    EXPECT_FALSE(editor->modified());
    EXPECT_EQ(pixel::ReadBmp(appDir + "bmp/3.bmp").pixel(0, 0), Red);
    // The text about the save is transient; the timer brings back the lasting caption with file
    // name and depth.
    editor->timerFired();
    EXPECT_EQ(editor->caption(), "pixmoor - 3.bmp (24-bit)");
}

TEST_F(FileCommandsTest, NumberedSaveMakesTheMissingFolder) {
    // SetUp makes no bmp folder, and the picture is unmodified: saving must create the one and not
    // be put off by the other.
    files->save();
    EXPECT_TRUE(fs::exists(appDir + "bmp/1.bmp"));
}

TEST_F(FileCommandsTest, YesInThePromptSavesWithoutADialog) {
    paintRed();
    prompts.answers = {Answer::Yes};
    files->newImage();
    // One prompt in all: the unnamed picture goes to a numbered file without a question about its
    // name.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Save current image?");
    EXPECT_EQ(prompts.shown[0].caption, "Prompt");
    EXPECT_TRUE(fs::exists(appDir + "bmp/1.bmp"));
    EXPECT_EQ(editor->curFile(), "");
    EXPECT_EQ(editor->caption(), "pixmoor");

    paintRed();
    // Cancel has to stop New before it touches the picture, so both the red pixel and the modified
    // mark survive.
    prompts.answers = {Answer::Cancel};
    files->newImage();
    EXPECT_EQ(editor->image().pixel(0, 0), Red);
    EXPECT_TRUE(editor->modified());
}

TEST_F(FileCommandsTest, FailedOpenChangesNothing) {
    paintRed();
    // The signature is right but the rest is no header, so the failure comes from decoding and not
    // from a missing file.
    std::ofstream(appDir + "broken.bmp") << "BMnonsense";
    // No gives up the unsaved picture, yet it may be dropped only once the new file has been read.
    // Clearing the editor first would lose the work when the read throws.
    prompts.answers = {Answer::No};
    prompts.values = {appDir + "broken.bmp"};
    EXPECT_THROW(files->open(), pixel::BmpError);
    EXPECT_EQ(editor->image().pixel(0, 0), Red);
    EXPECT_TRUE(editor->modified());
    EXPECT_EQ(editor->curFile(), "");
}

TEST_F(FileCommandsTest, OpenLoadsAndBuildsTheSeries) {
    // Both palette entries differ from black, so reading red at (0, 0) shows that the file's own
    // palette was used.
    touch(root / "art/chr01.bmp", Image(8, 8, 4, {Red, pixel::White}));
    touch(root / "art/chr01a.bmp");
    touch(root / "art/chr2.bmp");
    touch(root / "art/other.bmp");
    prompts.values = {(root / "art/chr01.bmp").string()};
    files->open();
    EXPECT_EQ(editor->image().bitsPerPixel(), 4);
    EXPECT_EQ(editor->image().pixel(0, 0), Red);
    EXPECT_EQ(editor->caption(), "pixmoor - chr01.bmp (4-bit)");
    EXPECT_TRUE(editor->mouseLocked());
    // Names that share the letters before the number belong together, with or without a letter
    // after it; other.bmp does not.
    EXPECT_EQ(files->series(), (std::vector<std::string>{"chr01.bmp", "chr01a.bmp", "chr2.bmp"}));
    files->nextInSeries();
    EXPECT_EQ(editor->curFile(), (root / "art/chr01a.bmp").string());
    // Two more steps go from chr01a to chr2 and then past the end.
    files->nextInSeries();
    files->nextInSeries();
    EXPECT_EQ(editor->curFile(), (root / "art/chr01.bmp").string());  // wrapped
}

TEST_F(FileCommandsTest, ASeriesItemSavesAModifiedImageFirst) {
    touch(root / "art/a1.bmp");
    touch(root / "art/a2.bmp");
    files->loadImageFile((root / "art/a1.bmp").string());
    // The series is built explicitly here, because the file was loaded directly and not through
    // open().
    files->rebuildSeries();
    paintRed();
    files->openSeriesItem("a2.bmp");
    // Moving within a series saves without asking. The red pixel must land in a1.bmp, the file
    // being left, before a2.bmp replaces the picture.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(pixel::ReadBmp(root / "art/a1.bmp").pixel(0, 0), Red);
    EXPECT_EQ(editor->curFile(), (root / "art/a2.bmp").string());
}

TEST_F(FileCommandsTest, SavePlusPlus) {
    files->savePlusPlus();
    ASSERT_EQ(prompts.shown.size(), 1u);
    // An unnamed picture has no file name from which to form the next one.
    EXPECT_EQ(prompts.shown[0].text, "Can't save++");

    touch(root / "art/chr01.bmp");
    // With chr01b.bmp present, the first step to chr01a is free and the second meets an existing
    // file.
    touch(root / "art/chr01b.bmp");
    files->loadImageFile((root / "art/chr01.bmp").string());
    files->savePlusPlus();
    EXPECT_EQ(editor->curFile(), (root / "art/chr01a.bmp").string());
    EXPECT_TRUE(fs::exists(root / "art/chr01a.bmp"));
    EXPECT_EQ(files->series().size(), 3u);

    prompts.shown.clear();
    prompts.answers = {Answer::No};
    files->savePlusPlus();  // chr01b.bmp exists: No keeps it
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, (root / "art/chr01b.bmp").string() + " exists");
    EXPECT_EQ(prompts.shown[0].caption, "overwrite?");
    // After No the editor stays on chr01a.bmp, so a later plain save does not hit the file that
    // was to be kept.
    EXPECT_EQ(editor->curFile(), (root / "art/chr01a.bmp").string());
}

TEST_F(FileCommandsTest, Save256WritesTheHalftonePalette) {
    settings.setValue("Save256", "1");
    paintRed();
    files->save();
    std::string bytes = *platform::ReadFileBytes(appDir + "bmp/1.bmp");
    auto info = pixel::ReadBmpHeader(bytes);
    EXPECT_EQ(info.bitsPerPixel, 8);
    EXPECT_EQ(info.paletteSize, 256);
    Image back = pixel::DecodeBmp(bytes);
    EXPECT_EQ(back.palette()[180], Red);  // the cube's red entry
    // Checking the index as well as the palette shows that the pixel was mapped to that entry.
    EXPECT_EQ(back.index(0, 0), 180);
    EXPECT_EQ(editor->image().bitsPerPixel(), 24);  // only the file is converted
    // The caption follows the depth the file was written in, not the 24 bits still held in memory.
    editor->timerFired();
    EXPECT_EQ(editor->caption(), "pixmoor - 1.bmp (8-bit)");  // the file's depth
}

TEST_F(FileCommandsTest, PngCopyAndItsFailure) {
    settings.setValue("Png", "1");
    files->save();
    ASSERT_EQ(png.calls.size(), 1u);
    EXPECT_EQ(png.calls[0], appDir + "bmp/1.bmp -> " + appDir + "bmp/1.png");
    EXPECT_TRUE(prompts.shown.empty());
    // The BMP is already written when the copy fails, so the failure is only reported: the file
    // stays and the picture counts as saved.
    png.fail = true;
    files->save();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("cannot write"), std::string::npos);
    EXPECT_TRUE(fs::exists(appDir + "bmp/1.bmp"));
    EXPECT_FALSE(editor->modified());
}

TEST(SaveAsTargetTest, OnlyBmpNamesAreWritten) {
    // An ending of .png in either case is exchanged, while another ending is kept and .bmp added,
    // so that v1.2 does not shrink to v1. The dot in the folder a.d is not taken for an ending.
    struct Row {
        const char* chosen;
        const char* written;
    } rows[] = {
        {"/a/pic.bmp", "/a/pic.bmp"},       {"/a/pic.BMP", "/a/pic.BMP"},
        {"/a/pic.png", "/a/pic.bmp"},       {"/a/pic.PNG", "/a/pic.bmp"},
        {"/a/pic.txt", "/a/pic.txt.bmp"},   {"/a/v1.2", "/a/v1.2.bmp"},
        {"/a.d/pic", "/a.d/pic.bmp"},
    };
    for (const Row& r : rows) EXPECT_EQ(quelpix::SaveAsTarget(r.chosen), r.written) << r.chosen;
}

TEST_F(FileCommandsTest, SaveAsPngWritesTheBmpBesideItAndTheCopyUnderTheTypedName) {
    settings.setValue("Png", "1");
    prompts.values = {appDir + "pic.png"};
    files->saveAs();
    EXPECT_EQ(editor->curFile(), appDir + "pic.bmp");
    ASSERT_EQ(png.calls.size(), 1u);
    // The copy is made from the BMP just written, so the BMP has to come first.
    EXPECT_EQ(png.calls[0], appDir + "pic.bmp -> " + appDir + "pic.png");
    EXPECT_EQ(pixel::ReadBmpHeader(*platform::ReadFileBytes(appDir + "pic.bmp")).width, 4);
}

TEST_F(FileCommandsTest, SaveAsPngWithoutThePngCopySaysOnlyTheBmpWasWritten) {
    prompts.values = {appDir + "pic.png"};
    files->saveAs();
    EXPECT_TRUE(fs::exists(appDir + "pic.bmp"));
    EXPECT_FALSE(fs::exists(appDir + "pic.png"));
    EXPECT_TRUE(png.calls.empty());
    ASSERT_EQ(prompts.shown.size(), 2u);  // the save dialog, then the word
    EXPECT_EQ(prompts.shown[1].text, "The picture was saved as " + appDir + "pic.bmp only. " + appDir +
                                         "pic.png was not written: the PNG copy is off (Edit, Option, Save as PNG).");
    prompts.shown.clear();
    // A name ending in .bmp promises no PNG, so even with the copy off nothing follows the dialog.
    prompts.values = {appDir + "other.bmp"};
    files->saveAs();
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(FileCommandsTest, SaveAsAsksBeforeReplacingAFileTheDialogDidNotCheck) {
    touch(appDir + "pic.bmp", Image(2, 2));
    // The dialog sees pic.png, which does not exist, while the save would go to pic.bmp, which
    // does. The command has to ask about that file itself.
    prompts.values = {appDir + "pic.png"};
    prompts.answers = {Answer::No};
    paintRed();
    files->saveAs();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, appDir + "pic.bmp already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompts.shown[1].style.defaultAnswer, Answer::No);
    // The old file is 2 x 2 and the editor's picture 4 x 4, so equality shows that No wrote
    // nothing.
    EXPECT_EQ(pixel::ReadBmp(appDir + "pic.bmp"), Image(2, 2));
    EXPECT_TRUE(editor->modified());

    prompts.values = {appDir + "pic.png"};
    prompts.answers = {Answer::Yes};
    files->saveAs();
    EXPECT_EQ(pixel::ReadBmp(appDir + "pic.bmp").pixel(0, 0), Red);

    // The name the dialog itself checked is not asked about again.
    prompts.shown.clear();
    prompts.values = {appDir + "pic"};
    files->saveAs();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(editor->curFile(), appDir + "pic.bmp");
}

TEST_F(FileCommandsTest, AFileNamedPngIsNeverReplacedByItsCopy) {
    // BMP data under a .png name: the copy's name would be the picture's own, and writing it would
    // replace the file just saved. The save therefore skips the writer and says so.
    touch(appDir + "odd.png");
    files->loadImageFile(appDir + "odd.png");
    settings.setValue("Png", "1");
    files->save();
    EXPECT_TRUE(png.calls.empty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("not its PNG copy"), std::string::npos);
}

TEST_F(FileCommandsTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
    touch(root / "art/real.bmp");
    fs::create_symlink(root / "art/real.bmp", appDir + "link.bmp");
    files->loadImageFile(appDir + "link.bmp");
    paintRed();
    files->save();
    // Replacing the path by a renamed temporary file would leave a plain file here and the target
    // unchanged, so both ends are checked.
    EXPECT_TRUE(fs::is_symlink(appDir + "link.bmp"));
    EXPECT_EQ(pixel::ReadBmp(root / "art/real.bmp").pixel(0, 0), Red);
}

TEST_F(FileCommandsTest, NewSize) {
    paintRed();
    files->applyNewSize(quelpix::NewSizeInput{"16", "8"});
    EXPECT_EQ(editor->image(), Image(16, 8));
    EXPECT_FALSE(editor->modified());

    paintRed();
    // The width 24 is valid on its own; it must not be applied before the height has been checked
    // too.
    EXPECT_THROW(files->applyNewSize(quelpix::NewSizeInput{"24", "x"}), std::runtime_error);
    EXPECT_THROW(files->applyNewSize(quelpix::NewSizeInput{"0", "8"}), std::runtime_error);
    EXPECT_EQ(editor->image().width(), 16);  // a half-valid size changes nothing
    EXPECT_EQ(editor->image().pixel(0, 0), Red);

    files->applyNewSize(std::nullopt);  // Cancel still clears at the old size
    EXPECT_EQ(editor->image(), Image(16, 8));
    // The undo group was emptied, so the red pixel cannot come back, unlike after a plain New.
    editor->undo();
    EXPECT_EQ(editor->image(), Image(16, 8));
}

TEST_F(FileCommandsTest, OptionsStoreAllOrNothing) {
    quelpix::OptionInput bad{"8", "8", "x", "16", "37", "48", "40"};
    EXPECT_FALSE(files->applyOptions(bad));
    EXPECT_EQ(prompts.shown.back().text, "Edit window (width): \"x\" is not a whole number from 1 to 256.");
    EXPECT_EQ(prompts.shown.back().style.icon, platform::Icon::Stop);
    // A refused input leaves no trace on disk or in the settings held in memory.
    EXPECT_FALSE(fs::exists(files->iniPath()));
    EXPECT_FALSE(settings.contains("Width"));

    quelpix::OptionInput good{"8", "8", "16", "16", "37", "48", "40", true, true};
    EXPECT_TRUE(files->applyOptions(good));
    EXPECT_EQ(prompts.shown.back().text, "please reboot.");
    EXPECT_EQ(prompts.shown.back().caption, "Option");
    // Loading into a separate list shows that the values reached the file and not just memory.
    platform::SettingsList onDisk;
    ASSERT_TRUE(onDisk.load(files->iniPath()));
    EXPECT_EQ(onDisk.value("Png"), "1");
    EXPECT_EQ(onDisk.value("Width"), "8");
}

TEST_F(FileCommandsTest, OptionsRefuseAnEditWindowLargerThanTheScreen) {
    // At 128 pixels a cell, 1280 / 128 = 10 columns fit and, after 40 for the buttons, (960 - 40)
    // / 128 = 7 rows.
    files->setScreenArea({1280, 960});
    quelpix::OptionInput huge{"8", "8", "256", "256", "128", "48", "40"};
    EXPECT_FALSE(files->applyOptions(huge));
    EXPECT_EQ(prompts.shown.back().text,
              "An edit window of 256 x 256 cells of 128 pixels does not fit the screen; at that dot size at most "
              "10 x 7 cells fit.");
    EXPECT_EQ(prompts.shown.back().style.icon, platform::Icon::Warning);
    EXPECT_FALSE(fs::exists(files->iniPath()));

    // The very size the message offers has to be accepted.
    quelpix::OptionInput largest{"8", "8", "10", "7", "128", "48", "40"};
    EXPECT_TRUE(files->applyOptions(largest));
}

TEST_F(FileCommandsTest, PaletteMenuListsThePaletteFolder) {
    touch(root / "palette/msx1.bmp");
    touch(root / "palette/Gray.bmp");
    std::ofstream(root / "palette/readme.txt") << "x";
    // Names come sorted and without their ending, from the folder beside the application's; the
    // text file is passed over.
    EXPECT_EQ(files->paletteNames(), (std::vector<std::string>{"Gray", "msx1"}));
}

TEST_F(FileCommandsTest, ASaveOverTheOpenedFileKeepsItsFormOrAsksFirst) {
    // ImageMagick makes each file from one picture, opaque on the left where the pen
    // paints (a transparent pixel's colour would not count), graded alpha on the right.
    const fs::path source = root / "source.png";
    // Columns 0 and 1 are opaque, column 2 has alpha 0.5 and column 3 has 0.75. The test needs the
    // convert and compare programs, and stops here if convert fails.
    ASSERT_EQ(std::system(("convert -size 4x4 gradient:red-blue -alpha set -channel A -fx 'i<2 ? 1 : i/4' +channel '" +
                           source.string() + "'").c_str()), 0);
    struct Row {
        const char* name;
        const char* magick;  // what convert writes the file as
        bool save256;
        const char* question;  // nullptr: no question, an unedited save gives the same bytes
    } rows[] = {
        {"A1R5G5B5", "-define bmp:subtype=ARGB1555 BMP:", false, nullptr},
        {"A4R4G4B4", "-define bmp:subtype=ARGB4444 BMP:", false, nullptr},
        {"RLE8", "-type Palette -colors 5 -compress RLE BMP3:", false,
         " was read as 8-bit with 256 colours, RLE8 compressed.\nIt can only be written as 8-bit with 256 "
         "colours, uncompressed.\nSave over it?"},
        {"24 bits with Save256 on", "-type TrueColor BMP3:", true,
         " was read as 24-bit.\nIt can only be written as 8-bit with 256 colours, uncompressed.\nSave over it?"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings.setValue("Save256", r.save256 ? "1" : "0");
        prompts.shown.clear();
        // The save overwrites the file, so a second copy is kept to compare with. Some names
        // contain spaces, hence the quotes in the commands.
        const fs::path file = root / "art" / (std::string(r.name) + ".bmp"), theirs = root / "theirs.bmp";
        fs::create_directories(file.parent_path());
        ASSERT_EQ(std::system(("convert '" + source.string() + "' " + r.magick + "'" + file.string() + "'").c_str()), 0);
        fs::copy_file(file, theirs, fs::copy_options::overwrite_existing);
        const std::string original = *platform::ReadFileBytes(file);
        files->loadImageFile(file.string());
        // Green does not occur in a gradient from red to blue, so the painted pixel is sure to
        // differ.
        const Color green{0, 255, 0};
        editor->setCurColor(green);
        if (!r.question) {
            prompts.answers = {};
            EXPECT_TRUE(files->save());
            // Even an unedited save writes the file again, and here it must give back every byte,
            // alpha included.
            EXPECT_EQ(*platform::ReadFileBytes(file), original);
            editor->mouseDown(5, 5, {true, false, false});
            EXPECT_TRUE(files->save());
            EXPECT_TRUE(prompts.shown.empty());
            // The painted pixel differs; the alpha of every pixel stays (the painted one
            // was opaque already).
            EXPECT_EQ(CommandOutput("compare -metric AE '" + theirs.string() + "' '" + file.string() + "' null: 2>&1"),
                      "1");
            EXPECT_EQ(CommandOutput("compare -metric AE -channel A '" + theirs.string() + "' '" + file.string() +
                                    "' null: 2>&1"),
                      "0");
            continue;
        }
        editor->mouseDown(5, 5, {true, false, false});
        // No, the default, leaves the file and the mark; so does closing with Yes, No.
        prompts.answers = {Answer::No};
        EXPECT_FALSE(files->save());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, file.string() + r.question);
        EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(prompts.shown[0].style.defaultAnswer, Answer::No);
        EXPECT_EQ(prompts.shown[0].style.icon, platform::Icon::Warning);
        // Yes answers the question whether to save and No the one about writing over the file. The
        // result must be false, or the caller would go on and drop the unsaved picture.
        prompts.answers = {Answer::Yes, Answer::No};
        EXPECT_FALSE(files->confirmSave());
        EXPECT_EQ(*platform::ReadFileBytes(file), original);
        EXPECT_TRUE(editor->modified());
        // Yes writes it; the file's new form is kept from then on.
        prompts.answers = {Answer::Yes};
        prompts.shown.clear();
        EXPECT_TRUE(files->save());
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(pixel::ReadBmp(file).pixel(0, 0), editor->image().pixel(0, 0));
        EXPECT_FALSE(editor->modified());
        // This click lands in cell (1, 1), a pixel not painted before, so there is a new change to
        // save.
        editor->mouseDown(15, 15, {true, false, false});
        EXPECT_TRUE(files->save());
        // Still one prompt: the first Yes already gave the file a form that can be written again,
        // so there is nothing left to ask.
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}
