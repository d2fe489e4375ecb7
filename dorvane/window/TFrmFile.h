// The file manager's main window: tabs over folders, the path and mask boxes, two rows
// of tool buttons, the file list and the status line. The logic it shows lives in
// dorvane_core (tabs, reading, listing, settings, launch templates); this class holds
// it, forwards input and redraws.
//
// Window contract: class "TFrmFile", caption exactly "dorvane", so a second start and
// the editor find it through the suite's window registry.
#pragma once

#include "FileDialogs.h"
#include "FileJobRunner.h"
#include "FileOperations.h"
#include "FileSettings.h"
#include "FolderListing.h"
#include "FolderReadJob.h"
#include "WorkerJob.h"
#include "LaunchServices.h"
#include "ShellLink.h"
#include "TabSlot.h"

#include "Prompts.h"
#include "WindowRegistry.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QMouseEvent;
class QAbstractItemView;
class QListView;
class QListWidget;
class QMenu;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dorvane {
class SearchWindow;
}

namespace platform {
class WindowLink;
}

namespace dorvane {

struct FileWindowEnv {
    std::string appDir;      // with trailing "/"; "dorvan.ini" and "readme.txt" live here
    std::string desktopDir;  // with trailing "/"
    std::string startDir;    // the folder the program was started in (for its arguments)
    std::vector<std::string> args;
    platform::Prompts* prompts = nullptr;       // null: real dialogs
    LaunchServices* launcher = nullptr;         // null: the system's
    FileDialogs* dialogs = nullptr;             // null: the real settings dialogs
    platform::WindowRegistry registry = platform::WindowRegistry();
    // Starts a drag of the list (the drag-source module's entry point when null); tests
    // record the call instead of running a drag loop.
    std::function<int32_t(QWidget*, uint32_t, uint32_t, const uint32_t*, uint32_t, uint32_t)> startDrag;
    // Answers a copy or move conflict (the conflict dialog when null).
    FileJobRunner::AskConflict askConflict;
    // How long a folder's read may take before the window stops waiting for it and
    // shows it when it is in (0: never wait).
    int folderReadWaitMs = 100;
    // The same for sorting a listing, which a small folder's takes no time for.
    int listingWaitMs = 20;
};

class TFrmFile : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmFile(FileWindowEnv env);
    ~TFrmFile() override;

    // --- what tests and other parts look at ---
    int tabCount() const;
    int currentSlot() const;
    const TabSlot& slotAt(int tab) const;
    std::string currentFolder() const;  // the tab's folder ("Drives" for the drive list)
    std::string statusText() const;
    std::vector<std::string> rowNames() const;
    QTreeWidget* list() const { return m_list; }
    // The view of the rows that shows: the columns with Details, else the flowing list.
    QAbstractItemView* shownList() const;
    QListView* flowList() const { return m_flow; }
    QLineEdit* dirBox() const { return m_dirBox; }
    QComboBox* maskBox() const { return m_maskBox; }
    QTabBar* tabBar() const { return m_tabs; }
    FileSettings& settings() { return m_settings; }
    QAction* action(const std::string& objectName) const;
    void selectRows(const std::vector<std::string>& names);

    // --- tabs and navigation ---
    void openInNewTab(const std::string& path);
    // Shows the folder in the tab that shows it already, else in a new tab.
    void showInTab(const std::string& path);
    // The desktop folder, or the home folder on an account that has none.
    std::string desktopFolder() const;
    bool navigate(const std::string& path, bool record);
    void closeCurrentTab();
    void selectTab(int index);
    void goUp();
    void goBack();
    void goForward();
    void goFolder(const std::string& path);
    void focusFirstRow();
    void showCompletion();
    QListWidget* completionList() const { return m_completion; }
    SearchWindow* searchWindow() const { return m_search; }
    void openClipFolder();
    // Reads the folder again and lists it; `then` runs once its rows are in.
    void refresh(std::function<void()> then = {});
    // Sorts the current tab's entries beside the window and shows them; `then` runs
    // once the rows are in.
    void showListing(std::function<void()> then = {});
    // Details or the flowing list, over the rows as they are.
    void showView();
    void prevPage();
    void nextPage();

