/*
 * Runs the tab commands against three things that must agree: the list of documents, the tab bar
 * and the text control, with m_cur as the index they share. Opening adds a tab, makes it current
 * and then loads into it, since loading and saving work on the current tab. Saving goes from the
 * text through encoding to the file, and the tab's marks are cleared after the write has
 * succeeded. Commands that may ask something take a FileHold, so files arriving meanwhile queue up
 * and are opened from the event loop once the last hold ends.
 */
#include "DocumentTabsController.h"

#include "AtomicFile.h"
#include "Directives.h"
#include "DocumentFile.h"
#include "DocumentRead.h"
#include "DocumentSave.h"
#include "LongLoad.h"
#include "LongProgress.h"
#include "LongSave.h"
#include "SaveAsRules.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace qelmora {

namespace {

QString Qs(const std::string& s) { return QString::fromStdString(s); }

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Cleans "." and ".." out of the name without following links; matching links to one file is left
// to SameFile. When the current folder cannot be had, the name comes back as given.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// What the save question says about a load that lost something; empty when none.
std::string LossNote(const LoadedDocument& doc, size_t fileSize) {
    // The notes add up. A text cut at a NUL byte takes the place of the note on replaced
    // characters, while the two spelling notes are appended to whatever is there, with a space
    // between when it is not the first.
    std::string note;
    if (doc.bytesRead)
        note = "Only " + std::to_string(*doc.bytesRead) + " of " + std::to_string(fileSize) +
               " bytes could be read when this file was opened (the text ends at a NUL byte).";
    else if (doc.lossy)
        note = "Some characters were replaced when this file was opened.";
    if (const std::string mixed = MixedSpellingsNote(doc.spellings); !mixed.empty())
        note += std::string(note.empty() ? "" : " ") +
                "This file writes some characters in two ways that the editor keeps as one; saving writes one: " +
                mixed + ".";
    if (doc.spellings.forms.mixed())
        note += std::string(note.empty() ? "" : " ") +
                "This file writes some characters in two forms (JIS X 0208 and JIS X 0212, or under two "
                "designations) that the editor keeps as one; saving writes one form.";
    return note;
}

// Adding half a megabyte (1 << 19) before the shift rounds to the nearest one: 1572864 bytes,
// which is 1.5 MB, is shown as 2 MB.
std::string LargeFileQuestion(const std::string& path, uint64_t size) {
    return path + "\nis " + std::to_string((size + (1 << 19)) >> 20) + " MB (" + std::to_string(size) +
           " bytes). Opening a file this large takes long and much memory. Open it?";
}

// At most this many names are listed in one message; the rest are counted.
constexpr size_t kNamesListed = 20;

std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size() && i < kNamesListed; ++i) list += "\n" + names[i];
    if (names.size() > kNamesListed) list += "\n... and " + std::to_string(names.size() - kNamesListed) + " more";
    return list;
}

const char* kReadOnlyNote = "The file is read-only: saving over it may fail; Save as... saves a copy.";

// Not writable for this user, or marked read-only for everyone (which root may
// override, but should know about before writing).
bool ReadOnlyFile(const std::string& path) {
    struct stat st{};
    return access(path.c_str(), W_OK) != 0 || (stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0);
}

}  // namespace

// "Basic|*.bas;*.txt" becomes "Basic (*.bas *.txt)", as Qt separates masks by spaces. Without a
// bar the whole string serves as both description and mask.
std::string DialogFilter(const std::string& barFilter) {
    const size_t bar = barFilter.find('|');
    std::string description = barFilter.substr(0, bar);
    std::string mask = bar == std::string::npos ? description : barFilter.substr(bar + 1);
    std::replace(mask.begin(), mask.end(), ';', ' ');
    return description + " (" + mask + ")";
}

DocumentTabsController::DocumentTabsController(SjisTextEdit* memo, QTabBar* tabBar, platform::Prompts& prompts,
                                               platform::SettingsList& settings, std::string appDir,
                                               bool sjisOnly, QObject* parent)
    : QObject(parent),
      m_memo(memo),
      m_tabBar(tabBar),
      m_prompts(prompts),
      m_settings(settings),
      m_appDir(std::move(appDir)),
      m_sjisOnly(sjisOnly) {
    // These signals also fire when code changes the bar, not just on a click, so the methods here
    // that add, remove or select tabs block them while list, bar and m_cur are out of step.
    connect(m_tabBar, &QTabBar::currentChanged, this, &DocumentTabsController::tabClicked);
    connect(m_tabBar, &QTabBar::tabMoved, this, &DocumentTabsController::tabMoved);
    connect(m_memo, &SjisTextEdit::edited, this, &DocumentTabsController::MarkTabModified);
}

