// The open documents of the editor, one per tab, in tab order: path, text (held as
// the text control shows it), view, modified flag and encoding. At most 64; there is
// always at least one once the window is up (the window keeps that rule, this list
// only counts).
//
// An unsaved document is known by its flag, not by a path that begins with "New":
// its name is "New" and a number, one more than the number of the last unsaved
// document in tab order (so names need not be unique after reordering).
//
//   DocumentTabs tabs;
//   int i = tabs.addNew();          // "New0"
//   tabs.addFile("/home/me/a.bas");
//   tabs.move(1, 0);
#pragma once

#include "CellSpellings.h"

#include <memory>
#include <string>
#include <vector>

namespace qelmora {

class SjisDocument;  // the text control's side of a document

// Selection and scroll position of a document that is not shown.
struct TabView {
    int selStart = 0;
    int selLength = 0;
    int firstLine = 0;
    bool operator==(const TabView&) const = default;
};

struct DocumentTab {
    std::string path;  // the file's full path; for an unsaved document its name
    bool unsaved = false;
    // Its text, undo history and row lengths, as the text control shows them; set by
    // whoever shows the tabs.
    std::shared_ptr<SjisDocument> document;
    TabView view;
    bool modified = false;
    std::string encoding = "SJIS";
    bool jisKana = false;  // "JIS" read with ESC ( I: saved with it, not folded to full-width
    bool jis0212 = false;  // "EUC" or "JIS" read with JIS X 0212 characters: saved in JIS X 0212
    // What loading lost (replaced characters, or a text cut short), as the first save
    // over the file says it when it asks first; empty when nothing was lost.
    std::string lossyLoad;
    // The file was not writable for this user when it was read: saving it will fail.
    bool readOnly = false;
    // The code points the file used for cells that two reach; its saves write them.
    CellSpellings spellings;
};

class DocumentTabs {
public:
    static constexpr int kMaxTabs = 64;

    int count() const { return int(m_tabs.size()); }
    bool full() const { return count() >= kMaxTabs; }
    DocumentTab& at(int index) { return m_tabs.at(size_t(index)); }
    const DocumentTab& at(int index) const { return m_tabs.at(size_t(index)); }

    // Both append at the end and return the new index; the caller checks full() first.
    int addNew();
    int addFile(const std::string& path);
    std::string nextNewName() const;
    // The tab that holds this file, reached by any path (a link, a hard link, "..");
    // -1 when none does. Unsaved documents hold no file.
    int findFile(const std::string& path) const;

    void remove(int index);
    // Moves one entry; the entries in between shift by one.
    void move(int from, int to);

private:
    std::vector<DocumentTab> m_tabs;
};

// The file-name part of a path (what a tab shows).
std::string FileNamePart(const std::string& path);

// Whether two paths name one file: the same file on disk (device and inode, so links
// and hard links count), or, for a file that is gone, the same cleaned absolute path.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qelmora
