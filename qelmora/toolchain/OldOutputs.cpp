#include "OldOutputs.h"

#include "BuildTemplates.h"
#include "RunCommand.h"
#include "WriteRecord.h"

#include <filesystem>

namespace qelmora {

namespace fs = std::filesystem;

OldOutputs::OldOutputs(const std::string& appDir, std::vector<std::string> files)
    : m_record((fs::path(BrakelPath(appDir)).parent_path() / buildrecord::kProductsRecord).string()),
      m_files(std::move(files)) {}

bool OldOutputs::clear(platform::Prompts& prompts, const std::string& caption) const {
    const buildrecord::WriteRecord record(m_record);
    // Every question first: a No after a Yes must still leave every file as it was.
    for (size_t i = 0; i < m_files.size(); ++i) {
        const std::string file = m_files[i];  // a copy: the question runs an event loop
        if (record.mayReplace(file)) continue;
        const std::string question = file + " was not written by the build tools, or was changed since. The build "
                                     "deletes it before compiling, so it would be lost.\n\nDelete " +
                                     fs::path(file).filename().string() + " and build?";
        const platform::MessageStyle style{platform::Icon::Warning, platform::Answer::No};
        if (prompts.message(question, caption, platform::Buttons::YesNo, style) != platform::Answer::Yes) return false;
    }
    for (const std::string& file : m_files)
        if (!RemoveIfPresent(file)) throw OutputNotRemoved("Can't remove the old output " + file);
    return true;
}

void OldOutputs::recordWritten() const {
    // The launcher's folder, where the record is kept, is part of the suite; a missing
    // one (a test's suite) is made as for the loader.
    std::error_code ec;
    fs::create_directories(fs::path(m_record).parent_path(), ec);
    buildrecord::WriteRecord record(m_record);
    for (const std::string& file : m_files)
        if (fs::is_regular_file(file, ec)) record.remember(file);
}

}  // namespace qelmora
