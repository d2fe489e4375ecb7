/*
 * Scans the text line by line for a key and hands back what follows it; a separate search looks
 * through the whole text for library names.
 */
#include "Directives.h"

#include "TextUtil.h"

namespace qelmora {

bool ReadDirective(std::string_view text, std::string_view key, std::string& value) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // CR and LF are never trail bytes, so the line split above is safe in Shift_JIS.
        std::string_view line = text.substr(start, end - start);
        size_t hit = platform::FindText(line, key, 0, platform::Charset::ShiftJis);
        if (hit != std::string_view::npos) {
            std::string_view rest = line.substr(hit + key.size());
            size_t semi = platform::FindText(rest, ";", 0, platform::Charset::ShiftJis);
            // Without a semicolon semi is npos, and substr then takes the rest of the line.
            value = std::string(rest.substr(0, semi));
            return true;
        }
        if (end == text.size()) break;
        // CR LF is stepped over as one line end.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return false;
}

// A plain, case-sensitive search: a name inside a comment counts too.
bool UsesMusicLibrary(std::string_view text) {
    for (std::string_view lib : {"music.ccz80++", "gtext.ccz80++", "sound.ccz80++"})
        if (text.find(lib) != std::string_view::npos) return true;
    return false;
}

}  // namespace qelmora
