#include "TFrmPerl.h"

#include "AtomicFile.h"
#include "ColorRef.h"
#include "EditorSettings.h"
#include "FolderMenu.h"
#include "Prompts.h"
#include "SettingsList.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"
#include "StoredWindowPlace.h"
#include "TemplateText.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>

#include <algorithm>
#include <functional>

namespace qelmora {

namespace {

// Prints the lines of the input that hold "aa".
const char* const kSampleScript =
    "open(my $in, '<', '%target%') or die \"%target%: $!\\n\";\r\n"
    "while (my $line = <$in>) {\r\n"
    "    print $line if $line =~ /aa/;\r\n"
    "}\r\n"
    "close($in);";

}  // namespace

TFrmPerl::TFrmPerl(EditorContext& ctx, CommandHost& host, QWidget* parent)
    : QMainWindow(parent, Qt::Tool), m_ctx(ctx), m_host(host) {
    setWindowTitle("Perl");
    setGeometry(200, 160, 390, 260);
    setAttribute(Qt::WA_QuitOnClose, false);

    Memo1 = new SjisTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(p);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setText(kSampleScript);
    setCentralWidget(Memo1);

    QMenu* menu = menuBar()->addMenu("&Menu");
    auto add = [&](const char* name, const char* caption, const QKeySequence& key, void (TFrmPerl::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        // A file that cannot be written or read is reported; the window stays as it was.
        connect(a, &QAction::triggered, this, [this, slot] { platform::Guard(m_ctx.prompts(), [this, slot] { std::invoke(slot, this); }); });
    };
    add("Perl1", "Execute current file", QKeySequence(Qt::CTRL | Qt::Key_F9), &TFrmPerl::Perl1Click);
    add("Perl2", "Execute Clip board", {}, &TFrmPerl::Perl2Click);
    menu->addSeparator();
    add("N3", "Clear", {}, &TFrmPerl::N3Click);
    add("N2", "Save as template", QKeySequence(Qt::CTRL | Qt::Key_S), &TFrmPerl::N2Click);
    menu->addSeparator();
    QAction* close = menu->addAction("Close");
    close->setObjectName("X1");
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    connect(close, &QAction::triggered, this, &QWidget::close);
    mnTemp = menuBar()->addMenu("&Template");
    mnTemp->setObjectName("mnTemp");

    applySettings();
    m_savePath = m_ctx.appDir() + "perltmp";
    RebuildTemplateMenu();
}

void TFrmPerl::applySettings() {
    const platform::SettingsList& s = m_ctx.settings();
    if (s.value("PlWidth").empty()) return;
    RestoreStoredPlace(*this, s, "Pl");
    const EditorLook look = ReadEditorLook(s);
    QPalette p = Memo1->palette();
    if (look.color) p.setColor(QPalette::Base, FromColorRef(*look.color));
    if (look.fontColor) p.setColor(QPalette::Text, FromColorRef(*look.fontColor));
    Memo1->setPalette(p);
    QFont f = Memo1->font();
    if (look.fontName && !look.fontName->empty()) f.setFamily(QString::fromStdString(*look.fontName));
    if (look.fontSize && *look.fontSize > 0) f.setPointSize(*look.fontSize);
    Memo1->setFont(f);
}

void TFrmPerl::storeSettings(platform::SettingsList& s) const { StorePlace(*this, s, "Pl"); }

void TFrmPerl::Perl1Click() {
    RunPerlScript(
        m_ctx, m_host, Memo1->text(), [this](const std::string& path) { return m_ctx.writeCurrentLines(path); }, m_form);
}

void TFrmPerl::Perl2Click() {
    const std::u32string clip = encoding::Utf16CodePoints(QApplication::clipboard()->text().toStdU16String());
    // The script would read "?" in their place: Enter must not run it on changed text.
    if (const size_t bad = encoding::FirstWithoutSjisForm(clip); bad != std::u32string::npos) {
        const auto line = 1 + std::count(clip.begin(), clip.begin() + std::ptrdiff_t(bad), U'\n');
        const std::string question = "Line " + std::to_string(line) + " of the clipboard holds " +
                                     encoding::NamedCharacter(clip[bad]) +
                                     ", which has no Shift_JIS form; the script would read \"?\" for it and for "
                                     "any other such character. Run it anyway?";
        if (m_ctx.prompts().message(question, "Perl", platform::Buttons::YesNo,
                                    {platform::Icon::Warning, platform::Answer::No}) != platform::Answer::Yes)
            return;
    }
    RunPerlScript(m_ctx, m_host, Memo1->text(), encoding::UnicodeToSjisLossless(clip), m_form);
}

void TFrmPerl::N3Click() {
    Memo1->setText("");
    m_savePath = m_ctx.appDir() + "perltmp";
    m_form = {};
}

void TFrmPerl::N2Click() {
    const auto path = m_ctx.prompts().saveFile("Save as template", m_savePath, "Perl script (*.pl)", "pl");
    if (!path) return;
    const EncodedDocument bytes = ScriptBytes(Memo1->text(), m_form);
    if (!MayWriteScript(m_ctx.prompts(), bytes, m_form, *path)) return;
    platform::WriteFileAtomic(*path, bytes.bytes);
    m_savePath = *path;
    RebuildTemplateMenu();
}

void TFrmPerl::RebuildTemplateMenu() {
    PerlTemplatePaths.clear();
    // clear() leaves the submenus alive: each is owned by the menu it hangs in.
    qDeleteAll(mnTemp->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    mnTemp->clear();
    FillFolderMenu(mnTemp, nullptr, m_ctx.appDir() + "perltmp", this,
                   [this](const platform::FolderEntry& file, QMenu* menu) {
                       const size_t index = PerlTemplatePaths.size();
                       PerlTemplatePaths.push_back(file.path.string());
                       auto* item = new QAction(TemplateCaption(file.name), menu);
                       connect(item, &QAction::triggered, this, [this, index] {
                           platform::Guard(m_ctx.prompts(), [this, index] { TemplateItemClick(index); });
                       });
                       return item;
                   });
}

void TFrmPerl::TemplateItemClick(size_t index) {
    const std::string path = PerlTemplatePaths.at(index);
    platform::Prompts& prompts = m_ctx.prompts();
    const auto refuse = [&](const std::string& why) {
        prompts.message(TemplateNamed(path) + why + "; the script was not changed.", "Error", platform::Buttons::Ok,
                        {platform::Icon::Stop, {}});
    };
    if (!MayTakeTemplate(prompts, path, "Load it?")) return;
    std::string why;
    const std::optional<std::string> bytes = TemplateBytes(path, why);
    if (!bytes) return refuse(why);
    std::optional<ScriptText> read = ReadScript(*bytes, why);
    if (!read) return refuse(why);
    // Loading already decides how those characters are written back.
    if (const std::string mixed = MixedSpellingsNote(read->form.spellings); !mixed.empty()) {
        const std::string question = TemplateNamed(path) +
                                     "writes some characters in two ways that the window keeps as one; "
                                     "qel.pl and a save write one: " + mixed + ". Load it?";
        if (prompts.message(question, "Template", platform::Buttons::YesNo,
                            {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
            return;
    }
    Memo1->setText(read->text);
    m_form = std::move(read->form);
    m_savePath = path;
}

}  // namespace qelmora
