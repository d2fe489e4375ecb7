/*
 * Builds the option form and moves its contents to and from an OptionInput as plain text, so
 * nothing is parsed or checked here. setInput fills the fields, input reads them back, and both
 * the window label and accept work from a fresh input(). A change in the dot size, edit window or
 * button fields recomputes the label, while OK passes the input to the function given to setApply,
 * which decides whether the dialog closes.
 */
#include "OptionDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace quelpix {

OptionDialog::OptionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Option");
    auto* top = new QGridLayout(this);
    // The object name is the key by which edit() finds the field later, so a change of name here
    // has to reach its callers too.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaximumWidth(64);
        return e;
    };
    m_width = edit("Width");
    m_height = edit("Height");
    m_width2 = edit("Width2");
    m_height2 = edit("Height2");
    m_dotSize = edit("DotSize");
    m_buttonW = edit("ButtonW");
    m_buttonH = edit("ButtonH");

    auto* size = new QGroupBox("Default size", this);
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(m_width, 0, 0);
    sizeGrid->addWidget(new QLabel("x", size), 0, 1);
    sizeGrid->addWidget(m_height, 0, 2);
    top->addWidget(size, 0, 0, 1, 2);

    auto* screen = new QGroupBox("Screen", this);
    auto* screenGrid = new QGridLayout(screen);
    screenGrid->addWidget(new QLabel("Dot size", screen), 0, 0);
    screenGrid->addWidget(m_dotSize, 0, 1);
    screenGrid->addWidget(m_width2, 1, 0);
    screenGrid->addWidget(new QLabel("x", screen), 1, 1);
    screenGrid->addWidget(m_height2, 1, 2);
    screenGrid->addWidget(new QLabel("Button", screen), 2, 0);
    screenGrid->addWidget(m_buttonW, 2, 1);
    screenGrid->addWidget(new QLabel("X", screen), 2, 2);
    screenGrid->addWidget(m_buttonH, 2, 3);
    m_window = new QLabel(screen);
    screenGrid->addWidget(m_window, 3, 0, 1, 4);
    top->addWidget(screen, 1, 0, 1, 2);

    m_256 = new QCheckBox("Save as 256(Win)", this);
    m_png = new QCheckBox("Save as PNG", this);
    top->addWidget(m_256, 2, 0);
    top->addWidget(m_png, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK arrives at the override below and its check; Cancel goes
    // to reject and asks nobody.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons, 3, 0, 1, 2);

    for (QLineEdit* e : {m_dotSize, m_width2, m_height2, m_buttonW, m_buttonH})
        connect(e, &QLineEdit::textChanged, this, [this] { updateWindowLabel(); });
}

// Gives null for a name that no line edit here carries.
QLineEdit* OptionDialog::edit(const char* name) const { return findChild<QLineEdit*>(name); }

void OptionDialog::setInput(const OptionInput& in) {
    m_width->setText(QString::fromStdString(in.width));
    m_height->setText(QString::fromStdString(in.height));
    m_width2->setText(QString::fromStdString(in.width2));
    m_height2->setText(QString::fromStdString(in.height2));
    m_dotSize->setText(QString::fromStdString(in.dotSize));
    m_buttonW->setText(QString::fromStdString(in.buttonW));
    m_buttonH->setText(QString::fromStdString(in.buttonH));
    m_256->setChecked(in.save256);
    m_png->setChecked(in.png);
    // textChanged is silent when a field is set to the text it already has, so the label is
    // brought up to date here in any case.
    updateWindowLabel();
}

OptionInput OptionDialog::input() const {
    OptionInput in;
    in.width = m_width->text().toStdString();
    in.height = m_height->text().toStdString();
    in.width2 = m_width2->text().toStdString();
    in.height2 = m_height2->text().toStdString();
    in.dotSize = m_dotSize->text().toStdString();
    in.buttonW = m_buttonW->text().toStdString();
    in.buttonH = m_buttonH->text().toStdString();
    in.save256 = m_256->isChecked();
    in.png = m_png->isChecked();
    return in;
}

void OptionDialog::accept() {
    // Returning early leaves the dialog open with its text untouched; with no function set, OK
    // closes at once.
    if (m_apply && !m_apply(input())) return;
    QDialog::accept();
}

void OptionDialog::updateWindowLabel() { m_window->setText(QString::fromStdString(WindowLabel(input()))); }

}  // namespace quelpix
