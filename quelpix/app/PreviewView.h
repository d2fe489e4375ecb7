// The preview: the whole image at twice its size inside a one-pixel frame, so the
// image's edge shows against black surroundings; dragging on it moves the edit window.
#pragma once

#include <QImage>
#include <QWidget>

#include "PixelEditor.h"

namespace quelpix {

class PreviewView : public QWidget {
    Q_OBJECT
public:
    PreviewView(PixelEditor& editor, QWidget* parent);
    // After the image changed anywhere: new picture and size.
    void refresh();
    // After an edit of the same picture: only these image pixels.
    void refreshArea(const PixelEditor::Area& area);
    // Places the widget so that the image's top-left pixel is at `topLeft`.
    void placeImageAt(QPoint topLeft) { move(topLeft - QPoint(1, 1)); }
    // Where the image itself is, in the parent's coordinates.
    QRect imageGeometry() const { return geometry().adjusted(1, 1, -1, -1); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    PixelEditor& m_editor;
    QImage m_picture;
};

}  // namespace quelpix