    // --- opening (launch templates) ---
    void openSelected(const std::string& command);
    bool openItem(const std::string& name, const std::string& command, bool isFolder);
    void launch(const std::string& templ, const std::vector<std::string>& files);
    void openDocument(const std::string& document, bool known);
    // Opens one existing path as itself (a program runs, a document goes to its
    // program); `link` names the shell link that led there, for the messages.
    void openPath(const std::string& path, const std::vector<std::string>& args, const std::string& link = "");
    void openAsDocument(const std::string& document);

    // --- file operations and the internal clipboard ---
    void deleteSelection(bool forGood);
    void newFolder();
    void newFile();
    void makeLinks();
    void duplicate();
    void search();
    void properties();
    void addToBook();
    void deleteTabFolder(bool forGood);
    void copyToClip(bool cut);
    void paste();
    // Copies (or moves) entries of the current folder into another folder.
    void copyInto(const std::vector<int>& entries, const std::string& folder, bool move);
    bool clipboardHasItems() const { return !m_clipList.empty(); }
    // Copy, move and delete run as jobs off the GUI thread, one at a time.
    bool fileJobsIdle() const { return m_jobs->idle(); }
    FileJobRunner& fileJobs() { return *m_jobs; }

    // Dropped files from another program (the dropped-file block or a Qt drop).
    void dropFiles(const std::vector<std::string>& names);

    // --- the settings menu ---
    void editSettingsList(ListMode mode);
    void chooseListFont();
    void chooseBackground();
    // The main menu's lines for the shortcut editor, as the entry editor lists them.
    std::vector<std::string> menuCaptions() const;

    // --- handing the selection on ("Drag to next apps") ---
    void toggleHandOff();
    bool handOffArmed() const { return m_handOffArmed; }
    // The window lost activation: hand the selection to the suite window activated next.
    void handOffOnDeactivate(bool retry = true);
    // The drag's render request: the selected rows' full paths as a file-drop block.
    void renderDrop(platform::HGLOBAL* slot);

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list view that `watched` is or whose viewport it is; null for anything else.
    QAbstractItemView* listViewOf(QObject* watched) const;

private:
    struct ClipItem {
        bool isFolder;
        std::string path;
    };
    ConflictChoice askConflict(const std::string& source, const std::string& target);
    // After a job: every tab showing one of the folders reads it again; the current
    // tab selects the names when it shows selectIn.
    void afterFileJob(const std::vector<std::string>& folders, const std::string& selectIn,
                      const std::vector<std::string>& names);
    void markCutRows();
    void reportFailures(const OpReport& report, const std::string& caption);
    void afterPaste(const OpReport& report, uint64_t clip, bool move);
    std::optional<ShellLink> readShellLink(const std::string& path);
    bool needsRealFolder() const { return !folderSlash().empty(); }
    void relistSelecting(const std::vector<std::string>& names);
    void rebuildBookmarks();
    void rebuildPopup();
    void rebuildMasks();
    void applyMenuShortcuts();
    FileDialogs& dialogs();
    void popupCommand(const std::string& entry);
    void copyNames(bool fullPath);
    void armHandOff();
    void disarmHandOff();
    void listMouseMove(QMouseEvent* event);
    QPixmap dragPixmap() const;
    static std::vector<std::string> LocalFilesOf(const QMimeData* mime);
    void buildControls();
    void buildMenus();
    void layoutControls();
    void applyFontAndColors();
    void startUp();
    // Reads the slot's folder on a thread; true when the entries are in at once. Else
    // the read goes on beside the window (its progress in the status line) and the
    // listing shows when it ends, followed by `then` while the slot is still current.
    bool readFolder(int slot, std::function<void()> then = {});
    void makeRows(uint64_t serial, size_t from);
    void listingBuilt(uint64_t serial);
    void fitColumns();
    void folderRead(int slot, uint64_t serial);
    void showReadProgress();
    void saveViewPos();
    void resetViewPos();
    void updateHistoryButtons();
    void syncSortMenu();
    void onTabChanged(int index);
    void listKeyPress(QKeyEvent* event, bool& handled);
    void completionKey(QKeyEvent* event, bool& handled);
    void dirBoxKey(QKeyEvent* event, bool& handled);
    // The path box shows a path's text; the bytes stay behind it, and the text as the
    // user edited it maps back to them piece by piece.
    void setDirBoxPath(const std::string& path);
    std::string dirBoxPath() const;
    void openClipPath(const std::string& text);
    void listDoubleClicked();
    void startRename();
    // Opens the caption editor on the row, holding `text` instead of the name when given.
    void editCaption(int row, const std::optional<QString>& text = std::nullopt);
    void finishRename(QTreeWidgetItem* item);
    void endRename();
    void suspendShortcuts(bool restore);
    void showSelectionStatus();
    void setStatus(const std::string& text);
    std::string folderSlash() const;
    std::vector<int> selectedEntries() const;  // entry indices in list order
    std::vector<std::string> selectedNames() const;
    std::string rowName(const QTreeWidgetItem* item) const;  // the entry's name, as bytes
    bool ctrlHeld() const;
    bool shiftHeld() const;
    platform::Prompts& prompts();
    LaunchServices& launcher();
    QAction* addAction(QMenu* menu, const char* objectName, const QString& text, const QString& shortcut,
                       std::function<void()> handler);
    void guarded(const std::function<void()>& handler);
    void sortBy(int kind);

