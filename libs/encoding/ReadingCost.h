// What one whole-text reading (UTF-8, Shift_JIS or EUC-JP) makes of the bytes:
// the bytes no character takes, the characters from 0x80 up, and what those
// characters cost as Japanese text (DetectionModel.h). ChooseEncoding weighs
// the readings by cost, a byte that no character takes costing as much as a
// rare character in a damaged text should.
//
// ASCII bytes cost nothing: every reading takes them alike.
//
//   ReadingCost euc = EucReadingCost(bytes);  // euc.cost in quarter bits
#pragma once

#include <string_view>

namespace encoding {

struct ReadingCost {
    long cost = 0;  // quarter bits
    int errors = 0;
    int characters = 0;

    void addCharacter(long characterCost)
    {
        cost += characterCost;
        ++characters;
    }
    void addError();
    void add(const ReadingCost& other)
    {
        cost += other.cost;
        errors += other.errors;
        characters += other.characters;
    }
};

// A byte that no character takes: as dear as a character few texts hold.
inline constexpr long kErrorCost = 4 * 16;

inline void ReadingCost::addError()
{
    cost += kErrorCost;
    ++errors;
}

ReadingCost SjisReadingCost(std::basic_string_view<unsigned char> text);
ReadingCost EucReadingCost(std::basic_string_view<unsigned char> text);
ReadingCost Utf8ReadingCost(std::basic_string_view<unsigned char> text);

}  // namespace encoding
