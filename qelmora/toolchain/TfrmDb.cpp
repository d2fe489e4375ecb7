/*
 * Edits two folder settings in a small modal dialog: edit fills both fields from the settings
 * list, runs the dialog and writes both back only on OK. The "..." buttons share browse, which
 * changes just the field it is given, so a chosen folder reaches the settings by the same path as
 * a typed one.
 */
#include "TfrmDb.h"

#include "Projects.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qelmora {

// The widgets are made without a parent; adding them to the grid hands them to the dialog, which
// then deletes them.
TfrmDb::TfrmDb(platform::Prompts& prompts, QWidget* parent) : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("DarkBasic settings"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("DarkBASIC pro dir")), 0, 0);
    edtDbproDir = new QLineEdit;
    edtDbproDir->setMinimumWidth(360);
    grid->addWidget(edtDbproDir, 0, 1);
    btnDBProDir = new QPushButton(QStringLiteral("..."));
    grid->addWidget(btnDBProDir, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("AGK dir")), 1, 0);
    edtAgkDir = new QLineEdit;
    grid->addWidget(edtAgkDir, 1, 1);
    btnAgkDir = new QPushButton(QStringLiteral("..."));
    grid->addWidget(btnAgkDir, 1, 2);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    grid->addWidget(buttons, 2, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnDBProDir, &QPushButton::clicked, this, [this] { browse(edtDbproDir, "DarkBasic Pro dir"); });
    connect(btnAgkDir, &QPushButton::clicked, this, [this] { browse(edtAgkDir, "AGK dir (Select 'Tier 1')"); });
}

void TfrmDb::edit(platform::SettingsList& settings) {
    // Both fields are refilled on each call, so text left behind by a cancelled opening does not
    // come back.
    edtDbproDir->setText(QString::fromStdString(settings.value("dirDB")));
    edtAgkDir->setText(QString::fromStdString(settings.value("dirAGK")));
    if (exec() != QDialog::Accepted) return;
    // Typed text goes through FolderSetting here too, just as browse does with a chosen folder.
    settings.setValue("dirDB", FolderSetting(edtDbproDir->text().toStdString()));
    settings.setValue("dirAGK", FolderSetting(edtAgkDir->text().toStdString()));
}

void TfrmDb::browse(QLineEdit* edit, const char* caption) {
    auto chosen = m_prompts.chooseFolder(caption, edit->text().toStdString());
    // A cancelled or empty choice leaves the field as it was.
    if (!chosen || chosen->empty()) return;
    edit->setText(QString::fromStdString(FolderSetting(*chosen)));
}

}  // namespace qelmora
