#include "PerlScript.h"

#include "AtomicFile.h"
#include "CommandTemplate.h"
#include "RunCommand.h"
#include "SjisLineIndex.h"
#include "SqlCommand.h"
#include "TextUtil.h"

namespace qelmora {

std::string AsLines(std::string_view text, std::string_view lineEnd) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.back().empty()) lines.pop_back();
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += lineEnd;
    }
    return out;
}

bool RunPerlScript(EditorContext& ctx, CommandHost& host, const std::string& script, const std::string& input) {
    if (RefuseWhenBusy(ctx, host)) return false;
    const std::string templ = ctx.settings().value("Extpl");
    if (templ.empty()) {
        ctx.prompts().message(kNoPerlMessage, "Perl");
        return false;
    }
    std::string program = script;
    platform::ReplaceAll(program, "%target%", "qel.tmp", platform::Charset::ShiftJis);
    platform::WriteFileAtomic(ctx.appDir() + "qel.tmp", AsLines(input, "\r\n"), 0600);
    platform::WriteFileAtomic(ctx.appDir() + "qel.pl", AsLines(program, "\n"), 0600);
    const bool ran = RunCommandTemplate(ctx, host, templ, ctx.appDir() + "qel.pl", "");
    if (ran) host.raiseConsole();
    return ran;
}

}  // namespace qelmora
