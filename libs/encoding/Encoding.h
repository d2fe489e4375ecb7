// The encoding library in one include: detection, character codes, the text
// converters, the lossless Shift_JIS <-> Unicode mapping and source reading.
#pragma once

#include "CellForms.h"
#include "CharCodes.h"
#include "ChooseEncoding.h"
#include "DetectEncoding.h"
#include "EucConverters.h"
#include "JisConverters.h"
#include "SjisLossless.h"
#include "SourceToSjis.h"
#include "UnicodeConverters.h"
