// The path box and its completion list, and the folder named by the clipboard.
#include "TFrmFile.h"

#include "Completion.h"
#include "DropFilesData.h"
#include "FolderPath.h"
#include "FolderReader.h"
#include "ShownName.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QMimeData>
#include <QTreeWidget>

namespace dorvane {

namespace {

// Lets the user type or paste a folder path and go there. The path box shows text while the path's
// own bytes are kept beside it; the completion list is filled from that path, takes the focus, and
// its keys either extend the path or open the chosen entry in the current tab. Clipboard text goes
// another way: it is trimmed, checked as a folder and opened in a new tab. The key handlers report
// through handled whether the widget should still process the key itself.
constexpr int kCompletionRows = 12;
constexpr int kNameRole = Qt::UserRole;      // the completed name's bytes
constexpr int kIsFolderRole = Qt::UserRole + 1;

}  // namespace

// Bytes and text are set together, because dirBoxPath() reads the edited text against these bytes;
// setting the text alone would pair it with an earlier path.
void TFrmFile::setDirBoxPath(const std::string& path) {
    m_dirBoxBytes = path;
    m_dirBox->setText(QString::fromStdString(ShownPathText(path)));
}

std::string TFrmFile::dirBoxPath() const { return EditedPath(m_dirBoxBytes, m_dirBox->text().toStdU32String()); }

void TFrmFile::showCompletion() {
    const std::string text = dirBoxPath();
    int s = currentSlot();
    if (s < 0 || text == currentFolder()) return;
    Completion c = CompletePath(text, folderSlash(), m_tabSet.slot(s).entries.all(), action("mnHiddenFile")->isChecked());
    // Kept with its trailing slash for completionKey(), which joins names straight onto it and
    // compares it with the slashed current folder.
    m_completionFolder = c.folder;
    m_completion->clear();
    // A trailing blank marks a folder, as in the list the user sees.
    for (const CompletionItem& item : c.items) {
        auto* line = new QListWidgetItem(QString::fromStdString(ShownNameText(item.name) + (item.isFolder ? " " : "")));
        // The row's text is only for display and may end in a blank, so the name to open travels
        // separately as bytes.
        line->setData(kNameRole, QByteArray::fromStdString(item.name));
        line->setData(kIsFolderRole, item.isFolder);
        m_completion->addItem(line);
    }
    const int rowHeight = m_completion->fontMetrics().height() + 4;
    // An empty result still gets the height of one row: 0 items give 1 row, 5 give 5 and 40 give
    // 12, the rest being reached by scrolling.
    const int rows = std::clamp(m_completion->count(), 1, kCompletionRows);
    m_completion->setGeometry(m_dirBox->x(), m_dirBox->y() + m_dirBox->height(), m_dirBox->width(),
                              rows * rowHeight + 2 * m_completion->frameWidth());
    m_completion->show();
    m_completion->raise();
    m_completion->setFocus();
    if (m_completion->count() > 0) m_completion->setCurrentRow(0);
}

void TFrmFile::completionKey(QKeyEvent* event, bool& handled) {
    handled = true;
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        m_completion->hide();
        m_dirBox->setFocus();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Slash) {
        handled = false;
        return;
    }
    QListWidgetItem* item = m_completion->currentItem();
    if (!item || !item->isSelected()) {
        m_completion->hide();
        shownList()->setFocus();
        return;
    }
    const std::string name = item->data(kNameRole).toByteArray().toStdString();
    const bool isFolder = item->data(kIsFolderRole).toBool();
    const std::string folder = m_completionFolder;
    if (key == Qt::Key_Slash) {
        // Completion goes on one level down.
        if (isFolder) setDirBoxPath(folder + name + "/");
        m_completion->hide();
        m_dirBox->setFocus();
        return;
    }
    m_completion->hide();
    shownList()->setFocus();
    // The tab really shows the completed folder before anything opens, so the listing,
    // the selection and every later command agree on the folder.
    if (WithSlash(currentFolder()) != folder && !navigate(folder, true)) return;
    if (!isFolder) selectRows({name});
    openItem(name, "", isFolder);
}

void TFrmFile::dirBoxKey(QKeyEvent* event, bool& handled) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    handled = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An empty box stands for the drives view. When navigate() fails it has already shown the
        // error, and the text is selected for retyping.
        if (m_dirBox->text().isEmpty()) setDirBoxPath(std::string(kDrives));
        if (currentSlot() < 0)
            showCompletion();
        else if (navigate(dirBoxPath(), true))
            shownList()->setFocus();
        else
            m_dirBox->selectAll();
        break;
    case Qt::Key_Down:
    case Qt::Key_Insert: showCompletion(); break;
    case Qt::Key_Left:
        if (alt) {
            goBack();
        } else if (ctrl) {
            // Shrinks by 8 only while wider than 16: 24 becomes 16 and then stays.
            if (m_dirBox->width() > 16) m_dirBox->resize(m_dirBox->width() - 8, m_dirBox->height());
            layoutControls();
        } else {
            handled = false;
        }
        break;
    case Qt::Key_Right:
        if (alt) {
            goForward();
        } else if (ctrl) {
            m_dirBox->resize(m_dirBox->width() + 8, m_dirBox->height());
            layoutControls();
        } else {
            handled = false;
        }
        break;
    case Qt::Key_F3:
        if (ctrl)
            navigate(desktopFolder(), true);
        else
            handled = false;
        break;
    default: handled = false;
    }
}

// Takes the first path of a URI list if there is one, and otherwise falls back to the clipboard's
// plain text.
void TFrmFile::openClipFolder() {
    // A path that is not UTF-8 comes as the bytes of a URI list beside its shown text.
    if (const QMimeData* mime = QApplication::clipboard()->mimeData(); mime && mime->hasFormat("text/uri-list")) {
        const auto paths = PathsFromUriList(mime->data("text/uri-list").toStdString());
        if (!paths.empty()) {
            openClipPath(paths.front());
            return;
        }
    }
    QString text = QApplication::clipboard()->text();
    // Blanks and control characters around the text go.
    int b = 0, e = int(text.size());
    while (b < e && text[b].unicode() <= ' ') ++b;
    while (e > b && text[e - 1].unicode() <= ' ') --e;
    // For two blanks, "/tmp" and a line feed, b is 2 and e is 6, so the four characters of the
    // path remain.
    text = text.mid(b, e - b);
    if (text.isEmpty()) return;
    // A file manager's copy of a folder may come as a file URI.
    openClipPath(PathFromFileUri(text.toStdString()).value_or(text.toStdString()));
}

void TFrmFile::openClipPath(const std::string& text) {
    // The drives view is no folder a relative path could start from, so the base is empty there.
    auto path = CleanFolderPath(text, currentFolder() == kDrives ? "" : currentFolder());
    if (!path || !CanOpenFolder(*path)) {
        prompts().error("Failed to open\n" + ShownPathText(path ? *path : text), "Error");
        return;
    }
    // openInNewTab() makes the new tab current, so the position in the old one must be saved
    // before.
    saveViewPos();
    openInNewTab(*path);
    focusFirstRow();
}

}  // namespace dorvane
