// ProgramWindows through the X11 window manager (X11Windows.h): a window counts only
// as a window of the program asked for, never by its title alone.
#pragma once

#include "MgsPlayer.h"

namespace qelmora {

class X11ProgramWindows : public ProgramWindows {
public:
    bool closeWindow(const std::string& program, const std::string& captionText) override;
};

}  // namespace qelmora
