// File commands of the main window: delete, new folder and file, links, duplicate,
// search, properties, bookmarks, and the internal clipboard. Copy, move and delete go
// through the one engine (FileOperations) as jobs off the GUI thread; when one ends,
// the tabs showing the folders it touched are read again, so the lists show what is
// really on disk.
#include "TFrmFile.h"

#include "ConflictDialog.h"
#include "DropFilesData.h"
#include "SearchWindow.h"
#include "FolderPath.h"
#include "FolderReader.h"
#include "ShownName.h"

#include <QAction>
#include <QFont>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QListView>
#include <QTreeWidget>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>

namespace dorvane {

namespace {

// Runs the window's file commands on the current selection. The slow ones copy names and paths by
// value into a job, whose finishing function reports failures and calls afterFileJob to read the
// affected tabs again; new folders, new files and links are made at once and shown through
// relistSelecting. copyToClip, paste, afterPaste and markCutRows share m_clipList, m_cutMode and
// m_clipGeneration, and the generation number tells a finishing paste whether the clipboard has
// been refilled since it started. Bookmarks live in the numbered Go settings, which addToBook
// extends and rebuildBookmarks turns into menu entries.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Keeps a message box at a readable height: 23 lines with max 20 give the first 20 and "... and 3
// more".
std::string JoinLines(const std::vector<std::string>& lines, size_t max = 20) {
    std::string out;
    for (size_t i = 0; i < lines.size() && i < max; ++i) out += (i ? "\n" : "") + lines[i];
    if (lines.size() > max) out += "\n... and " + std::to_string(lines.size() - max) + " more";
    return out;
}

// "1 file", "1,234 files" or "more than 100,000 files": counted without following links,
// and only so far, so the question comes at once even over a huge tree.
std::string CountFilesText(const std::vector<std::string>& folders) {
    constexpr uint64_t kMost = 100000;
    uint64_t files = 0;
    std::vector<std::string> todo = folders;
    // The limit is tested between folders, so the folder being read is always counted to its end.
    while (!todo.empty() && files <= kMost) {
        const std::string dir = todo.back();
        todo.pop_back();
        DIR* d = opendir(dir.c_str());
        // A folder that cannot be read adds nothing to the count.
        if (!d) continue;
        while (dirent* de = readdir(d)) {
            const std::string n = de->d_name;
            if (n == "." || n == "..") continue;
            // lstat makes a link to a folder count as one file. It is not entered, so a loop of
            // links cannot keep the count going.
            struct stat st {};
            if (lstat((dir + "/" + n).c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode))
                todo.push_back(dir + "/" + n);
            else
                ++files;
        }
        closedir(d);
    }
    if (files > kMost) return "more than 100,000 files";
    std::string digits = std::to_string(files);
    // Commas go in from the right, so earlier positions stay valid: "1234567" becomes "1234,567"
    // at 4, then "1,234,567" at 1. Three digits or fewer skip the loop.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return digits + (files == 1 ? " file" : " files");
}

// The mask 0400 moves right one bit per letter, from the owner's read to the others' execute. A
// folder with mode 0755 gives "drwxr-xr-x (0755)".
std::string Permissions(mode_t m) {
    std::string s = S_ISDIR(m) ? "d" : S_ISLNK(m) ? "l" : "-";
    const char* rwx = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) s += (m & (0400 >> i)) ? rwx[i] : '-';
    // Just large enough: a space, two brackets, four octal digits and the terminating zero make 8.
    char oct[8];
    // 07777 keeps the set-user-ID, set-group-ID and sticky bits, which the nine letters do not
    // show.
    std::snprintf(oct, sizeof oct, " (%04o)", unsigned(m & 07777));
    return s + oct;
}

}  // namespace

// A handler set in m_env takes the place of the dialog.
ConflictChoice TFrmFile::askConflict(const std::string& source, const std::string& target) {
    return m_env.askConflict ? m_env.askConflict(source, target) : ConflictDialog::Ask(this, source, target);
}

