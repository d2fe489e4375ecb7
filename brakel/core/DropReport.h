// What the suite's window disk tool says about each file dropped on it, one line on
// its standard output, so that a launcher that started it (with that output going to a
// file) learns at once whether the file went onto the image, was refused, or was kept
// off by a "No" to the overwrite question, instead of waiting for the image to change.
//
//   out << DropReportLine({DropReport::Failed, "/tmp/x/GAME.BIN", "Disk full"});
//   FindDropReport(logText, "/tmp/x/GAME.BIN")  // -> that report
#pragma once

#include <optional>
#include <string>

namespace brakel {

struct DropReport {
    enum Kind { Added, Failed, Kept };
    Kind kind = Added;
    std::string file;  // as dropped
    std::string text;  // the MSX name added, or why not
};

// One line, ended by "\n"; line ends, tabs and backslashes in the texts are escaped.
std::string DropReportLine(const DropReport& report);
// The last report about file in a tool's output; lines of anything else are skipped.
std::optional<DropReport> FindDropReport(const std::string& output, const std::string& file);

}  // namespace brakel
