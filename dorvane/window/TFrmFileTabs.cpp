// Tabs, navigation, the listing and the list's keys of the main window.
#include "TFrmFile.h"

#include "FileIcons.h"
#include "FolderPath.h"
#include "FolderReader.h"
#include "ShownName.h"

#include "SjisLossless.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>

namespace dorvane {

namespace {

// Turns a folder into rows on screen for the current tab. A tab's position maps to a slot, which
// holds the folder, entries, sort order, page, history and view position. navigate() and refresh()
// have readFolder() fill the slot's entries, showListing() has a worker build the listing from a
// copy of the slot, and makeRows() creates the tree items in slices. Late results come back
// through the event loop, where serial numbers discard those that were overtaken. Each row carries
// an index into the slot's entries, so replaced entries must be followed by showListing().
constexpr int kEntryRole = Qt::UserRole;
constexpr int kMinNameWidth = 160;
constexpr size_t kRowSlice = 10000;  // rows made per turn of the event loop

}  // namespace

// Relative arguments are taken from the start folder; empty ones and "-n" are passed over.
void TFrmFile::startUp() {
    m_startingUp = true;
    for (const std::string& arg : m_env.args) {
        if (arg == "-n" || arg.empty()) continue;
        auto path = CleanFolderPath(arg, m_env.startDir);
        if (path) openInNewTab(*path);
        else
            prompts().error("Failed to open\n" + ShownPathText(arg), "error");
    }
    m_startingUp = false;
    // However the arguments went, there is a valid current tab afterwards.
    for (const std::string& fallback : {m_env.startDir, HomeFolder(), std::string("/")}) {
        if (tabCount() > 0) break;
        if (auto path = CleanFolderPath(fallback, ""); path && CanOpenFolder(*path)) openInNewTab(*path);
    }
}

int TFrmFile::tabCount() const { return m_tabs->count(); }

// Slots stay fixed while tab positions shift on closing, so a running read remembers its slot and
// not the position. The result is -1 when no tab is current or the map has no entry for it yet.
int TFrmFile::currentSlot() const {
    int i = m_tabs->currentIndex();
    return i < 0 || i >= int(m_tabSet.tabToSlot().size()) ? -1 : m_tabSet.tabToSlot()[i];
}

const TabSlot& TFrmFile::slotAt(int tab) const { return m_tabSet.slot(m_tabSet.tabToSlot().at(tab)); }

std::string TFrmFile::currentFolder() const {
    int s = currentSlot();
    return s < 0 ? std::string() : m_tabSet.slot(s).folder;
}

std::string TFrmFile::folderSlash() const { return WithSlash(currentFolder()); }

void TFrmFile::openInNewTab(const std::string& path) {
    int slot = m_tabSet.allocSlot(m_sortDefault, m_reverseDefault);
    if (slot < 0) {
        prompts().message("At most " + std::to_string(kMaxTabs) + " tabs can be open: close one to open\n" + ShownPathText(path),
                          "Tabs");
        return;
    }
    m_tabSet.tabToSlot().push_back(slot);
    {
        // Blocked so that the bar reports no tab change while the new slot has no folder yet;
        // navigate() does the listing.
        QSignalBlocker block(m_tabs);
        int index = m_tabs->addTab(QString::fromStdString(ShownNameText(LastComponent(path))));
        m_tabs->setCurrentIndex(index);
    }
    syncSortMenu();
    if (!navigate(path, true)) {
        // A tab that could not be opened goes again, even when it is the only one.
        bool starting = m_startingUp;
        // closeCurrentTab() removes a last tab only under m_startingUp, so the flag is raised for
        // the call and then put back. The raised flag also keeps it from listing the remaining
        // tab, which is why that is done here.
        m_startingUp = true;
        closeCurrentTab();
        m_startingUp = starting;
        if (!m_startingUp && tabCount() > 0) onTabChanged(m_tabs->currentIndex());
    }
}

// True means that the folder was accepted, not that its entries are in: a slow read may still be
// running and fills the tab later.
bool TFrmFile::navigate(const std::string& text, bool record) {
    int s = currentSlot();
    if (s < 0) return false;
    TabSlot& slot = m_tabSet.slot(s);
    // A new tab has no folder yet, so a relative path starts from the start folder there and from
    // the tab's own folder later.
    std::string base = slot.folder.empty() ? m_env.startDir : slot.folder;
    auto path = CleanFolderPath(text, base);
    if (!path || (*path != kDrives && !CanOpenFolder(*path))) {
        prompts().error("Failed to open\n" + ShownPathText(path ? *path : text), "error");
        return false;
    }
    // Going to the folder already shown rereads it, keeping the view position and adding nothing
    // to the history.
    if (*path == slot.folder) {
        refresh();
        return true;
    }
    resetViewPos();
    slot.page = 0;
    // Must precede readFolder(), which takes the folder from the slot.
    slot.folder = *path;
    m_tabs->setTabText(m_tabs->currentIndex(), QString::fromStdString(ShownNameText(LastComponent(*path))));
    m_tabs->setTabToolTip(m_tabs->currentIndex(), QString::fromStdString(ShownPathText(*path)));  // the tab hint
    // On false, readFolder() has already put up an empty listing, and folderRead() shows the
    // entries when they arrive.
    if (readFolder(s)) showListing();
    if (record) slot.recordVisit(*path);
    updateHistoryButtons();
    return true;
}

// Returns true when the entries are in the slot and the caller has to list them, handing its
// follow-up step to showListing(). On false the read is still running and keeps that step for
// folderRead().
bool TFrmFile::readFolder(int s, std::function<void()> then) {
    TabSlot& slot = m_tabSet.slot(s);
    m_reads.erase(s);  // a read still running for the slot gives way to this one
    FolderContents c;
    if (slot.folder == kDrives) {
        c = ReadDrives(ReadMountsFile());
    } else {
        const uint64_t serial = ++m_readSerial;
        // The job's callback only queues a call, so folderRead() runs on the window's thread. It
        // gets the slot number and the serial by value, since the slot may be closed or reread
        // before the call comes.
        auto job = std::make_unique<FolderReadJob>(slot.folder, action("mnHiddenFile")->isChecked(), [this, s, serial] {
            QMetaObject::invokeMethod(this, [this, s, serial] { guarded([&] { folderRead(s, serial); }); },
                                      Qt::QueuedConnection);
        });
        // With a wait of 0 or less the read is left running at once. With a wait of 50, a folder
        // read in 20 ms is taken here, and the queued call then finds no matching entry in m_reads
        // and does nothing.
        if (m_env.folderReadWaitMs <= 0 || !job->waitFor(m_env.folderReadWaitMs)) {
            // Until it is in, the tab shows no entries: the old ones may name another folder.
            slot.entries = {};
            slot.totalBytes = 0;
            m_reads[s] = {std::move(job), serial, std::move(then)};
            if (s == currentSlot()) showListing();
            m_readTick->start();
            return false;
        }
        c = job->take();
    }
    slot.entries = std::move(c.entries);
    slot.totalBytes = c.totalBytes;
    return true;
}

void TFrmFile::folderRead(int s, uint64_t serial) {
    auto it = m_reads.find(s);
    if (it == m_reads.end() || it->second.serial != serial) return;  // replaced or closed meanwhile
    FolderContents c = it->second.job->take();
    std::function<void()> then = std::move(it->second.then);
    m_reads.erase(it);
    TabSlot& slot = m_tabSet.slot(s);
    slot.entries = std::move(c.entries);
    slot.totalBytes = c.totalBytes;
    // A tab in the background just keeps its new entries: they are listed when it is selected, and
    // the follow-up step is dropped.
    if (s != currentSlot()) return;
    showListing(std::move(then));
}

void TFrmFile::showReadProgress() {
    auto it = m_reads.find(currentSlot());
    // The tick runs on while some tab is being read, though only the current tab's count is shown.
    if (m_reads.empty()) m_readTick->stop();
    if (it == m_reads.end()) return;
    const size_t n = it->second.job->count();
    setStatus("Reading " + it->second.job->folder() + ": " + std::to_string(n) + (n == 1 ? " entry" : " entries") +
              " so far");
}

void TFrmFile::refresh(std::function<void()> then) {
    int s = currentSlot();
    if (s < 0) return;
    // Comes first because a new listing clears the rows this looks at; makeRows() restores the
    // position from the slot afterwards.
    saveViewPos();
    if (readFolder(s, then)) showListing(then);
}

void TFrmFile::closeCurrentTab() {
    if (tabCount() <= 1 && !m_startingUp) return;
    int i = m_tabs->currentIndex();
    if (i < 0) return;
    // The read and the slot are released through the map before its entry is erased, as afterwards
    // position i would lead to the next tab's slot.
    m_reads.erase(m_tabSet.tabToSlot()[i]);
    m_tabSet.freeSlot(m_tabSet.tabToSlot()[i]);
    m_tabSet.tabToSlot().erase(m_tabSet.tabToSlot().begin() + i);
    {
        QSignalBlocker block(m_tabs);
        m_tabs->removeTab(i);
        // The tab that followed moves into position i; closing the last of three tabs gives min(2,
        // 1), so the one before it becomes current.
        if (tabCount() > 0) m_tabs->setCurrentIndex(std::min(i, tabCount() - 1));
    }
    if (m_startingUp || tabCount() == 0) return;
    onTabChanged(m_tabs->currentIndex());
}

// The bar's signal is blocked and onTabChanged() called directly, so the tab is listed even when
// the index is already current and the bar would report no change.
void TFrmFile::selectTab(int index) {
    if (index < 0 || index >= tabCount()) return;
    saveViewPos();
    QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
    onTabChanged(index);
}

void TFrmFile::onTabChanged(int index) {
    if (index < 0) return;
    showListing();
    updateHistoryButtons();
    syncSortMenu();
}

void TFrmFile::saveViewPos() {
    int s = currentSlot();
    if (s < 0) return;
    TabSlot& slot = m_tabSet.slot(s);
    // The top row is the one under the view's corner; an invalid index, as in an empty list,
    // counts as row 0. Both saved positions are row numbers, not entry indexes.
    const QModelIndex top = shownList()->indexAt(QPoint(1, 1));
    slot.topIndex = top.isValid() ? top.row() : 0;
    QTreeWidgetItem* focus = m_list->currentItem();
    slot.focusIndex = focus ? m_list->indexOfTopLevelItem(focus) : 0;
}

void TFrmFile::resetViewPos() {
    int s = currentSlot();
    if (s < 0) return;
    m_tabSet.slot(s).topIndex = 0;
    m_tabSet.slot(s).focusIndex = 0;
}

void TFrmFile::updateHistoryButtons() {
    int s = currentSlot();
    m_row1[0]->setEnabled(s >= 0 && m_tabSet.slot(s).canGoBack());
    m_row1[1]->setEnabled(s >= 0 && m_tabSet.slot(s).canGoForward());
}

void TFrmFile::syncSortMenu() {
    int s = currentSlot();
    if (s < 0) return;
    int kind = std::clamp(m_tabSet.slot(s).sortKind, 0, 3);
    m_sortActions[kind]->setChecked(true);
    for (int k = 0; k < 4; ++k) m_popupSort[k]->setChecked(k == kind);
}

// Choosing the kind in use again turns the default order round and applies it to this tab; another
// kind starts in forward order. The outcome is also what tabs opened later begin with.
void TFrmFile::sortBy(int kind) {
    int s = currentSlot();
    if (s < 0) return;
    TabSlot& slot = m_tabSet.slot(s);
    if (slot.sortKind == kind) {
        m_reverseDefault = !m_reverseDefault;
        slot.reverse = m_reverseDefault;
    } else {
        m_sortDefault = kind;
        slot.sortKind = kind;
        m_reverseDefault = false;
        slot.reverse = false;
    }
    syncSortMenu();
    showListing();
}

void TFrmFile::showListing(std::function<void()> then) {
    int s = currentSlot();
    if (s < 0) return;
    const TabSlot& slot = m_tabSet.slot(s);
    setDirBoxPath(slot.folder);
    ListingOptions o;
    o.maskText = m_maskBox->currentText().toStdString();
    o.quickMaskOn = m_quickMaskOn;
    o.quickMaskText = m_quickMaskText;
    o.viewLimits = action("mnHyojisu")->isChecked();
    o.pageSize = m_settings.view().maxFiles;
    // The quick mask holds for this one listing; the options have already copied it.
    m_quickMaskOn = false;
    disarmHandOff();

    if (m_editing) endRename();  // the row being edited goes with the old rows
    {
        QSignalBlocker block(m_list);
        m_list->clear();
    }
    // Rows not yet handed to the tree have no owner, so a listing broken off between slices must
    // delete them here. The exchange leaves the list empty for the next run.
    qDeleteAll(std::exchange(m_pendingRows, {}));
    showView();
    // The sort runs beside the window (the old one, if any, is stopped): a folder of
    // 200,000 entries takes a good part of a second. A small one is in before the wait
    // is over and shows at once.
    const uint64_t serial = ++m_listingSerial;
    m_afterListing = std::move(then);
    m_listingJob.reset();
    // The worker gets copies of the slot and the options, so the window may change the tab while
    // it runs; the stop flag lets a newer listing break it off.
    auto job = std::make_unique<WorkerJob<Listing>>(
        [slot, o](const std::atomic<bool>& stop, std::atomic<size_t>&) { return BuildListing(slot, o, &stop); },
        [this, serial] {
            QMetaObject::invokeMethod(this, [this, serial] { guarded([&] { listingBuilt(serial); }); },
                                      Qt::QueuedConnection);
        });
    // Here the job stays local and m_listingJob empty, which is how listingBuilt() recognises the
    // queued call as already served.
    if (job->waitFor(m_env.listingWaitMs)) {
        m_listing = job->take();
        makeRows(serial, 0);
        return;
    }
    m_listingJob = std::move(job);
    if (m_reads.count(s)) showReadProgress();
    else setStatus("Sorting " + std::to_string(slot.entries.size()) + " entries");
}

void TFrmFile::listingBuilt(uint64_t serial) {
    // A listing shown at once, or one that a newer listing replaced, has nothing to add.
    if (serial != m_listingSerial || !m_listingJob) return;
    m_listing = m_listingJob->take();
    m_listingJob.reset();
    makeRows(serial, 0);
}

void TFrmFile::showView() {
    const bool details = action("mnDetail")->isChecked();
    // Read before the views are switched, as hiding the focused view takes its focus away.
    const bool focused = m_list->hasFocus() || m_flow->hasFocus();
    m_list->setVisible(details);
    m_flow->setVisible(!details);
    if (focused) shownList()->setFocus();
    if (details) fitColumns();
}

// The name column fits the names up to what leaves size and date in view.
void TFrmFile::fitColumns() {
    m_list->resizeColumnToContents(1);
    m_list->resizeColumnToContents(2);
    m_list->resizeColumnToContents(0);
    // With a viewport of 500 and the other columns at 90 and 130, room is 280: a name column of
    // 400 is cut to 280, one of 200 stays. A viewport of 300 leaves only 80, so the limit is 160.
    const int room = m_list->viewport()->width() - m_list->columnWidth(1) - m_list->columnWidth(2);
    m_list->setColumnWidth(0, std::min(m_list->columnWidth(0), std::max(kMinNameWidth, room)));
}

// Rows are made a slice at a time, the event loop turning between slices, so that a
// listing of 200,000 rows leaves the window answering; they show once all are made.
void TFrmFile::makeRows(uint64_t serial, size_t from) {
    if (serial != m_listingSerial) return;  // a newer listing took over
    const TabSlot& slot = m_tabSet.slot(currentSlot());
    // For 25,000 rows the slices run 0 to 9,999, 10,000 to 19,999 and 20,000 to 24,999; a listing
    // of 10,000 or fewer is done in a single turn.
    const size_t to = std::min(m_listing.rows.size(), from + kRowSlice);
    for (size_t r = from; r < to; ++r) {
        const int index = m_listing.rows[r];
        // The index refers to the entries the listing was built from. Replacing them or selecting
        // another tab starts a new listing with a new serial, so the test above keeps the two
        // together.
        const Entry& e = slot.entries[size_t(index)];
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(ShownNameText(e.name)));
        item->setText(1, e.isFolder ? QString() : QString::fromStdString(std::to_string(e.size)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, QString::fromStdString(RowTime(e)));
        item->setIcon(0, FileIcon(e.isFolder ? 0 : m_settings.iconFor(ExtensionLower(e.name))));
        item->setData(0, kEntryRole, index);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_pendingRows.append(item);
    }
    if (to < m_listing.rows.size()) {
        setStatus("Listing " + std::to_string(to) + " of " + std::to_string(m_listing.rows.size()) + " rows");
        QTimer::singleShot(0, this, [this, serial, to] { guarded([&] { makeRows(serial, to); }); });
        return;
    }
    QSignalBlocker block(m_list);
    m_list->setUpdatesEnabled(false);
    m_list->addTopLevelItems(std::exchange(m_pendingRows, {}));
    if (action("mnDetail")->isChecked()) fitColumns();
    // The saved row may lie past the end when the folder has shrunk, and the view then starts at
    // the top. The index comes from m_list's model whichever view scrolls, which relies on both
    // views showing that same model.
    if (slot.topIndex > 0 && slot.topIndex < m_list->topLevelItemCount())
        shownList()->scrollTo(m_list->model()->index(slot.topIndex, 0), QAbstractItemView::PositionAtTop);
    else
        shownList()->scrollToTop();
    // NoUpdate moves the keyboard's place without selecting the row; an empty list has no row to
    // move to.
    if (slot.focusIndex < m_list->topLevelItemCount())
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(slot.focusIndex, 0),
                                                  QItemSelectionModel::NoUpdate);
    // New rows are drawn plainly: only a Cut has rows to mark.
    if (m_cutMode && !m_clipList.empty()) markCutRows();
    m_list->setUpdatesEnabled(true);
    setStatus(m_listing.status);
    if (m_reads.count(currentSlot())) showReadProgress();
    // Emptied before the call, because the step may itself start a listing and set m_afterListing
    // anew.
    if (m_afterListing) std::exchange(m_afterListing, {})();
}

