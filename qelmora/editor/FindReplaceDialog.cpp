#include "FindReplaceDialog.h"

#include "SjisLossless.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelmora {

namespace {

std::string ToSjis(const QLineEdit* edit) { return encoding::Utf16ToSjisLossless(edit->text().toStdU16String()); }

void SetFromSjis(QLineEdit* edit, std::string_view sjis) {
    edit->setText(QString::fromStdU16String(encoding::SjisToUtf16Lossless(sjis)));
}

// The sentence refusing the field's text, or "" when every character has a form.
std::string Refusal(const QLineEdit* edit, const char* field) {
    if (!edit) return {};
    const std::u32string text = encoding::Utf16CodePoints(edit->text().toStdU16String());
    const size_t bad = encoding::FirstWithoutSjisForm(text);
    if (bad == std::u32string::npos) return {};
    return std::string(field) + ": " + encoding::NamedCharacter(text[bad]) +
           " has no Shift_JIS form, so the text cannot be used.";
}

}  // namespace

FindReplaceDialog::FindReplaceDialog(Kind kind, QWidget* parent) : QDialog(parent) {
    const bool replace = kind == Kind::Replace;
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setObjectName(replace ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setModal(false);

    auto* fields = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findText"));
    fields->addRow(QStringLiteral("Find what:"), m_find);
    if (replace) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("replaceText"));
        fields->addRow(QStringLiteral("Replace with:"), m_replace);
    }
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    fields->addRow(m_matchCase);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    fields->addRow(m_problem);
    // The refusal follows the texts as they are typed, so it never stays stale.
    connect(m_find, &QLineEdit::textChanged, this, &FindReplaceDialog::checkTexts);
    if (m_replace) connect(m_replace, &QLineEdit::textChanged, this, &FindReplaceDialog::checkTexts);

    auto* buttons = new QVBoxLayout;
    auto addButton = [&](const char* caption, const char* name, void (FindReplaceDialog::*signal)()) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(name));
        buttons->addWidget(button);
        if (signal)
            connect(button, &QPushButton::clicked, this, [this, signal] {
                if (checkTexts()) emit(this->*signal)();
            });
        else
            connect(button, &QPushButton::clicked, this, &QDialog::close);
        return button;
    };
    addButton("&Find Next", "btnFindNext", &FindReplaceDialog::findNext)->setDefault(true);
    if (replace) {
        addButton("&Replace", "btnReplace", &FindReplaceDialog::replaceOne);
        addButton("Replace &All", "btnReplaceAll", &FindReplaceDialog::replaceAll);
    }
    addButton("Cancel", "btnCancel", nullptr);
    buttons->addStretch();

    auto* row = new QHBoxLayout(this);
    row->addLayout(fields, 1);
    row->addLayout(buttons);
}

std::string FindReplaceDialog::findText() const { return ToSjis(m_find); }
void FindReplaceDialog::setFindText(std::string_view sjis) { SetFromSjis(m_find, sjis); }
std::string FindReplaceDialog::replaceText() const { return m_replace ? ToSjis(m_replace) : std::string(); }
void FindReplaceDialog::setReplaceText(std::string_view sjis) {
    if (m_replace) SetFromSjis(m_replace, sjis);
}
bool FindReplaceDialog::matchCase() const { return m_matchCase->isChecked(); }

bool FindReplaceDialog::checkTexts() {
    std::string refusal = Refusal(m_find, "Find what");
    if (refusal.empty()) refusal = Refusal(m_replace, "Replace with");
    m_problem->setText(QString::fromStdString(refusal));
    m_problem->setVisible(!refusal.empty());
    if (!refusal.empty()) growToShowProblem();
    return refusal.empty();
}

void FindReplaceDialog::growToShowProblem() {
    // The sentence wraps, and a layout does not grow its window for a wrapped label's
    // height: it was cut at the bottom edge.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

void FindReplaceDialog::showModeless() {
    show();
    raise();
    activateWindow();
    m_find->setFocus();
    m_find->selectAll();
}

}  // namespace qelmora
