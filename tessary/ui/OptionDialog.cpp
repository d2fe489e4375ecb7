/*
 * Shows four texts in two rows of edit fields and hands them back as typed, without checking them;
 * whoever runs the dialog judges the values after it was accepted.
 */
#include "OptionDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessary {

OptionDialog::OptionDialog(const Values& values, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Option");
    auto* grid = new QGridLayout(this);
    const char* names[] = {"EdtWidth", "EdtHeight", "EdtSwx", "EdtSwy"};
    // The index is the link between values, m_edits and the object names, so all three must keep
    // the same order: 0 and 1 are the screen size, 2 and 3 the view size.
    for (int i = 0; i < 4; ++i) {
        m_edits[size_t(i)] = new QLineEdit(QString::fromStdString(values[size_t(i)]), this);
        m_edits[size_t(i)]->setObjectName(names[i]);
    }
    grid->addWidget(new QLabel("Screen size", this), 0, 0);
    grid->addWidget(m_edits[0], 0, 1);
    grid->addWidget(new QLabel("X", this), 0, 2);
    grid->addWidget(m_edits[1], 0, 3);
    grid->addWidget(new QLabel("View size", this), 1, 0);
    grid->addWidget(m_edits[2], 1, 1);
    grid->addWidget(new QLabel("X", this), 1, 2);
    grid->addWidget(m_edits[3], 1, 3);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    grid->addWidget(ok, 2, 3);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

OptionDialog::Values OptionDialog::values() const {
    Values v;
    for (size_t i = 0; i < 4; ++i) v[i] = m_edits[i]->text().toStdString();
    return v;
}

}  // namespace tessary
