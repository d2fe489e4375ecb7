// Shift_JIS text for the benchmarks: typical lines of MSX BASIC, assembler and C
// with Japanese comments and messages, half-width kana and JIS X 0213 characters,
// repeated to the size a benchmark asks for.
//
//   const std::string sjis = encoding::RepeatedSjis(encoding::kSampleLines, 16 << 20);
#pragma once

#include "UnicodeConverters.h"

#include <cstddef>
#include <string>

namespace encoding {

inline constexpr const char* kSampleLines[] = {
    "10 SCREEN 5:COLOR 15,1,1:CLS ' 画面を初期化する\r\n",
    "20 PRINT \"ゲームを始めます。スペースキーを押してください。\"\r\n",
    "30 ' スプライトの定義：自機と敵キャラクター\r\n",
    "; MSX-DOS から呼ぶ。レジスタ HL にアドレスを渡すこと\r\n",
    "\tLD HL,MESSAGE\t; 表示する文字列（全角・ｶﾀｶﾅ混在）\r\n",
    "音楽はMMLで書いて、最後にディスクへ保存します。①②③ 髙﨑\r\n",
    "int main() { return 0; } // ﾃｽﾄ用のﾌﾟﾛｸﾞﾗﾑ\r\n",
};

// The UTF-8 pieces in Shift_JIS, one after the other, repeated until the text is at
// least `size` bytes long (it ends with a whole round of the pieces).
template <class Pieces>
std::string RepeatedSjis(const Pieces& utf8Pieces, std::size_t size) {
    std::string utf8;
    for (const char* piece : utf8Pieces) utf8 += piece;
    const std::string round = Utf8ToSjisText(utf8);
    std::string text;
    text.reserve(size + round.size());
    while (text.size() < size) text += round;
    return text;
}

}  // namespace encoding
