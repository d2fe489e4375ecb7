// Speed of the encoding library against glibc iconv, each conversion the way
// the editor's loader and saver run it, on the same 16 MB of mixed Japanese
// text (Shift_JIS source lines, comments and messages with half-width kana).
// Run by hand; not a test.
//
// Fair by construction: all sides run in this one process on the same input
// and do the same work. "two-pass" is the measure-then-convert contract into
// output buffers allocated once beforehand (through UTF-16 for UTF-8, as the
// editor once did); "one-pass" is the form the loader and saver now call,
// which allocates its own result string, as they need one; iconv converts
// into the preallocated buffer (4 bytes per input byte) with a descriptor
// opened once and reset between runs. Each figure is the median of 9 runs,
// the sides taking turns. The ratio is iconv's time over one-pass: above 1
// means the library is faster.
//
// Detection: ChooseEncoding (one counting pass, then whole-text readings)
// against iconv trying UTF-8, EUC-JP and Shift_JIS in turn into the same
// buffer until one converts without error.
#include "ChooseEncoding.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SjisSampleText.h"
#include "UnicodeConverters.h"

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace encoding;

namespace {

constexpr std::size_t kTextSize = 16 * 1024 * 1024;
constexpr int kRuns = 9;

// Scratch space shared by both sides, allocated once.
std::vector<char> g_out;
std::vector<char16_t> g_units;

char* outBytes() { return g_out.data(); }
char16_t* outUnits() { return reinterpret_cast<char16_t*>(g_out.data()); }

template <typename Out, typename In, typename Convert>
std::ptrdiff_t measureThenConvert(Convert convert, const In* in, Out* out)
{
    const std::ptrdiff_t n = convert(nullptr, in, 0, nullptr);
    return convert(out, in, n + 4, nullptr);
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Bytes written, -1 on an error.
    std::ptrdiff_t convert(const std::string& in)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = g_out.data();
        std::size_t outLeft = g_out.size();
        const bool ok = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)
            && iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        return ok ? static_cast<std::ptrdiff_t>(g_out.size() - outLeft) : -1;
    }

private:
    iconv_t m_cd;
};

