// Speed of the encoding library against glibc iconv on the same 16 MB of
// mixed Japanese text (Shift_JIS source lines, comments and messages).
// Prints the time of each conversion both ways and the ratio iconv / ours:
// above 1 means the library is faster. Run by hand; not a test.
//
// Ours is timed the way callers use it: measure, then convert (two passes).
// "Detection" with iconv is the usual iconv approach: try UTF-8, then
// EUC-JP, then Shift_JIS, and take the first that converts without error.
#include "DetectEncoding.h"
#include "EucConverters.h"
#include "JisConverters.h"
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

const char* const kLines[] = {
    "10 SCREEN 5:COLOR 15,1,1:CLS ' 画面を初期化する\r\n",
    "20 PRINT \"ゲームを始めます。スペースキーを押してください。\"\r\n",
    "30 ' スプライトの定義：自機と敵キャラクター\r\n",
    "; MSX-DOS から呼ぶ。レジスタ HL にアドレスを渡すこと\r\n",
    "\tLD HL,MESSAGE\t; 表示する文字列（全角・ｶﾀｶﾅ混在）\r\n",
    "音楽はMMLで書いて、最後にディスクへ保存します。①②③ 髙﨑 〜\r\n",
    "int main() { return 0; } // ﾃｽﾄ用のﾌﾟﾛｸﾞﾗﾑ\r\n",
};

std::string makeSjisText()
{
    std::string utf8;
    for (const char* line : kLines)
        utf8 += line;
    std::u16string units(static_cast<std::size_t>(Utf8ToUtf16(nullptr, utf8.c_str(), 0)) + 4, 0);
    Utf8ToUtf16(units.data(), utf8.c_str(), static_cast<std::ptrdiff_t>(units.size()));
    std::string block(static_cast<std::size_t>(Utf16ToSjis(nullptr, units.c_str(), 0)) + 4, 0);
    block.resize(static_cast<std::size_t>(
        Utf16ToSjis(block.data(), units.c_str(), static_cast<std::ptrdiff_t>(block.size()))));
    std::string text;
    text.reserve(kTextSize + block.size());
    while (text.size() < kTextSize)
        text += block;
    return text;
}

double seconds(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

// Converts with iconv into a buffer of 4 bytes per input byte; returns the
// output (empty on error).
std::string viaIconv(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
        return {};
    }
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)
        && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(ok ? out.size() - outLeft : 0);
    return out;
}

template <typename Out, typename In, typename Convert>
std::basic_string<Out> viaOurs(Convert convert, const In* in)
{
    const std::ptrdiff_t n = convert(nullptr, in, 0, nullptr);
    std::basic_string<Out> out(static_cast<std::size_t>(n) + 4, Out(0));
    out.resize(static_cast<std::size_t>(convert(out.data(), in, n + 4, nullptr)));
    return out;
}

std::string asBytes(const std::u16string& units)
{
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

int iconvDetect(const std::string& text)
{
    if (!viaIconv("UTF-16LE", "UTF-8", text).empty())
        return kEncodingUtf8;
    if (!viaIconv("UTF-16LE", "EUC-JISX0213", text).empty())
        return kEncodingEuc;
    if (!viaIconv("UTF-16LE", "SHIFT_JISX0213", text).empty())
        return kEncodingSjis;
    return kEncodingUndecided;
}

}  // namespace

int main()
{
    const std::string sjis = makeSjisText();
    const std::u16string utf16 = viaOurs<char16_t>(SjisToUtf16, sjis.c_str());
    const std::string utf8 = viaOurs<char>(Utf16ToUtf8, utf16.c_str());
    const std::string euc = viaOurs<char>(SjisToEuc, sjis.c_str());
    const std::string jis = viaOurs<char>(SjisToJis, sjis.c_str());
    const std::string utf16Bytes = asBytes(utf16);

    struct Case {
        const char* name;
        std::function<void()> ours;
        std::function<void()> theirs;
    };
    const Case cases[] = {
        {"Shift_JIS -> UTF-16", [&] { viaOurs<char16_t>(SjisToUtf16, sjis.c_str()); },
            [&] { viaIconv("UTF-16LE", "SHIFT_JISX0213", sjis); }},
        {"UTF-16 -> Shift_JIS", [&] { viaOurs<char>(Utf16ToSjis, utf16.c_str()); },
            [&] { viaIconv("SHIFT_JISX0213", "UTF-16LE", utf16Bytes); }},
        {"UTF-8 -> UTF-16", [&] { viaOurs<char16_t>(Utf8ToUtf16, utf8.c_str()); },
            [&] { viaIconv("UTF-16LE", "UTF-8", utf8); }},
        {"UTF-16 -> UTF-8", [&] { viaOurs<char>(Utf16ToUtf8, utf16.c_str()); },
            [&] { viaIconv("UTF-8", "UTF-16LE", utf16Bytes); }},
        {"Shift_JIS -> EUC-JP", [&] { viaOurs<char>(SjisToEuc, sjis.c_str()); },
            [&] { viaIconv("EUC-JISX0213", "SHIFT_JISX0213", sjis); }},
        {"EUC-JP -> Shift_JIS", [&] { viaOurs<char>(EucToSjis, euc.c_str()); },
            [&] { viaIconv("SHIFT_JISX0213", "EUC-JISX0213", euc); }},
        {"Shift_JIS -> JIS", [&] { viaOurs<char>(SjisToJis, sjis.c_str()); },
            [&] { viaIconv("ISO-2022-JP-3", "SHIFT_JISX0213", sjis); }},
        {"JIS -> Shift_JIS", [&] { viaOurs<char>(JisToSjis, jis.c_str()); },
            [&] { viaIconv("SHIFT_JISX0213", "ISO-2022-JP-3", jis); }},
        {"detect Shift_JIS", [&] { DetectEncoding(std::string_view(sjis)); },
            [&] { iconvDetect(sjis); }},
    };

    std::printf("%zu bytes of Shift_JIS text\n", sjis.size());
    std::printf("%-22s %10s %10s %8s\n", "", "ours ms", "iconv ms", "ratio");
    double oursTotal = 0;
    double theirsTotal = 0;
    for (const Case& c : cases) {
        const double ours = seconds(c.ours);
        const double theirs = seconds(c.theirs);
        oursTotal += ours;
        theirsTotal += theirs;
        std::printf("%-22s %10.1f %10.1f %8.2f\n", c.name, ours * 1e3, theirs * 1e3, theirs / ours);
    }
    std::printf("%-22s %10.1f %10.1f %8.2f\n", "total", oursTotal * 1e3, theirsTotal * 1e3,
        theirsTotal / oursTotal);
    return 0;
}
