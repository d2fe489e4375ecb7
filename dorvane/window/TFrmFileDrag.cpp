// Files in and out of the main window: drops from the suite's programs (the dropped-file
// block) and from any Linux program (a URI list), the drag out of the file list through
// the drag-source module, and "Drag to next apps", which posts the selection to the
// suite window activated next.
#include "TFrmFile.h"

#include "DragSource.h"
#include "DropFilesData.h"
#include "FolderPath.h"
#include "ShownName.h"

#include "DropFileBlock.h"
#include "qt/WindowLink.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QListView>
#include <QTreeWidget>

#include <sys/stat.h>

namespace dorvane {

namespace {

// The private message the drag-source module sends to have the drag's data rendered.
constexpr uint32_t kRenderDropMessage = 0x400 + 100;
// A drag starts on the fourth move with a button held, so a click that shakes a little
// stays a click.
constexpr int kMovesBeforeDrag = 4;
constexpr int kHandOffRetryMs = 300;

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void TFrmFile::armHandOff() {
    setStatus("Drag");
    m_handOffArmed = true;
    shownList()->setCursor(Qt::DragMoveCursor);
}

void TFrmFile::disarmHandOff() {
    m_handOffArmed = false;
    for (QWidget* view : std::initializer_list<QWidget*>{m_list, m_flow}) view->unsetCursor();
}

void TFrmFile::toggleHandOff() {
    if (!m_handOffArmed) {
        armHandOff();
        return;
    }
    disarmHandOff();
    showSelectionStatus();
}

void TFrmFile::handOffOnDeactivate(bool retry) {
    if (!m_handOffArmed || isActiveWindow()) return;
    // The target is the suite window activated after ours. Outside programs are not in
    // the registry and cannot take the files; the hand-off then stays armed.
    const platform::WindowInfo& self = m_link->info();
    std::optional<platform::WindowInfo> target;
    for (const platform::WindowInfo& w : m_env.registry.windows()) {
        if (w.id == self.id) continue;
        if (w.activatedAt > self.activatedAt) target = w;
        break;
    }
    if (!target) {
        // The other program may not have noted its activation yet: ask once more.
        if (retry) QTimer::singleShot(kHandOffRetryMs, this, [this] { guarded([&] { handOffOnDeactivate(false); }); });
        return;
    }
    const std::string f = folderSlash();
    auto names = selectedNames();
    if (names.empty()) {
        setStatus("");
        disarmHandOff();
        return;
    }
    platform::HGLOBAL block = platform::NewDropFileMem();
    for (const std::string& n : names) {
        platform::HGLOBAL grown = block ? platform::AddDropFileMem(block, f.empty() ? n : f + n) : nullptr;
        if (!grown) {
            if (block) platform::GlobalFree(block);
            disarmHandOff();
            return;
        }
        block = grown;
    }
    if (m_env.registry.PostDropFiles(*target, block))
        setStatus("Drop: " + target->caption);
    else
        platform::GlobalFree(block);
    disarmHandOff();
}

void TFrmFile::dropFiles(const std::vector<std::string>& names) {
    if (m_handOffArmed) return;
    // Files go into the folder that was current before any dropped folder opened.
    const std::string target = currentFolder();
    std::vector<std::string> files;
    for (std::string name : names) {
        if (ExtensionLower(name) == "lnk") {
            auto link = ReadShellLinkFile(name);
            if (!link) continue;
            name = link->target;
        }
        auto path = CleanFolderPath(name, "");
        if (!path) continue;
        if (IsFolder(*path))
            goFolder(*path);
        else
            files.push_back(*path);
    }
    if (files.empty()) return;
    const std::string status = "ｺﾋﾟｰ " + std::to_string(names.size()) + "個";
    setStatus(status);
    if (target.empty() || target == kDrives || WithSlash(target) == FolderPart(files.back())) return;
    m_jobs->enqueue({"Copying", files,
                     [files, target](FileOperations& ops) { return ops.copyInto(files, target, false); },
                     [this, target, status](const OpReport& report) {
                         reportFailures(report, "Copy");
                         afterFileJob({target}, "", {});
                         setStatus(status);  // the listings above wrote theirs
                     }});
}

// Read from the list's bytes: a name need not be UTF-8, and QUrl's text would turn
// such a byte ("%E9") into U+FFFD.
std::vector<std::string> TFrmFile::LocalFilesOf(const QMimeData* mime) {
    if (!mime || !mime->hasFormat("text/uri-list")) return {};
    return PathsFromUriList(mime->data("text/uri-list").toStdString());
}

void TFrmFile::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_handOffArmed && !m_ownDrag && !LocalFilesOf(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFrmFile::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_handOffArmed && !m_ownDrag)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFrmFile::dropEvent(QDropEvent* event) {
    auto names = LocalFilesOf(event->mimeData());
    if (m_handOffArmed || m_ownDrag || names.empty()) {
        event->ignore();
        return;
    }
    // The files are copied, whatever the source proposed, so the source keeps them.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    guarded([&] { dropFiles(names); });
}

void TFrmFile::listMouseMove(QMouseEvent* event) {
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        m_dragMoves = 0;
        return;
    }
    if (++m_dragMoves != kMovesBeforeDrag || m_handOffArmed || selectedEntries().empty()) return;
    const uint32_t formats[1] = {kCfHdrop};
    const uint32_t effects = kDropEffectCopy | kDropEffectMove | kDropEffectLink | kDropEffectScroll;
    setProperty(kDragPixmapProperty, dragPixmap());
    // The drag runs its own loop; a drop back onto this window meanwhile is its own
    // source and means nothing (a short drag of a folder must not open it).
    m_ownDrag = true;
    if (m_env.startDrag)
        m_env.startDrag(this, kRenderDropMessage, 0, formats, 1, effects);
    else
        _OLE_IDropSource_Start(this, kRenderDropMessage, 0, formats, 1, effects);
    m_ownDrag = false;
}

QPixmap TFrmFile::dragPixmap() const {
    const auto names = selectedNames();
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount() && !first; ++i)
        if (m_list->topLevelItem(i)->isSelected()) first = m_list->topLevelItem(i);
    const QString text = names.size() == 1 ? QString::fromStdString(ShownNameText(names[0]))
                                           : QString("%1 items").arg(names.size());
    const QFontMetrics metrics(m_list->font());
    const int icon = 32, gap = 4;
    QPixmap pixmap(icon + gap + std::min(metrics.horizontalAdvance(text), 300) + 8, std::max(icon, metrics.height()) + 4);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (first) first->icon(0).paint(&p, QRect(0, 2, icon, icon));
    const QRect label(icon + gap, 0, pixmap.width() - icon - gap, pixmap.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(label, 4, 4);
    p.setPen(Qt::black);
    p.setFont(m_list->font());
    p.drawText(label.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text, Qt::ElideMiddle, label.width() - 8));
    return pixmap;
}

void TFrmFile::renderDrop(platform::HGLOBAL* slot) {
    const std::string f = folderSlash();
    std::vector<std::string> paths;
    for (const std::string& n : selectedNames()) paths.push_back(f.empty() ? n : f + n);
    if (paths.empty()) return;
    std::vector<const char*> pointers;
    for (const std::string& p : paths) pointers.push_back(p.c_str());
    *slot = _CreateDropFileMem(pointers.data(), int(pointers.size()));
}

bool TFrmFile::event(QEvent* event) {
    if (event->type() == DragMessageEvent::kType) {
        auto* m = static_cast<DragMessageEvent*>(event);
        if (m->message == kRenderDropMessage && m->slot) guarded([&] { renderDrop(m->slot); });
        return true;
    }
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (std::exchange(m_refreshOnActivate, false)) guarded([&] { refresh(); });
        break;
    case QEvent::WindowDeactivate:
        guarded([&] { handOffOnDeactivate(); });
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

}  // namespace dorvane
