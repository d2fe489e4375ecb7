// The dialog "FTP setting": the list of FTP servers that File > FTP save uploads to.
// Each server is one settings line `FtpServer<n>` = name|host|user|password|folder|
// mode|passive, its password scrambled with the name's first character as start index
// (so a renamed server's password is scrambled again when it is stored). The settings
// change only on OK or Enter; Esc and Cancel leave them as they were.
//
// Unlike the form it replaces, a field holding a control character, a "|" in a plain
// field (it would shift the fields after it) or a CHMOD that is not an octal mode is
// refused with a message, the entry staying as shown.
#pragma once

#include "Prompts.h"
#include "SettingsList.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qelmora {

class TFrmFtp : public QDialog {
    Q_OBJECT
public:
    TFrmFtp(platform::SettingsList& settings, platform::Prompts& prompts, QWidget* parent = nullptr);

    void LoadServerList();
    void SaveServerList();
    void ShowServer(int index);
    bool StoreServer(int index);

    void Button1Click();  // OK
    void Button3Click();  // New
    void Button4Click();  // Delete
    void CmbNameChange(int index);

    QComboBox* CmbName;
    QLineEdit* EdtHost;
    QLineEdit* EdtUser;
    QLineEdit* EdtPasswd;
    QLineEdit* EdtServerDir;
    QLineEdit* EdtChmod;
    QCheckBox* ChkPassive;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

    std::vector<std::string> ServerEntries;
    int CurrentServer = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::SettingsList& m_settings;
    platform::Prompts& m_prompts;
};

}  // namespace qelmora
