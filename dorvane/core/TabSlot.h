// The state of one tab: its folder, the entries read from it, the view position and
// the history. A window holds up to kMaxTabs slots; TabSet ties tab positions to slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dorvane {

struct Entry {
    std::string name;  // bare name; a mount point's full path in the drive list
    uint64_t size = 0;
    std::string time;  // "yyyy/mm/dd hh:nn:ss" local time; "" in the drive list
    bool isFolder = false;
    bool isDrive = false;
};

struct TabSlot {
    bool inUse = false;
    std::string folder;  // absolute and clean, or "Drives"
    std::vector<Entry> entries;
    uint64_t totalBytes = 0;
    int sortKind = 0;
    bool reverse = false;
    int page = 0;
    int topIndex = 0;
    int focusIndex = 0;
    std::vector<std::string> history;
    int historyPos = 0;  // 1-based position of the folder shown; 0 when empty

    // A new visit drops everything after the current position.
    void recordVisit(const std::string& path);
    bool canGoBack() const { return historyPos > 1; }
    bool canGoForward() const { return historyPos < int(history.size()); }
    // Entry of the new position, or "" when there is none to go to.
    std::string stepBack();
    std::string stepForward();

    // Removes every entry of that name (used after a delete or a move elsewhere).
    void removeEntry(const std::string& name);
};

inline constexpr int kMaxTabs = 32;

class TabSet {
public:
    // Lowest free slot, made ready with the defaults; -1 when all are in use.
    int allocSlot(int sortDefault, bool reverseDefault);
    void freeSlot(int slot);

    TabSlot& slot(int i) { return m_slots[i]; }
    const TabSlot& slot(int i) const { return m_slots[i]; }
    int usedCount() const;

    // Tab positions to slots, in tab order.
    std::vector<int>& tabToSlot() { return m_tabToSlot; }
    const std::vector<int>& tabToSlot() const { return m_tabToSlot; }
    // Moves the tab at from to position to; the tabs between shift by one.
    void moveTab(int from, int to);

private:
    std::array<TabSlot, kMaxTabs> m_slots;
    std::vector<int> m_tabToSlot;
};

}  // namespace dorvane
