/*
 * The dialog does no searching itself: the button emits findRequested, and the receiver then reads
 * text() and matchCase().
 */
#include "FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace wendro {

FindBar::FindBar(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this)), m_case(new QCheckBox("Match case", this)) {
    setWindowTitle("Find");
    auto* find = new QPushButton("Find Next", this);
    // As the dialog's default button it is also pressed by Enter in the text field.
    find->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(m_case);
    layout->addWidget(find);
    connect(find, &QPushButton::clicked, this, &FindBar::findRequested);
}

QString FindBar::text() const { return m_edit->text(); }
bool FindBar::matchCase() const { return m_case->isChecked(); }
void FindBar::setText(const QString& text) { m_edit->setText(text); }

}  // namespace wendro
