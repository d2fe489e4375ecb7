// The dialog "Assign" (Tag > Assign...): the snippets of Alt+1..0 and Shift+Alt+1..0
// in twenty edit boxes, written back on OK; the letter snippets one letter at a time,
// stored at once by Apply (they stay even when the dialog is then cancelled); the
// HTML preset of seventeen letter snippets; and the menu "Special String", which puts
// an escape or placeholder into the focused edit box. Snippet values are UTF-8 in the
// settings, as the edit boxes show them.
//
// Unlike the form it replaces, the letter boxes show the preset's values after HTML
// Preset, so that an Apply that follows does not write the old ones back.
//
//   TFrmKeyas dialog(settings, prompts, openHelp, window);
//   if (dialog.exec() == QDialog::Accepted) RebuildSnippetCaptions();
#pragma once

#include "Prompts.h"
#include "SettingsList.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qelmora {

class TFrmKeyas : public QDialog {
    Q_OBJECT
public:
    // openHelp opens the suite's help page; without it Help is disabled.
    TFrmKeyas(platform::SettingsList& settings, platform::Prompts& prompts, std::function<void()> openHelp,
              QWidget* parent = nullptr);

    // OK: the twenty digit boxes go to their keys, empty ones too.
    void accept() override;
    void ComboBox1Change();
    void Button3Click();  // Apply
    void BtnHtmlClick();
    void mnStrSpClick(int tag);

    // Indexed by the digit: EdtCtrl[1] is Alt+1, EdtSCtrl[0] Shift+Alt+0.
    std::array<QLineEdit*, 10> EdtCtrl{};
    std::array<QLineEdit*, 10> EdtSCtrl{};
    QComboBox* ComboBox1;
    QLineEdit* EdtAltX;
    QLineEdit* EdtShiftAltX;
    QPushButton* Button3;  // Apply
    QPushButton* BtnHtml;
    QPushButton* Button1;  // OK
    QPushButton* Button2;  // Cancel
    QPushButton* Button4;  // Help
    QMenu* mnStrSp;

private:
    platform::SettingsList& m_settings;
    platform::Prompts& m_prompts;
};

}  // namespace qelmora
