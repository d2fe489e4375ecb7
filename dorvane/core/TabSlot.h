// The state of one tab: its folder, the entries read from it, the view position and
// the history. A window holds up to kMaxTabs slots; TabSet ties tab positions to slots.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

// A tab's entries. A listing being built on another thread shares them; a change while
// they are shared goes to a copy of their own, so that the listing reads the entries it
// was given however the tab changes meanwhile, and starting one copies nothing.
class EntryTable {
public:
    EntryTable() = default;
    EntryTable(std::vector<Entry> entries) : m_entries(std::make_shared<std::vector<Entry>>(std::move(entries))) {}

    size_t size() const { return m_entries->size(); }
    bool empty() const { return m_entries->empty(); }
    const Entry& operator[](size_t i) const { return (*m_entries)[i]; }
    std::vector<Entry>::const_iterator begin() const { return m_entries->begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries->end(); }
    const std::vector<Entry>& all() const { return *m_entries; }
    // For a change: the entries, copied first while a listing shares them.
    std::vector<Entry>& edit();

private:
    std::shared_ptr<std::vector<Entry>> m_entries = std::make_shared<std::vector<Entry>>();
};

struct TabSlot {
    bool inUse = false;
    std::string folder;  // absolute and clean, or "Drives"
    EntryTable entries;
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
