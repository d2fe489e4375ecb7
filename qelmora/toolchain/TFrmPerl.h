// The Perl window (View > Perl, Ctrl+F9): a scratch Perl script run on the current
// document's text (Menu > Execute current file, Ctrl+F9 here) or on the clipboard
// text, the output shown in the console (see PerlScript.h). The Template menu offers
// the scripts of "perltmp/" beside the editor, subfolders as submenus read when they
// first open (FolderMenu.h); a clicked one becomes the script, and Save as template
// (Ctrl+S) proposes its path.
//
// A template is read as the Tag menu's templates are (TemplateText.h): above 32 MB or
// with control bytes it is refused, above 4 MB the user is asked first (No as
// default). The script keeps the template's encoding and line ends (ScriptForm):
// "qel.pl" and Save as template write them, so an unedited template saves as it was.
//
// One window lives as long as the editor and never keeps the program alive. Its size
// and place are stored at the editor's close (`PlWidth`, `PlHeight`, `PlLeft`,
// `PlTop`) and, once stored, read at the next start together with the editor's own
// colours and font.
#pragma once

#include "CommandHost.h"
#include "EditorContext.h"
#include "PerlScript.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QMenu;

namespace qelmora {

class SjisTextEdit;

class TFrmPerl : public QMainWindow {
    Q_OBJECT
public:
    TFrmPerl(EditorContext& ctx, CommandHost& host, QWidget* parent = nullptr);

    void storeSettings(platform::SettingsList& settings) const;

    // The menu commands.
    void Perl1Click();
    void Perl2Click();
    void N3Click();
    void N2Click();
    void RebuildTemplateMenu();

    SjisTextEdit* script() const { return Memo1; }
    QMenu* templateMenu() const { return mnTemp; }
    const std::vector<std::string>& templatePaths() const { return PerlTemplatePaths; }
    // Where Save as template starts: the last template loaded or saved, else the folder.
    const std::string& savePath() const { return m_savePath; }
    // How the script is written: the form of the template it came from.
    const ScriptForm& scriptForm() const { return m_form; }

private:
    void applySettings();
    void TemplateItemClick(size_t index);

    EditorContext& m_ctx;
    CommandHost& m_host;
    SjisTextEdit* Memo1;
    QMenu* mnTemp;
    std::vector<std::string> PerlTemplatePaths;
    std::string m_savePath;
    ScriptForm m_form;
};

}  // namespace qelmora
