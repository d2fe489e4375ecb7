/*
 * Turns directive values into a road, and the road's value into a folder copy, a command line or
 * an FTP job. ChooseUploadRoad carries one value through the keys in order, and the function for
 * the chosen road splits it where needed: at the colon for WinSCP, at the "@" for FTP. Settings
 * supply what the value lacks. Only CopyToFolder touches files; the other two roads just build
 * data, so their refusals come before any program or transfer starts.
 */
#include "UploadRoads.h"

#include "AtomicFile.h"
#include "Directives.h"
#include "EmulatorCommands.h"
#include "PasswordScrambler.h"
#include "SjisLossless.h"
#include "TextUtil.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace qelmora {

namespace fs = std::filesystem;

namespace {

std::string Directive(const DirectiveReader& read, const char* key, std::string& value) {
    std::string raw;
    if (read(key, raw)) value = encoding::SjisToUtf8Lossless(raw);
    return value;
}

void RefuseBlankOrQuote(std::string_view text, const std::string& what) {
    if (text.find_first_of(" \t\"") != std::string_view::npos)
        throw std::runtime_error(what + " must not hold a blank or a double quote: " + std::string(text));
}

}  // namespace

void RefuseControlCharacters(std::string_view text, const std::string& what) {
    // Taken as unsigned char: a UTF-8 byte such as 0xE3 would be negative as a signed char and
    // count as below 0x20.
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        throw std::runtime_error(what + " holds a control character");
}

bool IsOctalMode(std::string_view mode) {
    return !mode.empty() && mode.size() <= 4 &&
           std::all_of(mode.begin(), mode.end(), [](char c) { return c >= '0' && c <= '7'; });
}

UploadChoice ChooseUploadRoad(const DirectiveReader& directive) {
    UploadChoice choice;
    std::string& v = choice.value;
    Directive(directive, "cpy=", v);
    if (v.find_first_of("/\\") != std::string::npos) {
        RefuseControlCharacters(v, "cpy=");
        choice.road = UploadRoad::Copy;
        return choice;
    }
    Directive(directive, "scp=", v);
    // The carried value is tested, not just what scp= held: "cpy=web:site" with no scp= line comes
    // here too, while "scp=pub" without a colon replaces the cpy= value and goes on to FTP.
    if (v.find(':') != std::string::npos) {
        RefuseControlCharacters(v, "scp=");
        choice.road = UploadRoad::Scp;
        return choice;
    }
    Directive(directive, "updir=", v);
    RefuseControlCharacters(v, "updir=");
    choice.road = UploadRoad::Ftp;
    return choice;
}

DirectiveReader FoundDirectives(std::vector<std::optional<std::string>> values) {
    return [values = std::move(values)](std::string_view key, std::string& value) {
        const auto& found = values.at(size_t(std::find(kUploadKeys.begin(), kUploadKeys.end(), key) - kUploadKeys.begin()));
        if (found) value = *found;
        return found.has_value();
    };
}

void CopyToFolder(const std::string& document, const std::string& folder) {
    std::string target = folder;
    std::replace(target.begin(), target.end(), '\\', '/');
    const fs::path source(document);
    fs::path dir(target);
    if (dir.is_relative()) dir = source.parent_path() / dir;
    const fs::path destination = dir / source.filename();
    std::error_code ec;
    // Compares the files, not the path texts, so a link or ".." leading back to the document is
    // caught. A destination that does not exist yet gives false and the copy goes on.
    if (fs::equivalent(source, destination, ec))
        throw std::runtime_error("Not copied: " + destination.string() + " is the document itself");
    auto bytes = platform::ReadFileBytes(source);
    if (!bytes) throw std::runtime_error("Cannot read " + document);
    try {
        platform::WriteFileAtomic(destination, *bytes);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Copy failed: ") + e.what());
    }
}

std::vector<std::string> WinScpArguments(const std::string& winscpSetting, const std::string& winScpMod,
                                         const std::string& value, const std::string& document) {
    // The first colon splits: "www:user@host:22" gives remote "www" and target "user@host:22".
    // ChooseUploadRoad takes this road only when there is a colon.
    const size_t colon = value.find(':');
    const std::string remote = value.substr(0, colon);
    const std::string target = value.substr(colon + 1);
    const std::string name = fs::path(document).filename().string();
    RefuseBlankOrQuote(name, "The file name");
    RefuseBlankOrQuote(remote, "The remote folder");
    RefuseBlankOrQuote(target, "The WinSCP target");
    RefuseBlankOrQuote(winScpMod, "WinScpMod");
    RefuseControlCharacters(winScpMod, "WinScpMod");
    std::vector<std::string> argv = brakel::ProgramArguments(winscpSetting);
    // Each script command is one argument. The order matters: cd picks the folder put writes to,
    // and chmod needs the file already there.
    for (std::string arg : {target, std::string("/command"), std::string("option confirm off"), "cd " + remote,
                            "put " + name, "chmod " + winScpMod + " " + name, std::string("exit")})
        argv.push_back(std::move(arg));
    return argv;
}

std::vector<std::string> ReadServerEntries(const platform::SettingsList& settings) {
    std::vector<std::string> entries;
    // A gap ends the list, which keeps an entry's position equal to its number; the lookup by
    // FtpDefault relies on that.
    for (int n = 0;; ++n) {
        std::string entry = settings.value("FtpServer" + std::to_string(n));
        if (entry.empty()) break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

FtpJob ChooseFtpJob(const platform::SettingsList& settings, const std::string& value, const std::string& document) {
    const std::vector<std::string> entries = ReadServerEntries(settings);
    std::string folder = value;
    std::string entry;
    const size_t at = value.find('@');
    if (at != std::string::npos) {
        const std::string name = value.substr(at + 1);
        folder = value.substr(0, at);
        // The bar belongs to the match, so "home" does not find "home2|..."; of two equal names
        // the first wins.
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const std::string& e) { return e.starts_with(name + "|"); });
        if (it == entries.end()) throw std::runtime_error("FTP not exists");
        entry = *it;
    } else {
        const std::string text = settings.value("FtpDefault");
        int index = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole text must be a number: "1x" stops before the end, "" does not parse, and "-1"
        // parses but is refused by the range.
        if (ec != std::errc() || end != text.data() + text.size() || index < 0 || size_t(index) >= entries.size())
            throw std::runtime_error("FtpDefault \"" + text + "\" names no FTP server: choose one in FTP setup");
        entry = entries[size_t(index)];
    }
    FtpJob job;
    job.host = platform::GetBarField(1, entry);
    job.user = platform::GetBarField(2, entry);
    job.password = UnscramblePassword(platform::GetBarField(3, entry), ServerStartIndex(entry));
    // A folder in the value wins; "@home" leaves it empty and takes the entry's own.
    job.remoteDir = folder.empty() ? platform::GetBarField(4, entry) : folder;
    job.mode = platform::GetBarField(5, entry);
    job.passive = platform::GetBarField(6, entry) == "1";
    job.localFile = document;
    // A line break in the user, password or folder would end the FTP command it is sent in. The
    // mode needs no such check, since IsOctalMode admits digits only.
    RefuseControlCharacters(job.host, "The host");
    RefuseControlCharacters(job.user, "The user");
    RefuseControlCharacters(job.password, "The password");
    RefuseControlCharacters(job.remoteDir, "The remote folder");
    if (job.host.empty()) throw std::runtime_error("The FTP server has no host: set it in FTP setup");
    if (!job.mode.empty() && !IsOctalMode(job.mode))
        throw std::runtime_error("CHMOD must be an octal mode such as 644: " + job.mode);
    return job;
}

}  // namespace qelmora
