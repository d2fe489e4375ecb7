/*
 * Lets a job replace a file without a question only if the write record allows it, and otherwise
 * asks the user. Call wrote once the file is complete, because later changes are judged against
 * what is recorded then.
 */
#include "BuildProducts.h"

namespace fs = std::filesystem;

namespace brakel {

BuildProducts::BuildProducts(LaunchHost& host, fs::path record) : m_host(host), m_record(std::move(record)) {}

bool BuildProducts::mayReplace(const fs::path& file, const std::string& what) {
    if (m_record.mayReplace(file)) return true;
    const std::string question = file.string() + " was not written by the launcher, or was changed since. The build "
                                 "puts " + what + " in its place, so it would be lost.\n\nReplace " +
                                 file.filename().string() + "?";
    return m_host.confirm(question, "infile");
}

void BuildProducts::wrote(const fs::path& file) { m_record.remember(file); }

}  // namespace brakel