    FileWindowEnv m_env;
    std::unique_ptr<platform::Prompts> m_ownPrompts;
    std::unique_ptr<LaunchServices> m_ownLauncher;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    std::unique_ptr<platform::WindowLink> m_link;
    FileSettings m_settings;
    std::string m_settingsPath;
    TabSet m_tabSet;
    Listing m_listing;
    int m_sortDefault = 0;
    bool m_reverseDefault = false;
    bool m_quickMaskOn = false;
    std::string m_quickMaskText;
    bool m_startingUp = false;
    bool m_refreshOnActivate = false;
    std::optional<std::string> m_openDirPath;
    std::vector<ClipItem> m_clipList;
    uint64_t m_clipGeneration = 0;  // grows each time Copy or Cut fills the clipboard
    bool m_cutMode = false;
    bool m_handOffArmed = false;
    int m_dragMoves = 0;  // consecutive moves over the list with a button held
    bool m_pressOnRow = false;  // the last press on the list hit a row
    bool m_ownDrag = false;     // a drag of the list is running

    QTabBar* m_tabs = nullptr;
    QLineEdit* m_dirBox = nullptr;
    QComboBox* m_maskBox = nullptr;
    QTreeWidget* m_list = nullptr;  // holds the rows; shows them with Details
    QListView* m_flow = nullptr;     // shows the same rows, flowing in columns, without
    QListWidget* m_completion = nullptr;
    std::string m_completionFolder;  // with "/": where the completed names are
    std::string m_dirBoxBytes;       // the path whose shown text the path box was given
    QTimer* m_openDirTimer = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_central = nullptr;
    std::array<QToolButton*, 8> m_row1{};
    std::array<QToolButton*, 8> m_row2{};
    std::map<std::string, QAction*> m_actions;
    std::vector<QAction*> m_menuOrder;  // every command in menu order (shortcut rule)
    QActionGroup* m_sortGroup = nullptr;
    std::array<QAction*, 4> m_sortActions{};
    std::array<QAction*, 4> m_popupSort{};
    QMenu* m_listPopup = nullptr;
    std::vector<QAction*> m_popupCommands;  // popup commands with a key of their own
    QMenu* m_tabPopup = nullptr;
    SearchWindow* m_search = nullptr;  // made at the first Search, kept
    std::array<QKeySequence, 5> m_savedShortcuts;
    bool m_shortcutsSuspended = false;
    bool m_editing = false;
    bool m_relistAfterEdit = false;  // a job changed the folder while a caption was edited
    bool m_closeWhenIdle = false;
    struct FolderRead {
        std::unique_ptr<FolderReadJob> job;
        uint64_t serial;
        std::function<void()> then;
    };
    std::map<int, FolderRead> m_reads;  // by slot: the reads still running
    uint64_t m_readSerial = 0;
    QTimer* m_readTick = nullptr;
    QList<QTreeWidgetItem*> m_pendingRows;  // made, not yet in the list
    uint64_t m_listingSerial = 0;
    std::unique_ptr<WorkerJob<Listing>> m_listingJob;  // the listing being sorted
    std::function<void()> m_afterListing;
    // Last, so it goes first: its worker is stopped before anything it reports to.
    std::unique_ptr<FileJobRunner> m_jobs;
};

}  // namespace dorvane
