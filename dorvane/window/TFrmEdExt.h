// The entry editor of the settings lists: one row of a family, its fields laid out per
// family (extension and command; popup caption, shortcut, command and open mode; a
// folder or a mask; a menu line and its shortcut; a key and its value), with a hint
// list of the command variables and the suite's window captions.
#pragma once

#include "SettingsFamily.h"

#include "Prompts.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dorvane {

class TFrmEdExt : public QDialog {
    Q_OBJECT
public:
    TFrmEdExt(QWidget* parent, platform::Prompts& prompts);

    void setupMode(ListMode mode);
    void prepareEntry(const std::string& caption, const std::string& name, const std::string& value);
    void fillMenuCaptions(const std::vector<std::string>& captions);
    void setWindowCaptions(std::vector<std::string> captions) { m_windowCaptions = std::move(captions); }

    // OK: checks the entry; closes with Accepted only when it may be taken.
    bool tryAccept();
    // The row as it will be stored.
    std::string entryName() const;
    std::string entryValue() const;

    int entryKind() const { return m_entryKind; }
    QLineEdit* nameEdit() const { return EdtExt; }
    QLineEdit* commandEdit() const { return EdtCmd; }
    QComboBox* shortcutBox() const { return CmbShortcut; }
    QComboBox* openModeBox() const { return CmbOpenMode; }
    QComboBox* menuBox() const { return CmbMenu; }
    QListWidget* hintList() const { return ListBox1; }
    void toggleHint();
    void hintChosen(int row);

private:
    void browse();
    platform::Prompts& m_prompts;
    int m_entryKind = 0;
    std::vector<std::string> m_windowCaptions;
    QLabel* LblName;
    QLineEdit* EdtExt;
    QLabel* LblPeriod;
    QLabel* LblShortcut;
    QComboBox* CmbShortcut;
    QLabel* LblValue;
    QLineEdit* EdtCmd;
    QPushButton* ButBrowse;
    QLabel* LblExeHint;
    QLabel* LblOpenMode;
    QComboBox* CmbOpenMode;
    QPushButton* btnHint;
    QListWidget* ListBox1;
    QComboBox* CmbMenu;
};

}  // namespace dorvane
