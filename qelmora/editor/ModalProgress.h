// The progress dialog of the editor's long jobs (a load, a write): modal over every
// window, so that nothing changes the document meanwhile, shown at once, and kept
// open through Cancel until the job has ended.
#pragma once

#include <QProgressDialog>

namespace qelmora {

inline void SetUpModalProgress(QProgressDialog& progress, const QString& title) {
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.show();
}

}  // namespace qelmora