// folders are compared with the tabs' folders as plain text, so callers must pass them in the same
// form, without a trailing slash except for the root. names are selected only in the current tab,
// and only when it shows selectIn.
void TFrmFile::afterFileJob(const std::vector<std::string>& folders, const std::string& selectIn,
                            const std::vector<std::string>& names) {
    const int current = currentSlot();
    for (int tab = 0; tab < tabCount(); ++tab) {
        const int s = m_tabSet.tabToSlot()[tab];
        const std::string folder = m_tabSet.slot(s).folder;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) continue;
        if (s != current) {
            readFolder(s);  // shown when the tab is next selected
            continue;
        }
        // The rows must keep matching the entries while a caption is edited.
        if (m_editing) {
            m_relistAfterEdit = true;
            continue;
        }
        // The position has to be stored before the rows are replaced.
        saveViewPos();
        // Holds copies of its values, so it stays valid if it is run after this method has
        // returned.
        auto select = [this, folder, selectIn, names] {
            if (folder == selectIn && !names.empty()) selectRows(names);
        };
        if (readFolder(s, select)) showListing(select);
    }
}

// Gives cut items an italic, dimmed look and takes it from the others. In copy mode the set stays
// empty, so every old mark is cleared.
void TFrmFile::markCutRows() {
    std::set<std::string> cut;
    if (m_cutMode)
        for (const ClipItem& c : m_clipList) cut.insert(c.path);
    const std::string f = folderSlash();
    const QBrush dim = m_list->palette().brush(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const bool isCut = !cut.empty() && cut.count(f + rowName(item));
        QFont font = item->font(0);
        // The italic font of column 0 doubles as the record of a row's mark; rows already in the
        // right state are left alone.
        if (font.italic() == isCut) continue;
        font.setItalic(isCut);
        for (int c = 0; c < m_list->columnCount(); ++c) {
            item->setFont(c, font);
            // An empty brush returns the text to the list's normal colour.
            item->setForeground(c, isCut ? dim : QBrush());
        }
    }
}

void TFrmFile::reportFailures(const OpReport& report, const std::string& caption) {
    if (!report.failures.empty()) prompts().error(JoinLines(report.failures), caption);
}

// Shows the error itself, so a caller that gets nullopt only has to stop.
std::optional<ShellLink> TFrmFile::readShellLink(const std::string& path) {
    std::string error;
    auto link = ReadShellLinkFile(path, &error);
    if (!link) prompts().error(error, "error");
    return link;
}

// The new rows exist only once the folder has been read, so the selection is handed to refresh as
// a follow-up step.
void TFrmFile::relistSelecting(const std::vector<std::string>& names) {
    refresh([this, names] { selectRows(names); });
}

