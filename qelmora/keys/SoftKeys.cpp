/*
 * Carries out clicks on the on-screen keys, going by the caption a button shows at that moment.
 * SoftKeyClick tries the captions that stand for a key press, then the two command captions, and
 * types whatever is left as text. The Shift latch is shared state: btnShiftClick toggles it,
 * ReleaseShiftLatch clears it, and typed text is upper-cased while it is on.
 */
#include "SoftKeys.h"

#include "KeyLayout.h"
#include "KeyPanel.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace qelmora {

namespace {

struct PressedKey {
    const char* caption;
    Qt::Key key;
};

// A key labelled with one of these captions sends the key press and can't type its caption as
// text.
constexpr PressedKey kPressedKeys[] = {
    {"^^", Qt::Key_Up},      {"->", Qt::Key_Right},   {"vv", Qt::Key_Down}, {"<-", Qt::Key_Left},
    {"Home", Qt::Key_Home},  {"End", Qt::Key_End},    {"Enter", Qt::Key_Return},
    {"Bs", Qt::Key_Backspace}, {"Del", Qt::Key_Delete},
};

QString TextOfKey(int key) {
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Delete: return QString(QChar(0x7F));
    default: return {};
    }
}

}  // namespace

SoftKeys::SoftKeys(SoftKeysHost host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

void SoftKeys::pressKey(int key) {
    // A key-down only, as the control's own keyboard would send it; no key-up follows,
    // so the on-screen Enter indents nothing.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, TextOfKey(key));
    // sendEvent returns after delivery, so the event can live on the stack. It passes through the
    // control's event filters like a real press, and carries no Shift even while the latch is on.
    QApplication::sendEvent(m_host.memo, &press);
}

void SoftKeys::SoftKeyClick(QPushButton* key) {
    const QString caption = key->text();
    // A key that the current layout leaves blank does nothing.
    if (caption.isEmpty()) return;
    for (const PressedKey& pressed : kPressedKeys) {
        if (caption == QLatin1String(pressed.caption)) {
            pressKey(pressed.key);
            m_host.memo->setFocus();
            return;
        }
    }
    if (caption == QLatin1String("Koho")) {
        if (m_host.memo->window()->isActiveWindow()) m_host.memo->setFocus();
        m_host.suggest();
        return;
    }
    if (caption == QLatin1String("Layout")) {
        const std::optional<std::string> next = NextKeyLayout(*m_host.settings);
        if (!next) {
            m_host.prompts->message("\"" + m_host.settings->value("BtnKeyLayout") +
                                        "\" is not a layout number (BtnKeyLayout).",
                                    "Error", platform::Buttons::Ok, {platform::Icon::Stop, {}});
            return;
        }
        // The new layout is stored before relabel runs, since KeyPanel takes its captions from the
        // settings.
        m_host.settings->setValue("BtnKeyLayout", *next);
        m_host.relabel();
        return;
    }
    // A button shows "&&" as a single "&", because one "&" alone marks a mnemonic; the text gets
    // the character shown.
    QString typed = caption == QLatin1String("&&") ? QStringLiteral("&") : caption;
    // Typing does not release the latch, so "a" gives "A" on every click until Shift is clicked
    // again or ReleaseShiftLatch is called.
    if (m_shiftLatched) typed = typed.toUpper();
    m_host.memo->setSelText(encoding::Utf8ToSjisLossless(typed.toStdString()));
    m_host.memo->setFocus();
}

void SoftKeys::btnShiftClick() {
    m_host.memo->setFocus();
    if (m_shiftLatched) {
        ReleaseShiftLatch();
        return;
    }
    m_shiftLatched = true;
    setShiftFont(true);
}

void SoftKeys::ReleaseShiftLatch() {
    // Calling this with the latch off changes nothing, so callers need not check first.
    if (!m_shiftLatched) return;
    m_shiftLatched = false;
    setShiftFont(false);
}

void SoftKeys::setShiftFont(bool bold) {
    QPushButton* shift = m_host.panel->btnShift();
    // The panel has no Shift button when its start layout shows none; the latch flag still changes
    // then, only without the bold caption.
    if (!shift) return;
    QFont font = shift->font();
    font.setBold(bold);
    shift->setFont(font);
}

}  // namespace qelmora
