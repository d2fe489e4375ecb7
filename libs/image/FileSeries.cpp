/*
 * Finds the files that belong with a given bitmap and steps from one to the next. ListSeries reads
 * the folder and passes the bitmap names to SeriesOf, which takes the prefix once, filters with
 * InSeries and sorts with SeriesLess. NextInSeries walks such a list, while IncrementedName only
 * edits text and does not look at the disk. No state is kept between calls.
 */
#include "FileSeries.h"

#include <algorithm>

namespace pixel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EndsWithBmpAnyCase(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && Lower(ext[1]) == 'b' && Lower(ext[2]) == 'm' && Lower(ext[3]) == 'p';
}

}  // namespace

std::string SeriesPrefix(std::string_view fileName) {
    if (fileName.empty()) return {};
    // The first character fixes the class for the whole run: "12a.bmp" gives "12", "chr01.bmp"
    // gives "chr". A name starting with '_' is tested for letters, stops at once and gives an
    // empty prefix.
    auto same = IsDigit(fileName[0]) ? IsDigit : IsLetter;
    size_t n = 0;
    while (n < fileName.size() && same(fileName[n])) ++n;
    return std::string(fileName.substr(0, n));
}

bool InSeries(std::string_view prefix, std::string_view fileName) {
    if (prefix.empty() || fileName.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(prefix[i]) != Lower(fileName[i])) return false;
    if (IsDigit(prefix[0]) && fileName.size() > prefix.size() && IsDigit(fileName[prefix.size()])) return false;
    return true;
}

bool SeriesLess(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for case still get a fixed order, so the result does not depend on the order
    // the folder was read in.
    return a < b;
}

std::vector<std::string> SeriesOf(std::string_view fileName, const std::vector<std::string>& names) {
    std::string prefix = SeriesPrefix(fileName);
    std::vector<std::string> out;
    for (const auto& n : names)
        if (InSeries(prefix, n)) out.push_back(n);
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return SeriesLess(a, b); });
    return out;
}

std::vector<std::string> ListSeries(const std::filesystem::path& folder, std::string_view fileName) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // A separate error code, because the loop ends when ec is set: a file whose type cannot be
        // read is skipped and the rest still listed.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (EndsWithBmpAnyCase(name)) names.push_back(std::move(name));
    }
    return SeriesOf(fileName, names);
}

std::optional<std::string> NextInSeries(const std::vector<std::string>& series, std::string_view current) {
    auto it = std::find(series.begin(), series.end(), current);
    if (it == series.end()) return std::nullopt;
    ++it;
    return it == series.end() ? series.front() : *it;
}

std::optional<std::string> IncrementedName(std::string_view fileName) {
    constexpr std::string_view ext = ".bmp";
    // The <= refuses a bare ".bmp", so name below has at least one character and back() is valid.
    if (fileName.size() <= ext.size() || fileName.substr(fileName.size() - ext.size()) != ext) return std::nullopt;
    std::string name(fileName.substr(0, fileName.size() - ext.size()));
    char& c = name.back();
    if (IsDigit(c)) {
        // Appending may move the string's buffer, so c must not be used after this.
        name += 'a';
    } else if (c >= 'a' && c <= 'y') {
        ++c;
    } else {
        return std::nullopt;
    }
    return name + std::string(ext);
}

}  // namespace pixel