void TFrmFile::prevPage() {
    int s = currentSlot();
    if (s < 0 || !action("mnHyojisu")->isChecked()) return;
    resetViewPos();
    TabSlot& slot = m_tabSet.slot(s);
    slot.page = PrevPageIndex(slot.page, int(m_listing.sorted.size()), m_settings.view().maxFiles);
    showListing();
}

void TFrmFile::nextPage() {
    int s = currentSlot();
    if (s < 0 || !action("mnHyojisu")->isChecked()) return;
    resetViewPos();
    TabSlot& slot = m_tabSet.slot(s);
    slot.page = NextPageIndex(slot.page, int(m_listing.sorted.size()), m_settings.view().maxFiles);
    showListing();
}

void TFrmFile::goUp() {
    std::string folder = currentFolder();
    // Going up from the root leads to the drives view. Elsewhere, a parent equal to the folder
    // itself means there is nowhere to go.
    if (folder == "/") {
        navigate(std::string(kDrives), true);
        return;
    }
    std::string parent = ParentFolder(folder);
    if (parent != folder) navigate(parent, true);
}

void TFrmFile::goBack() {
    int s = currentSlot();
    if (s < 0) return;
    std::string path = m_tabSet.slot(s).stepBack();
    // False keeps the step from being recorded as a new visit. navigate() sets the history buttons
    // only when it really changes the folder, so they are set again below.
    if (!path.empty()) navigate(path, false);
    updateHistoryButtons();
}

