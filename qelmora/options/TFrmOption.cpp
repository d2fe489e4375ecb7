#include "TFrmOption.h"

#include "EditorSettings.h"
#include "OptionFields.h"
#include "PasswordScrambler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace qelmora {

namespace {

constexpr const char* kCommandCaption = "ｺﾏﾝﾄﾞ";

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string Text(const QComboBox* combo) { return combo->currentText().toStdString(); }

// Typed freely, with the usual values to pick from.
QComboBox* EditableCombo(const QStringList& items) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

QLineEdit* NumberEdit(QObject* owner, int lowest, int highest) {
    auto* edit = new QLineEdit;
    edit->setValidator(new QIntValidator(lowest, highest, owner));
    edit->setMaximumWidth(80);
    return edit;
}

QPushButton* BrowseButton() {
    auto* button = new QPushButton("...");
    button->setFixedWidth(32);
    return button;
}

}  // namespace

TFrmOption::TFrmOption(platform::SettingsList& settings, platform::Prompts& prompts,
                       std::function<void()> openHelp, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts), m_openHelp(std::move(openHelp)) {
    setWindowTitle("Option");
    Pages = new QTabWidget;
    Pages->addTab(buildEditorPage(), "Editor");
    Pages->addTab(buildCommandsPage(), "Commands");
    Pages->addTab(buildKeysPage(), "Keys");
    Pages->addTab(buildDatabasePage(), "Database");
    Pages->addTab(buildWinScpPage(), "WinSCP");

    Button1 = new QPushButton("&OK");
    Button2 = new QPushButton("&Cancel");
    Button5 = new QPushButton("&Help");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button5);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);

    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(CmbExt, &QComboBox::activated, this, [this](int index) { CmbExtChange(index); });
    connect(CmbFx, &QComboBox::activated, this, [this](int index) { CmbFxChange(index); });
    connect(BtnBrowse0, &QPushButton::clicked, this, [this] { BtnBrowse0Click(0); });
    connect(BtnBrowse1, &QPushButton::clicked, this, [this] { BtnBrowse0Click(1); });
    connect(Button3, &QPushButton::clicked, this, [this] { BtnBrowse0Click(2); });

    fill();
    // Wide enough for the default file mask and a command with its path.
    setMinimumWidth(600);
    EdtFileMask->setFocus();
}

QWidget* TFrmOption::buildEditorPage() {
    EdtFileMask = new QLineEdit;
    ChkSjisOnly = new QCheckBox("SJIS only (from the next start)");
    ChkAutoIndent = new QCheckBox("auto indent");
    EdtFuncJump = new QLineEdit;
    EdtSuggestion = NumberEdit(this, 1, LargestSuggestionFontSize(screen()->availableGeometry().height()));
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow("File mask", EdtFileMask);
    form->addRow("", ChkSjisOnly);
    form->addRow("", ChkAutoIndent);
    form->addRow("Function words", EdtFuncJump);
    form->addRow("Suggestion font size", EdtSuggestion);
    return page;
}

QWidget* TFrmOption::buildCommandsPage() {
    CmbExt = EditableCombo({});
    CmbExt->setMinimumWidth(100);
    EdtCmd = new QLineEdit;
    BtnBrowse0 = BrowseButton();
    Button4 = new QPushButton("Apply");
    auto* extensions = new QGroupBox("Application of each extention");
    auto* extGrid = new QGridLayout(extensions);
    extGrid->addWidget(new QLabel("Extention"), 0, 0);
    extGrid->addWidget(CmbExt, 0, 1);
    extGrid->addWidget(new QLabel("Execute file"), 1, 0);
    extGrid->addWidget(EdtCmd, 1, 1, 1, 2);
    extGrid->addWidget(BtnBrowse0, 1, 3);
    extGrid->addWidget(Button4, 1, 4);
    extGrid->addWidget(new QLabel("%f=filename　%a=argument　%s=selectedtext %g=GUI"), 2, 0, 1, 5);
    extGrid->setColumnStretch(2, 1);

    CmbFx = new QComboBox;
    CmbFx->addItems({"F1", "F2", "F3", "F4", "F5"});
    CmbFx->setCurrentIndex(-1);
    EdtFxcmd = new QLineEdit;
    BtnBrowse1 = BrowseButton();
    Button7 = new QPushButton("Apply");
    auto* userCommands = new QGroupBox("Ctrl+F1～F5");
    auto* fxRow = new QHBoxLayout(userCommands);
    fxRow->addWidget(new QLabel("Ctrl+"));
    fxRow->addWidget(CmbFx);
    fxRow->addWidget(EdtFxcmd, 1);
    fxRow->addWidget(BtnBrowse1);
    fxRow->addWidget(Button7);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(extensions);
    column->addWidget(userCommands);
    column->addStretch();
    return page;
}

