#include "EditingHost.h"

#include "SjisTextEdit.h"

namespace qelmora {

void EditingHost::focusMemo() const {
    if (window->isActiveWindow()) memo->setFocus();
}

}  // namespace qelmora
