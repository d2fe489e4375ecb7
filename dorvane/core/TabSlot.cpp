/*
 * Moves tabs through their history, trims their entry lists and hands out slots from a fixed
 * array. A slot's historyPos counts from 1, so the folder shown is history[historyPos - 1]. Entry
 * changes go through edit(), which first separates them from a listing that shares them.
 */
#include "TabSlot.h"

#include <algorithm>

namespace dorvane {

void TabSlot::recordVisit(const std::string& path) {
    // With three folders and historyPos 1, this leaves one and the push makes two.
    if (int(history.size()) > historyPos) history.resize(historyPos);
    history.push_back(path);
    historyPos = int(history.size());
}

std::string TabSlot::stepBack() {
    if (!canGoBack()) return {};
    --historyPos;
    return history[historyPos - 1];
}

std::string TabSlot::stepForward() {
    if (!canGoForward()) return {};
    ++historyPos;
    return history[historyPos - 1];
}

std::vector<Entry>& EntryTable::edit() {
    // Call edit() afresh for each change: a reference kept from earlier would bypass this check.
    if (m_entries.use_count() > 1) m_entries = std::make_shared<std::vector<Entry>>(*m_entries);
    return *m_entries;
}

void TabSlot::removeEntry(const std::string& name) {
    uint64_t removed = 0;
    std::erase_if(entries.edit(), [&](const Entry& e) {
        if (e.name != name) return false;
        removed += e.size;
        return true;
    });
    // Clamped because the total is unsigned: 100 less 120 gives 0 instead of wrapping.
    totalBytes -= std::min(totalBytes, removed);
}

int TabSet::allocSlot(int sortDefault, bool reverseDefault) {
    for (int i = 0; i < kMaxTabs; ++i) {
        if (m_slots[i].inUse) continue;
        m_slots[i] = TabSlot{};
        m_slots[i].inUse = true;
        m_slots[i].sortKind = sortDefault;
        m_slots[i].reverse = reverseDefault;
        return i;
    }
    return -1;
}

// Leaves m_tabToSlot untouched, so the tab's position must be dropped separately.
void TabSet::freeSlot(int slot) { m_slots[slot] = TabSlot{}; }

int TabSet::usedCount() const {
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const TabSlot& s) { return s.inUse; }));
}

void TabSet::moveTab(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= int(m_tabToSlot.size()) || to >= int(m_tabToSlot.size()))
        return;
    int s = m_tabToSlot[from];
    m_tabToSlot.erase(m_tabToSlot.begin() + from);
    // After the erase, `to` is already the final position: moving 0 to 2 in {5, 6, 7} gives {6,
    // 7}, then {6, 7, 5}.
    m_tabToSlot.insert(m_tabToSlot.begin() + to, s);
}

}  // namespace dorvane
