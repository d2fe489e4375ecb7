// The launcher's one window: a text viewer with a find line, "Find" and "Close", that
// shows the usage text, "need outdir" or a file for View source; out of sight, its
// 100 ms timer drives the launch sequence. Building the window runs the job.
#pragma once

#include "Launcher.h"
#include "Prompts.h"

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brakel {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(LaunchHost& host, platform::Prompts& prompts, const std::filesystem::path& exeDir,
           std::vector<std::string> args);

    LaunchOutcome outcome() const { return m_outcome; }
    // Starts what the outcome asks for: shows the window, starts the timer or ends.
    void begin();

    // Searches Memo1 from the caret (after the selection) on; "not found" otherwise.
    bool FindInMemo(const QString& text, bool caseSensitive);

    QPlainTextEdit* memo() const { return Memo1; }
    QLineEdit* findLine() const { return Edit1; }
    QTimer* timer() { return &Timer1; }
    Launcher& launcher() { return *m_launcher; }

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button1Click();
    void Timer1Timer();

    platform::Prompts& m_prompts;
    bregexp::TBRegExp m_re;
    std::unique_ptr<Launcher> m_launcher;
    LaunchOutcome m_outcome = LaunchOutcome::ShowWindow;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPlainTextEdit* Memo1;
    QTimer Timer1;
};

}  // namespace brakel
