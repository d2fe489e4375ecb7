// What the build part of the editor needs of the editing part: the current document,
// the settings, the program folder and the user. The main window implements it; the
// build part (directives, templates, Run, the console) sees nothing else of the editor,
// and tests give it a small fake.
#pragma once

#include "CellSpellings.h"
#include "Prompts.h"
#include "SettingsList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

class EditorContext {
public:
    virtual ~EditorContext() = default;

    // Path of the current tab's file; "" for a document never saved.
    virtual std::string currentPath() const = 0;
    virtual bool currentIsUnsaved() const = 0;
    // The current text and selection as the editor holds them: Shift_JIS bytes.
    virtual std::string currentText() const = 0;
    // Source directives of the current text as ReadDirective finds them: each key's
    // Shift_JIS value, nullopt where no line holds it. One reading of the text serves
    // every key and only the lines holding them are read as bytes: a large text is
    // not copied for them.
    virtual std::vector<std::optional<std::string>> currentDirectives(
        const std::vector<std::string_view>& keys) const = 0;
    // Writes the current text's lines to path (Shift_JIS, each line ended by CR LF, an
    // empty last line without one), private to the user and replacing the file whole.
    // A large text is written on a worker under a progress dialog with Cancel, and
    // is not copied for it; false when cancelled. Throws std::runtime_error naming
    // the file when it cannot be written.
    virtual bool writeCurrentLines(const std::string& path) = 0;
    virtual std::string selectedText() const = 0;
    // "SJIS", "EUC", "JIS", "UTF8" or "Unicode".
    virtual std::string currentEncoding() const = 0;
    // The code points the current tab's file used for the cells that two reach: what a
    // save writes for them.
    virtual CellSpellings currentSpellings() const = 0;
    // What loading the current tab's file lost (its tab is marked "!"), as a save asks
    // about it; empty when nothing was lost.
    virtual std::string currentLossNote() const = 0;
    virtual bool currentModified() const = 0;
    // Saves the current tab as the Save command does; false when cancelled or failed.
    virtual bool saveCurrent() = 0;
    // Opens a file in a tab (or brings its tab forward).
    virtual void openFile(const std::string& path) = 0;
    // Shows a file that a tool has just rewritten: a tab already showing it is read
    // again from disk (asking first when it holds changes), else a new tab opens.
    virtual void reopenFile(const std::string& path) = 0;

    virtual platform::SettingsList& settings() = 0;
    // The editor's folder, with a trailing "/".
    virtual std::string appDir() const = 0;
    virtual platform::Prompts& prompts() = 0;

    // The status bar text ("Run" while a Run starts its tool).
    virtual void setStatusText(const std::string& text) = 0;
    // The modified-mark item of the menu bar: a text of the caller's (the upload's road
    // while it works), then again the mark of the tab that is current by then.
    virtual void showModifyText(const std::string& text) = 0;
    virtual void showModifiedMark() = 0;
    // Brings the editor's main window to the front (the console's "Back to Editor").
    virtual void showEditorWindow() = 0;
};

}  // namespace qelmora
