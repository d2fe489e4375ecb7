// The word lists that feed the suggestion list and the F1 help: "kouho.ini" beside
// the editor for the general list, "wordlists/<wl>_kouho.ini" for the list chosen in
// Edit > Word list (setting `wl`: "msx", "dbpro" or "agk"). One entry a line: the
// word, then "," and more; the part after the last "," names a help page.
//
// A list is read as UTF-8 when it is valid UTF-8, otherwise as Shift_JIS, and held
// as Shift_JIS like the editor's text.
//
//   auto words = LoadWordList(WordListPath(appDir, settings.value("wl")));
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qelmora {

std::string WordListPath(const std::string& appDir, const std::string& wl);

// The list's lines in Shift_JIS; nullopt when the file cannot be read.
std::optional<std::vector<std::string>> LoadWordList(const std::string& path);

// The Edit > Word list items in the order of their tags, with the names they store.
inline constexpr const char* kWordListNames[] = {"msx", "dbpro", "agk"};

}  // namespace qelmora
