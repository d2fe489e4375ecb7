// The document tabs on screen: keeps the tab bar, the one text control and the list
// of documents in step, and holds the commands that open, switch, close, load and
// save documents. Every document but the current one waits as text in its entry;
// switching swaps text, selection and scroll position in and out of the control.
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
#pragma once

#include "DocumentTabs.h"
#include "Prompts.h"
#include "SettingsList.h"

#include <QObject>

#include <string>
#include <vector>

class QTabBar;

namespace qelmora {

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
    bool sjisOnly() const { return m_sjisOnly; }

    // "" opens a new unsaved document; a path a tab for that file (loaded by the
    // caller). The caller checks that fewer than 64 tabs are open.
    void AddTab(const std::string& path);
    void SwitchTab(int index, bool keepCurrent);
    // Closes the current tab, asking to save it when modified; false when the user
    // cancelled or the save failed.
    bool CloseTab();
    // Reads the current tab's file. An encoding name forces it, anything else
    // detects. On failure the tab is closed (or kept, for Recover) and "failed" shown.
    bool LoadTabFile(const std::string& encoding, bool keepTabOnFailure = false);
    bool SaveTabText();
    bool SaveTabAs();
    bool SaveCurrentTab();
    void MarkTabModified();

    // Opens a file in a new tab unless 64 are open; with mustExist a name that is
    // no existing file is skipped silently. Relative names are taken from the
    // current folder.
    void openDocument(const std::string& path, bool mustExist);
    // The tab of that file if one is open, else a new one.
    void showDocument(const std::string& path);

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
    void switched();

private:
    void releaseHold();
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
};

// "desc|mask" with masks separated by ";" as a file dialog filter.
std::string DialogFilter(const std::string& barFilter);

}  // namespace qelmora
