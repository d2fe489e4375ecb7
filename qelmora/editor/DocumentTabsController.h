// The document tabs on screen: keeps the tab bar, the one text control and the list
// of documents in step, and holds the commands that open, switch, close, load and
// save documents. Each tab holds its text as a document of the control
// (SjisDocument), with its own undo history; switching shows the tab's document and
// puts back its selection and scroll position, in the same short time whatever the
// sizes (nothing is copied).
//
// Questions and messages go through platform::Prompts, so tests answer them. Every
// save is atomic and checked: a failed write shows why and changes nothing else.
// A load that replaced characters marks the document; its first save over the file
// asks first, as does a save into an encoding that cannot hold every character.
//
// Leaves out: the menus and buttons that call these commands (the main window).
//
//   DocumentTabsController tabs(memo, tabBar, prompts, settings, appDir, false);
//   tabs.AddTab("");            // New0
//   tabs.openDocument("/home/me/a.bas", false);
//
// One tab per file: opening a file that a tab holds, by whatever path (a link, a hard
// link, another spelling of the folder), shows that tab, so no two tabs can save over
// each other's edits. What was lost at loading, and a read-only file, stay marked on
// their tab (caption, tooltip, noteShown) until it is saved or read again.
#pragma once

#include "DocumentTabs.h"
#include "Prompts.h"
#include "SettingsList.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class QTabBar;

namespace qelmora {

class LongProgress;
class SjisTextEdit;

class DocumentTabsController : public QObject {
    Q_OBJECT
public:
    DocumentTabsController(SjisTextEdit* memo, QTabBar* tabBar, platform::Prompts& prompts,
                           platform::SettingsList& settings, std::string appDir, bool sjisOnly,
                           QObject* parent = nullptr);

    DocumentTabs& tabs() { return m_tabs; }
    int CurTab() const { return m_cur; }
    DocumentTab& current() { return m_tabs.at(m_cur); }
    const DocumentTab& current() const { return m_tabs.at(m_cur); }
    bool sjisOnly() const { return m_sjisOnly; }

    // "" opens a new unsaved document; a path a tab for that file (loaded by the
    // caller). The caller checks that fewer than 64 tabs are open.
    void AddTab(const std::string& path);
    void SwitchTab(int index, bool keepCurrent);
    // Closes the current tab, asking to save it when modified; false when the user
    // cancelled or the save failed.
    bool CloseTab();
    // Reads the current tab's file as far as its text can reach (DocumentRead.h). An
    // encoding name forces it, anything else detects. A text going on past the first
    // block loads under progress with Cancel (LongLoad.h), from a file larger than
    // kOpenAskBytes only once the user says so (No is the default). On failure the tab
    // is closed (or kept, for Recover) and "failed" shown; on No or Cancel the same
    // without a message.
    bool LoadTabFile(const std::string& encoding, bool keepTabOnFailure = false);
    // A text of more than kSaveUnderProgressBytes is saved under progress, the window
    // answering (LongSave.h).
    static constexpr int kSaveUnderProgressBytes = 4 << 20;
    bool SaveTabText();
    bool SaveTabAs();
    bool SaveCurrentTab();
    void MarkTabModified();

    enum class OpenOutcome { Opened, Shown, Skipped, Failed, NoRoom };
    // Shows the tab that holds the file, or opens it in a new tab unless 64 are open;
    // with mustExist a name that is no existing file is skipped silently. Relative
    // names are taken from the current folder.
    OpenOutcome openDocument(const std::string& path, bool mustExist);
    // Several files at once (the command line, a hand-over, a drop). The files that
    // could not be read, and those that found no tab free, are told in one message
    // each at the end; with reportLater once the event loop runs, so that at start-up
    // they appear over the window rather than before it.
    void openDocuments(const std::vector<std::string>& names, bool mustExist, bool reportLater = false);

    void New1Click();
    void Open1Click();
    void Pasteasnew1Click();
    void Close1Click();
    void N11Click();  // Recover
    void Next1Click();
    void Back1Click();
    void Save1Click();
    void Saveas1Click();
    void Backup1Click();
    void mnKnj1Click(const std::string& encoding);
    // Dropped or handed-over files: opened now, or, while a command of the tabs or any
    // modal prompt is open, once it has ended.
    void WMDropFiles(const std::vector<std::string>& names);
    bool filesWaiting() const { return !m_waiting.empty(); }

    // While a hold lives, arriving files wait (start-up loading, a command that asks).
    class FileHold {
    public:
        explicit FileHold(DocumentTabsController& tabs) : m_tabs(tabs) { ++m_tabs.m_holds; }
        ~FileHold() { m_tabs.releaseHold(); }
        FileHold(const FileHold&) = delete;
        FileHold& operator=(const FileHold&) = delete;

    private:
        DocumentTabsController& m_tabs;
    };

signals:
    // The current document's modified flag, encoding and a status line as shown.
    void modifiedShown(bool modified);
    void encodingShown(const QString& encoding);
    void statusShown(const QString& text);
    // What the current tab's loading lost and whether its file is read-only; "" when
    // there is nothing to say. Kept until the tab is saved or read again.
    void noteShown(const QString& note);
    void switched();

private:
    // Over kSaveUnderProgressBytes.
    bool bigText() const;
    // The current text, read under the progress when one is given; none when the user
    // cancelled that (said in the status bar).
    std::optional<std::string> readText(LongProgress* progress);
    // Saves the text given, or the current text read now.
    bool saveTabText(std::optional<std::string> text);
    void releaseHold();
    // Caption, tooltip and note of a tab from its state.
    void showTabState(int index);
    // The message for loads that failed ("path: why" each), now or gathered for a batch.
    void reportLoadFailure(const std::string& path, const std::string& why);
    void showOpenReport(const std::vector<std::string>& failed, const std::vector<std::string>& noRoom);
    static constexpr int kPlacingMs = 50;
    static constexpr int kPlacingTries = 40;  // two seconds at most
    void reportWhenPlaced(const std::vector<std::string>& failed, const std::vector<std::string>& noRoom, int tries);
    // Where the file dialogs of an unsaved document start.
    std::string startFolder() const;
    void openWaiting();
    void focusMemo();
    void tabClicked(int index);
    void tabMoved(int from, int to);
    SjisTextEdit* m_memo;
    QTabBar* m_tabBar;
    platform::Prompts& m_prompts;
    platform::SettingsList& m_settings;
    std::string m_appDir;
    bool m_sjisOnly;
    DocumentTabs m_tabs;
    int m_cur = -1;
    // A prompt runs its own event loop, in which a hand-over or a drop would add and
    // switch tabs under a command that still works on the current one: such files
    // wait here until every hold has ended and no modal prompt is open.
    int m_holds = 0;
    std::vector<std::string> m_waiting;
    // Gathering the load failures of openDocuments while it runs.
    bool m_gathering = false;
    std::vector<std::string> m_failedLoads;
    // The folder of the file last opened or saved.
    std::string m_lastFolder;
};

// "desc|mask" with masks separated by ";" as a file dialog filter.
std::string DialogFilter(const std::string& barFilter);

}  // namespace qelmora
