// A small stand-in for the editor's main window: one document, settings in memory,
// scripted answers, and a record of what the build part asked of it.
#pragma once

#include "AtomicFile.h"
#include "CommandHost.h"
#include "Directives.h"
#include "EditorContext.h"
#include "PerlScript.h"
#include "Process.h"
#include "TestDir.h"

#include <functional>
#include <string>
#include <vector>

namespace qelmora {

class FakeEditor : public EditorContext {
public:
    std::string path;
    std::string text;
    std::string selection;
    std::string encodingName = "SJIS";
    CellSpellings spellings;
    std::string lossNote;
    bool modified = false;
    bool saveSucceeds = true;
    int saves = 0;
    std::string status;
    std::string app = "/app/";
    platform::SettingsList settingsList;
    platform::ScriptedPrompts scripted;
    std::vector<std::string> opened;
    std::vector<std::string> reopened;
    int editorShown = 0;
    std::vector<std::string> modifyShown;  // texts shown in the mark item, "@"/"" for the mark

    std::string currentPath() const override { return path; }
    bool currentIsUnsaved() const override { return path.empty(); }
    std::string currentText() const override { return text; }
    std::vector<std::optional<std::string>> currentDirectives(
        const std::vector<std::string_view>& keys) const override {
        std::vector<std::optional<std::string>> values;
        for (std::string_view key : keys) {
            std::string value;
            values.push_back(ReadDirective(text, key, value) ? std::optional(value) : std::nullopt);
        }
        return values;
    }
    bool writeCurrentLines(const std::string& p) override {
        platform::WriteFileAtomic(p, AsLines(text, "\r\n"), 0600);
        return true;
    }
    std::string selectedText() const override { return selection; }
    std::string currentEncoding() const override { return encodingName; }
    CellSpellings currentSpellings() const override { return spellings; }
    std::string currentLossNote() const override { return lossNote; }
    bool currentModified() const override { return modified; }
    bool saveCurrent() override {
        ++saves;
        if (saveSucceeds) modified = false;
        return saveSucceeds;
    }
    void openFile(const std::string& p) override { opened.push_back(p); }
    void reopenFile(const std::string& p) override { reopened.push_back(p); }
    platform::SettingsList& settings() override { return settingsList; }
    std::string appDir() const override { return app; }
    platform::Prompts& prompts() override { return scripted; }
    void setStatusText(const std::string& t) override { status = t; }
    void showModifyText(const std::string& t) override { modifyShown.push_back(t); }
    void showModifiedMark() override { modifyShown.push_back(modified ? "@" : ""); }
    void showEditorWindow() override { ++editorShown; }
};

// Records what would run instead of running it.
class RecordingHost : public CommandHost {
public:
    struct Run {
        std::vector<std::string> argv;
        std::string cwd;
        bool windowed;
        bool sqlMode = false;
    };
    std::vector<Run> runs;
    bool busy = false;
    bool startFails = false;
    // Stands in for what the program would do (write its outputs).
    std::function<void(const Run&)> onRun;

    bool consoleBusy() const override { return busy; }
    void raiseConsole() override { ++raised; }
    int raised = 0;
    bool runInConsole(const std::vector<std::string>& argv, const std::string& cwd, bool sqlMode = false) override {
        runs.push_back({argv, cwd, false, sqlMode});
        if (onRun) onRun(runs.back());
        return !busy;
    }
    bool startWindowed(const std::vector<std::string>& argv, const std::string& cwd,
                       std::string* error) override {
        runs.push_back({argv, cwd, true});
        if (onRun) onRun(runs.back());
        if (startFails && error) *error = "not found: " + argv[0];
        return !startFails;
    }
};

// Runs what the console would run, to its end, and keeps the output.
struct RealHost : RecordingHost {
    std::string output;
    bool runInConsole(const std::vector<std::string>& argv, const std::string& cwd, bool sqlMode = false) override {
        RecordingHost::runInConsole(argv, cwd, sqlMode);
        output += platform::RunCaptured(argv, cwd).output;
        return true;
    }
};

// A fake editor whose folder is a fresh one, with Perl set as a fresh install sets it.
struct PerlEditor {
    TestDir dir;
    FakeEditor editor;
    PerlEditor() {
        editor.app = dir.appDir();
        editor.settingsList.setValue("Extpl", "perl \"%f\" %a");
    }
};

}  // namespace qelmora
