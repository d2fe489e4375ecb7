// The option dialog ("Option"): default image size, edit window, dot size, button size
// and the two save switches. Values are checked by the model when OK is pressed.
#pragma once

#include <QDialog>

#include "EditorSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quelpix {

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionDialog(QWidget* parent = nullptr);
    void setInput(const OptionInput& input);
    OptionInput input() const;

    QLineEdit* edit(const char* name) const;  // "Width", "Height", "Width2", "Height2", "DotSize", "ButtonW", "ButtonH"
    QLabel* windowLabel() const { return m_window; }

private:
    void updateWindowLabel();

    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_width2;
    QLineEdit* m_height2;
    QLineEdit* m_dotSize;
    QLineEdit* m_buttonW;
    QLineEdit* m_buttonH;
    QLabel* m_window;
    QCheckBox* m_256;
    QCheckBox* m_png;
};

}  // namespace quelpix
