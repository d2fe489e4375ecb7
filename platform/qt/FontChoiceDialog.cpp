/*
 * Asks for a font family and a point size, with a sample line that follows both fields. The
 * widgets hold the only state: choice() reads them afresh, and showSample() does the same after
 * each change. A size edit also decides whether OK can be pressed, so a half-typed size cannot be
 * accepted.
 */
#include "FontChoiceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

constexpr int kLargestSize = 999;

}  // namespace

// The widgets are made without a parent; the layout set on the dialog adopts them, so they are
// deleted with it.
FontChoiceDialog::FontChoiceDialog(const FontChoice& initial, const QString& caption, QWidget* parent)
    : QDialog(parent), m_family(new QFontComboBox), m_size(new QComboBox), m_sample(new QLabel) {
    setWindowTitle(caption);
    m_family->setCurrentFont(QFont(QString::fromStdString(initial.family)));
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->setValidator(new QIntValidator(1, kLargestSize, m_size));
    for (const int size : QFontDatabase::standardSizes()) m_size->addItem(QString::number(size));
    // An initial size of zero or less gives way to the dialog's own font size.
    m_size->setEditText(QString::number(initial.pointSize > 0 ? initial.pointSize : font().pointSize()));
    m_sample->setText(QStringLiteral("AaBbYyZz 0123 あいう アイウ 漢字"));
    m_sample->setMinimumHeight(60);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_family, &QFontComboBox::currentFontChanged, this, &FontChoiceDialog::showSample);
    connect(m_size, &QComboBox::currentTextChanged, this, [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(m_size->lineEdit()->hasAcceptableInput());
        showSample();
    });

    auto* form = new QFormLayout;
    form->addRow("&Family", m_family);
    form->addRow("&Size", m_size);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);
    // The fields were filled before their signals were connected, so nothing has set the sample's
    // font yet.
    showSample();
}

FontChoice FontChoiceDialog::choice() const {
    return FontChoice{m_family->currentFont().family().toStdString(), m_size->currentText().toInt()};
}

// An empty size field reads as 0, which setPointSize() does not accept, so the clamp lifts it to
// 1; 72 is shown at 48.
void FontChoiceDialog::showSample() {
    QFont sample = m_family->currentFont();
    // A sample at 999 points would push the buttons off the screen; the size is seen in its field.
    sample.setPointSize(std::clamp(m_size->currentText().toInt(), 1, 48));
    m_sample->setFont(sample);
}

}  // namespace platform
