// The data object of a drag from the file list: it names its formats up front and
// renders each only when a drop target asks, by sending the render message to the
// widget that started the drag (see DragSource.h).
#pragma once

#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace dorvane {

class DropMimeData : public QMimeData {
    Q_OBJECT
public:
    DropMimeData(QWidget* widget, uint32_t renderMessage, std::vector<uint32_t> formats);

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    bool offersFileDrop() const;
    QPointer<QWidget> m_widget;
    uint32_t m_renderMessage;
    std::vector<uint32_t> m_formats;  // clipboard formats in their low 16 bits
};

}  // namespace dorvane
