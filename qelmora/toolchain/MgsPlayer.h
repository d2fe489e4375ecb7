// The MGS player that View source starts on a compiled song, and stops again when View
// source is pressed while the song plays.
//
// The player is stopped through the process the editor started: a pidfd taken as it
// starts, so a process that ended and whose pid went to another program is never
// signalled. A player that hands the song to a player already running and ends (as
// single-instance players do) is stopped through that player's own window: a window of
// the program named by the `MgsPlayer` setting (its file name) whose title shows the
// song's name. A window whose title merely mentions the player is left alone.
//
//   MgsPlayer player(windows);
//   if (!player.stop(setting)) player.play(setting, "/w/song.MGS", &error);
#pragma once

#include <string>
#include <vector>

namespace qelmora {

// Windows of outside programs: X11 on the desktop (X11ProgramWindows.h), a fake in tests.
class ProgramWindows {
public:
    virtual ~ProgramWindows() = default;
    // Closes the first window of program (lower-case file name) whose title contains
    // captionText; false when there is none.
    virtual bool closeWindow(const std::string& program, const std::string& captionText) = 0;
};

class MgsPlayer {
public:
    explicit MgsPlayer(ProgramWindows& windows) : m_windows(windows) {}
    ~MgsPlayer();
    MgsPlayer(const MgsPlayer&) = delete;
    MgsPlayer& operator=(const MgsPlayer&) = delete;

    // Stops the song the last play() started: its process while that runs, else the
    // player's window showing the song. False when nothing was playing.
    bool stop(const std::string& playerSetting);
    // Starts the player on the song, fire-and-forget; false with a message in *error.
    bool play(const std::string& playerSetting, const std::string& song, std::string* error);

private:
    void forget();
    ProgramWindows& m_windows;
    int m_pidfd = -1;
    std::string m_songName;  // the file name of the song last started, as titles show it
};

// The player's argv for a song: the setting as one path or a command text, then the song.
std::vector<std::string> PlayerCommand(const std::string& playerSetting, const std::string& song);
// The lower-case file name of the program a setting runs ("wine /p/MGSP.exe" -> "mgsp.exe").
std::string PlayerProgramName(const std::string& playerSetting);

}  // namespace qelmora
