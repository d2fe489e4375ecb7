// The labels of a numbered program and their line numbers, replaced in one pass.
//
// A label ("*loop") is replaced only as a whole name: the character after it must not
// continue a name (a letter, digit, "_" or a non-ASCII character), so "*loop" never
// eats the start of "*loop2". Where several labels fit at one place the longest wins.
// The label text is compared as it is, never read as a pattern. A label defined twice
// takes the number of its last definition.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brakel {

class LabelTable {
public:
    void add(const std::string& label, int number);
    // Every whole "*label" of a Shift_JIS text replaced by its number.
    std::string replaceAll(std::string_view text) const;
    size_t size() const { return m_numbers.size(); }

private:
    std::unordered_map<std::string, int> m_numbers;
    std::vector<size_t> m_lengths;  // distinct label lengths, longest first
};

}  // namespace brakel
