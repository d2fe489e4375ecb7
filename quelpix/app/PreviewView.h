// The preview: the whole image at twice its size; dragging on it moves the edit window.
#pragma once

#include <QImage>
#include <QWidget>

#include "PixelEditor.h"

namespace quelpix {

class PreviewView : public QWidget {
    Q_OBJECT
public:
    PreviewView(PixelEditor& editor, QWidget* parent);
    // After the image changed: new picture and size.
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    PixelEditor& m_editor;
    QImage m_picture;
};

}  // namespace quelpix