void DocumentTabsController::focusMemo() {
    QWidget* window = m_memo->window();
    if (window && window->isActiveWindow()) m_memo->setFocus();
}

void DocumentTabsController::AddTab(const std::string& path) {
    const int index = path.empty() ? m_tabs.addNew() : m_tabs.addFile(path);
    // SwitchTab dereferences the document, so it must be set before the switch below.
    m_tabs.at(index).document = m_memo->newDocument();
    {
        // The first tab added to an empty bar becomes current at once and would signal it;
        // tabClicked would then switch before this method has finished.
        QSignalBlocker block(m_tabBar);
        m_tabBar->addTab(Qs(FileNamePart(m_tabs.at(index).path)));
    }
    showTabState(index);
    SwitchTab(index, true);
}

// Must be called after each change to path, lossyLoad or readOnly, as nothing watches them. A
// damaged read-only a.bas shows as "! a.bas (read-only)", with the reasons in the tooltip;
// noteShown is sent for the current tab alone, and also when empty, which clears an older note.
void DocumentTabsController::showTabState(int index) {
    const DocumentTab& tab = m_tabs.at(index);
    std::string caption = FileNamePart(tab.path);
    std::string tip = tab.path;
    std::string note;
    if (!tab.lossyLoad.empty()) {
        caption = "! " + caption;
        note = tab.lossyLoad;
    }
    if (tab.readOnly) {
        caption += " (read-only)";
        note += std::string(note.empty() ? "" : " ") + kReadOnlyNote;
    }
    if (!note.empty()) tip += "\n" + note;
    m_tabBar->setTabText(index, Qs(caption));
    m_tabBar->setTabToolTip(index, Qs(tip));
    if (index == m_cur) emit noteShown(Qs(note));
}

