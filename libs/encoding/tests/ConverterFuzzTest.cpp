// Bounded random fuzz of every decoder on garbage and truncated input. Each
// input sits in a heap block of exactly its length plus the NUL, so a read
// past the terminator shows under AddressSanitizer; every result must obey
// the measure-then-convert contract.
#include "CharCodes.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "UnicodeConverters.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace encoding;

namespace {

// Bytes that matter to the decoders, so random texts hit their branches.
const unsigned char kInteresting[] = {0x1B, '$', '(', 'B', '@', 'O', 'P', 'Q', 'D', 'I', 'J', 0x0E,
    0x0F, 0x21, 0x7E, 0x80, 0x81, 0x8E, 0x8F, 0x9F, 0xA0, 0xA1, 0xB0, 0xDE, 0xDF, 0xE0, 0xED, 0xEF,
    0xF0, 0xF4, 0xFC, 0xFD, 0xFE, 0xFF, 0xC0, 0xC2, 0xE3, 0xBB, 0xBF, '\n', 'A'};

std::string randomText(std::mt19937& rng)
{
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> pick(0, sizeof kInteresting - 1);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string s;
    const int n = length(rng);
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(kind(rng) == 0 ? byte(rng) : kInteresting[pick(rng)]);
    return s;
}

template <typename Out, typename In, typename Convert>
void checkOne(Convert convert, const std::basic_string<In>& text)
{
    // Exactly sized copy: the terminator is the last readable unit.
    auto input = std::make_unique<In[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), input.get());
    input[text.size()] = In(0);

    const std::ptrdiff_t count = convert(nullptr, input.get(), 0, nullptr);
    ASSERT_GE(count, 0);
    auto output = std::make_unique<Out[]>(static_cast<std::size_t>(count) + 1);
    ASSERT_EQ(convert(output.get(), input.get(), count + 1, nullptr), count);
    ASSERT_EQ(output[static_cast<std::size_t>(count)], Out(0));
    if (count > 0) {
        auto tight = std::make_unique<Out[]>(static_cast<std::size_t>(count));
        ASSERT_EQ(convert(tight.get(), input.get(), count, nullptr), -1);
    }
}

}  // namespace

TEST(ConverterFuzzTest, DecodersSurviveGarbage)
{
    std::mt19937 rng(20240611);
    for (int i = 0; i < 4000; ++i) {
        const std::string text = randomText(rng);
        SCOPED_TRACE(i);
        checkOne<char16_t, char>(SjisToUtf16, text);
        checkOne<char16_t, char>(Utf8ToUtf16, text);
        checkOne<char, char>(JisToSjis, text);
        checkOne<char, char>(EucToSjis, text);
        checkOne<char, char>(SjisToJis, text);
        checkOne<char, char>(SjisToEuc, text);
        std::u16string units;
        for (std::size_t k = 0; k + 1 < text.size(); k += 2)
            units += static_cast<char16_t>((static_cast<unsigned char>(text[k]) << 8)
                | static_cast<unsigned char>(text[k + 1]));
        std::erase(units, u'\0');
        checkOne<char, char16_t>(Utf16ToSjis, units);
        checkOne<char, char16_t>(Utf16ToUtf8, units);
    }
}

TEST(ConverterFuzzTest, EveryPrefixOfValidTextDecodes)
{
    // Truncation at every byte of real encoded text.
    const std::string samples[] = {
        "\x1B$B$3$s$K$A$O\x1B(B MSX \x1B$(P!!\x1B(B\x1B(I1\x1B(B",
        "\xA4\xB3\xA4\xF3\x8E\xB1\x8F\xA1\xA1\x8F\xB0\xA1 MSX",
        "\xE3\x81\x93\xE3\x82\x93\xF0\x9F\x98\x80 MSX\xEF\xBD\xB6",
        "\x82\xB1\x82\xF1\xB6\xDE\xF0\x40 MSX",
    };
    for (const std::string& sample : samples) {
        for (std::size_t n = 0; n <= sample.size(); ++n) {
            const std::string prefix = sample.substr(0, n);
            SCOPED_TRACE(n);
            checkOne<char, char>(JisToSjis, prefix);
            checkOne<char, char>(EucToSjis, prefix);
            checkOne<char16_t, char>(Utf8ToUtf16, prefix);
            checkOne<char16_t, char>(SjisToUtf16, prefix);
            checkOne<char, char>(SjisToJis, prefix);
            checkOne<char, char>(SjisToEuc, prefix);
        }
    }
}
