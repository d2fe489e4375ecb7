// The "Output" window: the exported text, editable, and a "Copy" button that puts
// the whole text (as the user left it) on the clipboard and closes the window. It
// does not block the map window; a second export replaces the text.
#pragma once

#include <QWidget>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace tessary {

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);

    void showText(const std::string& text);
    void copy();

    QPlainTextEdit* memo() const { return m_memo; }

private:
    QPlainTextEdit* m_memo;
};

}  // namespace tessary
