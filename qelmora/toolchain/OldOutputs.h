// The outputs a ccz80 or ccz80++ compile writes beside its source (NAME.bin, NAME.asm,
// and the launcher's NAME.tmp) are removed before it runs, so that an old program never
// passes for the output of a compile that failed. Such a name may hold a file of the
// user's own (a hand-written game.asm): it is removed without a word only when the
// build tools wrote it and nobody changed it since, by the record the launcher keeps of
// its products (WriteRecord.h); for any other the user is asked, No the default, and No
// keeps every file and ends the build before anything is written.
//
//   OldOutputs outputs(appDir, {WithExtension(source, ".bin"), ...});
//   if (!outputs.clear(prompts)) return;  // kept
//   ...compile...
//   outputs.recordWritten();
#pragma once

#include "Prompts.h"

#include <string>
#include <vector>

namespace qelmora {

class OldOutputs {
public:
    OldOutputs(const std::string& appDir, std::vector<std::string> files);

    // False when the user kept one of the files: then none was removed. caption: the
    // command's ("Run"). Throws std::runtime_error naming a file that could not be removed.
    bool clear(platform::Prompts& prompts, const std::string& caption) const;
    // After the compile: the files that now exist were written by the tool chain.
    void recordWritten() const;

private:
    std::string m_record;
    std::vector<std::string> m_files;
};

}  // namespace qelmora
