// The font question of the suite's windows: a family and a point size, with a sample
// line. The windows keep only those two (the settings store a name and a size), so a
// style, underline or strike-out is not offered only to be dropped.
//
//   FontChoiceDialog dialog({"Monospace", 12}, "Font", parent);
//   if (dialog.exec() == QDialog::Accepted) use(dialog.choice());
#pragma once

#include "Prompts.h"

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QLabel;

namespace platform {

class FontChoiceDialog : public QDialog {
    Q_OBJECT
public:
    FontChoiceDialog(const FontChoice& initial, const QString& caption, QWidget* parent = nullptr);

    FontChoice choice() const;

    QFontComboBox* family() const { return m_family; }
    QComboBox* size() const { return m_size; }

private:
    void showSample();

    QFontComboBox* m_family;
    QComboBox* m_size;
    QLabel* m_sample;
};

}  // namespace platform
