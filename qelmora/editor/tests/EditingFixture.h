#pragma once

#include "EditingHost.h"
#include "EditorSettings.h"
#include "SjisTextEdit.h"
#include "ToolRun.h"

#include <QWidget>

#include <string>
#include <vector>

// A text control inside a window, with scripted prompts and first-run settings, as
// the editing commands see the main window.
struct EditingFixture {
    EditingFixture() {
        qelmora::StoreFirstRunDefaults(settings);
        host.memo = memo;
        host.window = &window;
        host.prompts = &prompts;
        host.settings = &settings;
        host.releaseShiftLatch = [this] { ++shiftReleases; };
        host.showStatus = [this](const QString& text) { status = text; };
        host.showPosition = [this](const QString& text) { position = text; };
    }

    // The captions of the messages shown, with their texts: "caption: text".
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            if (s.kind == "message") out.push_back(s.caption + ": " + s.text);
        return out;
    }

    QWidget window;
    qelmora::SjisTextEdit* memo = new qelmora::SjisTextEdit(&window);
    platform::ScriptedPrompts prompts;
    platform::SettingsList settings;
    qelmora::EditingHost host;
    int shiftReleases = 0;
    QString status;
    QString position;
};

// Shift_JIS bytes as iconv makes them from UTF-8.
inline std::string Sjis(const std::string& utf8) { return RunFilter("iconv -f UTF-8 -t SHIFT_JIS", utf8).value(); }
