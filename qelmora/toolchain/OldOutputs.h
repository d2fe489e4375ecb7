// The outputs a compile writes beside its source (NAME.bin, NAME.asm and the launcher's
// NAME.tmp of a ccz80 or ccz80++ build, NAME.MGS of a song) are removed before it runs,
// so that an old program or song never passes for the output of a compile that failed.
// Such a name may hold a file of the user's own (a hand-written game.asm): it is removed
// without a word only when the build tools wrote it and nobody changed it since, by the
// record the launcher keeps of its products (WriteRecord.h); for any other the user is
// asked, No the default, and No keeps every file and ends the build before anything is
// written.
//
//   OldOutputs outputs(appDir, {WithExtension(source, ".bin"), ...});
//   if (!outputs.clear(prompts, "Run")) return;  // kept
//   ...compile...
//   outputs.recordWritten();
#pragma once

#include "Prompts.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace qelmora {

// An old output that is still there after its removal; what() names it.
struct OutputNotRemoved : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class OldOutputs {
public:
    OldOutputs(const std::string& appDir, std::vector<std::string> files);

    // False when the user kept one of the files: then none was removed. caption: the
    // command's ("Run"). Throws OutputNotRemoved for a file that could not be removed.
    bool clear(platform::Prompts& prompts, const std::string& caption) const;
    // After the compile: the files that now exist were written by the tool chain.
    void recordWritten() const;

private:
    std::string m_record;
    std::vector<std::string> m_files;
};

}  // namespace qelmora
