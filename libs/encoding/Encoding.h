// The encoding library in one include: detection, character codes, the text
// converters and the lossless Shift_JIS <-> Unicode mapping.
#pragma once

#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SjisLossless.h"
#include "UnicodeConverters.h"
