// The files a job writes beside its source: the compiler's binary kept as NAME.org, the
// ROM image NAME.rom, the MSX-DOS program NAME.COM, the rewritten source NAME.tmp. Such
// a name may be a file of the user's own ("game.org" holds Org-mode notes on Linux), so
// a file there is replaced without a word only when the build tools wrote it and
// nobody changed it since (WriteRecord.h); for any other the user is asked, No the default,
// and No leaves it as it is and ends the job.
//
//   BuildProducts products(host, exeDir / buildrecord::kProductsRecord);
//   if (!products.mayReplace(org, "the compiler's binary game.bin")) return;  // kept
//   ...write org...
//   products.wrote(org);
#pragma once

#include "LaunchHost.h"
#include "WriteRecord.h"

#include <filesystem>
#include <string>

namespace brakel {

class BuildProducts {
public:
    BuildProducts(LaunchHost& host, std::filesystem::path record);

    // True when file may be replaced by what (for the question, "the ROM image").
    bool mayReplace(const std::filesystem::path& file, const std::string& what);
    void wrote(const std::filesystem::path& file);

private:
    LaunchHost& m_host;
    buildrecord::WriteRecord m_record;
};

}  // namespace brakel
