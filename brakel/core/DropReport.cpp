/*
 * Writes and finds drop reports as lines of tab-separated fields: tag, kind, file, text. Escape
 * keeps raw tabs and line ends out of the fields, so the reader can split first and unescape each
 * field afterwards.
 */
#include "DropReport.h"

#include <sstream>
#include <vector>

namespace brakel {

namespace {

constexpr const char* kTag = "dropped";
// The order must follow DropReport::Kind, whose values index this table when writing and are taken
// from the position when reading.
const char* const kKinds[] = {"added", "failed", "kept"};

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c != '\r') out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

}  // namespace

std::string DropReportLine(const DropReport& report) {
    return std::string(kTag) + "\t" + kKinds[report.kind] + "\t" + Escape(report.file) + "\t" + Escape(report.text) +
           "\n";
}

std::optional<DropReport> FindDropReport(const std::string& output, const std::string& file) {
    std::optional<DropReport> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
        // getline yields no field after a final tab, so a report with empty text has three fields,
        // not four.
        if (fields.size() < 3 || fields[0] != kTag || Unescape(fields[2]) != file) continue;
        for (int k = 0; k < 3; ++k)
            if (fields[1] == kKinds[k])
                found = DropReport{DropReport::Kind(k), file, fields.size() > 3 ? Unescape(fields[3]) : std::string()};
    }
    return found;
}

}  // namespace brakel
