// Labels of the loader's answers, as the corpus files name their encodings.
#pragma once

#include "DetectEncoding.h"

#include <string>

namespace encoding::test {

inline std::string labelOfCode(int code)
{
    switch (code) {
    case kEncodingJis: return "JIS";
    case kEncodingSjis: return "SJIS";
    case kEncodingEuc: return "EUC";
    case kEncodingUtf16: return "Unicode";
    case kEncodingUtf8: return "UTF8";
    case kEncodingBinary: return "BINARY";
    default: return "ASCII";
    }
}

}  // namespace encoding::test
