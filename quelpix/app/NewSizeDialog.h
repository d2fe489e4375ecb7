// The size dialog of New size ("New"): width and height as typed, with step buttons
// that move them by 8 within 8..128.
#pragma once

#include <QDialog>

class QLineEdit;

namespace quelpix {

class NewSizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewSizeDialog(QWidget* parent = nullptr);
    void setSize(int width, int height);
    QLineEdit* widthEdit() const { return m_w; }
    QLineEdit* heightEdit() const { return m_h; }

private:
    QLineEdit* m_w;
    QLineEdit* m_h;
};

}  // namespace quelpix
