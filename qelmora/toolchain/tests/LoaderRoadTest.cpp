// The name a program gets on the MSX side, end to end: Run writes the BASIC loader and
// the build batch, the batch runs the real launcher, and the name in the loader is
// checked against the disk image read back with mtools and against openMSX's disk
// folder. The compiler and the emulators are stand-ins; the suite folder holds a blank.
#include "BatchRunner.h"
#include "BuildBatch.h"
#include "BuildTemplates.h"
#include "FakeEditor.h"
#include "Process.h"
#include "RunCommand.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

using namespace qelmora;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the tests. Binary mode keeps the loader's \r\n as it is on disk.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Road { DiskImage, OpenMsxFolder };

// Members are initialised in the order they are declared, so root must come before the paths built
// from it, and app before image. app and work end in a slash because file names are appended to
// them as plain strings.
struct LoaderRoad : ::testing::Test {
    TestDir root;
    std::string app = (root / "my suite").string() + "/";
    std::string work = (root / "my work").string() + "/";
    fs::path image = fs::path(app) / "brakel" / "brakel.dsk";
    fs::path openMsxDir = root / "openmsxdir";

    void SetUp() override {
        fs::create_directories(app + "brakel");
        fs::create_directories(work);
        fs::create_directories(openMsxDir);
        fs::create_directories(root / "emu");
        fs::create_directories(root / "run");
        // The XDG rules want the runtime directory to be open to its owner alone.
        chmod((root / "run").c_str(), 0700);
        fs::copy_file(BRAKEL_PROGRAM, app + "brakel/brakel");
        fs::copy_file(DISKMGR_PROGRAM, app + "brakel/diskmgr");
        fs::copy_file(FAKETOOL, root / "emu" / "fakemsx");
        fs::copy_file(FAKETOOL, root / "emu" / "openmsx");
        std::ofstream(app + "brakel/basrep.def");
        // -C creates the image file, -f 720 gives it the 720 KB format, and :: is the drive that
        // -i maps to the image. A failed ASSERT in SetUp keeps the test body from running.
        auto r = platform::RunCaptured({"mformat", "-C", "-f", "720", "-i", image.string(), "::"}, root.path());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // Set in this process so that the programs started from it inherit them. The offscreen
        // platform lets Qt run without a display.
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
        // The launcher reports an emulator that ends within three seconds of its start.
        setenv("FAKETOOL_SLEEP_MS", "4000", 1);
        unsetenv("DISPLAY");
    }

    // Run on source, the compile standing in by writing the binary and running the
    // batch as the compiler's post-build step does. Returns the batch's output.
    std::string Build(Road road, const std::string& source) {
        // A new editor for each call, so the settings of one road do not carry over to the other.
        FakeEditor editor;
        editor.app = app;
        auto& s = editor.settingsList;
        s.setValue("Ccz80", "ccz80");
        s.setValue("Ccz80Org", "8500");
        s.setValue("Ccz80GenBas", "1");
        s.setValue("Ccz80Loader", kDefaultLoader);
        s.setValue("ExportRom", "0");
        if (road == Road::DiskImage) {
            s.setValue("MSXEmulator", (root / "emu" / "fakemsx").string());
            s.setValue("DiskExplorer", app + "brakel/diskmgr");
        } else {
            s.setValue("MSXEmulator", (root / "emu" / "openmsx").string());
            s.setValue("DirAsDisk", openMsxDir.string());
        }
        // Needs the settings above to be filled in already, as the templates are written from
        // them.
        WriteBuildTemplates(s, app);
        editor.path = work + source;
        editor.text = "x";
        std::ofstream(editor.path) << editor.text;

        RecordingHost host;
        std::string output;
        // Called from within run(), so the locals it captures by reference are still alive. The
        // temporary stream closes at the end of its statement, which puts the whole .bin on disk
        // before the batch starts. If Run throws first, none of this happens and the exception
        // leaves Build.
        host.onRun = [&](const RecordingHost::Run& run) {
            std::ofstream(WithExtension(editor.path, ".bin"), std::ios::binary) << "program";
            output = platform::RunBatchFile(app + "brakel.bat", run.cwd).output;
        };
        RunCommand(editor, host).run();
        return output;
    }
    // With -b, mdir prints one full path per line, such as ::/GAME.BIN.
    std::string ImageListing() {
        return platform::RunCaptured({"mdir", "-b", "-i", image.string(), "::"}, root.path()).output;
    }
    // The old copy is removed first, so a failed mcopy reads as empty and not as the file fetched
    // before it.
    std::string FromImage(const std::string& name) {
        const fs::path out = root / "out";
        fs::remove(out);
        platform::RunCaptured({"mcopy", "-n", "-i", image.string(), "::" + name, out.string()}, root.path());
        return Read(out);
    }
};

}  // namespace

// The names are cut to eight characters: "my.long name" turns its dot into an underscore, loses
// the blank and ends as MY_LONGN. The rows share one image, which gathers their files, so the
// listing is searched and not compared whole.
TEST_F(LoaderRoad, TheLoaderNamesTheFileTheDiskAndOpenMsxHold) {
    struct Row {
        const char* name;
        std::string source;
        std::string msxName;
    } rows[] = {
        {"Japanese and a blank", "テスト game.ccz80", "GAME.BIN"},
        {"long name", "averylongname.ccz80", "AVERYLON.BIN"},
        {"dots in the name", "my.long name.ccz80", "MY_LONGN.BIN"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // &h84ff is one below the 8500 that Build sets as Ccz80Org, which keeps BASIC's memory
        // under the program.
        const std::string loaderLine = "1 clear200,&h84ff:bload\"" + row.msxName + "\",r:clear200,&hcfff:stop\r\n";

        const std::string diskOutput = Build(Road::DiskImage, row.source);
        EXPECT_EQ(Read(app + "brakel/autoexec.bas"), loaderLine);
        const std::string listing = ImageListing();
        // The leading ::/ and the trailing newline make this match a whole name, not a part of a
        // longer one.
        EXPECT_NE(listing.find("::/" + row.msxName + "\n"), std::string::npos) << listing << diskOutput;
        EXPECT_EQ(FromImage("AUTOEXEC.BAS"), loaderLine);
        EXPECT_NE(FromImage(row.msxName).find("program"), std::string::npos);

        const std::string folderOutput = Build(Road::OpenMsxFolder, row.source);
        EXPECT_EQ(Read(app + "brakel/autoexec.bas"), loaderLine);
        EXPECT_NE(Read(openMsxDir / row.msxName).find("program"), std::string::npos) << folderOutput;
    }
}

// Nothing of the Japanese name is left to form an MSX name. The exception has to come before the
// batch and the loader are written; the freshly formatted image and the openMSX folder must still
// be empty afterwards.
TEST_F(LoaderRoad, ANameWithoutAnMsxFormIsRefusedBeforeAnythingIsBuilt) {
    for (Road road : {Road::DiskImage, Road::OpenMsxFolder}) {
        EXPECT_THROW(Build(road, "テスト.ccz80"), std::runtime_error);
        EXPECT_FALSE(fs::exists(app + "brakel.bat"));
        EXPECT_FALSE(fs::exists(app + "brakel/autoexec.bas"));
        EXPECT_EQ(ImageListing(), "");
        EXPECT_TRUE(fs::is_empty(openMsxDir));
    }
}
