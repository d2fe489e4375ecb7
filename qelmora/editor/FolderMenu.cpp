#include "FolderMenu.h"

#include "SjisLossless.h"

#include <QMenu>

namespace qelmora {

// A file name from the disk as text: Linux names are UTF-8, but one unpacked from a
// Windows archive keeps its Shift_JIS bytes.
QString TemplateCaption(const std::string& name) {
    return QString::fromStdString(encoding::ShownUtf8(name)).replace(QLatin1Char('&'), QLatin1String("&&"));
}

std::vector<QAction*> FillFolderMenu(QMenu* menu, QAction* before, const std::filesystem::path& folder,
                                     QObject* owner, const FolderItemMaker& makeItem) {
    std::vector<QAction*> added;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
        QAction* item;
        if (entry.isFolder) {
            auto* sub = new QMenu(TemplateCaption(entry.name), menu);
            QObject::connect(
                sub, &QMenu::aboutToShow, owner,
                [sub, owner, path = entry.path, makeItem] { FillFolderMenu(sub, nullptr, path, owner, makeItem); },
                Qt::SingleShotConnection);
            item = sub->menuAction();
        } else {
            item = makeItem(entry, menu);
        }
        menu->insertAction(before, item);
        added.push_back(item);
    }
    return added;
}

}  // namespace qelmora