QWidget* TFrmOption::buildKeysPage() {
    auto* rows = new QGroupBox("Button Key");
    auto* form = new QFormLayout(rows);
    for (int row = 0; row < kKeyRows; ++row) {
        EdtButkey[size_t(row)] = new QLineEdit;
        form->addRow(QString::number(row + 1), EdtButkey[size_t(row)]);
    }
    form->addRow(new QLabel("U=up D=down L=left R=right H=home E=end"));
    // A pitch the screen cannot hold would push the keys that lead back here off it.
    const QRect area = screen()->availableGeometry();
    const KeyPitch largest = LargestKeyPitch(area.width(), area.height());
    EdtBtnKeySizeX = NumberEdit(this, kSmallestKeyPitch, largest.x);
    EdtBtnKeySizeY = NumberEdit(this, kSmallestKeyPitch, largest.y);
    auto* size = new QGroupBox("Size (from the next start)");
    auto* sizeRow = new QHBoxLayout(size);
    sizeRow->addWidget(new QLabel("X"));
    sizeRow->addWidget(EdtBtnKeySizeX);
    sizeRow->addWidget(new QLabel("Y"));
    sizeRow->addWidget(EdtBtnKeySizeY);
    sizeRow->addStretch();

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(rows);
    column->addWidget(size);
    column->addStretch();
    return page;
}

QWidget* TFrmOption::buildDatabasePage() {
    CmbDbd = EditableCombo({"Mysql", "Oracle", "Pg"});
    EdtDbname = new QLineEdit;
    EdtDbhost = new QLineEdit;
    EdtDbuser = new QLineEdit;
    EdtDbpasswd = new QLineEdit;
    EdtDbpasswd->setEchoMode(QLineEdit::Password);
    LblDbpasswdUnreadable = new QLabel("The stored password cannot be read back; it is kept until you type a new one.");
    LblDbpasswdUnreadable->setWordWrap(true);
    LblDbpasswdUnreadable->setStyleSheet("color: #b00000");
    CmbDbknj = EditableCombo({"SJIS", "EUC", "JIS", "UTF8"});
    auto* note = new QLabel("The password is stored scrambled, not encrypted: what keeps it private is that "
                            "qelmora.ini can be read by you only.");
    note->setWordWrap(true);

    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow("Database", CmbDbd);
    form->addRow("Database name", EdtDbname);
    form->addRow("Host", EdtDbhost);
    form->addRow("User", EdtDbuser);
    form->addRow("Password", EdtDbpasswd);
    form->addRow("", LblDbpasswdUnreadable);
    form->addRow("Kanji Code", CmbDbknj);
    form->addRow(note);
    return page;
}

QWidget* TFrmOption::buildWinScpPage() {
    EdtWinScp = new QLineEdit;
    Button3 = BrowseButton();
    EdtWinScpMod = new QLineEdit;
    EdtWinScpMod->setMaximumWidth(80);
    auto* program = new QHBoxLayout;
    program->addWidget(EdtWinScp, 1);
    program->addWidget(Button3);
    auto* group = new QGroupBox("WinSCP");
    auto* form = new QFormLayout(group);
    form->addRow("Execute file", program);
    form->addRow("chmod", EdtWinScpMod);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(group);
    column->addStretch();
    return page;
}

void TFrmOption::fill() {
    const auto value = [this](const std::string& key) { return Q(m_settings.value(key)); };
    EdtFileMask->setText(value("FileMask"));
    ChkSjisOnly->setChecked(m_settings.value("SjisOnly") == "1");
    ChkAutoIndent->setChecked(m_settings.value("AutoIndent") == "1");
    CmbDbd->setEditText(value("Dbd"));
    EdtDbname->setText(value("Dbname"));
    EdtDbhost->setText(value("Dbhost"));
    EdtDbuser->setText(value("Dbuser"));
    const auto password = ReadScrambledPassword(m_settings.value("Dbpasswd"), kDatabaseStartIndex);
    EdtDbpasswd->setText(Q(password.value_or("")));
    LblDbpasswdUnreadable->setVisible(!password);
    // First shown "SJIS": an empty box would delete the key at OK.
    CmbDbknj->setEditText(m_settings.value("Dbknj").empty() ? QStringLiteral("SJIS") : value("Dbknj"));
    EdtFuncJump->setText(Q(FuncJumpShown(m_settings.value("FuncJump"))));
    EdtWinScp->setText(value("Winscp"));
    EdtWinScpMod->setText(value("WinScpMod"));
    EdtSuggestion->setText(value("ListBoxFontSize"));
    for (const std::string& extension : ExtensionsWithCommands(m_settings)) CmbExt->addItem(Q(extension));
    CmbExt->setCurrentIndex(-1);
    CmbExt->clearEditText();
    for (int row = 0; row < kKeyRows; ++row)
        EdtButkey[size_t(row)]->setText(value("BtnKey" + std::to_string(row + 1)));
    EdtBtnKeySizeX->setText(value("BtnKeySizeX"));
    EdtBtnKeySizeY->setText(value("BtnKeySizeY"));
}

