// From a tab's entry table to the rows the list shows: folders first, then the files
// that fit the masks (and the one-shot quick mask), sorted by name, size, kind
// (extension) or time, ignoring case, and with "View limits" one page of at most
// pageSize rows, counted from the END of the sorted order (page 0 shows the last rows).
//
// Sizes sort as numbers. Pages: the last page index is (n - 1) / pageSize, so a count
// that is an exact multiple of the page size has no repeated page.
#pragma once

#include "TabSlot.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace dorvane {

enum SortKind { SortName = 0, SortSize = 1, SortKindExt = 2, SortDate = 3 };

struct ListingOptions {
    std::string maskText;
    bool quickMaskOn = false;
    std::string quickMaskText;  // lower case
    bool viewLimits = false;
    int pageSize = 200;
};

struct Listing {
    std::vector<int> sorted;  // entry indices that passed the filters, in sort order
    int pageStart = 0, pageEnd = 0;  // range of sorted shown (end exclusive)
    std::vector<int> rows;    // entry index of each shown row, in display order
    std::string status;
};

// `stop` (set from another thread) ends the work early, with an empty listing.
Listing BuildListing(const TabSlot& slot, const ListingOptions& options, const std::atomic<bool>* stop = nullptr);

// "1024 Bytes", "1KB" (more than 1024), "1MB" (more than 1048576); truncated.
std::string FormatSize(uint64_t bytes);

// The last page index of a paged listing of n keys (0 when one page holds them all).
int LastPage(int n, int pageSize);
// The page index after stepping towards the first keys (PrevPage) or the last
// (NextPage), wrapping around.
int PrevPageIndex(int page, int n, int pageSize);
int NextPageIndex(int page, int n, int pageSize);

// The text of the time column: the time without its seconds.
std::string RowTime(const Entry& e);

}  // namespace dorvane