void DocumentTabsController::SwitchTab(int index, bool keepCurrent) {
    // Stores the view of the tab being left. After a removal keepCurrent must be false: m_cur may
    // then already name the neighbour while the control still shows the closed document, and the
    // neighbour's own view would be overwritten. The range test covers the first tab, when m_cur
    // is still -1.
    if (keepCurrent && m_cur >= 0 && m_cur < m_tabs.count()) {
        current().view = {m_memo->selStart(), m_memo->selLength(), m_memo->firstVisibleLine()};
    }
    m_cur = index;
    DocumentTab& tab = current();
    // The document has to be shown first, since selection and scroll position are set on whatever
    // document the control holds.
    m_memo->showDocument(*tab.document);
    if (!m_sjisOnly) emit encodingShown(Qs(tab.encoding));
    m_memo->setSelStart(tab.view.selStart);
    m_memo->setSelLength(tab.view.selLength);
    m_memo->setFirstVisibleLine(tab.view.firstLine);
    emit modifiedShown(tab.modified);
    {
        QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    showTabState(index);
    emit switched();
}

bool DocumentTabsController::CloseTab() {
    FileHold hold(*this);
    if (current().modified) {
        switch (m_prompts.message(current().path + "\nsave?", "Confirm", platform::Buttons::YesNoCancel,
                                  {platform::Icon::Question, {}})) {
        case platform::Answer::Yes:
        case platform::Answer::Ok:
            if (!SaveCurrentTab()) return false;
            break;
        case platform::Answer::No:
            break;
        case platform::Answer::Cancel:
        case platform::Answer::All:
            return false;
        }
    }
    m_tabs.remove(m_cur);
    {
        // Removing the current tab makes the bar select another and signal it; tabClicked would
        // then store the closed document's view in a remaining tab.
        QSignalBlocker block(m_tabBar);
        m_tabBar->removeTab(m_cur);
    }
    if (m_tabs.count() == 0) {
        // With m_cur left at 0, the new tab would pass the range test in SwitchTab and receive the
        // closed document's selection and scroll position.
        m_cur = -1;
        AddTab("");
        return true;
    }
    // The following tab has moved into the freed index, so m_cur usually stays. Only closing the
    // last one needs a step back: of three tabs, closing index 2 leaves a count of 2, and m_cur
    // becomes 1.
    if (m_cur == m_tabs.count()) --m_cur;
    SwitchTab(m_cur, false);
    return true;
}

bool DocumentTabsController::LoadTabFile(const std::string& encoding, bool keepTabOnFailure) {
    FileHold hold(*this);
    // A copy, because giveUp may close the tab and still has to name the file afterwards.
    const std::string path = current().path;
    const auto giveUp = [&](const std::string& why) {
        if (!keepTabOnFailure) CloseTab();
        if (!why.empty()) reportLoadFailure(path, why);
        return false;
    };
    const bool sjisOnly = m_sjisOnly;
    const auto decode = [sjisOnly, encoding](std::string_view bytes) {
        return sjisOnly ? RawDocument(bytes) : DecodeDocument(bytes, encoding);
    };
    std::string why;
    // Reads just the first block at first. If the text is complete in it, it is decoded and shown
    // directly; otherwise the size question and the long load follow.
    std::optional<DocumentBytes> start = ReadDocumentBytes(path, kOpenFirstBlock, &why);
    if (!start) return giveUp(why);
    LoadedDocument doc;
    uint64_t fileSize = start->fileSize;
    bool cutShort = false;  // Recover cancelled while the text went in
    if (start->complete) {
        doc = decode(start->bytes);
        m_memo->setText(doc.text);
    } else {
        // Enter must not start minutes of loading and gigabytes of memory: No is the default.
        if (fileSize > kOpenAskBytes &&
            m_prompts.message(LargeFileQuestion(path, fileSize), "Open", platform::Buttons::YesNo,
                              {platform::Icon::Question, platform::Answer::No}) != platform::Answer::Yes)
            return giveUp("");
        // The long load is given the path rather than these bytes, so the first block is released
        // before it starts.
        start.reset();
        LongLoad load = RunLongLoad(m_memo, path, fileSize, decode);
        switch (load.outcome) {
        case LongLoad::Failed:
            return giveUp(load.why);
        case LongLoad::Cancelled:
        case LongLoad::CancelledShowing:
            emit statusShown(Qs("Opening " + path + " was cancelled"));
            // A cancelled load that already shows part of the text counts as a failure for a newly
            // opened tab, which is closed. Recover keeps the tab, so it goes on and marks the text
            // as cut short; the next save over the file then asks first.
            if (load.outcome == LongLoad::Cancelled || !keepTabOnFailure) return giveUp("");
            break;
        case LongLoad::Loaded:
            break;
        }
        doc = std::move(load.doc);
        fileSize = load.fileSize;
        cutShort = load.outcome == LongLoad::CancelledShowing;
    }
    // From here on the load has succeeded or is kept in part. The failure paths above return
    // earlier, so a tab kept after a failed Recover still has its former encoding, flags and
    // notes.
    DocumentTab& tab = current();
    m_lastFolder = fs::path(tab.path).parent_path().string();
    // An empty name means the decoder reported no encoding; the tab then keeps the one it had.
    if (!doc.encoding.empty()) tab.encoding = doc.encoding;
    tab.jisKana = doc.jisKana;
    tab.jis0212 = doc.jis0212;
    tab.spellings = doc.spellings;
    if (!m_sjisOnly) emit encodingShown(Qs(tab.encoding));
    tab.lossyLoad = cutShort ? "Opening was cancelled: only the first " + std::to_string(m_memo->lineCount()) +
                                   " lines of this file are shown."
                             : LossNote(doc, fileSize);
    tab.readOnly = ReadOnlyFile(tab.path);
    showTabState(m_cur);
    return true;
}

void DocumentTabsController::reportLoadFailure(const std::string& path, const std::string& why) {
    // While openDocuments runs, failures are collected so that ten unreadable files give one
    // message instead of ten.
    if (m_gathering)
        m_failedLoads.push_back(path + ": " + why);
    else
        showOpenReport({path + ": " + why}, {});
}

// A box is centred on its window as the window stands: one shown before the window
// manager has placed a window that is just being shown stands off its centre.
void DocumentTabsController::reportWhenPlaced(const std::vector<std::string>& failed,
                                              const std::vector<std::string>& noRoom, int tries) {
    const QWidget* window = m_memo->window();
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    // Looks again every 50 ms, at most 40 times, and then shows the report wherever the window
    // stands. A window that is not visible is not waited for. The timer is tied to this object, so
    // nothing fires once the controller is gone.
    if (tries > 0 && window && window->isVisible() && !(handle && handle->isExposed())) {
        QTimer::singleShot(kPlacingMs, this,
                           [this, failed, noRoom, tries] { reportWhenPlaced(failed, noRoom, tries - 1); });
        return;
    }
    showOpenReport(failed, noRoom);
}

void DocumentTabsController::showOpenReport(const std::vector<std::string>& failed,
                                            const std::vector<std::string>& noRoom) {
    if (!failed.empty()) {
        std::string text = "failed";
        for (const std::string& line : failed) text += "\n" + line;
        m_prompts.message(text, "open", platform::Buttons::Ok, {platform::Icon::Stop, {}});
    }
    if (!noRoom.empty())
        m_prompts.message(std::to_string(noRoom.size()) + (noRoom.size() == 1 ? " file was" : " files were") +
                              " not opened: " + std::to_string(DocumentTabs::kMaxTabs) +
                              " tabs are open, the most the editor holds. Close some tabs and open " +
                              (noRoom.size() == 1 ? "it" : "them") + " again." + NameList(noRoom),
                          "open", platform::Buttons::Ok, {platform::Icon::Warning, {}});
}

bool DocumentTabsController::SaveTabText() { return saveTabText(std::nullopt); }

bool DocumentTabsController::bigText() const { return m_memo->totalBytes() > kSaveUnderProgressBytes; }

std::optional<std::string> DocumentTabsController::readText(LongProgress* progress) {
    if (!progress) return m_memo->text();
    std::optional<std::string> text = ReadTextInPieces(*m_memo, *progress);
    if (!text) emit statusShown(Qs("Saving " + current().path + " was cancelled"));
    return text;
}

// Nothing is written until each question is answered and the conversion is done, so a false from
// those steps leaves the file as it was. The modified flag is not touched here: SaveTabAs and
// SaveCurrentTab clear it after a true.
bool DocumentTabsController::saveTabText(std::optional<std::string> text) {
    FileHold hold(*this);
    // A copy, so name, encoding and options stay the same through the prompts and progress below;
    // the document is shared by pointer, so no text is copied. Changes to the tab must therefore
    // go through current(), as at the end.
    const DocumentTab tab = current();
    // Enter must not write a shortened text over the file: No is the default.
    if (!tab.lossyLoad.empty() &&
        m_prompts.message(tab.path + "\n" + tab.lossyLoad + "\nSaving writes the text as it is now over the file. Save?",
                          "Save", platform::Buttons::YesNo,
                          {platform::Icon::Warning, platform::Answer::No}) != platform::Answer::Yes)
        return false;
    // A big text is read out in pieces, then converted and written on a worker thread,
    // under progress: the window repaints and moves, and the text cannot change.
    std::optional<LongProgress> progress;
    const QString name = Qs(encoding::ShownUtf8(tab.path));
    if (bigText()) progress.emplace(m_memo->window(), QStringLiteral("Save"), QStringLiteral("Reading %1").arg(name));
    // Without a progress window, for a text of up to 4 MB, the work simply runs in place. The
    // callers' lambdas capture by reference, so the work must be finished when this returns.
    const auto offTheWindow = [&](const QString& label, const std::function<void()>& work) {
        if (!progress) return work();
        progress->setLabel(label.arg(name));
        progress->runToEnd(work);
    };
    if (!text) text = readText(progress ? &*progress : nullptr);
    if (!text) return false;
    std::string bytes;
    if (m_sjisOnly) {
        // In this mode the text's bytes are the file's bytes: no conversion, no line end setting
        // and no question about lost characters, matching RawDocument at loading.
        bytes = std::move(*text);
    } else {
        EncodedDocument out;
        // The line end is a setting per encoding, under a key such as "RetcodeSJIS".
        const std::string lineEnds = m_settings.value("Retcode" + tab.encoding);
        offTheWindow(QStringLiteral("Converting %1"), [&] {
            out = EncodeDocument(*text, tab.encoding, lineEnds, tab.jisKana, tab.spellings, tab.jis0212);
        });
        // The question rewrites characters: Enter must keep the file as it is.
        if (out.lossy && m_prompts.message(tab.path + "\n" + LossWarning(out, tab.encoding) + " Save anyway?", "Save",
                                           platform::Buttons::YesNo,
                                           {platform::Icon::Warning, platform::Answer::No}) != platform::Answer::Yes)
            return false;
        bytes = std::move(out.bytes);
    }
    try {
        offTheWindow(QStringLiteral("Writing %1"), [&] { platform::SaveDocumentFile(tab.path, bytes); });
    } catch (const std::exception& e) {
        m_prompts.message(std::string("failed\n") + e.what(), "Save", platform::Buttons::Ok,
                          {platform::Icon::Stop, {}});
        return false;
    }
    // The file now holds exactly this text, so the loading loss no longer applies. Access is
    // checked again because the write may have changed or replaced the file. A failed write
    // returns before this point, and the next save asks again.
    current().lossyLoad.clear();
    current().readOnly = ReadOnlyFile(tab.path);
    m_lastFolder = fs::path(tab.path).parent_path().string();
    showTabState(m_cur);
    return true;
}

bool DocumentTabsController::SaveTabAs() {
    FileHold hold(*this);
    // Read once, for the directive, the filter and the save.
    std::optional<std::string> text;
    // The progress window lives only in this block and is gone before the questions and the file
    // dialog below appear.
    if (bigText()) {
        LongProgress progress(m_memo->window(), QStringLiteral("Save as"),
                              Qs("Reading " + encoding::ShownUtf8(current().path)));
        text = readText(&progress);
    } else {
        text = readText(nullptr);
    }
    if (!text) return false;
    std::string directive;
    ReadDirective(*text, "file=", directive);
    const SaveAsTarget target = ResolveFileDirective(directive, m_appDir);
    std::string name;
    // A "file=" directive in the text can settle the name without a dialog. A refused name ends
    // the save, one inside the projects folder is used after an overwrite question, and otherwise
    // the user chooses.
    switch (target.kind) {
    case SaveAsTarget::Refused:
        m_prompts.message("file=" + directive + "\nThis name leaves the projects folder; nothing was saved.",
                          "file");
        return false;
    case SaveAsTarget::InProjects:
        if (fs::exists(target.path) &&
            m_prompts.message("Overwrite?", "file", platform::Buttons::OkCancel) != platform::Answer::Ok)
            return false;
        name = target.path;
        // create_directories also returns false when the folder already exists, so the error code
        // alone tells a failure.
        if (std::error_code ec; !fs::create_directories(fs::path(name).parent_path(), ec) && ec) {
            m_prompts.message("failed\n" + fs::path(name).parent_path().string() + ": " + ec.message(), "Save");
            return false;
        }
        break;
    case SaveAsTarget::Dialog: {
        // Proposes the resolved name if there is one, then a folder for a document that has no
        // file yet, then the file's own path.
        const std::string proposed =
            !target.path.empty() ? target.path : current().unsaved ? startFolder() : current().path;
        const std::string filter = DialogFilter(SniffSaveFilter(*text, m_settings.value("FileMask")));
        // The dialog adds ".bas" itself, so its overwrite question sees the real name.
        std::optional<std::string> chosen = m_prompts.saveFile("Save as", proposed, filter, "bas");
        if (!chosen || chosen->empty()) return false;
        name = *chosen;
        break;
    }
    }
    name = Absolute(name);
    // Finding the current tab itself is allowed: that is saving under the same name. The name is
    // made absolute first, as that is the form tabs keep.
    if (const int other = m_tabs.findFile(name); other >= 0 && other != m_cur) {
        // Two tabs on one file would each save over the other's edits.
        m_prompts.message("failed\n" + name + "\nis open in another tab. Save it there, or close that tab first.",
                          "Save", platform::Buttons::Ok, {platform::Icon::Stop, {}});
        return false;
    }
    DocumentTab& tab = current();
    // The marks describe the old file, so under a new name they go and saveTabText does not ask
    // about them. Under the same name they stay, and the question about the lossy load still
    // comes.
    if (name != tab.path) {
        tab.lossyLoad.clear();
        tab.readOnly = false;
    }
    // Set before saving, because saveTabText takes the file name from the tab.
    tab.path = name;
    tab.unsaved = false;
    showTabState(m_cur);
    if (!saveTabText(std::move(text))) return false;
    tab.modified = false;
    emit modifiedShown(false);
    return true;
}

bool DocumentTabsController::SaveCurrentTab() {
    FileHold hold(*this);
    // An unsaved document has only a name like "New0" in its path, which must not be used as a
    // file name.
    if (current().unsaved) return SaveTabAs();
    if (!SaveTabText()) return false;
    current().modified = false;
    emit modifiedShown(false);
    emit statusShown(QStringLiteral("Saved"));
    return true;
}

void DocumentTabsController::MarkTabModified() {
    // The control is connected before the first tab exists, so an edit signal may come with no
    // current tab.
    if (m_cur < 0) return;
    current().modified = true;
    emit modifiedShown(true);
}

DocumentTabsController::OpenOutcome DocumentTabsController::openDocument(const std::string& path, bool mustExist) {
    const std::string abs = Absolute(path);
    // Comes before the other two tests, so a held file is shown even when it has since been
    // deleted or when all 64 tabs are taken.
    if (const int held = m_tabs.findFile(abs); held >= 0) {
        if (held != m_cur) SwitchTab(held, true);
        return OpenOutcome::Shown;
    }
    if (mustExist && !IsFile(abs)) return OpenOutcome::Skipped;
    if (m_tabs.full()) return OpenOutcome::NoRoom;
    AddTab(abs);
    // AddTab has made the new tab current, which is the one LoadTabFile fills. The empty encoding
    // name asks for detection.
    return LoadTabFile("") ? OpenOutcome::Opened : OpenOutcome::Failed;
}

// Each name is opened in turn, so the last one opened or found ends up as the current tab. Reports
// wait until the end, as a box in between would hold up the rest.
void DocumentTabsController::openDocuments(const std::vector<std::string>& names, bool mustExist, bool reportLater) {
    FileHold hold(*this);
    const bool fromNoTab = m_tabs.count() == 0;
    m_gathering = true;
    std::vector<std::string> noRoom;
    for (const std::string& name : names)
        if (openDocument(name, mustExist) == OpenOutcome::NoRoom) noRoom.push_back(Absolute(name));
    m_gathering = false;
    // A first file that failed left the empty tab that stands for "no tab" (CloseTab);
    // beside files that opened it is only in the way.
    if (fromNoTab && m_cur > 0 && m_tabs.at(0).unsaved && !m_tabs.at(0).modified &&
        m_tabs.at(0).document->isEmpty()) {
        // If the first of two files fails, CloseTab leaves New0 at index 0 and the second opens at
        // 1. Dropping New0 shifts it to 0, and m_cur follows; the shown document stays, so no
        // switch is needed. The tests above spare a tab that was there before, was edited or has
        // text.
        m_tabs.remove(0);
        const QSignalBlocker block(m_tabBar);
        m_tabBar->removeTab(0);
        --m_cur;
    }
    // Empties the list for the next batch. The timer below copies both lists, since it runs after
    // this method has returned.
    std::vector<std::string> failed = std::exchange(m_failedLoads, {});
    if (failed.empty() && noRoom.empty()) return;
    if (reportLater)
        QTimer::singleShot(0, this, [this, failed, noRoom] { reportWhenPlaced(failed, noRoom, kPlacingTries); });
    else
        showOpenReport(failed, noRoom);
}

std::string DocumentTabsController::startFolder() const {
    if (!current().unsaved) return fs::path(current().path).parent_path().string();
    if (!m_lastFolder.empty()) return m_lastFolder;
    // Joined without a separator, so the application folder must end in a slash.
    return m_appDir + "projects";
}

void DocumentTabsController::New1Click() {
    focusMemo();
    if (m_tabs.full()) return;
    AddTab("");
}

void DocumentTabsController::Open1Click() {
    FileHold hold(*this);
    focusMemo();
    // Checked before the dialog, so that the user does not pick a file for which there is no tab.
    if (m_tabs.full()) return;
    const std::string mask = m_settings.value("FileMask");
    const std::string dir = startFolder();
    std::optional<std::string> chosen = m_prompts.openFile("Open", dir, DialogFilter(mask + "|" + mask));
    if (!chosen || chosen->empty()) return;
    openDocument(*chosen, false);
}

void DocumentTabsController::Pasteasnew1Click() {
    if (m_tabs.full()) return;
    AddTab("");
    m_memo->paste();
    // Pasted text exists in no file yet, so closing the tab has to ask.
    MarkTabModified();
}

void DocumentTabsController::Close1Click() {
    focusMemo();
    CloseTab();
}

void DocumentTabsController::N11Click() {
    FileHold hold(*this);
    if (current().unsaved) return;
    if (m_prompts.message("Recover?", "Recover", platform::Buttons::YesNo) != platform::Answer::Yes) return;
    // Reads the file again in the tab's present encoding, so choosing another with mnKnj1Click and
    // then recovering reinterprets the bytes. Edits count as dropped only after a load that
    // returned true; otherwise the modified flag stays.
    if (!LoadTabFile(current().encoding, true)) return;
    current().modified = false;
    emit modifiedShown(false);
}

// Both directions wrap around: of three tabs, next from index 2 goes to 0 and back from 0 goes to
// 2.
void DocumentTabsController::Next1Click() { SwitchTab(m_cur + 1 < m_tabs.count() ? m_cur + 1 : 0, true); }

void DocumentTabsController::Back1Click() { SwitchTab(m_cur > 0 ? m_cur - 1 : m_tabs.count() - 1, true); }

void DocumentTabsController::Save1Click() {
    focusMemo();
    SaveCurrentTab();
}

void DocumentTabsController::Saveas1Click() {
    focusMemo();
    SaveTabAs();
}

// Copies the bytes of the file on disk, not the text in the control, so edits not yet saved are
// not in the backup.
void DocumentTabsController::Backup1Click() {
    FileHold hold(*this);
    const DocumentTab& tab = current();
    if (tab.unsaved || !IsFile(tab.path)) {
        m_prompts.message("The original file is not saved.", "Backup");
        return;
    }
    const std::string name = BackupName(tab.path, [](const std::string& p) {
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // name in use.
        return fs::exists(fs::symlink_status(p, ec));
    });
    std::optional<std::string> bytes = platform::ReadFileBytes(tab.path);
    try {
        // Thrown to share the failure message with a failed write.
        if (!bytes) throw std::runtime_error("cannot read " + tab.path);
        platform::WriteFileAtomic(name, *bytes);
    } catch (const std::exception& e) {
        m_prompts.message(std::string("Backup failed\n") + e.what(), "Backup");
        return;
    }
    m_prompts.message("Copyed to " + FileNamePart(name) + ".", "Backup");
}

// Sets what the next save writes; the text itself is neither converted nor read again.
void DocumentTabsController::mnKnj1Click(const std::string& encoding) {
    current().encoding = encoding;
    emit encodingShown(Qs(encoding));
}

void DocumentTabsController::WMDropFiles(const std::vector<std::string>& names) {
    m_waiting.insert(m_waiting.end(), names.begin(), names.end());
    openWaiting();
}

void DocumentTabsController::releaseHold() {
    // Holds nest: closing a new, modified document and saving it reaches four (CloseTab,
    // SaveCurrentTab, SaveTabAs, saveTabText). The last one ends while its command is still
    // returning, so opening goes through the event loop instead of switching tabs under the
    // callers.
    if (--m_holds == 0 && !m_waiting.empty())
        QTimer::singleShot(0, this, &DocumentTabsController::openWaiting);
}

void DocumentTabsController::openWaiting() {
    if (m_holds > 0 || m_waiting.empty()) return;  // the last hold to end calls again
    if (QApplication::activeModalWidget()) {
        // A prompt of another part of the editor: look again once it may have closed.
        QTimer::singleShot(100, this, &DocumentTabsController::openWaiting);
        return;
    }
    // Emptied before opening, because openDocuments takes a hold itself and its release would
    // otherwise schedule the same names again. Files arriving meanwhile gather in the empty list
    // and get their own round.
    const std::vector<std::string> names = std::exchange(m_waiting, {});
    openDocuments(names, true);
}

void DocumentTabsController::tabClicked(int index) {
    // The bar reports -1 when it has no tab left, which must not reach SwitchTab.
    if (index >= 0 && index != m_cur) SwitchTab(index, true);
}

// The bar has already moved its tab; the list and m_cur follow, and the shown document stays the
// same. With m_cur at 2, moving 0 to 3 makes it 1; with m_cur at 1, moving 3 to 0 makes it 2.
void DocumentTabsController::tabMoved(int from, int to) {
    m_tabs.move(from, to);
    if (m_cur == from)
        m_cur = to;
    else if (from < m_cur && m_cur <= to)
        --m_cur;
    else if (to <= m_cur && m_cur < from)
        ++m_cur;
}

}  // namespace qelmora
