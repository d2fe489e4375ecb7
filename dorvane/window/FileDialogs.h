// The dialogs of the settings menu behind one small interface, so the window's tests
// answer them instead of opening modal windows: the list editor of a settings family,
// the font dialog and the colour dialog.
#pragma once

#include "SettingsFamily.h"

#include "Prompts.h"

#include <QColor>
#include <QFont>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace dorvane {

struct ListEditContext {
    std::vector<std::string> menuCaptions;    // the menu lines offered for shortcuts
    std::vector<std::string> windowCaptions;  // captions of the suite's windows (hint list)
    platform::Prompts* prompts = nullptr;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Edits rows in place; true on OK, with every row checked.
    virtual bool editList(QWidget* parent, ListMode mode, std::vector<ListRow>& rows, const ListEditContext& context) = 0;
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
};

// The real dialogs: TFrmList with TFrmEdExt, QFontDialog, QColorDialog.
class QtFileDialogs : public FileDialogs {
public:
    bool editList(QWidget* parent, ListMode mode, std::vector<ListRow>& rows, const ListEditContext& context) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
};

}  // namespace dorvane
