// The translators' find dialog: a search text and "Match case"; Find searches forward
// from the caret of the generated text without wrapping around.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace wendro {

class FindBar : public QDialog {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent);
    QString text() const;
    bool matchCase() const;
    void setText(const QString& text);

signals:
    void findRequested();

private:
    QLineEdit* m_edit;
    QCheckBox* m_case;
};

}  // namespace wendro
