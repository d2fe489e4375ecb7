// The file manager's drag-source module, a small shared library with two entry points
// in C linkage:
//
//   _CreateDropFileMem(names, count)   builds the 20-byte file-drop block of the names
//                                      (see DropFilesData.h) as a movable block handle.
//   _OLE_IDropSource_Start(widget, renderMessage, endMessage, formats, formatCount,
//                          allowedEffects)
//                                      runs a Qt drag from widget; returns the effect the
//                                      target chose, or -1 when nothing was dropped.
//
// The drag offers its data without preparing it: only when a drop target asks, the
// module sends widget a DragMessageEvent with renderMessage and a slot; the widget
// stores a block from _CreateDropFileMem there (or nothing) and the module turns its
// names into the URI list Linux programs read ("text/uri-list"). Each request renders
// anew. The block is the module's once stored; the widget keeps no ownership.
//
// The picture under the pointer is the QPixmap the widget holds in its property
// kDragPixmapProperty, when it has one.
//
// Where Windows took a window handle these take the widget; where it sent a message,
// the module sends the widget an event through Qt's event system (synchronously, on
// the main thread, during the drag loop).
#pragma once

#include "DropFileBlock.h"

#include <QEvent>

#include <cstdint>

class QWidget;

#if defined(DORVANE_DRAGSOURCE_BUILD)
#define DORVANE_DRAGSOURCE_API __attribute__((visibility("default")))
#else
#define DORVANE_DRAGSOURCE_API
#endif

namespace dorvane {

// The clipboard format of a file-drop block, and the effects a drag may offer.
inline constexpr uint32_t kCfHdrop = 15;
inline constexpr uint32_t kDropEffectCopy = 1;
inline constexpr uint32_t kDropEffectMove = 2;
inline constexpr uint32_t kDropEffectLink = 4;
inline constexpr uint32_t kDropEffectScroll = 0x80000000u;
inline constexpr const char* kDragPixmapProperty = "dragPixmap";
// The results a drag ends with, as the end message's parameter.
inline constexpr int32_t kDragDropSDrop = 0x00040100;
inline constexpr int32_t kDragDropSCancel = 0x00040101;

// A message the module sends to the widget that started the drag. Render: param is the
// format asked for and slot is where the widget stores its block. End: param is
// kDragDropSDrop or kDragDropSCancel and slot is null.
class DragMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 100);
    DragMessageEvent(uint32_t message, int64_t param, platform::HGLOBAL* slot)
        : QEvent(kType), message(message), param(param), slot(slot) {}
    uint32_t message;
    int64_t param;
    platform::HGLOBAL* slot;
};

}  // namespace dorvane

extern "C" {

DORVANE_DRAGSOURCE_API platform::HGLOBAL _CreateDropFileMem(const char* const* names, int count);

DORVANE_DRAGSOURCE_API int32_t _OLE_IDropSource_Start(QWidget* widget, uint32_t renderMessage, uint32_t endMessage,
                                                      const uint32_t* formats, uint32_t formatCount,
                                                      uint32_t allowedEffects);
}
