// Where F1's context help may open a page. The page name comes from a word list the
// user can edit, so it is never trusted as a path: "\" becomes "/", an absolute name
// or any ".." part is refused, and only an existing ".htm"/".html" file whose real
// path (symbolic links followed) lies inside the help folder is accepted.
//
//   std::string why;
//   if (auto page = ResolveHelpPage(helpFolder, "Reference\\Print.htm", &why)) open(*page);
//   else tell(why);   // "" when the page is simply not there
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelmora {

// pageName is UTF-8 (converted from the word list's Shift_JIS by the caller). For a
// refused name, `why` gets the sentence saying why; for a page that is not there, "".
std::optional<std::filesystem::path> ResolveHelpPage(const std::filesystem::path& helpFolder,
                                                     std::string_view pageName, std::string* why = nullptr);

}  // namespace qelmora
