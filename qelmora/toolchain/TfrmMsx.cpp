/*
 * Shows an MsxSettingsForm in widgets and reads it back. setForm and form are the two directions
 * of that copy, and the other methods work on the widgets through them or directly. Choosing an
 * export kind takes a snapshot with form, lets the rules of MsxSettings adjust it and writes a few
 * values back. The settings list is passed to those rules and to the check on OK; storing the
 * accepted form is left to the caller.
 */
#include "TfrmMsx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

namespace qelmora {

namespace {

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Builds the rows from top to bottom, connects the buttons and ends with a default form, so the
// dialog has a consistent state before the first setForm from outside.
TfrmMsx::TfrmMsx(platform::Prompts& prompts, platform::SettingsList& settings, std::string appDir, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_settings(settings), m_appDir(std::move(appDir)) {
    setWindowTitle(QStringLiteral("MSX Setting"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    // The edit and button parameters are references to the member pointers, so the call itself
    // sets those members; they must not be used before their row is made. The row counter is
    // captured by reference and shared with lineRow, so the order of the calls is the order on
    // screen.
    auto pathRow = [&](const char* label, const char* hint, QLineEdit*& edit, QPushButton*& button) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        edit = new QLineEdit;
        if (hint) edit->setToolTip(QString::fromUtf8(hint));
        grid->addWidget(edit, row, 1);
        button = new QPushButton(QStringLiteral("..."));
        grid->addWidget(button, row, 2);
        ++row;
    };
    // Without a button the edit spans columns 1 and 2, which keeps its right edge in line with the
    // rows that have one.
    auto lineRow = [&](const char* label, QLineEdit*& edit) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        edit = new QLineEdit;
        grid->addWidget(edit, row, 1, 1, 2);
        ++row;
    };
    pathRow("Disk Manager", "DiskExplorer or Disk-Manager", edtDiskExplorer, btnDiskExplorer);
    pathRow("MSX Emulator", "blueMSX or openMSX", edtMsxEmu, btnMsxEmu);
    chkDragDsk = new QCheckBox(QStringLiteral("Drag a disk image to blueMSX"));
    grid->addWidget(chkDragDsk, row++, 1, 1, 2);
    pathRow("ccz80", nullptr, edtCcz80, btnCcz80);
    pathRow("ccZ80++", nullptr, edtCcz80p, btnCcz80p);
    pathRow("MGS Player", nullptr, edtMgsPlayer, btnMgsPlayer);

    auto* exportBox = new QGroupBox(QStringLiteral("Export type"));
    auto* exportLayout = new QHBoxLayout(exportBox);
    chkExportBin = new QRadioButton(QStringLiteral("BIN file"));
    chkExportRom = new QRadioButton(QStringLiteral("ROM file"));
    chkExportCom = new QRadioButton(QStringLiteral("COM file"));
    // The group makes the three buttons exclusive: checking one unchecks the others.
    auto* exportGroup = new QButtonGroup(this);
    for (QRadioButton* b : {chkExportBin, chkExportRom, chkExportCom}) {
        exportLayout->addWidget(b);
        exportGroup->addButton(b);
    }
    grid->addWidget(exportBox, row++, 0, 1, 3);
    chkMakeLoader = new QCheckBox(QStringLiteral("make loader"));
    // The check box, the script and the Default button share one grid row, so the counter moves on
    // only with the last of them.
    grid->addWidget(chkMakeLoader, row, 0);
    edtLoaderScript = new QPlainTextEdit;
    edtLoaderScript->setFixedHeight(60);
    grid->addWidget(edtLoaderScript, row, 1);
    btnLSDef = new QPushButton(QStringLiteral("Default"));
    grid->addWidget(btnLSDef, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Size:")), row, 0);
    edtRomSize = new QComboBox;
    // The listed sizes are suggestions: the field also takes typed text, which is why form reads
    // currentText and not an index.
    edtRomSize->setEditable(true);
    for (const char* size : kRomSizes) edtRomSize->addItem(QString::fromUtf8(size));
    edtRomSize->setToolTip(QStringLiteral("Bytes: ") + QString::fromUtf8(kRomSizeRule));
    grid->addWidget(edtRomSize, row++, 1, 1, 2);
    lineRow("Include(ccz80)", edtIncludePath);
    lineRow("Path(ccZ80++)", edtPath);
    lineRow("ORG address", edtOrgAddress);
    lineRow("DATA address", edtDataAddress);

    auto* openMsxBox = new QGroupBox(QStringLiteral("openMSX options"));
    auto* openMsxLayout = new QGridLayout(openMsxBox);
    openMsxLayout->addWidget(new QLabel(QStringLiteral("DirAsDisk folder")), 0, 0);
    edtDirAsDisk = new QLineEdit;
    openMsxLayout->addWidget(edtDirAsDisk, 0, 1);
    openMsxLayout->addWidget(new QLabel(QStringLiteral("Command Line")), 1, 0);
    edtMachine = new QLineEdit;
    edtMachine->setToolTip(QStringLiteral("openMSX options, such as -machine Panasonic_FS-A1GT; empty for its default"));
    openMsxLayout->addWidget(edtMachine, 1, 1);
    grid->addWidget(openMsxBox, row++, 0, 1, 3);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    grid->addWidget(buttons, row++, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmMsx::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmMsx::reject);

    connect(btnDiskExplorer, &QPushButton::clicked, this, [this] { browse(edtDiskExplorer, "Disk Manager"); });
    connect(btnMsxEmu, &QPushButton::clicked, this, [this] {
        // The folder is filled in only if a file was chosen, its name is taken for openMSX and the
        // field is still empty, so a folder the user entered is kept.
        if (browse(edtMsxEmu, "MSX Emulator") && NamesOpenMsx(Text(edtMsxEmu)) && edtDirAsDisk->text().isEmpty())
            edtDirAsDisk->setText(Q(DefaultDirAsDisk(m_appDir)));
    });
    connect(btnCcz80, &QPushButton::clicked, this, [this] {
        // Unlike the openMSX folder, the include path is replaced after each successful choice,
        // even if it had been edited; the ccZ80++ button does the same with its class path.
        if (browse(edtCcz80, "ccz80")) edtIncludePath->setText(Q(IncludePathFor(Text(edtCcz80))));
    });
    connect(btnCcz80p, &QPushButton::clicked, this, [this] {
        if (browse(edtCcz80p, "ccZ80++")) edtPath->setText(Q(ClassPathFor(Text(edtCcz80p), m_appDir)));
    });
    connect(btnMgsPlayer, &QPushButton::clicked, this, [this] { browse(edtMgsPlayer, "MGS Player"); });
    connect(btnLSDef, &QPushButton::clicked, this, [this] { edtLoaderScript->setPlainText(Q(kDefaultLoader)); });
    // Only a change of kind counts as the user's choice (a click on the chosen one is none).
    connect(chkExportBin, &QRadioButton::toggled, this, [this](bool on) { if (on) exportChosen(OutputKind::Bin); });
    // A change of kind toggles two buttons, the old one off and the new one on; testing for on
    // makes exportChosen run once, for the new kind.
    connect(chkExportRom, &QRadioButton::toggled, this, [this](bool on) { if (on) exportChosen(OutputKind::Rom); });
    connect(chkExportCom, &QRadioButton::toggled, this, [this](bool on) { if (on) exportChosen(OutputKind::Com); });

    // This comes after the connections and still has no side effects, because setForm blocks the
    // signals of the export buttons.
    setForm(MsxSettingsForm{});
}

// Overwrites every field from the form, including edits that were never accepted.
void TfrmMsx::setForm(const MsxSettingsForm& f) {
    edtDiskExplorer->setText(Q(f.diskExplorer));
    edtMsxEmu->setText(Q(f.msxEmulator));
    chkDragDsk->setChecked(f.dragDsk);
    edtCcz80->setText(Q(f.ccz80));
    edtCcz80p->setText(Q(f.ccz80p));
    edtMgsPlayer->setText(Q(f.mgsPlayer));
    {
        // Filling in is no choice of the user's: the ROM and BIN side effects stay off.
        const QSignalBlocker bin(chkExportBin), rom(chkExportRom), com(chkExportCom);
        (f.exportKind == OutputKind::Rom ? chkExportRom : f.exportKind == OutputKind::Com ? chkExportCom : chkExportBin)
            ->setChecked(true);
    }
    // With the signals blocked exportChosen did not run, so the fields have to be enabled or
    // disabled here.
    enableForExport(f.exportKind);
    chkMakeLoader->setChecked(f.makeLoader);
    edtLoaderScript->setPlainText(Q(f.loader));
    edtRomSize->setCurrentText(Q(f.romSize));
    edtIncludePath->setText(Q(f.includePath));
    edtPath->setText(Q(f.classPath));
    edtOrgAddress->setText(Q(f.org));
    edtDataAddress->setText(Q(f.data));
    edtDirAsDisk->setText(Q(f.dirAsDisk));
    edtMachine->setText(Q(f.machine));
}

// Reads the widgets as they stand, unchecked; accept and exportChosen both rely on getting values
// that are not stored yet.
MsxSettingsForm TfrmMsx::form() const {
    MsxSettingsForm f;
    f.diskExplorer = Text(edtDiskExplorer);
    f.msxEmulator = Text(edtMsxEmu);
    f.dragDsk = chkDragDsk->isChecked();
    f.ccz80 = Text(edtCcz80);
    f.ccz80p = Text(edtCcz80p);
    f.mgsPlayer = Text(edtMgsPlayer);
    // BIN is the fallback when neither ROM nor COM is checked, matching the choice in setForm.
    f.exportKind = chkExportRom->isChecked()   ? OutputKind::Rom
                   : chkExportCom->isChecked() ? OutputKind::Com
                                               : OutputKind::Bin;
    f.makeLoader = chkMakeLoader->isChecked();
    // One line: the loader is one BASIC line.
    f.loader = edtLoaderScript->toPlainText().replace('\n', QString()).toStdString();
    f.romSize = edtRomSize->currentText().toStdString();
    f.includePath = Text(edtIncludePath);
    f.classPath = Text(edtPath);
    f.org = Text(edtOrgAddress);
    f.data = Text(edtDataAddress);
    f.dirAsDisk = Text(edtDirAsDisk);
    f.machine = Text(edtMachine);
    return f;
}

// Overrides the dialog's own accept, so an Accepted result from exec means that the check has
// passed. CheckMsxSettings reports a bad value by throwing; its text is shown and the early return
// keeps the dialog open with the input intact.
void TfrmMsx::accept() {
    try {
        CheckMsxSettings(form(), m_settings, m_appDir);
    } catch (const std::exception& e) {
        m_prompts.message(e.what(), "MSX Setting");
        return;
    }
    QDialog::accept();
}

bool TfrmMsx::browse(QLineEdit* edit, const char* caption) {
    const QString current = edit->text();
    // The chooser starts in the folder of the current file: "/opt/msx/openmsx" gives "/opt/msx".
    // An empty field is handled apart because QFileInfo would turn it into the working directory.
    const std::string dir = current.isEmpty() ? std::string() : QFileInfo(current).absolutePath().toStdString();
    auto chosen = m_prompts.openFile(caption, dir, "All files (*)");
    // The false result also tells the callers not to derive further paths from the old text.
    if (!chosen || chosen->empty()) return false;
    edit->setText(Q(*chosen));
    return true;
}

// Runs after the user has changed the kind. COM has no adjustment of its own and only changes
// which fields are enabled.
void TfrmMsx::exportChosen(OutputKind kind) {
    MsxSettingsForm f = form();
    if (kind == OutputKind::Rom) ChooseRomExport(f, m_settings);
    if (kind == OutputKind::Bin) ChooseBinExport(f, m_settings);
    // Only these three values are copied back; a change that ChooseRomExport or ChooseBinExport
    // made to another member of the form would not show until it is added here.
    edtOrgAddress->setText(Q(f.org));
    edtDataAddress->setText(Q(f.data));
    edtRomSize->setCurrentText(Q(f.romSize));
    enableForExport(kind);
}

void TfrmMsx::enableForExport(OutputKind kind) {
    chkMakeLoader->setEnabled(kind == OutputKind::Bin);
    edtLoaderScript->setEnabled(kind == OutputKind::Bin);
    edtRomSize->setEnabled(kind == OutputKind::Rom);
    // BIN leaves the DATA field in the state it had: enabled after ROM, disabled after COM.
    if (kind != OutputKind::Bin) edtDataAddress->setEnabled(kind == OutputKind::Rom);
}

}  // namespace qelmora
