// The 10 MB of mixed Japanese/ASCII Shift_JIS source text the editor's benchmarks
// work on.
#pragma once

#include "SjisSampleText.h"

#include <cstddef>
#include <string>

namespace qelmora {

inline constexpr std::size_t kTextSize = 10 * 1024 * 1024;

inline std::string makeSjisText() { return encoding::RepeatedSjis(encoding::kSampleLines, kTextSize); }

}  // namespace qelmora
