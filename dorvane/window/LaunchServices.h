// What starting things needs from the system, behind one small interface so the
// window's tests can record starts instead of running programs.
#pragma once

#include <string>
#include <vector>

namespace dorvane {

class LaunchServices {
public:
    virtual ~LaunchServices() = default;
    // Fire-and-forget; false with a reason when the program cannot be started.
    virtual bool start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) = 0;
    // Whether the desktop knows a default program for the file's type (xdg-mime).
    virtual bool hasAssociation(const std::string& path) = 0;
    virtual bool openAssociated(const std::string& path, std::string* error) = 0;
};

class SystemLaunchServices : public LaunchServices {
public:
    bool start(const std::vector<std::string>& argv, const std::string& cwd, std::string* error) override;
    bool hasAssociation(const std::string& path) override;
    bool openAssociated(const std::string& path, std::string* error) override;
};

}  // namespace dorvane
