// The dialog "DarkBasic settings" (View > "DarkBasic setting..."): the DarkBASIC Pro
// and AGK folders, `dirDB` and `dirAGK`, which the translators' templates ("%b",
// "%B"), View source and the context help use. A folder chosen with "..." gets its
// trailing "/"; typed values are stored as typed on OK.
#pragma once

#include "Prompts.h"
#include "SettingsList.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qelmora {

class TfrmDb : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDb(platform::Prompts& prompts, QWidget* parent = nullptr);

    // DarkBasicsetting1Click: shows the stored folders modally, stores them on OK.
    void edit(platform::SettingsList& settings);

    QLineEdit* edtDbproDir;
    QLineEdit* edtAgkDir;
    QPushButton* btnDBProDir;
    QPushButton* btnAgkDir;

private:
    void browse(QLineEdit* edit, const char* caption);
    platform::Prompts& m_prompts;
};

}  // namespace qelmora
