#include "TFrmFtp.h"

#include "PasswordScrambler.h"
#include "TextUtil.h"
#include "UploadRoads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <charconv>

namespace qelmora {

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

TFrmFtp::TFrmFtp(platform::SettingsList& settings, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle("FTP setting");
    CmbName = new QComboBox;
    CmbName->setEditable(true);
    CmbName->setInsertPolicy(QComboBox::NoInsert);
    EdtHost = new QLineEdit;
    EdtUser = new QLineEdit;
    EdtPasswd = new QLineEdit;
    EdtPasswd->setEchoMode(QLineEdit::Password);
    EdtServerDir = new QLineEdit;
    EdtChmod = new QLineEdit;
    EdtChmod->setMaxLength(4);
    ChkPassive = new QCheckBox("PASV");
    Button1 = new QPushButton("&OK");
    Button2 = new QPushButton("&Cancel");
    Button3 = new QPushButton("&New");
    Button4 = new QPushButton("&Delete");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(CmbName, 1);
    nameRow->addWidget(Button3);
    nameRow->addWidget(Button4);
    auto* form = new QFormLayout(this);
    form->addRow("Name", nameRow);
    form->addRow("Host", EdtHost);
    form->addRow("User", EdtUser);
    form->addRow("Password", EdtPasswd);
    form->addRow("Initial dir", EdtServerDir);
    form->addRow("", ChkPassive);
    form->addRow("CHMOD", EdtChmod);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addRow(buttons);
    setFixedSize(sizeHint());

    // Enter is ours (store, save, close), not a default button's.
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) b->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{CmbName, EdtHost, EdtUser, EdtPasswd, EdtServerDir, EdtChmod,
                                                      ChkPassive})
        w->installEventFilter(this);
    CmbName->lineEdit()->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(CmbName, &QComboBox::activated, this, [this](int index) { CmbNameChange(index); });
    // The shown entry takes the name as it is typed.
    connect(CmbName->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { CmbName->setItemText(CurrentServer, text); });

    LoadServerList();
    CmbName->setFocus();
}

void TFrmFtp::LoadServerList() {
    ServerEntries = ReadServerEntries(m_settings);
    if (ServerEntries.empty()) ServerEntries.push_back("my ftp||||||");
    CmbName->clear();
    for (const std::string& entry : ServerEntries) CmbName->addItem(QString::fromStdString(platform::GetBarField(0, entry)));
    const std::string text = m_settings.value("FtpDefault");
    int index = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || end != text.data() + text.size() || index < 0 || size_t(index) >= ServerEntries.size()) {
        m_prompts.message("FtpDefault \"" + text + "\" names no FTP server; the first one is shown", "Setting");
        index = 0;
    }
    CurrentServer = index;
    ShowServer(CurrentServer);
}

void TFrmFtp::ShowServer(int index) {
    const std::string& entry = ServerEntries.at(size_t(index));
    CmbName->setCurrentIndex(index);
    CmbName->setEditText(QString::fromStdString(platform::GetBarField(0, entry)));
    EdtHost->setText(QString::fromStdString(platform::GetBarField(1, entry)));
    EdtUser->setText(QString::fromStdString(platform::GetBarField(2, entry)));
    EdtPasswd->setText(
        QString::fromStdString(UnscramblePassword(platform::GetBarField(3, entry), ServerStartIndex(entry))));
    EdtServerDir->setText(QString::fromStdString(platform::GetBarField(4, entry)));
    EdtChmod->setText(QString::fromStdString(platform::GetBarField(5, entry)));
    ChkPassive->setChecked(platform::GetBarField(6, entry) == "1");
}

bool TFrmFtp::StoreServer(int index) {
    const std::string name = CmbName->itemText(index).toStdString();
    if (name.empty()) {
        m_prompts.message("Input name", "Setting");
        return false;
    }
    const std::string password = Text(EdtPasswd);
    const std::pair<const char*, std::string> plain[] = {{"Name", name},
                                                         {"Host", Text(EdtHost)},
                                                         {"User", Text(EdtUser)},
                                                         {"Initial dir", Text(EdtServerDir)},
                                                         {"CHMOD", Text(EdtChmod)}};
    try {
        RefuseControlCharacters(password, "Password");
        for (const auto& [label, value] : plain) {
            RefuseControlCharacters(value, label);
            if (value.find('|') != std::string::npos) throw std::runtime_error(std::string(label) + " must not hold \"|\"");
        }
    } catch (const std::exception& e) {
        m_prompts.message(e.what(), "Setting");
        return false;
    }
    const std::string mode = Text(EdtChmod);
    if (!mode.empty() && !IsOctalMode(mode)) {
        m_prompts.message("CHMOD must be an octal mode such as 644", "Setting");
        return false;
    }
    ServerEntries.at(size_t(index)) = name + "|" + Text(EdtHost) + "|" + Text(EdtUser) + "|" +
                                      ScramblePassword(password, ServerStartIndex(name)) + "|" +
                                      Text(EdtServerDir) + "|" + mode + "|" + (ChkPassive->isChecked() ? "1" : "0");
    return true;
}

void TFrmFtp::SaveServerList() {
    auto& lines = m_settings.lines();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("FtpServer"); });
    for (size_t n = 0; n < ServerEntries.size(); ++n)
        m_settings.setValue("FtpServer" + std::to_string(n), ServerEntries[n]);
    m_settings.setValue("FtpDefault", std::to_string(CurrentServer));
}

void TFrmFtp::Button1Click() {
    if (!StoreServer(CurrentServer)) return;
    SaveServerList();
    accept();
}

void TFrmFtp::Button3Click() {
    if (!StoreServer(CurrentServer)) return;
    const QString name = QStringLiteral("New%1").arg(CmbName->count() + 1);
    CmbName->addItem(name);
    ServerEntries.push_back(name.toStdString() + "||||||");
    CurrentServer = CmbName->count() - 1;
    CmbName->setCurrentIndex(CurrentServer);
    CmbName->setEditText(name);
    for (QLineEdit* e : {EdtHost, EdtUser, EdtPasswd, EdtServerDir, EdtChmod}) e->clear();
    ChkPassive->setChecked(false);
}

void TFrmFtp::Button4Click() {
    if (ServerEntries.size() <= 1) {
        m_prompts.message("Can't delete last server", "delete", platform::Buttons::Ok, {platform::Icon::Information, std::nullopt});
        return;
    }
    if (m_prompts.message("Delete?", "", platform::Buttons::YesNo) == platform::Answer::No) return;
    ServerEntries.erase(ServerEntries.begin() + CurrentServer);
    CmbName->removeItem(CurrentServer);
    if (CurrentServer >= int(ServerEntries.size())) --CurrentServer;
    ShowServer(CurrentServer);
}

void TFrmFtp::CmbNameChange(int index) {
    if (index < 0 || index == CurrentServer) return;
    if (StoreServer(CurrentServer)) {
        CurrentServer = index;
        ShowServer(CurrentServer);
    } else {
        CmbName->setCurrentIndex(CurrentServer);
    }
}

bool TFrmFtp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qelmora
