// The MSX settings dialog "MSX Setting": the widgets over an MsxSettingsForm
// (MsxSettings.h). It is made once and kept, so what it shows survives from one
// opening to the next; OK is accepted only when the values pass CheckMsxSettings,
// otherwise the reason is shown and the dialog stays open.
#pragma once

#include "MsxSettings.h"
#include "Prompts.h"
#include "SettingsList.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qelmora {

class TfrmMsx : public QDialog {
    Q_OBJECT
public:
    TfrmMsx(platform::Prompts& prompts, platform::SettingsList& settings, std::string appDir,
            QWidget* parent = nullptr);

    void setForm(const MsxSettingsForm& form);
    MsxSettingsForm form() const;

    QLineEdit* edtDiskExplorer;
    QLineEdit* edtMsxEmu;
    QCheckBox* chkDragDsk;
    QLineEdit* edtCcz80;
    QLineEdit* edtCcz80p;
    QLineEdit* edtMgsPlayer;
    QRadioButton* chkExportBin;
    QRadioButton* chkExportRom;
    QRadioButton* chkExportCom;
    QCheckBox* chkMakeLoader;
    QPlainTextEdit* edtLoaderScript;
    QPushButton* btnLSDef;
    QComboBox* edtRomSize;
    QLineEdit* edtIncludePath;
    QLineEdit* edtPath;
    QLineEdit* edtOrgAddress;
    QLineEdit* edtDataAddress;
    QLineEdit* edtDirAsDisk;
    QLineEdit* edtMachine;
    QPushButton* btnDiskExplorer;
    QPushButton* btnMsxEmu;
    QPushButton* btnCcz80;
    QPushButton* btnCcz80p;
    QPushButton* btnMgsPlayer;

public slots:
    void accept() override;

private:
    // The browse buttons: the chosen file goes into the edit; false on Cancel.
    bool browse(QLineEdit* edit, const char* caption);
    void exportChosen(OutputKind kind);
    void enableForExport(OutputKind kind);

    platform::Prompts& m_prompts;
    platform::SettingsList& m_settings;
    std::string m_appDir;
};

}  // namespace qelmora
