/*
 * Owns the console, the Perl window, the dialogs and the uploader, and routes the editor's menu
 * slots to them. It is also the CommandHost that the run, view, SQL and launcher code receives, so
 * their requests to start something come back here: captured tools go to the console, windowed
 * ones are detached. Most slots run their work inside platform::Guard with the editor's prompts.
 */
#include "Toolchain.h"

#include "qt/QtPrompts.h"

#include "FrmCmd.h"
#include "MsxSettings.h"
#include "Process.h"
#include "Projects.h"
#include "Prompts.h"
#include "TfrmDb.h"
#include "TfrmMsx.h"
#include "SqlCommand.h"
#include "TFrmFtp.h"
#include "TFrmPerl.h"
#include "ToolLaunchers.h"
#include "Upload.h"
#include "qt/QtPrompts.h"
#include "qt/WindowLink.h"

namespace qelmora {

Toolchain::Toolchain(EditorContext& ctx, QObject* parent)
    : Toolchain(ctx, platform::WindowRegistry(), parent) {}

// Members are built in the order of the header, so m_windows exists before m_view takes it. The
// helpers receive this object as their host while it is still being built, so their constructors
// may keep the reference but must not call through it. The casts are needed because CommandHost is
// a private base, which make_unique could not convert to by itself. The windows get no Qt parent,
// as the unique_ptrs own them.
Toolchain::Toolchain(EditorContext& ctx, const platform::WindowRegistry& registry, QObject* parent)
    : QObject(parent),
      m_ctx(ctx),
      m_registry(registry),
      m_console(std::make_unique<FrmCmd>(ctx, registry)),
      m_run(ctx, *this),
      m_perl(std::make_unique<TFrmPerl>(ctx, static_cast<CommandHost&>(*this))),
      m_view(ctx, *this, m_windows),
      m_frmMsx(std::make_unique<TfrmMsx>(ctx.prompts(), ctx.settings(), ctx.appDir())),
      m_frmDb(std::make_unique<TfrmDb>(ctx.prompts())),
      m_upload(std::make_unique<Upload>(ctx, static_cast<CommandHost&>(*this))) {}


// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// the complete types to delete them.
Toolchain::~Toolchain() = default;

bool Toolchain::consoleRunning() const { return m_console->running(); }

// Stops both kinds of work that may still be running, the console's tool and an upload; the
// windows stay usable in case the editor does not close after all.
void Toolchain::editorClosing() {
    m_console->terminateChild();
    m_upload->abort();
}

void Toolchain::editorClosed() { m_console->editorClosed(); }

void Toolchain::storeSettings(platform::SettingsList& settings) const {
    m_console->storeSettings(settings);
    m_perl->storeSettings(settings);
}

QKeySequence Toolchain::userCommandShortcut(int n) {
    switch (n) {
    case 1: return QKeySequence(Qt::CTRL | Qt::Key_F1);
    case 4: return QKeySequence(Qt::CTRL | Qt::Key_F4);
    case 5: return QKeySequence(Qt::CTRL | Qt::Key_F5);
    default: return {};
    }
}

void Toolchain::run() {
    platform::Guard(m_ctx.prompts(), [this] { m_run.run(); });
}

void Toolchain::runAltF9() { run(); }

void Toolchain::setTarget() {
    platform::Guard(m_ctx.prompts(), [this] { m_run.setTarget(); });
}

void Toolchain::showConsole() { platform::BringWindowToFront(m_console.get()); }

void Toolchain::showPerl() { platform::BringWindowToFront(m_perl.get()); }

void Toolchain::userCommand(int n) {
    platform::Guard(m_ctx.prompts(), [this, n] { m_run.userCommand(n); });
}

void Toolchain::viewSource() {
    platform::Guard(m_ctx.prompts(), [this] { m_view.run(); });
}

void Toolchain::msxSettings() {
    platform::Guard(m_ctx.prompts(), [this] {
        MsxSettingsForm form;
        // If nothing could be loaded, the dialog keeps what it last showed, or its default form at
        // first.
        if (LoadMsxSettings(m_ctx.settings(), form)) m_frmMsx->setForm(form);
        if (m_frmMsx->exec() != QDialog::Accepted) return;
        // The form is read again after OK; the dialog's accept has already checked these values,
        // and Cancel never gets here.
        StoreMsxSettings(m_frmMsx->form(), m_ctx.settings(), m_ctx.appDir());
    });
}

void Toolchain::darkBasicSettings() {
    platform::Guard(m_ctx.prompts(), [this] { m_frmDb->edit(m_ctx.settings()); });
}

void Toolchain::newDbpro() {
    platform::Guard(m_ctx.prompts(), [this] { NewProjectCommand(m_ctx, false); });
}

void Toolchain::newAgk() {
    platform::Guard(m_ctx.prompts(), [this] { NewProjectCommand(m_ctx, true); });
}

void Toolchain::msxEmulator() {
    platform::Guard(m_ctx.prompts(), [this] { StartMsxEmulator(m_ctx, *this); });
}

void Toolchain::startTool(Tool tool) {
    platform::Guard(m_ctx.prompts(), [this, tool] { StartTool(m_ctx, *this, tool); });
}

void Toolchain::openFileManager() {
    // Searches the same registry that the console was given.
    platform::Guard(m_ctx.prompts(), [this] { OpenFileManager(m_ctx, *this, m_registry); });
}

void Toolchain::openHelp(HelpPage page) {
    platform::Guard(m_ctx.prompts(), [this, page] { OpenHelpPage(m_ctx, *this, page); });
}

void Toolchain::showVersion() { m_ctx.prompts().message(VersionText(), "Version"); }

void Toolchain::diskManager() {
    platform::Guard(m_ctx.prompts(), [this] { StartDiskManager(m_ctx, *this); });
}

void Toolchain::commit() { m_console->mnCommitClick(); }

void Toolchain::sql() {
    // The commit mode is read at the moment of the call, so the console's switch affects the next
    // SQL run.
    platform::Guard(m_ctx.prompts(), [this] { RunSqlCommand(m_ctx, *this, m_console->commitMode()); });
}

void Toolchain::saveFtp() {
    platform::Guard(m_ctx.prompts(), [this] { m_upload->saveFtp(); });
}

void Toolchain::ftpSetting() {
    // This dialog is made afresh for each opening, unlike the MSX and DarkBasic ones. If the
    // parent is absent or no widget, the cast gives null and the dialog has no parent.
    TFrmFtp dialog(m_ctx.settings(), m_ctx.prompts(), qobject_cast<QWidget*>(parent()));
    dialog.exec();
}

bool Toolchain::consoleBusy() const { return m_console->running(); }

void Toolchain::raiseConsole() { platform::BringWindowToFront(m_console.get()); }

// The console is raised first, so the user sees what is running. BoxesOver has to be a named
// object: it must last until the message returns, and a temporary would end before the box opens.
void Toolchain::refuseBusy(platform::Prompts& prompts) {
    raiseConsole();
    const platform::BoxesOver over(prompts, m_console.get());
    prompts.message("running...", "Console");
}

bool Toolchain::runInConsole(const std::vector<std::string>& argv, const std::string& cwd, bool sqlMode) {
    // After editorClosed no tool may start and the console must not reappear, so this test comes
    // before show; the caller sees false.
    if (m_console->isEditorClosed()) return false;
    // Shown, not raised over the editor: the user keeps typing while the tool runs.
    m_console->show();
    return m_console->runCaptured(argv, cwd, sqlMode);
}

// Does not touch the console, so a windowed program can start while a captured tool is running.
// The result and the error text go back to the caller, which does the reporting.
bool Toolchain::startWindowed(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) {
    return platform::StartDetached(argv, cwd, error);
}

}  // namespace qelmora
