// Where the build part's commands run: the console window, which captures a console
// tool's output, and the desktop, where a windowed program is started and forgotten.
// The Qt side implements it with the console window; tests record what would run.
#pragma once

#include "Prompts.h"

#include <string>
#include <vector>

namespace qelmora {

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // A captured run is going on, so a new one would be refused.
    virtual bool consoleBusy() const = 0;
    // Shows the console and runs argv there with cwd as working folder, returning when
    // the child has ended. False when the console refused the run (one was going on, or
    // the editor has closed) or the editor closed while it ran. In SQL mode the console
    // hides the command line (it holds the database password) and reads UTF-8.
    virtual bool runInConsole(const std::vector<std::string>& argv, const std::string& cwd,
                              bool sqlMode = false) = 0;
    // Brings the console to the front: a refusal that names it, or a Perl or SQL run
    // whose output is there, is then seen (the launcher may have hidden it).
    virtual void raiseConsole() = 0;
    // Refuses a run while one is going on: "running...", the console brought up with
    // the box over it (a box over the editor would bring the editor up above it).
    virtual void refuseBusy(platform::Prompts& prompts) {
        raiseConsole();
        prompts.message("running...", "Console");
    }
    // Fire-and-forget start; false with a message in *error when it could not start.
    virtual bool startWindowed(const std::vector<std::string>& argv, const std::string& cwd,
                               std::string* error) = 0;
};

}  // namespace qelmora
