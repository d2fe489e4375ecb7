// The 10 MB of mixed Japanese/ASCII Shift_JIS source text the editor's benchmarks
// work on: a dozen typical lines of BASIC, assembler and C, repeated.
#pragma once

#include "UnicodeConverters.h"

#include <cstddef>
#include <string>

namespace qelmora {

inline constexpr std::size_t kTextSize = 10 * 1024 * 1024;

const char* const kLines[] = {
    "10 SCREEN 5:COLOR 15,1,1:CLS ' 画面を初期化する\r\n",
    "20 PRINT \"ゲームを始めます。スペースキーを押してください。\"\r\n",
    "30 ' スプライトの定義：自機と敵キャラクター\r\n",
    "; MSX-DOS から呼ぶ。レジスタ HL にアドレスを渡すこと\r\n",
    "\tLD HL,MESSAGE\t; 表示する文字列（全角・ｶﾀｶﾅ混在）\r\n",
    "\r\n",
    "音楽はMMLで書いて、最後にディスクへ保存します。①②③ 〜\r\n",
    "int main() { return 0; } // ﾃｽﾄ用のﾌﾟﾛｸﾞﾗﾑ\r\n",
};

inline std::string makeSjisText() {
    std::string utf8;
    for (const char* line : kLines) utf8 += line;
    std::u16string units(std::size_t(encoding::Utf8ToUtf16(nullptr, utf8.c_str(), 0)) + 4, 0);
    encoding::Utf8ToUtf16(units.data(), utf8.c_str(), std::ptrdiff_t(units.size()));
    std::string block(std::size_t(encoding::Utf16ToSjis(nullptr, units.c_str(), 0)) + 4, 0);
    block.resize(std::size_t(encoding::Utf16ToSjis(block.data(), units.c_str(), std::ptrdiff_t(block.size()))));
    std::string text;
    text.reserve(kTextSize + block.size());
    while (text.size() < kTextSize) text += block;
    return text;
}

}  // namespace qelmora
