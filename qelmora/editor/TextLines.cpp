#include "TextLines.h"

#include "TextUtil.h"

namespace qelmora {

namespace {

// Byte range [from, to) widened or narrowed to whole characters: characters that start
// inside it are taken.
std::string ColumnSlice(std::string_view line, int from, int to) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        size_t len = platform::CharLength(line, i, platform::Charset::ShiftJis);
        if (int(i) >= to) break;
        if (int(i) >= from) out.append(line.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string RectangleText(const std::vector<std::string>& lines, int anchorLine, int anchorColumn,
                          int line, int column) {
    std::string out;
    for (int i = anchorLine; i <= line; ++i) {
        if (i != anchorLine) out += "\r\n";
        if (i >= 0 && i < int(lines.size())) out += ColumnSlice(lines[size_t(i)], anchorColumn, column);
    }
    return out;
}

std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); i += platform::CharLength(out, i, platform::Charset::ShiftJis))
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] - 'A' + 'a');
    return out;
}

size_t FindInOutput(std::string_view text, std::string_view word, size_t from, bool matchCase) {
    if (from > text.size()) return std::string_view::npos;
    if (matchCase) return platform::FindText(text, word, from, platform::Charset::ShiftJis);
    std::string folded = FoldCase(text);
    return platform::FindText(folded, FoldCase(word), from, platform::Charset::ShiftJis);
}

}  // namespace qelmora
