/*
 * Supplies a drag's file list on demand as "text/uri-list". A request sends the widget a render
 * event, reads the paths from the block it stored and converts them to URLs or plain bytes.
 * Nothing is cached between requests.
 */
#include "DropMimeData.h"

#include "DragSource.h"
#include "DropFilesData.h"

#include <QCoreApplication>
#include <QUrl>

namespace dorvane {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

}  // namespace

DropMimeData::DropMimeData(QWidget* widget, uint32_t renderMessage, std::vector<uint32_t> formats)
    : m_widget(widget), m_renderMessage(renderMessage), m_formats(std::move(formats)) {}

bool DropMimeData::offersFileDrop() const {
    for (uint32_t f : m_formats)
        if ((f & 0xFFFF) == kCfHdrop) return true;
    return false;
}

bool DropMimeData::hasFormat(const QString& mimeType) const { return mimeType == kUriList && offersFileDrop(); }

QStringList DropMimeData::formats() const { return offersFileDrop() ? QStringList{kUriList} : QStringList{}; }

QVariant DropMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kUriList || !offersFileDrop() || !m_widget) return {};
    platform::HGLOBAL block = nullptr;
    DragMessageEvent render(m_renderMessage, kCfHdrop, &block);
    // sendEvent returns after the widget has handled the event, so block can be tested right away.
    QCoreApplication::sendEvent(m_widget, &render);
    if (!block) return {};  // the widget had nothing to give
    const std::vector<std::string> paths = platform::DragQueryFiles(block);
    // The paths are copied out first, since the block must not be used after this call.
    platform::DragFinish(block);
    // QMimeData::urls() asks for a variant list; a request for a single QUrl gets the same list.
    if (type.id() == QMetaType::QVariantList || type.id() == QMetaType::QUrl) {
        QVariantList urls;
        // From the encoded form, so a byte that is not UTF-8 stays "%E9" inside the URL.
        for (const std::string& p : paths) urls.append(QUrl::fromEncoded(QByteArray::fromStdString(FileUriFromPath(p))));
        return urls;
    }
    return QByteArray::fromStdString(UriListFromPaths(paths));
}

}  // namespace dorvane
