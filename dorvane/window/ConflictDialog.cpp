/*
 * Asks what to do when an incoming entry meets an existing one of the same name. The constructor
 * describes both entries and picks the wording from their kinds, each button stores its answer and
 * closes the dialog, and Ask runs it and returns the answer with the "apply to all" flag.
 */
#include "ConflictDialog.h"

#include "FolderListing.h"
#include "FolderPath.h"
#include "FolderReader.h"
#include "ShownName.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace dorvane {

namespace {

std::string Describe(const std::string& path, bool* isFolder) {
    struct stat st {};
    // lstat does not follow links, so a link to a folder counts as a file here. On failure
    // isFolder is left alone, so callers must set it to false first.
    if (lstat(path.c_str(), &st) != 0) return "(gone)";
    *isFolder = S_ISDIR(st.st_mode);
    std::string text = FormatLocalTime(st.st_mtime);
    if (!*isFolder) text = FormatSize(uint64_t(st.st_size)) + ", " + text;
    return text;
}

}  // namespace

ConflictDialog::ConflictDialog(QWidget* parent, const std::string& source, const std::string& target)
    : QDialog(parent) {
    setObjectName("ConflictDialog");
    setWindowTitle("Confirm");
    bool sourceFolder = false, targetFolder = false;
    const std::string incoming = Describe(source, &sourceFolder);
    const std::string existing = Describe(target, &targetFolder);
    const bool merge = sourceFolder && targetFolder;
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    // Plain text keeps a file name that contains tags from being rendered as markup.
    text->setTextFormat(Qt::PlainText);
    text->setText(QString::fromStdString(
        "\"" + ShownNameText(NamePart(target)) + "\" exists already in\n" + ShownPathText(FolderPart(target)) + "\n\n" +
        "existing: " + existing + "\nincoming: " + incoming + "  (from " + ShownPathText(FolderPart(source)) + ")" +
        (merge ? "\n\nMerge puts the incoming folder's contents into the existing one;\n"
                 "each file that clashes inside is asked about on its own." : "")));
    layout->addWidget(text);
    // Folder and file answers are kept apart: merging every folder must not replace
    // the files inside unasked.
    m_all = new QCheckBox(sourceFolder ? "Apply to all folders" : "Apply to all files", this);
    m_all->setObjectName("ApplyToAll");
    layout->addWidget(m_all);
    auto* buttons = new QDialogButtonBox(this);
    auto add = [&](const char* name, const QString& caption, ConflictAnswer answer, QDialogButtonBox::ButtonRole role) {
        QPushButton* b = buttons->addButton(caption, role);
        b->setObjectName(name);
        // All buttons, Cancel included, go through accept(), so the result of exec() says nothing;
        // only m_answer counts.
        connect(b, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            accept();
        });
        return b;
    };
    add("Replace", merge ? "Merge" : "Replace", ConflictAnswer::Replace, QDialogButtonBox::AcceptRole);
    // Enter skips. Without an explicit default the button box would choose its first accept
    // button, which is Replace.
    add("Skip", "Skip", ConflictAnswer::Skip, QDialogButtonBox::ActionRole)->setDefault(true);
    add("KeepBoth", "Keep both", ConflictAnswer::KeepBoth, QDialogButtonBox::ActionRole);
    add("Cancel", "Cancel", ConflictAnswer::Cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
}

ConflictChoice ConflictDialog::choice() const {
    // Closing the window or pressing Escape sets no answer, so the initial Cancel stands, and
    // Cancel never carries "apply to all".
    return {m_answer, m_answer != ConflictAnswer::Cancel && m_all->isChecked()};
}

ConflictChoice ConflictDialog::Ask(QWidget* parent, const std::string& source, const std::string& target) {
    ConflictDialog dialog(parent, source, target);
    dialog.exec();
    return dialog.choice();
}

}  // namespace dorvane
