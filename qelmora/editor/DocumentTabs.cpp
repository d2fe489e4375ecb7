/*
 * Keeps the tabs in a vector whose positions are the tab indices callers hold. Entries are
 * appended at the end, and those behind a removed or moved one shift, so callers must adjust their
 * indices. File lookups skip unsaved entries and compare paths through SameFile.
 */
#include "DocumentTabs.h"

#include "EditorSettings.h"

#include <filesystem>
#include <stdexcept>

namespace qelmora {

// The number follows tab order, not size: New0, New4, New2 give New3. With no unsaved tab last
// stays -1, giving New0.
std::string DocumentTabs::nextNewName() const {
    int last = -1;
    for (const DocumentTab& tab : m_tabs)
        if (tab.unsaved) last = ParseWholeNumber(tab.path.substr(3)).value_or(last);
    return "New" + std::to_string(last + 1);
}

int DocumentTabs::addNew() {
    if (full()) throw std::logic_error("no room for another tab");
    DocumentTab tab;
    tab.path = nextNewName();
    tab.unsaved = true;
    m_tabs.push_back(std::move(tab));
    return count() - 1;
}

int DocumentTabs::addFile(const std::string& path) {
    if (full()) throw std::logic_error("no room for another tab");
    DocumentTab tab;
    tab.path = path;
    m_tabs.push_back(std::move(tab));
    return count() - 1;
}

int DocumentTabs::findFile(const std::string& path) const {
    for (int i = 0; i < count(); ++i)
        if (!m_tabs[size_t(i)].unsaved && SameFile(m_tabs[size_t(i)].path, path)) return i;
    return -1;
}

bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    // weakly_canonical: a file deleted since it was opened still matches its own name.
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    // Both paths are empty when resolving them fails; without the empty test two failures would
    // match.
    return !ca.empty() && ca == cb;
}

void DocumentTabs::remove(int index) { m_tabs.erase(m_tabs.begin() + index); }

void DocumentTabs::move(int from, int to) {
    if (from == to) return;
    DocumentTab tab = std::move(m_tabs.at(size_t(from)));
    m_tabs.erase(m_tabs.begin() + from);
    // The target counts positions after the erase: moving 0 to 2 in A, B, C gives B, C, A.
    m_tabs.insert(m_tabs.begin() + to, std::move(tab));
}

std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qelmora
