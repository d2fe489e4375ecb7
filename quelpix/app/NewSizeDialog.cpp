/*
 * Asks for a width and a height in two text fields, each with a pair of arrow buttons made by
 * AddStepper(). Only the arrows and setSize() keep values within 8..128; OK accepts any text, so
 * whoever reads the fields has to check it.
 */
#include "NewSizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

#include "EditorSettings.h"

namespace quelpix {

namespace {

constexpr int StepMin = 8, StepMax = 128, Step = 8;

// Step buttons go no further than 8..128 and do not wrap around; a typed value outside
// that range is moved into it by the first step.
void AddStepper(QGridLayout* grid, int row, const QString& name, QLineEdit* edit, QWidget* parent) {
    grid->addWidget(new QLabel(name, parent), row, 0);
    grid->addWidget(edit, row, 1);
    for (int dir : {-1, 1}) {
        auto* b = new QToolButton(parent);
        b->setArrowType(dir < 0 ? Qt::LeftArrow : Qt::RightArrow);
        QObject::connect(b, &QToolButton::clicked, edit, [edit, dir] {
            // "20" steps to 12 or 28, and "500" goes to 128 either way. Text that gives no number
            // counts as 8, so the right arrow makes it 16.
            int v = ParseInt(edit->text().toStdString()).value_or(StepMin);
            edit->setText(QString::number(std::clamp(v + dir * Step, StepMin, StepMax)));
        });
        grid->addWidget(b, row, dir < 0 ? 2 : 3);
    }
}

}  // namespace

NewSizeDialog::NewSizeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("New");
    auto* grid = new QGridLayout(this);
    m_w = new QLineEdit("8", this);
    m_h = new QLineEdit("8", this);
    AddStepper(grid, 0, "W", m_w, this);
    AddStepper(grid, 1, "H", m_h, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Spans four columns: name, field and the two arrows.
    grid->addWidget(buttons, 2, 0, 1, 4);
}

// An image 200 wide and 5 high is offered as 128 x 8.
void NewSizeDialog::setSize(int width, int height) {
    m_w->setText(QString::number(std::clamp(width, StepMin, StepMax)));
    m_h->setText(QString::number(std::clamp(height, StepMin, StepMax)));
}

}  // namespace quelpix