void TFrmFile::goForward() {
    int s = currentSlot();
    if (s < 0) return;
    std::string path = m_tabSet.slot(s).stepForward();
    if (!path.empty()) navigate(path, false);
    updateHistoryButtons();
}

void TFrmFile::goFolder(const std::string& path) {
    if (ctrlHeld()) {
        navigate(path, true);
        return;
    }
    saveViewPos();
    openInNewTab(path);
    focusFirstRow();
}

// The keyboard starts at the first row, which stays unselected: the status line keeps
// the folder's count.
void TFrmFile::focusFirstRow() {
    shownList()->setFocus();
    if (m_list->topLevelItemCount() > 0)
        m_list->selectionModel()->setCurrentIndex(m_list->indexFromItem(m_list->topLevelItem(0)),
                                                  QItemSelectionModel::NoUpdate);
}

// Falls back to the home folder when the desktop folder is missing or is no folder; stat() follows
// links, so a link to a folder counts.
std::string TFrmFile::desktopFolder() const {
    struct stat st {};
    return stat(m_env.desktopDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? m_env.desktopDir : HomeFolder();
}

void TFrmFile::showInTab(const std::string& path) {
    for (int tab = 0; tab < tabCount(); ++tab)
        if (m_tabSet.slot(m_tabSet.tabToSlot()[tab]).folder == path) {
            selectTab(tab);
            return;
        }
    openInNewTab(path);
}

// The numbers are indexes into the slot's entries, not rows: after sorting, row 0 may hold entry
// 7. They come in row order and hold until the entries are replaced.
std::vector<int> TFrmFile::selectedEntries() const {
    std::vector<int> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->isSelected()) out.push_back(item->data(0, kEntryRole).toInt());
    }
    return out;
}

