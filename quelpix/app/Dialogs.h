// The pixel editor's own modal dialogs behind one interface, so window tests can answer
// them (a real modal dialog would block a headless test).
#pragma once

#include <functional>
#include <optional>

#include "Color.h"
#include "EditorSettings.h"
#include "FileCommands.h"

class QWidget;

namespace quelpix {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<NewSizeInput> askNewSize(QWidget* parent, int width, int height) = 0;
    // OK calls apply with what was typed; the dialog closes only when it answers true,
    // so a refused value can be mended without typing the rest again.
    virtual void askOptions(QWidget* parent, const OptionInput& current,
                            const std::function<bool(const OptionInput&)>& apply) = 0;
    virtual std::optional<pixel::Color> askColor(QWidget* parent, pixel::Color current) = 0;
};

class QtDialogs : public Dialogs {
public:
    std::optional<NewSizeInput> askNewSize(QWidget* parent, int width, int height) override;
    void askOptions(QWidget* parent, const OptionInput& current,
                    const std::function<bool(const OptionInput&)>& apply) override;
    std::optional<pixel::Color> askColor(QWidget* parent, pixel::Color current) override;
};

}  // namespace quelpix
