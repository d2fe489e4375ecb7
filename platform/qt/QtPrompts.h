// The Prompts interface shown with real Qt dialogs, modal to a parent window.
#pragma once

#include "../Prompts.h"

class QWidget;

namespace platform {

class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer message(const std::string& text, const std::string& caption, Buttons buttons,
                   MessageStyle style = {}) override;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& initial) override;
    std::optional<std::string> openFile(const std::string& caption, const std::string& dir,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& caption, const std::string& path,
                                        const std::string& filter, const std::string& defaultExtension = {}) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& dir) override;
    std::optional<unsigned> chooseColor(const std::string& caption, unsigned initial) override;
    std::optional<FontChoice> chooseFont(const std::string& caption, const FontChoice& initial) override;

    QWidget* parent() const { return m_parent; }

private:
    QWidget* m_parent;
};

// While it lives, Qt prompts show their boxes over `window` instead of their own
// parent (a box over another window would bring that window up above this one);
// other prompts (a test's) are left as they are.
class BoxesOver {
public:
    BoxesOver(Prompts& prompts, QWidget* window);
    ~BoxesOver();
    BoxesOver(const BoxesOver&) = delete;
    BoxesOver& operator=(const BoxesOver&) = delete;

private:
    QtPrompts* m_prompts;
    QWidget* m_before = nullptr;
};

}  // namespace platform