std::vector<std::string> TFrmFile::selectedNames() const {
    std::vector<std::string> out;
    int s = currentSlot();
    if (s < 0) return out;
    for (int i : selectedEntries()) out.push_back(m_tabSet.slot(s).entries[i].name);
    return out;
}

// Gives the texts as shown, while rowName() gives the entry's own bytes; use that one for anything
// that touches the file system.
std::vector<std::string> TFrmFile::rowNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) out.push_back(m_list->topLevelItem(i)->text(0).toStdString());
    return out;
}

std::string TFrmFile::rowName(const QTreeWidgetItem* item) const {
    const int s = currentSlot();
    return s < 0 ? std::string() : m_tabSet.slot(s).entries[size_t(item->data(0, kEntryRole).toInt())].name;
}

void TFrmFile::selectRows(const std::vector<std::string>& names) {
    m_list->clearSelection();
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (std::find(names.begin(), names.end(), rowName(item)) == names.end()) continue;
        item->setSelected(true);
        if (!first) first = item;
    }
    // NoUpdate keeps the selection just built, which an ordinary change of the current row could
    // replace.
    if (first) m_list->selectionModel()->setCurrentIndex(m_list->indexFromItem(first), QItemSelectionModel::NoUpdate);
}

void TFrmFile::showSelectionStatus() {
    auto sel = selectedEntries();
    int s = currentSlot();
    if (sel.empty() || s < 0 || m_handOffArmed) return;
    const Entry& e = m_tabSet.slot(s).entries[sel[0]];
    std::string text = "timestamp:" + RowTime(e);
    if (!e.isFolder) text += " size:" + FormatSize(e.size);
    setStatus(text);
}

