// The list editor of one settings family: rows of name and value, moved, added,
// edited (in the entry editor) and deleted; OK checks every row before the window
// stores any of them.
#pragma once

#include "SettingsFamily.h"

#include "Prompts.h"

#include <QDialog>

#include <functional>
#include <vector>

class QListWidget;

namespace dorvane {

class TFrmEdExt;

class TFrmList : public QDialog {
    Q_OBJECT
public:
    TFrmList(QWidget* parent, platform::Prompts& prompts, TFrmEdExt& editor, ListMode mode);

    void addRow(const ListRow& row);
    void setRow(int index, const ListRow& row);
    void deleteRow(int index);
    const std::vector<ListRow>& rows() const { return m_rows; }
    QListWidget* list() const { return ListBox1; }

    void newRow();
    void editRow();
    void deleteSelected();
    void moveSelected(int by);
    bool tryAccept();

    // Runs the entry editor modally; tests answer it instead.
    std::function<bool(TFrmEdExt&)> runEditor;

private:
    void showRow(int index);
    platform::Prompts& m_prompts;
    TFrmEdExt& m_editor;
    ListMode m_mode;
    std::vector<ListRow> m_rows;
    QListWidget* ListBox1;
};

}  // namespace dorvane
