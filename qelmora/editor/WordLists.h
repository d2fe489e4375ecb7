// The word lists that feed the suggestion list and the F1 help: "kouho.ini" beside
// the editor for the general list, "wordlists/<wl>_kouho.ini" for the list chosen in
// Edit > Word list (setting `wl`: "msx", "dbpro" or "agk"). One entry a line: the
// word, then "," and more; the part after the last "," names a help page. A list is
// read with LoadSjisLines (SjisLines.h).
//
//   auto words = LoadSjisLines(WordListPath(appDir, settings.value("wl")));
#pragma once

#include <string>

namespace qelmora {

std::string WordListPath(const std::string& appDir, const std::string& wl);

// The Edit > Word list items in the order of their tags, with the names they store.
inline constexpr const char* kWordListNames[] = {"msx", "dbpro", "agk"};

}  // namespace qelmora
