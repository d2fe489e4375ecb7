/*
 * Runs each dialog as a local object: fills it, blocks in exec(), then reads the result while the
 * dialog still exists. Closing without OK gives nullopt.
 */
#include "Dialogs.h"

#include <QLineEdit>

#include "ColorDialog.h"
#include "NewSizeDialog.h"
#include "OptionDialog.h"

namespace quelpix {

std::optional<NewSizeInput> QtDialogs::askNewSize(QWidget* parent, int width, int height) {
    NewSizeDialog d(parent);
    d.setSize(width, height);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The sizes go back as typed text, unparsed.
    return NewSizeInput{d.widthEdit()->text().toStdString(), d.heightEdit()->text().toStdString()};
}

void QtDialogs::askOptions(QWidget* parent, const OptionInput& current,
                           const std::function<bool(const OptionInput&)>& apply) {
    OptionDialog d(parent);
    d.setInput(current);
    d.setApply(apply);
    // The answer is not needed: accepted values have already gone out through apply.
    d.exec();
}

std::optional<pixel::Color> QtDialogs::askColor(QWidget* parent, pixel::Color current) {
    ColorDialog d(parent);
    d.setColor(current);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.color();
}

}  // namespace quelpix
