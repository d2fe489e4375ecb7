// Series of files: the bitmaps of one folder whose names begin with the same prefix,
// as the pixel editor numbers and letters them (chr01.bmp, chr01a.bmp, chr01b.bmp ...;
// 12.bmp, 12a.bmp ...). Used by the pixel editor's series menu, its next-in-series
// button and Save++, and by the screen-map editor's character sheet builder.
//
// The prefix of a name is its leading run of digits when it begins with a digit (a digit
// series), otherwise its leading run of ASCII letters (a letter series); a name that
// begins with neither has no series. In a digit series the character after the prefix
// must not be a digit, so 12.bmp gathers 12a.bmp but not 120.bmp. The prefix is
// compared ignoring ASCII case, as the file names were on the system these series come
// from; members are sorted ignoring ASCII case.
//
//   auto names = pixel::ListSeries("/home/me/bmp", "chr01.bmp");  // chr01.bmp, chr01a.bmp, chr02.bmp
//   auto next = pixel::NextInSeries(names, "chr01a.bmp");         // "chr02.bmp"
//   auto plus = pixel::IncrementedName("chr01.bmp");              // "chr01a.bmp"
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixel {

std::string SeriesPrefix(std::string_view fileName);

// Whether fileName belongs to the series of prefix; an empty prefix has no members.
bool InSeries(std::string_view prefix, std::string_view fileName);

// The members of fileName's series among names, sorted ignoring case (names are not
// filtered by extension here).
std::vector<std::string> SeriesOf(std::string_view fileName, const std::vector<std::string>& names);

// The "*.bmp" files (extension in any case, regular files only) of folder in
// fileName's series, sorted; empty when the folder cannot be read.
std::vector<std::string> ListSeries(const std::filesystem::path& folder, std::string_view fileName);

// The member after current (exact, case-sensitive match), the first after the last;
// nothing when current is not in the list.
std::optional<std::string> NextInSeries(const std::vector<std::string>& series, std::string_view current);

// The next name of a series for Save++: the character before a final ".bmp" (exact
// case) decides: a digit gets "a" appended (chr01.bmp -> chr01a.bmp), 'a'..'y' become
// the next letter (chr01a.bmp -> chr01b.bmp). Anything else ('z', capitals, other
// characters, no ".bmp" ending) cannot advance: nothing.
std::optional<std::string> IncrementedName(std::string_view fileName);

// Ordering used for series: ASCII case-insensitive, ties broken by the bytes.
bool SeriesLess(std::string_view a, std::string_view b);

}  // namespace pixel
