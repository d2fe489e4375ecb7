/*
 * Closes the window found for the program and caption; false when there is none.
 */
#include "X11ProgramWindows.h"

#include "X11Windows.h"

namespace qelmora {

bool X11ProgramWindows::closeWindow(const std::string& program, const std::string& captionText) {
    platform::X11Windows x;
    auto w = x.findProgramWindow(program, captionText);
    return w && x.close(w->id);
}

}  // namespace qelmora
