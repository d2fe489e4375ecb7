// The roads of File > FTP save, decided from the document's source directives:
//
//   "cpy=" holding "/" or "\"  -> the copy road: the file is copied into that folder
//                                 (a relative folder is taken from the document's own)
//   otherwise "scp=" with ":"  -> WinSCP: remote folder before the colon, its
//                                 connection target after it
//   otherwise "updir="          -> FTP to a server of the list (`FtpServer0`, ...):
//                                 "dir@name" names the server, else `FtpDefault`
//
// A key no line holds leaves the value as the previous step left it, so "cpy=web" (no
// slash) goes on as the remote folder of the FTP road. Values come from the Shift_JIS
// text and are converted before they touch a path. Every value is checked before
// anything runs: control characters are refused everywhere, and so are blanks and
// double quotes in what WinSCP's script would split. Failures throw
// std::runtime_error with the message to show.
#pragma once

#include "SettingsList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmora {

enum class UploadRoad { Copy, Scp, Ftp };

struct UploadChoice {
    UploadRoad road = UploadRoad::Ftp;
    std::string value;  // UTF-8
};

// How a directive is read: ReadDirective over the document's text, or from what the
// editor found for every key at once (FoundDirectives).
using DirectiveReader = std::function<bool(std::string_view key, std::string& sjisValue)>;

UploadChoice ChooseUploadRoad(const DirectiveReader& directive);

// The keys ChooseUploadRoad reads, and a reader of the values found for them
// (EditorContext::currentDirectives: nullopt where no line holds the key).
inline const std::vector<std::string_view> kUploadKeys{"cpy=", "scp=", "updir="};
DirectiveReader FoundDirectives(std::vector<std::optional<std::string>> values);

// Copies document into folder (relative to the document's folder) under its own name,
// replacing a file there whole or not at all. Refuses a copy onto the file itself.
void CopyToFolder(const std::string& document, const std::string& folder);

// WinSCP's command line for value "remote folder:target"; it runs in the document's
// folder and is given the document's bare name.
std::vector<std::string> WinScpArguments(const std::string& winscpSetting, const std::string& winScpMod,
                                         const std::string& value, const std::string& document);

struct FtpJob {
    std::string host;
    std::string user;
    std::string password;
    bool passive = false;
    std::string remoteDir;  // "" stays in the login folder
    std::string mode;       // "" sends no SITE CHMOD
    std::string localFile;
};

// The server and folder for value ("dir@name", or a folder for the default server).
FtpJob ChooseFtpJob(const platform::SettingsList& settings, const std::string& value, const std::string& document);

// "FtpServer0", "FtpServer1", ... up to the first empty one.
std::vector<std::string> ReadServerEntries(const platform::SettingsList& settings);

// Throws when text holds a control character; what names the field in the message.
void RefuseControlCharacters(std::string_view text, const std::string& what);
bool IsOctalMode(std::string_view mode);

}  // namespace qelmora
