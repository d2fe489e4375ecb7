// Rewrites the compiler's assembler output (".asm") into the source of a second
// compile: a cartridge ROM or an MSX-DOS program.
//
// ROM kind: the cartridge header ("AB", the start address _main1, five empty words) in
// front of the code, the variables (labelled defs/defb 0/defw 0 lines) moved behind an
// "org #<data>" so they live in RAM. MSX-DOS kind: the compiler's own "org" lines are
// dropped, no header. The random-number routine gets its seed from a variable "_seed".
// Form 0 (ccz80) wraps everything in one inline-assembler statement of quoted strings;
// form 1 (ccz80++) in a class whose main holds one asm block, with the "_p0" block
// placed at the start.
//
// Not done: any reading of the assembler beyond these fixed line tests.
//
//   std::string src = RewriteAsm(SplitLines(asmText), AsmKind::Rom, 0, "c000");
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brakel {

enum class AsmKind { Rom, MsxDos };

std::string RewriteAsm(const std::vector<std::string>& lines, AsmKind kind, int romMode, const std::string& data);

// Reads sourcePath, writes the rewritten source atomically to outputPath; throws
// std::runtime_error naming the file.
void RewriteAsmFile(const std::filesystem::path& sourcePath, const std::filesystem::path& outputPath,
                    AsmKind kind, int romMode, const std::string& data);

}  // namespace brakel
