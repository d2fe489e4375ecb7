// The option dialog ("Option"): default image size, edit window, dot size, button size
// and the two save switches. Values are checked by the model when OK is pressed, and
// a refusal keeps the dialog open with what was typed.
#pragma once

#include <QDialog>

#include <functional>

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
    // Called by OK with the input; the dialog closes only when it answers true.
    void setApply(std::function<bool(const OptionInput&)> apply) { m_apply = std::move(apply); }
    void accept() override;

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
    std::function<bool(const OptionInput&)> m_apply;
};

}  // namespace quelpix
