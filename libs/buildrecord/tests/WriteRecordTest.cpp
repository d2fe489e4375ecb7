/*
 * Checks WriteRecord against real files in a temporary folder: when a file may be replaced, how
 * two holders of one record merge their lines, and what happens when the record cannot be stored.
 * Results are mostly read through a freshly built WriteRecord, so they show what reached the disk
 * and not what an object still holds in memory.
 */
#include "TestDir.h"
#include "WriteRecord.h"

#include <gtest/gtest.h>

#include <functional>

using buildrecord::WriteRecord;
namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the bytes are written before a stamp
// is taken. An existing file is rewritten in place.
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

}  // namespace

TEST(WriteRecord, OnlyAFileTheToolsWroteAndNobodyChangedMayBeReplaced) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> after;  // what happens to the file after the tools wrote it
        bool remembered;
        bool mayReplace;
    };
    const std::vector<Row> rows = {
        {"written, unchanged", [](const fs::path&) {}, true, true},
        {"the user's own", [](const fs::path&) {}, false, false},
        {"edited since, other size", [](const fs::path& f) { Write(f, "edited by hand"); }, true, false},
        {"replaced by another file",
         [](const fs::path& f) {
             // Both files exist at once and have the same three bytes, so the inode tells them
             // apart even if size and time agree.
             Write(f.string() + ".new", "out");
             fs::rename(f.string() + ".new", f);
         },
         true, false},
        {"removed", [](const fs::path& f) { fs::remove(f); }, true, true},
    };
    for (const Row& row : rows) {
        TestDir dir;
        const fs::path file = dir / "game.asm";
        Write(file, "out");
        if (row.remembered) WriteRecord(dir / "products.rec").remember(file);
        row.after(file);
        const WriteRecord record(dir / "products.rec");
        EXPECT_EQ(record.mayReplace(file), row.mayReplace) << row.name;
    }
}

TEST(WriteRecord, TwoProgramsKeepingOneRecordKeepEachOthersLines) {
    TestDir dir;
    const fs::path rec = dir / "products.rec";
    const fs::path asmFile = dir / "game.asm", tmp = dir / "game.tmp", rom = dir / "game.rom";
    Write(rom, "old rom");
    WriteRecord editor(rec);
    editor.remember(rom);  // the editor read the record with the old ROM image in it
    // The launcher writes a new ROM image and records it while the editor still runs.
    Write(rom, "new rom image");
    // The editor object still holds the stamp of the old image. Its next remember must take this
    // newer line from the disk, or it would drop the ROM's line as outdated.
    WriteRecord(rec).remember(rom);
    Write(asmFile, "asm");
    Write(tmp, "tmp");
    editor.remember(asmFile);
    editor.remember(tmp);
    const WriteRecord after(rec);
    EXPECT_TRUE(after.wrote(rom));
    EXPECT_TRUE(after.wrote(asmFile));
    EXPECT_TRUE(after.wrote(tmp));
}

TEST(WriteRecord, AnUnwritableRecordCostsAQuestionNotAFile) {
    TestDir dir;
    const fs::path file = dir / "game.bin";
    Write(file, "bin");
    WriteRecord record(dir / "no such folder" / "products.rec");
    // The failed write must not throw out of remember.
    record.remember(file);
    EXPECT_FALSE(WriteRecord(dir / "no such folder" / "products.rec").mayReplace(file));
    EXPECT_TRUE(WriteRecord({}).mayReplace(dir / "missing.bin"));
}
