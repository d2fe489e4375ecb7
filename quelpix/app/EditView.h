// The zoomed edit view: width2 x height2 cells of dotSize screen pixels, each showing
// one image pixel (black where there is none); mouse input goes to the editor.
#pragma once

#include <QWidget>

#include "PixelEditor.h"

namespace quelpix {

class EditView : public QWidget {
    Q_OBJECT
public:
    EditView(PixelEditor& editor, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    PixelEditor& m_editor;
};

}  // namespace quelpix