void TFrmFile::listDoubleClicked() { openSelected(""); }

void TFrmFile::suspendShortcuts(bool restore) {
    const char* names[5] = {"mnDelete", "mnDeleteForGood", "mnCopy", "mnPaste", "mnCut"};
    // Position i here is also the position in m_savedShortcuts, so the order of the names must
    // stay. Empty key sequences leave the keys of these commands to the text field being used.
    for (int i = 0; i < 5; ++i) action(names[i])->setShortcut(restore ? m_savedShortcuts[i] : QKeySequence());
    m_shortcutsSuspended = !restore;
}

void TFrmFile::startRename() {
    if (folderSlash().empty()) return;
    QTreeWidgetItem* item = m_list->currentItem();
    if (item) editCaption(m_list->indexOfTopLevelItem(item));
}

void TFrmFile::editCaption(int row, const std::optional<QString>& text) {
    // finishRename() calls back later through a timer with only a row number, and the row may be
    // gone by then; topLevelItem() gives null for it.
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item) return;
    // Set before the editor opens, because eventFilter() and listKeyPress() judge the focus and
    // key events that follow by this flag.
    m_editing = true;
    suspendShortcuts(false);
    shownList()->edit(m_list->indexFromItem(item, 0));
    if (!text) return;
    if (auto* editor = qobject_cast<QLineEdit*>(shownList()->indexWidget(m_list->indexFromItem(item, 0))))
        editor->setText(*text);
}

