// The progress window of the file jobs: what is being done, files and bytes so far (of
// the totals when they are known), the current name, how many jobs wait, and Cancel.
// It is not modal: browsing goes on while it shows.
#pragma once

#include "FileOperations.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dorvane {

class FileProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileProgressDialog(QWidget* parent);

    void start(const std::string& title, int waiting);
    void setWaiting(int waiting);
    // Updates the figures; shows the window when visible is true.
    void showProgress(const OpProgress& progress, bool visible);
    QPushButton* cancelButton() const { return m_cancel; }
    std::string countText() const;

signals:
    void cancelRequested();

protected:
    void reject() override;  // Escape and the title bar's close are Cancel

private:
    QLabel* m_title;
    QLabel* m_count;
    QLabel* m_current;
    QLabel* m_waiting;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

}  // namespace dorvane
