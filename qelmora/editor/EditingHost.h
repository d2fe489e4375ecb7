// What the editing, find and replace commands need of the main window: its text
// control, its prompts and settings, and the places it shows things.
#pragma once

#include "Prompts.h"
#include "SettingsList.h"

#include <QString>

#include <functional>

class QWidget;

namespace qelmora {

class SjisTextEdit;

struct EditingHost {
    SjisTextEdit* memo = nullptr;
    QWidget* window = nullptr;
    platform::Prompts* prompts = nullptr;
    platform::SettingsList* settings = nullptr;
    // Lets go of the on-screen keyboard's Shift before a clipboard command or Replace.
    std::function<void()> releaseShiftLatch;
    std::function<void(const QString&)> showStatus;    // the status bar
    std::function<void(const QString&)> showPosition;  // the menu bar's position item

    // Commands started from a top button or the menu type on into the text.
    void focusMemo() const;
};

}  // namespace qelmora
