/*
 * Lets the user edit one name and value pair in a dialog whose fields are all built once and then
 * shown or hidden per list mode. setupMode picks the fields and sets m_entryKind, which every
 * later step branches on, so it has to run before prepareEntry, and fillMenuCaptions before
 * prepareEntry when a menu line is edited. prepareEntry spreads the stored value over the fields,
 * tryAccept checks them and closes the dialog, and entryName and entryValue put the row together
 * again. The hint list is a side path that writes into the command field only.
 */
#include "TFrmEdExt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace dorvane {

namespace {

// Shown for entry kind 4 and for reading only: hintChosen returns early for that kind, so these
// lines need no fixed form.
const char* const kOtherHint[] = {
    "- Name", "Ico拡張子…拡張子毎のｱｲｺﾝ", "DefaultApp…関連付けられてない拡張子を開くときのｱﾌﾟﾘ",
    "MaxFiles…表示数制限で1ﾍﾟｰｼﾞに表示されるﾌｧｲﾙの個数", "", "・ｱｲｺﾝ番号", "0:ﾌｫﾙﾀﾞ", "1:その他", "2:ﾒﾓ帳",
    "3:ｳｨﾝﾄﾞｳ", "4:ｲﾝﾀｰﾈｯﾄ", "5:音符", "6:ｼｮｰﾄｶｯﾄ", "7:絵", "8:地球儀", "9:ﾒﾃﾞｨｱﾌﾟﾚｲﾔｰ", "10:木", "11:？",
    "12:ﾊﾟｿｺﾝ", "13:ﾘﾝｺﾞ", "14:勾玉", "15:杖",
};

// The form of these lines matters to hintChosen. The first two are headings it skips by index,
// text before "…" is what goes into the command, and a line with "・" or no text does nothing. The
// last heading introduces the window captions that toggleHint appends, so it has to stay last.
const char* const kCommandHint[] = {
    " ﾀﾞﾌﾞﾙｸﾘｯｸでｺﾏﾝﾄﾞに設定", "・ｺﾏﾝﾄﾞ変数", "%dir…ﾃﾞｨﾚｸﾄﾘ", "%path…ﾃﾞｨﾚｸﾄﾘ(語尾に/含む)", "%file…ﾌｧｲﾙ",
    "%name…拡張子を取ったﾌｧｲﾙ名", "%appdir…dorvanのﾃﾞｨﾚｸﾄﾘ", "%refresh…ｱﾌﾟﾘ起動後ﾌｧｲﾙ一覧を更新",
    "%nofiles…ﾊﾟﾗﾒｰﾀにﾌｧｲﾙを付けない", "%noquote…\"で括らない", "%opendir…実行後ﾃﾞｨﾚｸﾄﾘを開く(解凍ｿﾌﾄ等)",
    "%opendeskdir…実行後ﾃﾞｽｸﾄｯﾌﾟのﾃﾞｨﾚｸﾄﾘを開く", "", "・今出ているﾀｲﾄﾙﾊﾞｰ",
};

// Dialog heights without and with the hint list; the width is left as it is when switching between
// them.
constexpr int kShortHeight = 180;
constexpr int kTallHeight = 378;

}  // namespace

