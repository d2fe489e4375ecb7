/*
 * Shows a list of name and value rows and lets the user change a working copy of them. Each row
 * lives twice, in m_rows and as an item of ListBox1 at the same index, so code that adds, removes
 * or swaps rows must change both. Buttons, keys and double clicks lead to the same methods, which
 * take the current row, ask the entry editor or a prompt where needed, and then change both
 * copies. OK passes through CheckRows, and a problem keeps the dialog open.
 */
#include "TFrmList.h"

#include "TFrmEdExt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane {

namespace {

// A row reads name, a full-width space, value.
QString RowText(const ListRow& row) {
    return QString::fromStdString(row.name) + QChar(0x3000) + QString::fromStdString(row.value);
}

// Returning true ends the handling of a key here, so neither the list nor the dialog acts on it as
// well. The filter is a child of the dialog, which deletes it.
class ListKeys : public QObject {
public:
    explicit ListKeys(TFrmList* owner) : QObject(owner), m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: m_owner->editRow(); return true;
        case Qt::Key_Delete: m_owner->deleteSelected(); return true;
        default: return QObject::eventFilter(watched, event);
        }
    }

private:
    TFrmList* m_owner;
};

}  // namespace

TFrmList::TFrmList(QWidget* parent, platform::Prompts& prompts, TFrmEdExt& editor, ListMode mode)
    : QDialog(parent, Qt::Tool), m_prompts(prompts), m_editor(editor), m_mode(mode) {
    setObjectName("FrmList");
    setWindowTitle(QString::fromUtf8(Family(mode).caption));
    resize(405, 531);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->installEventFilter(new ListKeys(this));
    runEditor = [](TFrmEdExt& e) { return e.exec() == QDialog::Accepted; };

    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const char* text, std::function<void()> click) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
        // one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        buttons->addWidget(b);
    };
    button("ButUp", "Up", [this] { moveSelected(-1); });
    button("ButDown", "Down", [this] { moveSelected(1); });
    button("ButNew", "New", [this] { newRow(); });
    button("ButEdit", "Edit", [this] { editRow(); });
    button("ButDelete", "Delete", [this] { deleteSelected(); });
    buttons->addStretch();
    button("ButOk", "OK", [this] { tryAccept(); });
    button("ButCancel", "Cancel", [this] { reject(); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { editRow(); });
    ListBox1->setFocus();
}

void TFrmList::addRow(const ListRow& row) {
    m_rows.push_back(row);
    ListBox1->addItem(RowText(row));
}

void TFrmList::setRow(int index, const ListRow& row) {
    if (index < 0 || index >= int(m_rows.size())) return;
    m_rows[index] = row;
    showRow(index);
    ListBox1->setCurrentRow(index);
}

void TFrmList::deleteRow(int index) {
    if (index < 0 || index >= int(m_rows.size())) return;
    m_rows.erase(m_rows.begin() + index);
    // takeItem removes the item from the list and hands over its ownership, so it has to be
    // deleted here.
    delete ListBox1->takeItem(index);
}

// Needs an index valid in both copies, which setRow and moveSelected check beforehand.
void TFrmList::showRow(int index) { ListBox1->item(index)->setText(RowText(m_rows[index])); }

void TFrmList::newRow() {
    m_editor.prepareEntry("New", "", "");
    if (!runEditor(m_editor)) return;
    addRow({m_editor.entryName(), m_editor.entryValue()});
}

void TFrmList::editRow() {
    int i = ListBox1->currentRow();
    // Qt can keep a current row that is not selected, so the row must also be highlighted before
    // it is edited.
    if (i < 0 || i >= int(m_rows.size()) || !ListBox1->item(i)->isSelected()) return;
    m_editor.prepareEntry("Edit", m_rows[i].name, m_rows[i].value);
    if (!runEditor(m_editor)) return;
    setRow(i, {m_editor.entryName(), m_editor.entryValue()});
}

void TFrmList::deleteSelected() {
    int i = ListBox1->currentRow();
    if (i < 0 || i >= int(m_rows.size()) || !ListBox1->item(i)->isSelected()) return;
    if (m_prompts.message(m_rows[i].name, "Delete?", platform::Buttons::OkCancel) != platform::Answer::Ok) return;
    deleteRow(i);
}

void TFrmList::moveSelected(int by) {
    int i = ListBox1->currentRow();
    int to = i + by;
    // With nothing current i is -1, and moving down would give to = 0, which looks valid; hence
    // the separate test of i.
    if (i < 0 || to < 0 || to >= int(m_rows.size())) return;
    std::swap(m_rows[i], m_rows[to]);
    showRow(i);
    showRow(to);
    // The moved row stays current, so pressing the button again moves the same row further.
    ListBox1->setCurrentRow(to);
}

bool TFrmList::tryAccept() {
    if (auto problem = CheckRows(m_mode, m_rows)) {
        m_prompts.message(*problem, "er");
        return false;
    }
    accept();
    return true;
}

}  // namespace dorvane
