// The handlers for flat RAM and the machine's R800 timing, in a translation
// unit of their own so that the two sets compile side by side.
#include "Z80Handlers.h"

template int64_t z80::handlers::runSlice<true>(CoreContext& c, int64_t slice);
