/*
 * Builds file-drop blocks from C strings and runs a Qt drag on behalf of a widget. The drag
 * carries a DropMimeData, which asks the widget for its files when a target wants them. Once the
 * drag ends, the widget is told the outcome and the caller gets the effect chosen.
 */
#include "DragSource.h"

#include "DropFilesData.h"
#include "DropMimeData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QPixmap>
#include <QWidget>

using namespace dorvane;

platform::HGLOBAL _CreateDropFileMem(const char* const* names, int count) {
    // A null array is accepted only with count 0; a null name inside the array fails the whole
    // call.
    if (count < 0 || (count > 0 && !names)) return nullptr;
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        if (!names[i]) return nullptr;
        list.emplace_back(names[i]);
    }
    auto bytes = BuildDropFiles(list);
    return bytes ? platform::BlockFromBytes(*bytes) : nullptr;
}

int32_t _OLE_IDropSource_Start(QWidget* widget, uint32_t renderMessage, uint32_t endMessage, const uint32_t* formats,
                               uint32_t formatCount, uint32_t allowedEffects) {
    if (!widget || (formatCount > 0 && !formats)) return -1;
    Qt::DropActions actions;
    if (allowedEffects & kDropEffectCopy) actions |= Qt::CopyAction;
    if (allowedEffects & kDropEffectMove) actions |= Qt::MoveAction;
    if (allowedEffects & kDropEffectLink) actions |= Qt::LinkAction;
    // Effects other than copy, move and link are ignored, so kDropEffectScroll alone ends here.
    if (!actions) return -1;

    auto* drag = new QDrag(widget);
    drag->setMimeData(new DropMimeData(widget, renderMessage, std::vector<uint32_t>(formats, formats + formatCount)));
    if (const QPixmap pixmap = widget->property(kDragPixmapProperty).value<QPixmap>(); !pixmap.isNull()) {
        drag->setPixmap(pixmap);
        // A negative hot spot puts the picture 8 pixels right of and below the pointer, leaving
        // the pointer uncovered.
        drag->setHotSpot(QPoint(-8, -8));
    }
    // Copy is proposed whenever allowed; Qt::IgnoreAction leaves the choice to Qt.
    const Qt::DropAction preferred = (actions & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
    // Blocks until the drag ends, and render events can reach the widget meanwhile.
    const Qt::DropAction done = drag->exec(actions, preferred);
    const bool dropped = done != Qt::IgnoreAction;
    // An endMessage of 0 means the widget wants no closing event.
    if (endMessage != 0) {
        DragMessageEvent end(endMessage, dropped ? kDragDropSDrop : kDragDropSCancel, nullptr);
        QCoreApplication::sendEvent(widget, &end);
    }
    if (!dropped) return -1;
    switch (done) {
    case Qt::CopyAction: return int32_t(kDropEffectCopy);
    case Qt::MoveAction: return int32_t(kDropEffectMove);
    case Qt::LinkAction: return int32_t(kDropEffectLink);
    default: return -1;
    }
}
