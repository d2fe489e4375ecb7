// Binds a Qt top-level window to the suite's window registry: the window is findable
// by class and caption (kept in step with its title and activation), and messages
// posted to it arrive on the Qt event loop. By default a close request closes the
// window, a key press goes to the focused widget and a raise request brings the window
// to the front; a program sets onDropFiles to take dropped-file lists.
#pragma once

#include "../WindowRegistry.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class QWidget;

namespace platform {

class WindowLink : public QObject {
    Q_OBJECT
public:
    WindowLink(QWidget* window, const std::string& className,
               const WindowRegistry& registry = WindowRegistry());
    ~WindowLink() override;

    const WindowInfo& info() const { return m_endpoint->info(); }

    // The names of a posted dropped-file block (the block is already released).
    std::function<void(const std::vector<std::string>&)> onDropFiles;
    std::function<void()> onClose;
    std::function<void(int key)> onKey;
    std::function<void()> onRaise;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readMessages();
    QWidget* m_window;
    std::unique_ptr<WindowEndpoint> m_endpoint;
    QSocketNotifier* m_notifier;
};

// Shows and activates a window as a user switching to it would; a modal dialog that is
// open comes up on top of it, as the window cannot be used until it is answered.
void BringWindowToFront(QWidget* window);

}  // namespace platform
