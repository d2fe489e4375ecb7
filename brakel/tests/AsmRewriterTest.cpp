#include "AsmRewriter.h"

#include "AtomicFile.h"
#include "BasicConverter.h"

#include <gtest/gtest.h>

namespace brakel {
namespace {

// listing.asm: a small compiler listing with a start label, variables after labels, the
// random routine, a string constant, the sprite tables and a "_p0" block. The golden
// files were checked line by line against the rewriting rules.
TEST(AsmRewriterTest, GoldenSources) {
    const auto listing = SplitLines(*platform::ReadFileBytes(BRAKEL_TESTDATA "/listing.asm"));
    struct Row {
        const char* golden;
        AsmKind kind;
        int romMode;
    } rows[] = {{"listing_rom0.expected", AsmKind::Rom, 0},
                {"listing_dos0.expected", AsmKind::MsxDos, 0},
                {"listing_rom1.expected", AsmKind::Rom, 1},
                {"listing_dos1.expected", AsmKind::MsxDos, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.golden);
        EXPECT_EQ(RewriteAsm(listing, row.kind, row.romMode, "c000"),
                  *platform::ReadFileBytes(std::string(BRAKEL_TESTDATA "/") + row.golden));
    }
}

TEST(AsmRewriterTest, DefinitionBeforeAnyCodeMovesAlone) {
    // Form 1 starts with the class lines: a definition met first must not take them.
    const std::string out = RewriteAsm({" defw 0", "_main:", " ret"}, AsmKind::Rom, 1, "c000");
    EXPECT_EQ(out.rfind("class MainClass{\r\nstatic void main(){\r\nasm{\r\n\r\n", 0), 0u) << out;
    EXPECT_NE(out.find("org #c000\r\n defw 0\r\n}}}"), std::string::npos) << out;
    EXPECT_EQ(RewriteAsm({" defs 2", "_a:"}, AsmKind::MsxDos, 0, ""), "asm{\"\",\"_a:\",\" defs 2\"};\r\n");
}

TEST(AsmRewriterTest, LineTests) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        AsmKind kind;
        const char* expected;
    } rows[] = {
        {"semicolon in first column is code", {";x", " ;y", "  ;z"}, AsmKind::MsxDos, "asm{\";x\"};\r\n"},
        {"begin in MSX-DOS kind has no header", {"__begin_program:"}, AsmKind::MsxDos, "asm{\"_main1:\"};\r\n"},
        {"empty data gives org #", {"nop"}, AsmKind::Rom, "asm{\"nop\",\"org #\"};\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RewriteAsm(row.lines, row.kind, 0, ""), row.expected);
    }
}

}  // namespace
}  // namespace brakel
