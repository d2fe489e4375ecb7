// The dialog "Option": the part of the editor's settings a user edits by hand, on
// five pages (editor, commands, keys, database, WinSCP). The dialog is filled from the
// settings when it is built; OK (Button1Click) stores every field, an empty field
// deleting its key. The two "Apply" buttons store a Command template at once, so
// Cancel does not take them back.
//
// The database password is shown read back and stored scrambled; a stored value that
// cannot be read back is kept as it is unless a new password is typed. A browsed
// program goes into a command as one quoted argument; `Winscp` gets the bare path.
//
// Leaves out: what the editor does with the new values (the main window relabels its
// keys and rebuilds its captions after the dialog).
//
//   TFrmOption dialog(settings, prompts, [&] { openHelpPage(); }, window);
//   if (dialog.exec() == QDialog::Accepted) relabelKeys();
#pragma once

#include "KeyGrid.h"
#include "Prompts.h"
#include "SettingsList.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qelmora {

class TFrmOption : public QDialog {
    Q_OBJECT
public:
    TFrmOption(platform::SettingsList& settings, platform::Prompts& prompts, std::function<void()> openHelp,
               QWidget* parent = nullptr);

    void Button1Click();  // OK: stores the fields and closes
    void Button4Click();  // Apply of the extension command
    void Button7Click();  // Apply of the Ctrl+F command
    void CmbExtChange(int index);
    void CmbFxChange(int index);
    // tag 0: the extension command, 1: the Ctrl+F command, 2: the WinSCP program
    void BtnBrowse0Click(int tag);
    void Button5Click();  // Help

    QTabWidget* Pages;
    QLineEdit* EdtFileMask;
    QCheckBox* ChkSjisOnly;
    QCheckBox* ChkAutoIndent;
    QLineEdit* EdtFuncJump;
    QLineEdit* EdtSuggestion;
    QComboBox* CmbExt;
    QLineEdit* EdtCmd;
    QPushButton* BtnBrowse0;
    QPushButton* Button4;
    QComboBox* CmbFx;
    QLineEdit* EdtFxcmd;
    QPushButton* BtnBrowse1;
    QPushButton* Button7;
    // The rows `BtnKey1` to `BtnKey8` of the start layout.
    std::array<QLineEdit*, kKeyRows> EdtButkey;
    QLineEdit* EdtBtnKeySizeX;
    QLineEdit* EdtBtnKeySizeY;
    QComboBox* CmbDbd;
    QLineEdit* EdtDbname;
    QLineEdit* EdtDbhost;
    QLineEdit* EdtDbuser;
    QLineEdit* EdtDbpasswd;
    QLabel* LblDbpasswdUnreadable;  // shown when the stored password cannot be read back
    QComboBox* CmbDbknj;
    QLineEdit* EdtWinScp;
    QPushButton* Button3;
    QLineEdit* EdtWinScpMod;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button5;

private:
    QWidget* buildEditorPage();
    QWidget* buildCommandsPage();
    QWidget* buildKeysPage();
    QWidget* buildDatabasePage();
    QWidget* buildWinScpPage();
    void fill();

    platform::SettingsList& m_settings;
    platform::Prompts& m_prompts;
    std::function<void()> m_openHelp;
};

}  // namespace qelmora