void TFrmFile::endRename() {
    m_editing = false;
    if (!m_dirBox->hasFocus()) suspendShortcuts(true);
    // A job that changed this folder meanwhile left the listing for now.
    if (std::exchange(m_relistAfterEdit, false)) QTimer::singleShot(0, this, [this] { guarded([&] { refresh(); }); });
}

void TFrmFile::finishRename(QTreeWidgetItem* item) {
    int s = currentSlot();
    TabSlot& slot = m_tabSet.slot(s);
    int index = item->data(0, kEntryRole).toInt();
    const std::string oldName = slot.entries[index].name;
    const QString typed = item->text(0);
    const int row = m_list->indexOfTopLevelItem(item);
    // Back to the old name on the row, then editing again with the typed text, so the
    // user can correct it (after the editor has closed).
    auto editAgain = [&] {
        {
            QSignalBlocker block(m_list);
            item->setText(0, QString::fromStdString(ShownNameText(oldName)));
        }
        QTimer::singleShot(0, this, [this, row, typed] { editCaption(row, typed); });
    };
    // Only what the user typed changes: the untouched parts keep their own bytes, and
    // typed text takes the name's own encoding.
    char32_t unencodable = 0;
    std::string newName = RenamedName(oldName, typed.toStdU32String(), &unencodable);
    if (unencodable != 0) {
        // Either encoding alone, never a name in two.
        if (prompts().message(ShownNameText(oldName) + " is a Shift_JIS name, and " +
                                  encoding::NamedCharacter(unencodable) +
                                  " has no Shift_JIS form.\n\nWrite the whole name in UTF-8?\n"
                                  "No goes back to the name to change it.",
                              "Rename", platform::Buttons::YesNo,
                              {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes) {
            editAgain();
            return;
        }
        newName = RenamedNameUtf8(typed.toStdU32String());
    }
    if (newName == oldName) return;
    const std::string shownNew = typed.toStdString();
    // RENAME_NOREPLACE makes the system refuse an existing target in the same step as the rename,
    // so a file created just before it is not overwritten.
    std::string problem;
    // A slash would lead into another folder, and "." and ".." already name folders, so these are
    // refused before the system is asked.
    if (newName.empty() || newName.find('/') != std::string::npos || newName == "." || newName == "..")
        problem = "\"" + shownNew + "\" cannot be a name";
    else if (renameat2(AT_FDCWD, (folderSlash() + oldName).c_str(), AT_FDCWD, (folderSlash() + newName).c_str(),
                       RENAME_NOREPLACE) != 0)
        problem = errno == EEXIST ? "\"" + shownNew + "\" exists already" : std::string(std::strerror(errno));
    if (!problem.empty()) {
        prompts().error("Cannot rename " + ShownNameText(oldName) + ": " + problem, "Rename");
        editAgain();
        return;
    }
    // Entry and row are updated in place without a new listing, so "a.txt" renamed to "z.txt"
    // keeps its row until the folder is next listed.
    for (Entry& e : slot.entries.edit())
        if (e.name == oldName) e.name = newName;
    // The row shows the name as it now stands, which is what a later rename edits.
    QSignalBlocker block(m_list);
    item->setText(0, QString::fromStdString(ShownNameText(newName)));
}

QAbstractItemView* TFrmFile::shownList() const {
    // isHidden() tells what showView() asked for even before the window itself is shown, when
    // isVisible() would be false for both views.
    if (m_flow->isHidden()) return m_list;
    return m_flow;
}

// Key events reach the view itself and mouse events its viewport, so either object has to lead
// back to the view.
QAbstractItemView* TFrmFile::listViewOf(QObject* watched) const {
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{m_list, m_flow})
        if (watched == view || watched == view->viewport()) return view;
    return nullptr;
}

bool TFrmFile::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* view = listViewOf(watched);
    if (view && watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        guarded([&] { listKeyPress(key, handled); });
        if (handled) return true;
    }
    if (view && watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!view->indexAt(mouse->position().toPoint()).isValid()) {
            guarded([&] { refresh(); });
            return true;
        }
    }
    if (view && watched == view->viewport() && event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        guarded([&] { listMouseMove(mouse); });
        // A press on a row drags the selection; only a press on empty space selects by
        // moving (the view never sees these moves).
        if (m_pressOnRow && (mouse->buttons() & (Qt::LeftButton | Qt::RightButton))) return true;
    }
    // Moves without a button are not delivered without mouse tracking; a press or a
    // release ends the run of moves instead.
    if (view && watched == view->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        m_dragMoves = 0;
        if (event->type() == QEvent::MouseButtonPress)
            m_pressOnRow = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid();
    }
    if (watched == m_row1[2] && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        guarded([&] { prevPage(); });
        return true;
    }
    if (watched == m_dirBox && event->type() == QEvent::KeyPress) {
        bool handled = false;
        guarded([&] { dirBoxKey(static_cast<QKeyEvent*>(event), handled); });
        if (handled) return true;
    }
    // Insert belongs to the path box (completion), not to "New folder".
    if (watched == m_dirBox && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        event->accept();
        return true;
    }
    if (watched == m_completion && event->type() == QEvent::KeyPress) {
        bool handled = false;
        guarded([&] { completionKey(static_cast<QKeyEvent*>(event), handled); });
        if (handled) return true;
    }
    if (watched == m_completion && event->type() == QEvent::FocusOut) m_completion->hide();
    if (watched == m_dirBox && event->type() == QEvent::FocusIn) suspendShortcuts(false);
    // Not while a row's name is being edited, as the editor needs these keys too; endRename()
    // gives the shortcuts back then.
    if (watched == m_dirBox && event->type() == QEvent::FocusOut && !m_editing) suspendShortcuts(true);
    return QMainWindow::eventFilter(watched, event);
}

void TFrmFile::listKeyPress(QKeyEvent* event, bool& handled) {
    // Keys the caption editor lets through (Enter after a commit) are not the list's.
    handled = m_editing;
    if (m_editing) return;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Assumed from the start, so that just the keys without a meaning here, such as plain arrows,
    // clear it and reach the view's own handling.
    handled = true;
    switch (event->key()) {
    case Qt::Key_Backspace: goUp(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (alt) {
            if (QAction* a = action("mnProperty")) a->trigger();
        } else {
            openSelected("");
        }
        break;
    case Qt::Key_Left: alt ? goBack() : void(handled = false); break;
    case Qt::Key_Right: alt ? goForward() : void(handled = false); break;
    case Qt::Key_Up: alt ? nextPage() : void(handled = false); break;
    case Qt::Key_Down: alt ? prevPage() : void(handled = false); break;
    case Qt::Key_F3: ctrl ? void(navigate(desktopFolder(), true)) : void(handled = false); break;
    default: handled = false;
    }
}

}  // namespace dorvane
