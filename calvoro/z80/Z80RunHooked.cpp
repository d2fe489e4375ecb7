// The handlers for memory callbacks or any other timing.
#include "Z80Handlers.h"

template int64_t z80::handlers::runSlice<false>(CoreContext& c, int64_t slice);
