// The modal progress dialog of the editor's long steps (opening and saving a big
// document, writing it for the Perl script): over the window, with a bar and Cancel
// (or Esc). The window repaints and can be moved throughout, and nothing else can be
// done in it, so the text does not change under the step. The work runs in pieces on the turns of the dialog's event
// loop, or on a worker thread that the loop waits for.
//
//   LongProgress progress(memo->window(), "Save", "Reading a.bas");
//   if (!progress.run([&] { ...one piece...; progress.setValue(done, all); return done == all; })) return;
//   progress.setLabel("Writing a.bas");
//   progress.runToEnd([&] { platform::SaveDocumentFile(path, bytes); });  // rethrows here
#pragma once

#include <QProgressDialog>

#include <atomic>
#include <cstdint>
#include <functional>

namespace qelmora {

class LongProgress {
public:
    LongProgress(QWidget* window, const QString& title, const QString& label);

    void setLabel(const QString& text);
    void setValue(uint64_t part, uint64_t whole);
    // Calls step on the turns of the event loop, every intervalMs (0: whenever no event
    // waits), until it returns true; false when the user cancelled first. What the step
    // throws ends the run and is thrown here.
    bool run(const std::function<bool()>& step, int intervalMs = 0);
    // Runs work on a worker thread while the loop turns, without Cancel: for a step
    // that must end once begun. What it throws is thrown here.
    void runToEnd(const std::function<void()>& work);
    // The same with Cancel, which sets cancel for work to see; watch() is called at
    // each look at the worker (to set the bar). False when cancelled. Either way work
    // has ended on return, also when the application quits meanwhile.
    bool runOnWorker(const std::function<void()>& work, std::atomic<bool>& cancel,
                     const std::function<void()>& watch);

private:
    bool runWorker(const std::function<void()>& work, std::atomic<bool>* cancel, const std::function<void()>& watch);

    QProgressDialog m_dialog;
};

}  // namespace qelmora
