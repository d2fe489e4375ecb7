#include "WordLists.h"

namespace qelmora {

std::string WordListPath(const std::string& appDir, const std::string& wl) {
    return wl.empty() ? appDir + "kouho.ini" : appDir + "wordlists/" + wl + "_kouho.ini";
}

}  // namespace qelmora