std::string bytesOf(const std::u16string& units)
{
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

template <typename Out, typename In, typename Convert>
std::basic_string<Out> converted(Convert convert, const In* in)
{
    const std::ptrdiff_t n = convert(nullptr, in, 0, nullptr);
    std::basic_string<Out> out(static_cast<std::size_t>(n) + 4, Out(0));
    out.resize(static_cast<std::size_t>(convert(out.data(), in, n + 4, nullptr)));
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    const std::string sjis = RepeatedSjis(kSampleLines, kTextSize);
    const std::u16string utf16 = converted<char16_t>(SjisToUtf16, sjis.c_str());
    const std::string utf8 = converted<char>(Utf16ToUtf8, utf16.c_str());
    const std::string euc = converted<char>(SjisToEuc, sjis.c_str());
    const std::string jis = converted<char>(SjisToJis, sjis.c_str());
    const std::string utf16Bytes = bytesOf(utf16);
    g_out.assign(sjis.size() * 4 + 16, 0);
    g_units.assign(sjis.size() + 16, 0);

    Iconv eucToSjis("SHIFT_JISX0213", "EUC-JISX0213"), jisToSjis("SHIFT_JISX0213", "ISO-2022-JP-3"),
        utf8ToSjis("SHIFT_JISX0213", "UTF-8"), utf16ToSjis("SHIFT_JISX0213", "UTF-16LE"),
        sjisToEuc("EUC-JISX0213", "SHIFT_JISX0213"), sjisToJis("ISO-2022-JP-3", "SHIFT_JISX0213"),
        sjisToUtf8("UTF-8", "SHIFT_JISX0213"), sjisToUtf16("UTF-16LE", "SHIFT_JISX0213"),
        tryUtf8("UTF-16LE", "UTF-8"), tryEuc("UTF-16LE", "EUC-JISX0213"), trySjis("UTF-16LE", "SHIFT_JISX0213");

    struct Case {
        const char* name;
        std::function<void()> twoPass;
        std::function<void()> onePass;
        std::function<void()> theirs;
    };
    const Case cases[] = {
        {"load EUC-JP", [&] { measureThenConvert(EucToSjis, euc.c_str(), outBytes()); },
            [&] { EucToSjisText(euc); }, [&] { eucToSjis.convert(euc); }},
        {"load JIS", [&] { measureThenConvert(JisToSjis, jis.c_str(), outBytes()); },
            [&] { JisToSjisText(jis); }, [&] { jisToSjis.convert(jis); }},
        {"load UTF-8",
            [&] {
                measureThenConvert(Utf8ToUtf16, utf8.c_str(), g_units.data());
                measureThenConvert(Utf16ToSjis, g_units.data(), outBytes());
            },
            [&] { Utf8ToSjisText(utf8); }, [&] { utf8ToSjis.convert(utf8); }},
        {"load UTF-16", [&] { measureThenConvert(Utf16ToSjis, utf16.c_str(), outBytes()); },
            [&] { Utf16ToSjisText(utf16); }, [&] { utf16ToSjis.convert(utf16Bytes); }},
        {"save EUC-JP", [&] { measureThenConvert(SjisToEuc, sjis.c_str(), outBytes()); },
            [&] { SjisToEucText(sjis); }, [&] { sjisToEuc.convert(sjis); }},
        {"save JIS", [&] { measureThenConvert(SjisToJis, sjis.c_str(), outBytes()); },
            [&] { SjisToJisText(sjis, false); }, [&] { sjisToJis.convert(sjis); }},
        {"save UTF-8",
            [&] {
                measureThenConvert(SjisToUtf16, sjis.c_str(), g_units.data());
                measureThenConvert(Utf16ToUtf8, g_units.data(), outBytes());
            },
            [&] { SjisToUtf8Text(sjis); }, [&] { sjisToUtf8.convert(sjis); }},
        {"save UTF-16", [&] { measureThenConvert(SjisToUtf16, sjis.c_str(), outUnits()); },
            [&] { SjisToUtf16Text(sjis); }, [&] { sjisToUtf16.convert(sjis); }},
        {"detect Shift_JIS", [&] { ChooseEncoding(sjis); }, [&] { ChooseEncoding(sjis); },
            [&] {
                if (tryUtf8.convert(sjis) < 0 && tryEuc.convert(sjis) < 0)
                    trySjis.convert(sjis);
            }},
    };
    // An iconv run that stops at an error would look fast: every input must convert whole.
    for (auto [cd, in] : {std::pair{&eucToSjis, &euc}, {&jisToSjis, &jis}, {&utf8ToSjis, &utf8},
             {&utf16ToSjis, &utf16Bytes}, {&sjisToEuc, &sjis}, {&sjisToJis, &sjis}, {&sjisToUtf8, &sjis},
             {&sjisToUtf16, &sjis}, {&trySjis, &sjis}})
        if (cd->convert(*in) < 0)
            std::printf("iconv refused one of the inputs: its figures below are not comparable\n");

    std::printf("%zu bytes of Shift_JIS text, median of %d runs\n", sjis.size(), kRuns);
    std::printf("%-18s %12s %12s %10s %8s\n", "", "two-pass ms", "one-pass ms", "iconv ms", "ratio");
    for (const Case& c : cases) {
        std::vector<double> two, one, theirs;
        for (int i = 0; i < kRuns; ++i) {
            two.push_back(seconds(c.twoPass));
            one.push_back(seconds(c.onePass));
            theirs.push_back(seconds(c.theirs));
        }
        const double o = median(one), t = median(theirs);
        std::printf("%-18s %12.1f %12.1f %10.1f %8.2f\n", c.name, median(two) * 1e3, o * 1e3, t * 1e3, t / o);
    }
    return 0;
}
