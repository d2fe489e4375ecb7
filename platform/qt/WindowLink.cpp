/*
 * Carries traffic both ways between a widget and its registry endpoint. Incoming messages wake the
 * socket notifier, and readMessages() hands each to the matching callback; outgoing, the event
 * filter passes on title changes and activation. The link is a child of the window and is deleted
 * with it.
 */
#include "WindowLink.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

namespace platform {

namespace {

void SendKey(QWidget* window, int key) {
    // The widget that has, or will get, the window's focus: the window need not be
    // active for a key that another program sends it.
    QWidget* target = window->focusWidget();
    if (!target) target = window;
    QString text = (key >= 0x20 && key < 0x7F) ? QString(QChar(key)) : QString();
    // Qt names letter keys by their capitals: 'a' is sent as key 0x41 with the text "a". Codes
    // outside printable ASCII carry no text.
    int qtKey = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    // postEvent() takes ownership, so the events must be on the heap; they are delivered later,
    // from the event loop.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier, text));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier, text));
}

}  // namespace

void BringWindowToFront(QWidget* window) {
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    // A question that is open must stay on top: behind the window it would leave the
    // window looking frozen, every click refused.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}

WindowLink::WindowLink(QWidget* window, const std::string& className, const WindowRegistry& registry)
    : QObject(window),
      m_window(window),
      m_endpoint(std::make_unique<WindowEndpoint>(registry, className, window->windowTitle().toStdString())),
      m_notifier(new QSocketNotifier(m_endpoint->fd(), QSocketNotifier::Read, this)) {
    // Defaults that a program may replace after construction, or clear to have that message
    // ignored.
    onClose = [this] { m_window->close(); };
    onKey = [this](int key) { SendKey(m_window, key); };
    onRaise = [this] { BringWindowToFront(m_window); };
    connect(m_notifier, &QSocketNotifier::activated, this, &WindowLink::readMessages);
    window->installEventFilter(this);
}

WindowLink::~WindowLink() = default;

bool WindowLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::WindowTitleChange)
            m_endpoint->setCaption(m_window->windowTitle().toStdString());
        else if (event->type() == QEvent::WindowActivate)
            m_endpoint->markActivated();
    }
    // The event is only observed; the window still receives it.
    return QObject::eventFilter(watched, event);
}

void WindowLink::readMessages() {
    for (const WindowMessage& m : m_endpoint->receive()) {
        switch (m.kind) {
        case WindowMessageKind::DropFiles: {
            auto names = DragQueryFiles(m.block);
            // The names are taken out first, and the block is released even when no handler is
            // set.
            DragFinish(m.block);
            if (onDropFiles) onDropFiles(names);
            break;
        }
        case WindowMessageKind::Close:
            if (onClose) onClose();
            break;
        case WindowMessageKind::Key:
            if (onKey) onKey(m.key);
            break;
        case WindowMessageKind::Raise:
            if (onRaise) onRaise();
            break;
        }
    }
}

}  // namespace platform
