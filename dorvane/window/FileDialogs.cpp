/*
 * Runs the modal dialogs behind the settings menu and turns a cancel into false or an empty
 * optional, so callers change nothing unless the user confirmed.
 */
#include "FileDialogs.h"

#include "TFrmEdExt.h"
#include "TFrmList.h"

#include <QColorDialog>
#include <QFontDialog>

namespace dorvane {

bool QtFileDialogs::editList(QWidget* parent, ListMode mode, std::vector<ListRow>& rows,
                             const ListEditContext& context) {
    // context.prompts is dereferenced here, so it must be set although it defaults to null.
    TFrmEdExt editor(parent, *context.prompts);
    editor.setupMode(mode);
    editor.fillMenuCaptions(context.menuCaptions);
    editor.setWindowCaptions(context.windowCaptions);
    TFrmList list(parent, *context.prompts, editor, mode);
    for (const ListRow& r : rows) list.addRow(r);
    if (list.exec() != QDialog::Accepted) return false;
    // Rows are replaced only after OK; a cancel leaves the caller's list as it was.
    rows = list.rows();
    return true;
}

std::optional<QFont> QtFileDialogs::chooseFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    // A cancelled font dialog returns the initial font, so only the flag tells a cancel from a
    // choice.
    QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> QtFileDialogs::chooseColor(QWidget* parent, const QColor& initial) {
    QColor c = QColorDialog::getColor(initial, parent);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

}  // namespace dorvane
