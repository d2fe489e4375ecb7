// The zoomed edit view: width2 x height2 cells of dotSize screen pixels, each showing
// one image pixel (black where there is none), with a one-pixel frame just outside the
// image's edge; mouse input goes to the editor.
#pragma once

#include <QColor>
#include <QWidget>

#include "PixelEditor.h"

namespace quelpix {

// The frame around the image in the edit view and the preview: grey stands out from
// black surroundings and from the window's background alike.
inline const QColor ImageEdgeColor{128, 128, 128};

class EditView : public QWidget {
    Q_OBJECT
public:
    EditView(PixelEditor& editor, QWidget* parent);
    // After a stroke: the cells showing these image pixels.
    void updateArea(const PixelEditor::Area& area);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    PixelEditor& m_editor;
};

}  // namespace quelpix
