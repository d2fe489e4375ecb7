// The editor's main window: menus, top buttons, document tabs over the one text
// control, the on-screen keyboard and the status bar. It loads the settings when it
// is built and writes them when it closes, after every tab has been closed (each
// modified one asking to be saved). It is also what the build part of the editor
// sees of it (EditorContext).
//
// Leaves out: the commands of the other editor parts (find, snippets, word lists,
// options, the build part); their menu items are shown disabled until those parts
// connect them.
#pragma once

#include "EditorContext.h"
#include "Prompts.h"
#include "SettingsList.h"
#include "WindowRegistry.h"

#include <QMainWindow>

#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTabBar;
class QWidget;

namespace qelmora {

class DocumentTabsController;
class EditCommands;
class EditorKeyFilter;
class SoftKeys;
class SuggestionBox;
class SearchCommands;
class SnippetCommands;
class TemplateMenu;
class Toolchain;
class KeyPanel;
class SjisTextEdit;

class TFrmQel1 : public QMainWindow, public EditorContext {
    Q_OBJECT
public:
    // appDir ends with "/"; args are the command line's files. The build part's console
    // registers its window in the registry (the user's own when none is given).
    TFrmQel1(std::string appDir, platform::Prompts& prompts, const std::vector<std::string>& args,
             const platform::WindowRegistry* registry = nullptr, QWidget* parent = nullptr);
    ~TFrmQel1() override;

    DocumentTabsController* documents() const { return m_documents; }
    Toolchain* toolchain() const { return m_toolchain; }
    SearchCommands* search() const { return m_search; }
    SnippetCommands* snippets() const { return m_snippets; }
    TemplateMenu* templates() const { return m_templates; }
    QMenu* tagMenu() const { return mnTag; }
    // The chosen word list's entries (Shift_JIS), for the suggestion list and F1.
    const std::vector<std::string>& SuggestList() const { return m_suggestList; }
    // Loads the word list that `wl` names; a list that cannot be read is reported and
    // the entries stay as they were.
    void LoadWordLists();
    SjisTextEdit* memo() const { return Memo1; }
    QTabBar* tabBar() const { return TabControl1; }
    KeyPanel* keyPanel() const { return PnlBottom; }
    SuggestionBox* listBox() const { return ListBox1; }
    SoftKeys* softKeys() const { return m_softKeys; }
    // Every on-screen key's caption, colour and font size from the current layout
    // (after the Layout key, or when the key rows were changed).
    void RelabelKeys();
    QWidget* topPanel() const { return PnlTop; }
    // A menu item by its caption path, such as "File/Open"; null when there is none.
    QAction* menuItem(const QString& path) const;
    QString menuColCaption() const;
    QString menuModifyCaption() const;
    QString encodingMenuCaption() const;
    bool SjisOnlyMode() const { return m_sjisOnly; }
    const std::string& IniPath() const { return m_iniPath; }

    // EditorContext
    std::string currentPath() const override;
    bool currentIsUnsaved() const override;
    std::string currentText() const override;
    std::vector<std::optional<std::string>> currentDirectives(
        const std::vector<std::string_view>& keys) const override;
    bool writeCurrentLines(const std::string& path) override;
    std::string selectedText() const override;
    std::string currentEncoding() const override;
    CellSpellings currentSpellings() const override;
    std::string currentLossNote() const override;
    bool currentModified() const override;
    bool saveCurrent() override;
    void openFile(const std::string& path) override;
    void reopenFile(const std::string& path) override;
    platform::SettingsList& settings() override { return m_settings; }
    std::string appDir() const override { return m_appDir; }
    platform::Prompts& prompts() override { return m_prompts; }
    void setStatusText(const std::string& text) override;
    void showModifyText(const std::string& text) override;
    void showModifiedMark() override;
    void showEditorWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void registerForHandOver(const platform::WindowRegistry& registry);
    void ReadSettings();
    void WriteSettings();
    void buildMenus();
    void buildTopButtons();
    void connectToolchain(const platform::WindowRegistry* registry);
    void connectEditing();
    // The key handling of the text control, the on-screen keys and the list beside the caret.
    void connectKeys();
    void ReleaseShiftLatch();
    void ShowCaretPosition();
    // The captions of Tag > Alt from the snippets and of View > 1..5 from the user commands.
    void RebuildSnippetCaptions();
    // View > Option...: the options dialog, then the key and menu captions it may have changed.
    void mnOptionClick();
    // Tag > Assign...: the dialog; OK rebuilds the captions from what it stored.
    void mnTagAssignClick();
    // The dialogs' Help: the suite's help page; none without the build part.
    std::function<void()> HelpOpener();
    void ApplyTopButtons();
    void popHidetopbuttonsClick();
    void tabContextMenu(const QPoint& pos);
    QAction* addItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                     std::function<void()> handler);
    // Enables a menu item built without its command and connects it, errors shown as messages.
    void connectItem(const QString& path, std::function<void()> handler);

    std::string m_appDir;
    std::string m_iniPath;
    platform::Prompts& m_prompts;
    platform::SettingsList m_settings;
    bool m_sjisOnly = false;
    // The settings file exists but could not be read: it is left as it is at close.
    bool m_settingsUnreadable = false;
    // The look as the settings store it, so that system colours survive a run.
    int m_color = 0;
    int m_charSet = 128;
    int m_fontColor = 0xFFFFFF;

    SjisTextEdit* Memo1;
    QTabBar* TabControl1;
    QWidget* PnlTop;
    KeyPanel* PnlBottom;
    QMenu* PopupMenu1;
    QAction* popHidetopbuttons;
    QAction* menuCol;
    QAction* menuModify;
    QMenu* mnKnj;
    QMenu* mnTag;
    QAction* mnWrap;
    DocumentTabsController* m_documents;
    Toolchain* m_toolchain = nullptr;
    EditCommands* m_edit = nullptr;
    SearchCommands* m_search = nullptr;
    SnippetCommands* m_snippets = nullptr;
    TemplateMenu* m_templates = nullptr;
    SoftKeys* m_softKeys = nullptr;
    EditorKeyFilter* m_keyFilter = nullptr;
    SuggestionBox* ListBox1 = nullptr;
    std::vector<std::string> m_suggestList;
    std::map<QString, QAction*> m_items;
    // What makes this window findable by a second start; gone once the window closes.
    QObject* m_handOver = nullptr;
};

}  // namespace qelmora
