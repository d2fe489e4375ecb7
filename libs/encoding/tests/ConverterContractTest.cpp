// The measure-then-convert contract of every converter: a null output counts,
// a size of exactly the count gives -1, and nothing is written at or after
// the size.
#include "EucConverters.h"
#include "JisConverters.h"
#include "UnicodeConverters.h"

#include "ConvertHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace encoding;
using namespace encoding::test;

namespace {

template <typename Out, typename In>
using Converter = std::function<std::ptrdiff_t(Out*, const In*, std::ptrdiff_t, bool*)>;

constexpr int kGuard = 8;

// Converts with every size from 0 to count + 1 into a buffer with guard units
// after the size; checks the result and that the guard is untouched.
template <typename Out, typename In>
void checkContract(const Converter<Out, In>& convert, const std::basic_string<In>& input)
{
    const std::ptrdiff_t count = convert(nullptr, input.c_str(), 0, nullptr);
    ASSERT_GE(count, 0);
    const std::basic_string<Out> whole = convertAll<Out>(convert, input.c_str());
    for (std::ptrdiff_t size = 0; size <= count + 1; ++size) {
        SCOPED_TRACE(size);
        std::vector<Out> buffer(static_cast<std::size_t>(size + kGuard), Out(0x55));
        const std::ptrdiff_t result = convert(buffer.data(), input.c_str(), size, nullptr);
        if (size <= count) {
            EXPECT_EQ(result, -1);
        } else {
            EXPECT_EQ(result, count);
            EXPECT_EQ(std::basic_string<Out>(buffer.data(), static_cast<std::size_t>(count)), whole);
            EXPECT_EQ(buffer[static_cast<std::size_t>(count)], Out(0));
        }
        for (std::ptrdiff_t i = size; i < size + kGuard; ++i)
            ASSERT_EQ(buffer[static_cast<std::size_t>(i)], Out(0x55)) << "written at " << i;
        if (result == -1 && size > 0) {
            // What was written is a terminated prefix of the whole text.
            const std::basic_string<Out> prefix(buffer.data());
            EXPECT_EQ(whole.compare(0, prefix.size(), prefix), 0);
        }
    }
}

const std::string kMixedSjis = "A" + bytes({0x82, 0xA0, 0x88, 0x9F, 0xB6, 0xDE, 0xF0, 0x40, 0x87,
                                        0x40, 0x80, 0x0A, 0x82});

}  // namespace

TEST(ConverterContractTest, SpecExampleSjisToJis)
{
    const std::string in = bytes({0x82, 0xA0, 0x41});
    EXPECT_EQ(SjisToJis(nullptr, in.c_str(), 0), 9);
    char out[10];
    EXPECT_EQ(SjisToJis(out, in.c_str(), 9), -1);
    EXPECT_EQ(SjisToJis(out, in.c_str(), 10), 9);
    EXPECT_EQ(out[9], 0);
}

TEST(ConverterContractTest, EveryConverterStopsAtTheSize)
{
    checkContract<char16_t, char>(SjisToUtf16, kMixedSjis);
    checkContract<char, char>(SjisToJis, kMixedSjis);
    checkContract<char, char>(SjisToEuc, kMixedSjis);
    checkContract<char, char>(JisToSjis, "A\x1B$B$\"0!\x1B(BB\x1B(I1\x1B$(P!!");
    checkContract<char, char>(EucToSjis, "A" + bytes({0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xA1, 0xA1, 0xA4}));
    checkContract<char, char16_t>(Utf16ToSjis, u"A\u3042\uFF76\U0001F600\u0100");
    checkContract<char, char16_t>(Utf16ToUtf8, u"A\u00A5\u3042\U0001F600\xD800");
    checkContract<char16_t, char>(Utf8ToUtf16, "\xEF\xBB\xBF" "A\xC2\xA5\xE3\x81\x82\xF0\x9F\x98\x80\x80");
}

TEST(ConverterContractTest, EmptyInput)
{
    char out[1] = {'x'};
    EXPECT_EQ(SjisToJis(nullptr, "", 0), 0);
    EXPECT_EQ(SjisToJis(out, "", 0), -1);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(SjisToJis(out, "", 1), 0);
    EXPECT_EQ(out[0], 0);
}
