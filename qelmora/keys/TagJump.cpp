#include "TagJump.h"

namespace qelmora {

namespace {

bool IsTagMark(char c) { return c == '<' || c == '>'; }

// Behind ">" and before "<": the caret lands inside the text between tags.
int CaretAtMark(std::string_view text, int k) { return text[size_t(k)] == '>' ? k + 1 : k; }

}  // namespace

std::optional<TextSelection> TagJump(std::string_view text, TextSelection from, TagDirection direction,
                                     bool extend) {
    const int size = int(text.size());
    if (direction == TagDirection::Backward) {
        const int end = from.start + from.length;
        for (int k = std::min(from.start, size) - 2; k >= 0; --k) {
            if (!IsTagMark(text[size_t(k)])) continue;
            const int caret = CaretAtMark(text, k);
            return extend ? TextSelection{caret, end - caret} : TextSelection{caret, 0};
        }
        return std::nullopt;
    }
    for (int k = from.start + from.length + 1; k < size; ++k) {
        if (!IsTagMark(text[size_t(k)])) continue;
        const int caret = CaretAtMark(text, k);
        return extend ? TextSelection{from.start, caret - from.start} : TextSelection{caret, 0};
    }
    return std::nullopt;
}

}  // namespace qelmora
