// The search below a folder: every entry whose name fits one of the masks (the listing's
// wildcard rules), found folder by folder and reported as it is found, so a results
// window can show the first matches at once and stop whenever the user likes.
//
// Links are reported but never followed, so a link that points back up ends nothing;
// folders that cannot be read are passed over.
//
//   std::atomic<bool> stop = false;
//   SearchFolder("/home/me/msx", SplitMasks("*.bas;*.asm"), [](const SearchHit& h) { ... }, stop);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dorvane {

struct SearchHit {
    std::string folder;  // without trailing "/" (except "/")
    std::string name;
    bool isFolder = false;
    uint64_t size = 0;
    int64_t mtime = 0;
};

// The masks of a ";"-separated text; empty ones left out.
std::vector<std::string> SplitMasks(const std::string& text);

// Runs until the tree is walked or stop is set (checked before every entry).
void SearchFolder(const std::string& folder, const std::vector<std::string>& masks,
                  const std::function<void(const SearchHit&)>& onHit, const std::atomic<bool>& stop);

}  // namespace dorvane
