#include "TFrmKeyas.h"

#include "SnippetText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qelmora {

namespace {

// The Special String items, by their tags (kSpecialStrings).
constexpr const char* kSpecialCaptions[] = {"\\n(return)",           "\\t(tab)",         "\\v(|)",
                                            "%CLIP%(clipboard)",     "%SELTEXT%(selected text)",
                                            "%INPUT%(input box)",    "%DATE%(today)",    "%TIME%(now)"};
static_assert(std::size(kSpecialCaptions) == std::size(kSpecialStrings));

QString Shown(const std::string& utf8) { return QString::fromUtf8(utf8); }
std::string Stored(const QLineEdit* edit) { return edit->text().toUtf8().toStdString(); }

}  // namespace

TFrmKeyas::TFrmKeyas(platform::SettingsList& settings, platform::Prompts& prompts, std::function<void()> openHelp,
                     QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("Assign"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    mnStrSp = bar->addMenu(QStringLiteral("Special String"));
    for (int tag = 0; tag < int(std::size(kSpecialCaptions)); ++tag)
        connect(mnStrSp->addAction(QString::fromUtf8(kSpecialCaptions[tag])), &QAction::triggered, this,
                [this, tag] { mnStrSpClick(tag); });
    outer->setMenuBar(bar);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Shift+")), 0, 2);
    int row = 1;
    for (char digit : std::string_view("1234567890")) {
        const int d = digit - '0';
        EdtCtrl[d] = new QLineEdit(Shown(m_settings.value(SnippetKey(false, digit))));
        EdtCtrl[d]->setObjectName(QStringLiteral("EdtCtrl") + QChar(digit));
        EdtSCtrl[d] = new QLineEdit(Shown(m_settings.value(SnippetKey(true, digit))));
        EdtSCtrl[d]->setObjectName(QStringLiteral("EdtSCtrl") + QChar(digit));
        grid->addWidget(new QLabel(QStringLiteral("Alt+") + QChar(digit)), row, 0);
        grid->addWidget(EdtCtrl[d], row, 1);
        grid->addWidget(EdtSCtrl[d], row, 2);
        ++row;
    }
    outer->addLayout(grid);

    auto* letters = new QHBoxLayout;
    letters->addWidget(new QLabel(QStringLiteral("Alt+")));
    ComboBox1 = new QComboBox;
    for (char letter : kAssignLetters) ComboBox1->addItem(QString(QChar(letter)));
    ComboBox1->setCurrentIndex(-1);
    letters->addWidget(ComboBox1);
    EdtAltX = new QLineEdit;
    EdtShiftAltX = new QLineEdit;
    letters->addWidget(EdtAltX, 1);
    letters->addWidget(EdtShiftAltX, 1);
    Button3 = new QPushButton(QStringLiteral("Apply"));
    letters->addWidget(Button3);
    outer->addLayout(letters);

    auto* buttons = new QHBoxLayout;
    BtnHtml = new QPushButton(QStringLiteral("HTML Preset"));
    Button1 = new QPushButton(QStringLiteral("&OK"));
    Button2 = new QPushButton(QStringLiteral("&Cancel"));
    Button4 = new QPushButton(QStringLiteral("&Help"));
    buttons->addWidget(BtnHtml);
    buttons->addStretch();
    for (QPushButton* b : {Button1, Button2, Button4}) buttons->addWidget(b);
    outer->addLayout(buttons);
    for (QPushButton* b : {Button3, BtnHtml, Button2, Button4}) b->setAutoDefault(false);
    Button1->setDefault(true);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(Button3, &QPushButton::clicked, this, [this] { platform::Guard(m_prompts, [this] { Button3Click(); }); });
    connect(BtnHtml, &QPushButton::clicked, this, [this] { platform::Guard(m_prompts, [this] { BtnHtmlClick(); }); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Button4->setEnabled(bool(openHelp));
    if (openHelp) connect(Button4, &QPushButton::clicked, this, std::move(openHelp));
    resize(444, 341);
}

void TFrmKeyas::accept() {
    for (char digit : std::string_view("1234567890")) {
        m_settings.setValue(SnippetKey(false, digit), Stored(EdtCtrl[digit - '0']));
        m_settings.setValue(SnippetKey(true, digit), Stored(EdtSCtrl[digit - '0']));
    }
    QDialog::accept();
}

void TFrmKeyas::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    if (index < 0) return;
    const char letter = kAssignLetters[size_t(index)];
    EdtAltX->setText(Shown(m_settings.value(SnippetKey(false, letter))));
    EdtShiftAltX->setText(Shown(m_settings.value(SnippetKey(true, letter))));
}

void TFrmKeyas::Button3Click() {
    const int index = ComboBox1->currentIndex();
    if (index < 0) return;
    const std::string letter(1, kAssignLetters[size_t(index)]);
    m_settings.setValue(SnippetKey(false, letter[0]), Stored(EdtAltX));
    m_settings.setValue(SnippetKey(true, letter[0]), Stored(EdtShiftAltX));
    m_prompts.message("Alt+" + letter + "=" + Stored(EdtAltX) + "\nShift+Alt+" + letter + "=" + Stored(EdtShiftAltX),
                      "Assign");
}

void TFrmKeyas::BtnHtmlClick() {
    if (m_prompts.message("Assign HTML preset?", "Assign", platform::Buttons::YesNo) != platform::Answer::Yes) return;
    for (const auto& [key, value] : HtmlPreset()) m_settings.setValue(key, value);
    ComboBox1Change();
}

void TFrmKeyas::mnStrSpClick(int tag) {
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    const bool ours = edit == EdtAltX || edit == EdtShiftAltX ||
                      std::find(EdtCtrl.begin(), EdtCtrl.end(), edit) != EdtCtrl.end() ||
                      std::find(EdtSCtrl.begin(), EdtSCtrl.end(), edit) != EdtSCtrl.end();
    if (edit && ours) edit->insert(QString::fromUtf8(kSpecialStrings[tag]));
}

}  // namespace qelmora
