// A document tab controller with its text control, tab bar, scripted prompts and
// first-run settings, in a folder of its own.
#pragma once

#include "AtomicFile.h"
#include "DocumentTabsController.h"
#include "EditorSettings.h"
#include "SjisTextEdit.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qelmora {

class Folder {
public:
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qelmora-tabs-XXXXXX").string();
        m_path = mkdtemp(tmpl.data());
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    std::string appDir() const { return m_path.string() + "/"; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
inline std::string Read(const std::string& path) { return platform::ReadFileBytes(path).value_or("<missing>"); }

// Once the event loop turns (inside a long step): presses Cancel of the progress
// dialog on screen; `shown` tells whether one with that title was there, modal.
inline void CancelProgressSoon(const QString& title, bool& shown) {
    QTimer::singleShot(0, [title, &shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
                shown = progress->windowTitle() == title && progress->isModal();
                progress->findChild<QPushButton*>()->click();
            }
    });
}

// The editor's text control, tab bar and settings around one controller.
class Editor {
public:
    explicit Editor(const Folder& dir, bool sjisOnly = false, bool firstTab = true)
        : tabs(&memo, &bar, prompts, settings, dir.appDir(), sjisOnly) {
        StoreFirstRunDefaults(settings);
        UpgradeSettings(settings, dir.appDir());
        memo.resize(400, 200);
        if (firstTab) tabs.AddTab("");
    }
    std::string names() const {
        std::string out;
        for (int i = 0; i < bar.count(); ++i) out += (i ? " " : "") + bar.tabText(i).toStdString();
        return out;
    }
    SjisTextEdit memo;
    QTabBar bar;
    platform::ScriptedPrompts prompts;
    platform::SettingsList settings;
    DocumentTabsController tabs;
};

}  // namespace qelmora
