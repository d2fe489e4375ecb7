// The rules of Save as and Backup that need no window: where a "file=" directive in
// the text may save to, which file filter the text suggests, and the next free
// backup name.
//
// A "file=" value is written by whoever wrote the source, not by the user saving it,
// so it never sends a save somewhere the user did not see: a relative name stays
// inside the suite's "projects/" folder (one that climbs out with ".." is refused),
// and an absolute one only fills in the name proposed in the save dialog.
//
//   SaveAsTarget t = ResolveFileDirective("demo.bas", "/suite/");
//   // t.kind == SaveAsTarget::InProjects, t.path == "/suite/projects/demo.bas"
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qelmora {

struct SaveAsTarget {
    enum Kind { Dialog, InProjects, Refused } kind = Dialog;
    std::string path;  // InProjects: the file; Dialog: the proposed name ("" for none)
};
SaveAsTarget ResolveFileDirective(const std::string& value, const std::string& appDir);

// The save dialog's filter for a text: description and mask, as "desc|mask".
std::string SniffSaveFilter(std::string_view text, const std::string& fileMask);

// "a.bas" -> "a.ba~", then "a.ba~0", "a.ba~1" ... the first that does not exist.
std::string BackupName(const std::string& path,
                       const std::function<bool(const std::string&)>& exists);

}  // namespace qelmora