TFrmEdExt::TFrmEdExt(QWidget* parent, platform::Prompts& prompts) : QDialog(parent), m_prompts(prompts) {
    setObjectName("FrmEdExt");
    LblName = new QLabel("Ext", this);
    EdtExt = new QLineEdit(this);
    EdtExt->setObjectName("EdtExt");
    LblPeriod = new QLabel("(ﾋﾟﾘｵﾄﾞなし)", this);
    LblShortcut = new QLabel("Shortcut", this);
    CmbShortcut = new QComboBox(this);
    CmbShortcut->setObjectName("CmbShortcut");
    // Editable because entries such as "Ctrl+" are only beginnings: the user picks one and types
    // the key after it.
    CmbShortcut->setEditable(true);
    CmbShortcut->addItems({"Ctrl+", "Shift+", "Alt+", "Shift+Ctrl+", "Shift+Alt+", "Ctrl+Alt+", "F4", "F6", "F7", "F8",
                           "F9", "F10", "F11", "F12", "(なし)"});
    CmbMenu = new QComboBox(this);
    CmbMenu->setObjectName("CmbMenu");
    CmbMenu->setMaxVisibleItems(12);
    LblValue = new QLabel("Cmd", this);
    EdtCmd = new QLineEdit(this);
    EdtCmd->setObjectName("EdtCmd");
    ButBrowse = new QPushButton("...", this);
    LblExeHint = new QLabel("(program or window title)", this);
    LblOpenMode = new QLabel("Type", this);
    CmbOpenMode = new QComboBox(this);
    CmbOpenMode->setObjectName("CmbOpenMode");
    // The order is part of the stored value: index 0 to 2 stands for open mode 1 to 3 in
    // prepareEntry and entryValue.
    CmbOpenMode->addItems({"個々に開く", "1つのｺﾏﾝﾄﾞﾗｲﾝ", "起動後ﾄﾞﾗｯｸﾞ"});
    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);  // Enter in either edit acts as OK
    auto* cancel = new QPushButton("&Cancel", this);
    btnHint = new QPushButton("Hint", this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(LblName, 0, 0);
    grid->addWidget(EdtExt, 0, 1);
    grid->addWidget(LblPeriod, 0, 2);
    grid->addWidget(LblShortcut, 1, 0);
    grid->addWidget(CmbShortcut, 1, 1);
    grid->addWidget(CmbMenu, 1, 2);
    grid->addWidget(LblValue, 2, 0);
    grid->addWidget(EdtCmd, 2, 1, 1, 2);
    grid->addWidget(ButBrowse, 2, 3);
    grid->addWidget(LblExeHint, 3, 1, 1, 2);
    grid->addWidget(LblOpenMode, 4, 0);
    grid->addWidget(CmbOpenMode, 4, 1);
    grid->addWidget(btnHint, 5, 0);
    grid->addWidget(ok, 5, 2);
    grid->addWidget(cancel, 5, 3);
    grid->addWidget(ListBox1, 6, 0, 1, 4);
    resize(498, kShortHeight);

    // OK goes through tryAccept and not straight to accept, so an entry that fails the check
    // leaves the dialog open.
    connect(ok, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButBrowse, &QPushButton::clicked, this, [this] { browse(); });
    connect(btnHint, &QPushButton::clicked, this, [this] { toggleHint(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { hintChosen(ListBox1->row(item)); });
}

void TFrmEdExt::setupMode(ListMode mode) {
    // These four start hidden and are shown again below where the mode needs them, so nothing is
    // left over from an earlier mode.
    for (QWidget* w : std::initializer_list<QWidget*>{LblOpenMode, CmbOpenMode, btnHint, CmbMenu}) w->hide();
    m_entryKind = EntryKind(mode);
    struct Layout {
        const char* name;
        int width;
        bool period, shortcut, value, command, exeHint, hint;
    };
    // Indexed by int(mode), so the rows must keep the order of the ListMode values. Name is the
    // label text, width the fixed pixel width of the name field, and the flags follow the order of
    // the struct's members.
    static const Layout layouts[6] = {
        {"Ext", 56, true, false, true, true, true, true},       {"Name", 145, false, true, true, true, true, true},
        {"Folder", 296, false, false, false, false, false, false}, {"Mask", 256, false, false, false, false, false, false},
        {"Menu", 114, false, true, false, false, false, false},  {"Name", 114, false, false, true, true, false, true},
    };
    const Layout& l = layouts[int(mode)];
    LblName->setText(l.name);
    EdtExt->setFixedWidth(l.width);
    LblPeriod->setVisible(l.period);
    LblShortcut->setVisible(l.shortcut);
    CmbShortcut->setVisible(l.shortcut);
    LblValue->setVisible(l.value);
    LblValue->setText(mode == ListMode::Other ? "Value" : "Cmd");
    EdtCmd->setVisible(l.command);
    ButBrowse->setVisible(l.command);
    LblExeHint->setVisible(l.exeHint);
    btnHint->setVisible(l.hint);
    LblOpenMode->setVisible(mode == ListMode::Popup);
    CmbOpenMode->setVisible(mode == ListMode::Popup);
    // A menu shortcut names a menu line, not a typed name: the menu list takes the
    // name field's place, the shortcut goes below it.
    const bool menu = mode == ListMode::MenuShortcut;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Adding a widget the grid already holds moves it to the new cell. Both lines run in every
    // mode, so leaving the menu mode puts the two fields back in their usual places.
    grid->addWidget(menu ? static_cast<QWidget*>(CmbMenu) : EdtExt, 0, 1, 1, menu ? 2 : 1);
    grid->addWidget(menu ? static_cast<QWidget*>(EdtExt) : CmbMenu, 1, 2);
    CmbMenu->setVisible(menu);
    EdtExt->setVisible(!menu);
}

void TFrmEdExt::prepareEntry(const std::string& caption, const std::string& name, const std::string& value) {
    setWindowTitle(QString::fromStdString(caption));
    EdtExt->setText(QString::fromStdString(name));
    ListBox1->hide();
    resize(width(), kShortHeight);
    std::string command = value;
    // A popup value packs three fields into one string. Its open mode counts from 1 and the box
    // from 0, so a stored 2 selects index 1, and entryValue adds the 1 back.
    if (m_entryKind == 1) {
        PopupValue v = ParsePopupValue(value);
        CmbShortcut->setEditText(QString::fromStdString(v.shortcut));
        CmbOpenMode->setCurrentIndex(v.openMode - 1);
        command = v.command;
    }
    if (m_entryKind == 3) {
        // -1 stays when the name is empty or no menu line matches, which leaves the box without a
        // selection instead of on a wrong line.
        int found = -1;
        for (int i = 0; i < CmbMenu->count(); ++i)
            if (!name.empty() && CmbMenu->itemText(i).toStdString() == name) found = i;  // the last of equals
        CmbMenu->setCurrentIndex(found);
        CmbShortcut->setEditText(QString::fromStdString(value));
    }
    // Overrides what setupMode showed: of the kind 4 keys only DefaultApp takes a program path, so
    // only it gets the browse button.
    if (m_entryKind == 4) ButBrowse->setVisible(name == "DefaultApp");
    EdtCmd->setText(QString::fromStdString(command));
    EdtExt->setFocus();
}

// Clearing also drops the selection, so the list has to be filled before prepareEntry looks the
// stored name up in it.
void TFrmEdExt::fillMenuCaptions(const std::vector<std::string>& captions) {
    CmbMenu->clear();
    for (const std::string& c : captions) CmbMenu->addItem(QString::fromStdString(c));
}

bool TFrmEdExt::tryAccept() {
    // Kind 3 keeps its value in the shortcut box, the others in the command field. A reported
    // problem is shown and the dialog stays open with the input untouched.
    if (auto problem = CheckEntry(m_entryKind, EdtExt->text().toStdString(), m_entryKind == 3 ? CmbShortcut->currentText().toStdString()
                                                                                                : EdtCmd->text().toStdString(),
                                  CmbMenu->currentText().toStdString())) {
        m_prompts.message(problem->text, problem->caption);
        return false;
    }
    // entryName and entryValue read the two line edits, which are hidden for kind 3, so the chosen
    // menu line and shortcut are copied there before the dialog closes.
    if (m_entryKind == 3) {
        EdtExt->setText(CmbMenu->currentText());
        EdtCmd->setText(CmbShortcut->currentText());
    }
    accept();
    return true;
}

std::string TFrmEdExt::entryName() const { return EdtExt->text().toStdString(); }

std::string TFrmEdExt::entryValue() const {
    if (m_entryKind == 1)
        return JoinPopupValue({CmbShortcut->currentText().toStdString(), EdtCmd->text().toStdString(),
                               CmbOpenMode->currentIndex() + 1});
    return EdtCmd->text().toStdString();
}

void TFrmEdExt::toggleHint() {
    if (ListBox1->isVisible()) {
        ListBox1->hide();
        resize(width(), kShortHeight);
        return;
    }
    resize(width(), kTallHeight);
    // Filled afresh at each opening, so the lines fit the present mode and the window captions
    // last set.
    ListBox1->clear();
    if (m_entryKind == 4) {
        for (const char* line : kOtherHint) ListBox1->addItem(QString::fromUtf8(line));
    } else {
        for (const char* line : kCommandHint) ListBox1->addItem(QString::fromUtf8(line));
        QStringList seen;
        for (const std::string& c : m_windowCaptions) {
            // Cut before the duplicate test: captions that agree in their first 199 characters are
            // listed once.
            QString caption = QString::fromStdString(c).left(199);
            if (caption.isEmpty() || seen.contains(caption)) continue;
            seen << caption;
            ListBox1->addItem(caption);
        }
    }
    ListBox1->show();
}

void TFrmEdExt::hintChosen(int row) {
    // Rows 0 and 1 are the headings of the command hints.
    if (row < 2 || m_entryKind == 4 || row >= ListBox1->count()) return;
    const QString line = ListBox1->item(row)->text();
    // U+2026 is the "…" between a variable and its explanation. "%dir…ﾃﾞｨﾚｸﾄﾘ" inserts "%dir" at
    // the cursor and replaces selected text, so variables can be added one after another.
    if (int cut = line.indexOf(QChar(0x2026)); cut >= 0) {
        EdtCmd->insert(line.left(cut));
        return;
    }
    if (line.isEmpty() || line.contains(QString::fromUtf8("・"))) return;
    // caption|program names a window and the program to start when it is missing.
    const QString old = EdtCmd->text();
    // With "Editor" chosen, a command "/usr/bin/edit" becomes "Editor|/usr/bin/edit". An empty
    // command, or one that already has a "|", is replaced by the caption alone.
    EdtCmd->setText(!old.isEmpty() && !old.contains('|') ? line + "|" + old : line);
}

void TFrmEdExt::browse() {
    // The present command is handed over as the starting path; when no path comes back the field
    // keeps its text.
    if (auto path = m_prompts.openFile("Program", EdtCmd->text().toStdString(), "All files (*)"))
        EdtCmd->setText(QString::fromStdString(*path));
}

}  // namespace dorvane
