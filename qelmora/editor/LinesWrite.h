// A document's lines written to a file as Shift_JIS, each ended by CR LF (an empty last
// line gets none), replacing the file whole: how the Perl window hands the current
// text to its script. A text over 1 MB is read, converted and written on worker
// threads straight from the document the control shows (the current tab's), with
// no copy of the whole text; the modal progress dialog (LongProgress) meanwhile
// holds every window still, so that nothing changes the document under the workers,
// and the windows repaint. Cancel (or Esc) stops the workers at their next piece and
// keeps the old file. A smaller text is written at once.
//
//   if (!WriteLinesFile(memo, appDir + "qel.tmp", 0600)) return;   // cancelled
#pragma once

#include <string>

namespace qelmora {

class SjisTextEdit;

// False when cancelled; throws std::runtime_error naming the file when it cannot be
// written.
bool WriteLinesFile(const SjisTextEdit* memo, const std::string& path, int mode);

}  // namespace qelmora
