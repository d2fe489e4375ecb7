// What starting things needs from the system, behind one small interface so the
// window's tests can record starts instead of running programs.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace dorvane {

class LaunchServices {
public:
    virtual ~LaunchServices() = default;
    // Fire-and-forget; false with a reason when the program cannot be started.
    virtual bool start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) = 0;
    // Whether the desktop knows a default program for the file's type (xdg-mime). The
    // answer comes later, on the GUI thread: asking runs programs, which the GUI
    // thread never waits for. A helper that does not answer in time is ended, and
    // `unanswered` then says so in words for the user (known is false).
    using AssociationAnswer = std::function<void(bool known, const std::string& unanswered)>;
    virtual void findAssociation(const std::string& path, AssociationAnswer answer) = 0;
    // False with a reason when the desktop's opener cannot be started; when it starts
    // and then gives up (no program for the type, a broken entry), failedLater gets its
    // own words, on the GUI thread.
    using FailedLater = std::function<void(const std::string&)>;
    virtual bool openAssociated(const std::string& path, std::string* error, FailedLater failedLater) = 0;
};

class SystemLaunchServices : public QObject, public LaunchServices {
public:
    // How long a desktop helper may take to answer before it is ended.
    static constexpr int kHelperLimitMs = 5000;
    explicit SystemLaunchServices(int helperLimitMs = kHelperLimitMs) : m_helperLimitMs(helperLimitMs) {}
    // Questions still running are ended, not waited for; their answers are dropped.
    ~SystemLaunchServices() override;
    bool start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) override;
    void findAssociation(const std::string& path, AssociationAnswer answer) override;
    bool openAssociated(const std::string& path, std::string* error, FailedLater failedLater) override;

private:
    int m_helperLimitMs;
    std::string m_outputDir;  // private: the openers' output files
};

}  // namespace dorvane
