// The editor's build part as the main window sees it: the console window and the
// commands of the View menu that build and run the current document. The main window
// makes one Toolchain from its EditorContext and connects its menu items to the slots:
//
//   View > Run (F9) and the top "Run" button -> run();  Alt+F9 in the text -> runAltF9()
//   View > Set target -> setTarget();  View > Console (Alt+Q) -> showConsole()
//   View > 1..5 -> userCommand1() .. userCommand5()  (shortcuts: userCommandShortcut(n))
//   View > View source (Alt+F5) and the top "Src" button -> viewSource()
//   View > MSX emulator (Ctrl+E) -> msxEmulator();  View > Disk manager (Ctrl+D) -> diskManager()
//   File > New DBpro -> newDbpro();  File > New AGK -> newAgk()
//   Edit > Commit (Ctrl+Alt+C) -> commit(), the console's commit/rollback switch
//   Tools > each item -> startTool(tool);  the top "Open" button -> openFileManager()
//   Help > Help, Class reference, MML reference -> openHelp(page);  Help > Version -> showVersion()
//   View > MSX setting... (Ctrl+M) -> msxSettings();  View > DarkBasic setting... -> darkBasicSettings()
//   View > Perl (Ctrl+F9) -> showPerl()
//   Edit > SQL (Ctrl+Alt+Q) -> sql();  File > FTP save -> saveFtp();  File > FTP setup -> ftpSetting()
//
// The first-run settings and the MSX settings dialog regenerate the build templates
// with WriteBuildTemplates (BuildTemplates.h).
//
// When the editor closes it calls editorClosing(), which ends a running console tool
// and everything that tool started, and storeSettings(), which adds the console's
// and the Perl window's settings to the editor's before they are saved. Once the close is certain,
// editorClosed() puts the console away for good; a Run that was waiting for the tool
// then starts nothing more.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"
#include "RunCommand.h"
#include "ToolLaunchers.h"
#include "ViewSource.h"
#include "X11ProgramWindows.h"
#include "WindowRegistry.h"

#include <QKeySequence>
#include <QObject>

#include <memory>

namespace qelmora {

class FrmCmd;
class TfrmDb;
class TfrmMsx;
class TFrmPerl;
class Upload;

class Toolchain : public QObject, private CommandHost {
    Q_OBJECT
public:
    explicit Toolchain(EditorContext& ctx, QObject* parent = nullptr);
    // Tests register the console in a registry of their own.
    Toolchain(EditorContext& ctx, const platform::WindowRegistry& registry, QObject* parent = nullptr);
    ~Toolchain() override;

    FrmCmd* console() const { return m_console.get(); }
    TFrmPerl* perlWindow() const { return m_perl.get(); }
    TfrmMsx* msxDialog() const { return m_frmMsx.get(); }
    TfrmDb* dbDialog() const { return m_frmDb.get(); }
    CommandHost& host() { return *this; }
    const RunCommand& runCommand() const { return m_run; }
    Upload& upload() { return *m_upload; }
    bool consoleRunning() const;

    void editorClosing();
    void editorClosed();
    void storeSettings(platform::SettingsList& settings) const;

    // Ctrl+F1 for 1, Ctrl+F4 for 4, Ctrl+F5 for 5; none for 2 and 3.
    static QKeySequence userCommandShortcut(int n);

public slots:
    void run();
    void runAltF9();
    void setTarget();
    void showConsole();
    void showPerl();
    void userCommand(int n);
    void userCommand1() { userCommand(1); }
    void userCommand2() { userCommand(2); }
    void userCommand3() { userCommand(3); }
    void userCommand4() { userCommand(4); }
    void userCommand5() { userCommand(5); }
    void viewSource();
    void msxSettings();
    void darkBasicSettings();
    void newDbpro();
    void newAgk();
    void msxEmulator();
    void startTool(Tool tool);
    void openFileManager();
    void openHelp(HelpPage page);
    void showVersion();
    void diskManager();
    void commit();
    void sql();
    void saveFtp();
    void ftpSetting();

private:
    bool consoleBusy() const override;
    void raiseConsole() override;
    void refuseBusy(platform::Prompts& prompts) override;
    bool runInConsole(const std::vector<std::string>& argv, const std::string& cwd, bool sqlMode = false) override;
    bool startWindowed(const std::vector<std::string>& argv, const std::string& cwd,
                       std::string* error) override;

    EditorContext& m_ctx;
    platform::WindowRegistry m_registry;
    std::unique_ptr<FrmCmd> m_console;
    RunCommand m_run;
    std::unique_ptr<TFrmPerl> m_perl;
    X11ProgramWindows m_windows;
    ViewSource m_view;
    // Made once and kept: the dialogs show what they showed last time.
    std::unique_ptr<TfrmMsx> m_frmMsx;
    std::unique_ptr<TfrmDb> m_frmDb;
    std::unique_ptr<Upload> m_upload;
};

}  // namespace qelmora