void TFrmFile::deleteSelection(bool forGood) {
    if (!needsRealFolder()) return;
    auto names = selectedNames();
    if (names.empty()) return;
    const std::string f = folderSlash();
    std::vector<std::string> paths, folders;
    for (const auto& n : names) {
        paths.push_back(f + n);
        struct stat st {};
        // With lstat a link to a folder is not taken for a folder: it does not count among those
        // whose contents are announced.
        if (lstat((f + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) folders.push_back(n);
    }
    // A folder goes as a whole only when the user has seen its name and what it holds;
    // deleting for good always asks. No is the default.
    if (forGood || !folders.empty()) {
        // Files without any folder among them go to the trash without a question.
        std::string what = forGood ? "Delete for good:\n" : "Move to the trash, with everything inside the folders:\n";
        std::string inside;
        if (!folders.empty()) {
            std::vector<std::string> folderPaths;
            for (const auto& n : folders) folderPaths.push_back(f + n);
            inside = "\n\nThe folders hold " + CountFilesText(folderPaths) + ".";
        }
        std::vector<std::string> shown;
        for (const auto& n : names) shown.push_back(ShownNameText(n));
        if (prompts().message(what + JoinLines(shown) + inside + "\n?", "Delete", platform::Buttons::YesNo,
                              {platform::Icon::Warning, platform::Answer::No}) != platform::Answer::Yes)
            return;
    }
    // Taken now, because the user may be in another folder when the job ends.
    const std::string folder = currentFolder();
    m_jobs->enqueue({"Deleting", forGood ? paths : std::vector<std::string>{},
                     [paths, forGood](FileOperations& ops) {
                         return forGood ? ops.deleteForGood(paths) : ops.moveToTrash(paths);
                     },
                     [this, folder](const OpReport& report) {
                         if (!report.failures.empty())
                             prompts().error("Failed to delete\n" + JoinLines(report.failures), "Delete");
                         // Runs after failures too, since some of the items may be gone.
                         afterFileJob({folder}, "", {});
                     }});
}

void TFrmFile::newFolder() {
    if (m_dirBox->hasFocus()) return;  // Insert belongs to the path box there
    if (!needsRealFolder()) return;
    const std::string path = folderSlash() + "New folder";
    // mkdir itself tests for the name: if "New folder" exists it fails, and nothing is changed or
    // renamed.
    if (mkdir(path.c_str(), 0777) != 0) return;
    relistSelecting({"New folder"});
    startRename();
}

void TFrmFile::newFile() {
    if (!needsRealFolder()) return;
    const std::string path = folderSlash() + "New file";
    // O_EXCL makes open fail on an existing "New file" instead of opening it, so its contents are
    // never touched. The descriptor is closed at once, as only the empty file is wanted.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return;
    ::close(fd);
    // The new row has to be selected before the rename starts.
    relistSelecting({"New file"});
    startRename();
}

void TFrmFile::makeLinks() {
    if (!needsRealFolder()) return;
    const std::string f = folderSlash();
    std::vector<std::string> made, failures;
    for (const std::string& name : selectedNames()) {
        ShellLink link;  // a new link starts from clean fields
        link.target = f + name;
        std::string error;
        // The link keeps the full name in front of its extension: "a.txt" gets "a.txt.lnk". A
        // failure is collected and the remaining names are still tried.
        if (WriteShellLinkFile(f + name + ".lnk", link, &error))
            made.push_back(name + ".lnk");
        else
            failures.push_back(error);
    }
    if (!failures.empty()) prompts().error(JoinLines(failures), "Make link");
    // Only the links that were written are selected.
    relistSelecting(made);
}

void TFrmFile::duplicate() {
    if (!needsRealFolder()) return;
    const std::string folder = currentFolder();
    const std::string f = folderSlash();
    const std::vector<std::string> names = selectedNames();
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(f + name);
    m_jobs->enqueue({"Copying", paths,
                     [folder, f, names](FileOperations& ops) {
                         // One report gathers the results of all the copies. A failed item does
                         // not stop the next one; a cancel does, and the failures collected so far
                         // are kept.
                         OpReport all;
                         for (const std::string& name : names) {
                             // Chosen when the job runs: an earlier job may have taken a name.
                             std::string copy = FileOperations::FreeDuplicateName(folder, name);
                             OpReport r = ops.copyTo(f + name, f + copy);
                             all.failures.insert(all.failures.end(), r.failures.begin(), r.failures.end());
                             if (r.cancelled) {
                                 all.cancelled = true;
                                 break;
                             }
                         }
                         return all;
                     },
                     [this, folder, names](const OpReport& report) {
                         reportFailures(report, "Dupulicate");
                         // The originals stay selected, so Duplicate again gives
                         // "Copy(1) ..." rather than a copy of the copy.
                         afterFileJob({folder}, folder, names);
                     }});
}

void TFrmFile::search() {
    std::string folder = currentFolder();
    if (folder == kDrives) return;
    auto sel = selectedEntries();
    const TabSlot& slot = m_tabSet.slot(currentSlot());
    // A folder that is the first selected row becomes the place to search, in preference to the
    // current one.
    if (!sel.empty() && slot.entries[sel[0]].isFolder) folder = folderSlash() + slot.entries[sel[0]].name;
    // The window is made on first use and then kept, so its callbacks are set only once.
    if (!m_search) {
        m_search = new SearchWindow(this);
        // A result shows in the tab that shows its folder, else in a tab of its own; the
        // current tab stays as it is.
        auto show = [this](const std::string& where, const std::string& name, bool open) {
            guarded([&] {
                showInTab(where);
                // The tab may not have reached the folder, for example because it is gone.
                // Selecting or opening there would then act on the wrong list.
                if (currentFolder() != where) return;
                selectRows({name});
                // openSelected works on the selection, so the row must be selected first.
                if (open) openSelected("");
                activateWindow();
                shownList()->setFocus();
            });
        };
        m_search->onOpen = [show](const std::string& where, const std::string& name) { show(where, name, true); };
        m_search->onGoTo = [show](const std::string& where, const std::string& name) { show(where, name, false); };
    }
    // A search still running is stopped before its folder is changed.
    m_search->stop();
    m_search->setFolder(folder);
    m_search->show();
    m_search->raise();
    m_search->activateWindow();
    m_search->maskBox()->setFocus();
    m_search->maskBox()->selectAll();
}

void TFrmFile::properties() {
    const std::string f = folderSlash();
    std::string text;
    for (const std::string& name : selectedNames()) {
        // In the drive list folderSlash is empty and the rows are already full paths.
        const std::string path = f.empty() ? name : f + name;
        struct stat st {};
        // An item that has vanished since it was listed is left out.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (!text.empty()) text += "\n\n";
        text += path + "\n";
        if (S_ISLNK(st.st_mode)) {
            // With an error_code a failed read gives an empty path instead of an exception.
            std::error_code ec;
            text += "link to: " + std::filesystem::read_symlink(path, ec).string() + "\n";
            struct stat target {};
            // From here the size, times, permissions and owner are the target's. For a broken link
            // they remain those of the link itself.
            if (stat(path.c_str(), &target) == 0) st = target;
            else text += "(the target does not exist)\n";
        }
        text += "size: " + std::to_string(uint64_t(st.st_size)) + " bytes (" + FormatSize(uint64_t(st.st_size)) + ")\n";
        text += "modified: " + FormatLocalTime(st.st_mtime) + "\n";
        text += "accessed: " + FormatLocalTime(st.st_atime) + "\n";
        text += "changed: " + FormatLocalTime(st.st_ctime) + "\n";
        text += "permissions: " + Permissions(st.st_mode);
        // An ID without an account or group entry is shown as its number.
        passwd* pw = getpwuid(st.st_uid);
        group* gr = getgrgid(st.st_gid);
        text += "\nowner: " + std::string(pw ? pw->pw_name : std::to_string(st.st_uid)) + " / " +
                std::string(gr ? gr->gr_name : std::to_string(st.st_gid));
    }
    if (!text.empty()) prompts().message(text, "Property");
}

void TFrmFile::addToBook() {
    const std::string path = dirBoxPath();
    // A line break would split the entry into two lines of dorvan.ini.
    if (path.find_first_of("\r\n") != std::string::npos) {
        prompts().message("A folder whose name holds a line break cannot be a bookmark", "Add to book");
        return;
    }
    if (prompts().message("Add " + ShownPathText(path) + "\nto the books?", "Confirm", platform::Buttons::OkCancel) !=
        platform::Answer::Ok)
        return;
    // dorvan.ini is UTF-8 text: a path that is not UTF-8 is kept as its file URI, whose
    // percent-escapes hold the bytes.
    const std::string value = Utf8ToUtf16(path) ? path : FileUriFromPath(path);
    // Takes the first free number: with Go1 and Go2 in use the entry becomes Go3. Meeting the same
    // value on the way ends the search without adding it twice.
    for (int n = 1;; ++n) {
        const std::string key = "Go" + std::to_string(n);
        std::string v = m_settings.value(key);
        if (v == value) return;
        if (v.empty()) {
            m_settings.setValue(key, value);
            rebuildBookmarks();
            return;
        }
    }
}

void TFrmFile::deleteTabFolder(bool forGood) {
    const std::string folder = currentFolder();
    if (folder == kDrives) return;
    // Asked before the question, so the user never confirms a deletion that would be refused.
    if (auto why = FileOperations::RefusedDelete(folder)) {
        prompts().message(ShownPathText(folder) + ": " + *why, "Delete");
        return;
    }
    if (prompts().message((forGood ? "Delete for good the folder\n" : "Move to the trash the folder\n") + ShownPathText(folder) +
                              "\nwith everything inside?",
                          "Delete", platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;
    m_jobs->enqueue({"Deleting", forGood ? std::vector<std::string>{folder} : std::vector<std::string>{},
                     [folder, forGood](FileOperations& ops) {
                         return forGood ? ops.deleteForGood({folder}) : ops.moveToTrash({folder});
                     },
                     [this, folder](const OpReport& r) {
                         if (!r.failures.empty()) {
                             prompts().error("Failed to delete\n" + JoinLines(r.failures), "Delete");
                             return;
                         }
                         // The tab is left alone if the folder is still there or the user has
                         // meanwhile gone elsewhere.
                         if (Exists(folder) || currentFolder() != folder) return;
                         // The last tab moves up to the parent folder, since closing it would
                         // leave the window without one.
                         if (tabCount() == 1)
                             goUp();
                         else
                             closeCurrentTab();
                     }});
}

void TFrmFile::copyToClip(bool cut) {
    if (!needsRealFolder()) return;
    m_clipList.clear();
    // Tells a paste still running that the list it started from has been replaced.
    ++m_clipGeneration;
    m_cutMode = cut;
    const TabSlot& slot = m_tabSet.slot(currentSlot());
    // Full paths are stored, so the items can still be found after the user moves to another
    // folder.
    for (int i : selectedEntries()) m_clipList.push_back({slot.entries[i].isFolder, folderSlash() + slot.entries[i].name});
    markCutRows();
    setStatus((cut ? "Cut " : "Copy ") + std::to_string(m_clipList.size()));
    action("mnPaste")->setEnabled(true);
}

void TFrmFile::paste() {
    if (m_clipList.empty() || !needsRealFolder()) return;
    // copyToClip fills the list from a single folder, so the last item's folder stands for them
    // all.
    const std::string sourceFolder = FolderPart(m_clipList.back().path);
    const std::string folder = folderSlash();
    if (sourceFolder == folder) return;  // never onto itself
    std::vector<std::string> paths;
    for (const ClipItem& c : m_clipList) paths.push_back(c.path);
    const bool move = m_cutMode;
    const std::string target = currentFolder();
    std::string source = sourceFolder;
    // Tab folders carry no trailing slash, so "/home/a/" becomes "/home/a" for afterFileJob; "/"
    // stays as it is.
    if (source.size() > 1) source.pop_back();
    // Remembered with the job, because the clipboard can be refilled before the job ends.
    const uint64_t clip = m_clipGeneration;
    m_jobs->enqueue({move ? "Moving" : "Copying", paths,
                     [paths, target, move](FileOperations& ops) { return ops.copyInto(paths, target, move); },
                     [this, target, source, move, clip](const OpReport& report) {
                         afterPaste(report, clip, move);
                         std::vector<std::string> made;
                         // The rows to select come from what the job reports as created, not from
                         // the source names.
                         for (const auto& p : report.created) made.push_back(NamePart(p));
                         // After a move, the tabs showing the source lose what really left it.
                         afterFileJob(move ? std::vector<std::string>{target, source} : std::vector<std::string>{target},
                                      target, made);
                     }});
}

// A paste that went through empties the internal clipboard. One that was cancelled or
// stopped keeps what is still there to take (a moved item has left its place), so
// Paste again goes on; the user is told so, in one message with the failures.
void TFrmFile::afterPaste(const OpReport& report, uint64_t clip, bool move) {
    const bool current = clip == m_clipGeneration;  // else Copy or Cut filled it anew meanwhile
    if (current && report.ok()) m_clipList.clear();
    // After a move stopped with two of five items gone, three stay on the list. A stopped copy
    // keeps all whose sources still exist.
    if (current && !report.ok()) std::erase_if(m_clipList, [](const ClipItem& c) { return !Exists(c.path); });
    std::string text = JoinLines(report.failures);
    if (report.cancelled) {
        text += std::string(text.empty() ? "" : "\n\n") + (move ? "Moving" : "Copying") +
                " was stopped. Every file that arrived is whole.";
        if (current && !m_clipList.empty())
            text += "\nThe items stay on the clipboard: Paste again to go on (what is there already is asked about).";
    }
    // A stop the user asked for is no error; a failure is.
    const platform::Icon icon = report.failures.empty() ? platform::Icon::Information : platform::Icon::Stop;
    if (!text.empty()) prompts().message(text, move ? "Move" : "Copy", platform::Buttons::Ok, {icon, {}});
    // The Paste action and the cut marks now belong to the newer contents and must not be changed.
    if (!current) return;
    action("mnPaste")->setEnabled(!m_clipList.empty());
    markCutRows();
}

// Entry numbers are turned into paths at once, since they hold only for the present listing.
void TFrmFile::copyInto(const std::vector<int>& entries, const std::string& folder, bool move) {
    const TabSlot& slot = m_tabSet.slot(currentSlot());
    std::vector<std::string> paths;
    for (int i : entries) paths.push_back(folderSlash() + slot.entries[i].name);
    const std::string source = currentFolder();
    std::string target = folder;
    // Only the folder name used for refreshing is trimmed: "/tmp/" must become "/tmp" to match a
    // tab.
    if (target.size() > 1 && target.back() == '/') target.pop_back();
    m_jobs->enqueue({move ? "Moving" : "Copying", paths,
                     [paths, folder, move](FileOperations& ops) { return ops.copyInto(paths, folder, move); },
                     [this, source, target, folder, move](const OpReport& report) {
                         reportFailures(report, move ? "Move" : "Copy");
                         // Both folders are read again, for a copy as well as a move, and nothing
                         // is selected.
                         afterFileJob({source, target}, "", {});
                         setStatus("Copied to " + folder);
                     }});
}

void TFrmFile::rebuildBookmarks() {
    QMenu* book = menuBar()->findChild<QMenu*>("B1");
    if (!book) return;
    const auto items = book->actions();
    // The menu's first action is fixed and stays; the bookmarks start after it.
    for (int i = 1; i < items.size(); ++i) {
        // The entry leaves the menu at once, but its deletion waits for the event loop, so an
        // action whose signal is still being handled is not destroyed under it.
        book->removeAction(items[i]);
        if (items[i]->menu()) items[i]->menu()->deleteLater();
        items[i]->deleteLater();
    }
    auto values = m_settings.numbered("Go");
    for (size_t n = 0; n < values.size(); ++n) {
        std::string text = values[n];
        QMenu* parent = book;
        // Text before a bar names a submenu: "Work|/srv/a" puts "/srv/a" under Work. A submenu
        // with that title is reused, so entries of one group stay together.
        if (size_t bar = text.find('|'); bar != std::string::npos) {
            QString group = QString::fromStdString(text.substr(0, bar));
            text = text.substr(bar + 1);
            parent = nullptr;
            for (QAction* a : book->actions())
                if (a->menu() && a->text() == group) parent = a->menu();
            if (!parent) parent = book->addMenu(group);
        }
        // A bookmark kept as a file URI shows as its path.
        if (auto path = PathFromFileUri(text)) text = ShownPathText(*path);
        // An accelerator "(&x)" stands as written; otherwise the last component gets one.
        std::string caption = text;
        size_t acc = text.find("(&");
        // The closing bracket must come exactly three places after the opening one. In "/tmp(&t)"
        // they are at 4 and 7, so the text is kept; "/home/user" becomes "/home/&user".
        if (acc == std::string::npos || text.find(')') != acc + 3) {
            std::string t = text;
            if (t.size() > 1 && t.back() == '/') t.pop_back();
            std::string last = LastComponent(t);
            size_t at = last.empty() ? std::string::npos : text.find(last);
            if (at != std::string::npos) caption = text.substr(0, at) + "&" + text.substr(at);
        }
        QAction* a = parent->addAction(QString::fromStdString(caption));
        // Entries are counted from 1 to match the Go keys, so the values from numbered must come
        // in key order without gaps.
        const int number = int(n) + 1;
        connect(a, &QAction::triggered, this, [this, number] {
            guarded([&] {
                // The setting is read at the click, because the caption may hold an added
                // accelerator or a path decoded from a URI.
                std::string v = m_settings.value("Go" + std::to_string(number));
                if (size_t bar = v.find('|'); bar != std::string::npos) v = v.substr(bar + 1);
                size_t acc = v.find("(&");
                // Removes the four characters of the accelerator: "Work|/tmp(&t)" has lost its
                // group above and now becomes "/tmp".
                if (acc != std::string::npos && v.find(')') == acc + 3) v.erase(acc, 4);
                // A value that is not a file URI is used as the path itself.
                goFolder(PathFromFileUri(v).value_or(v));
            });
        });
    }
}

}  // namespace dorvane
