// The preview: the whole image at twice its size inside a one-pixel frame, so the
// image's edge shows against black surroundings; dragging on it moves the edit window.
//
// The image's pixels become the picture drawn only where a paint needs them, a tile
// at a time: turning the whole of a 4096 x 4096 image into a picture on each Open held
// the window 0.15 s (more under load), mostly for parts that lay out of sight.
#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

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
    static constexpr int Tile = 128;  // image pixels a side
    // Marks the tiles that hold any pixel of `area` (image pixels) as out of date.
    void markStale(const QRect& area);

    PixelEditor& m_editor;
    QImage m_picture;
    int m_tilesAcross = 0;
    std::vector<bool> m_fresh;  // a tile's pixels are in m_picture; row by row
};

}  // namespace quelpix