void TFrmOption::Button1Click() {
    // The validator lets through what could still become valid, such as "0" or a value
    // stored before; a key size of 0 would hide the keys that lead back here.
    const std::pair<QLineEdit*, const char*> numbers[] = {
        {EdtSuggestion, "Suggestion font size"}, {EdtBtnKeySizeX, "Key size X"}, {EdtBtnKeySizeY, "Key size Y"}};
    for (const auto& [edit, name] : numbers) {
        if (edit->text().isEmpty() || edit->hasAcceptableInput()) continue;
        const auto* range = static_cast<const QIntValidator*>(edit->validator());
        m_prompts.message(std::string(name) + " must be a number from " + std::to_string(range->bottom()) + " to " +
                              std::to_string(range->top()) + " on this screen.",
                          "Option", platform::Buttons::Ok, {platform::Icon::Warning, {}});
        edit->setFocus();
        return;
    }
    const auto store = [this](const char* key, const std::string& value) { m_settings.setValue(key, value); };
    store("FileMask", Text(EdtFileMask));
    store("SjisOnly", ChkSjisOnly->isChecked() ? "1" : "0");
    store("AutoIndent", ChkAutoIndent->isChecked() ? "1" : "0");
    store("Dbd", Text(CmbDbd));
    store("Dbname", Text(EdtDbname));
    store("Dbhost", Text(EdtDbhost));
    store("Dbuser", Text(EdtDbuser));
    // Untouched, the stored value stays, also one that could not be read back.
    if (EdtDbpasswd->isModified()) store("Dbpasswd", ScramblePassword(Text(EdtDbpasswd), kDatabaseStartIndex));
    store("Dbknj", Text(CmbDbknj));
    store("FuncJump", FuncJumpStored(Text(EdtFuncJump)));
    store("Winscp", Text(EdtWinScp));
    // The name everything else reads; names ignore case, so this is also `WinscpMod`.
    store("WinScpMod", Text(EdtWinScpMod));
    for (int row = 0; row < kKeyRows; ++row)
        m_settings.setValue("BtnKey" + std::to_string(row + 1), Text(EdtButkey[size_t(row)]));
    store("BtnKeySizeX", Text(EdtBtnKeySizeX));
    store("BtnKeySizeY", Text(EdtBtnKeySizeY));
    store("ListBoxFontSize", Text(EdtSuggestion));
    accept();
}

void TFrmOption::CmbExtChange(int index) {
    if (index >= 0) EdtCmd->setText(Q(m_settings.value("Ext" + CmbExt->itemText(index).toStdString())));
}

void TFrmOption::Button4Click() {
    const std::string extension = Text(CmbExt);
    const std::string command = Text(EdtCmd);
    if (extension.empty() || command.empty()) return;
    if (const std::string why = ExtensionRefusal(extension); !why.empty()) {
        m_prompts.message(why + "\n\"" + extension + "\" is not stored.", kCommandCaption, platform::Buttons::Ok,
                          {platform::Icon::Warning, {}});
        return;
    }
    m_settings.setValue("Ext" + extension, command);
    // Settings names ignore case, so "BAS" replaces the command of "bas".
    int known = -1;
    for (int i = 0; i < CmbExt->count(); ++i)
        if (platform::EqualsIgnoreCase(CmbExt->itemText(i).toStdString(), extension)) known = i;
    if (known < 0) CmbExt->addItem(Q(extension));
    else CmbExt->setItemText(known, Q(extension));
    m_prompts.message(std::string(known < 0 ? "追加" : "更新") + "\n" + extension + "=" + command, kCommandCaption);
    CmbExt->setCurrentIndex(-1);
    CmbExt->clearEditText();
    EdtCmd->clear();
}

void TFrmOption::CmbFxChange(int index) {
    if (index >= 0) EdtFxcmd->setText(Q(m_settings.value("CmdCtrl" + CmbFx->itemText(index).toStdString())));
}

void TFrmOption::Button7Click() {
    if (CmbFx->currentIndex() < 0) return;
    const std::string key = Text(CmbFx);
    const std::string command = Text(EdtFxcmd);
    m_settings.setValue("CmdCtrl" + key, command);
    m_prompts.message("Ctrl+" + key + "=" + command, "更新");
}

void TFrmOption::BtnBrowse0Click(int tag) {
    // Linux programs have no extension to filter by.
    const auto path = m_prompts.openFile("Program", "", "All files (*)");
    if (!path) return;
    if (tag == 2) {
        EdtWinScp->setText(Q(*path));
        return;
    }
    try {
        (tag == 0 ? EdtCmd : EdtFxcmd)->setText(Q(BrowsedCommand(*path)));
    } catch (const std::invalid_argument&) {
        m_prompts.message(*path + "\ncannot stand in a command: a command line cannot pass a double quote.",
                          "Option", platform::Buttons::Ok, {platform::Icon::Warning, {}});
    }
}

void TFrmOption::Button5Click() {
    if (m_openHelp) m_openHelp();
}

}  // namespace qelmora
