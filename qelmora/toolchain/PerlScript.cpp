#include "PerlScript.h"

#include "AtomicFile.h"
#include "CommandTemplate.h"
#include "RunCommand.h"
#include "SettingsList.h"
#include "SjisLineIndex.h"
#include "SjisLossless.h"
#include "SqlCommand.h"
#include "TextUtil.h"

#include <algorithm>

namespace qelmora {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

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

std::optional<ScriptText> ReadScript(std::string_view bytes, std::string& why) {
    ScriptText out;
    const size_t lf = bytes.find('\n');
    out.form.crlf = lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r';
    const bool multiByte = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
    if (!multiByte || !platform::IsValidUtf8(bytes)) {
        out.text = bytes;
        return out;
    }
    const bool byteOrderMark = bytes.starts_with(kUtf8Mark);
    const std::u32string codePoints = encoding::Utf8CodePoints(bytes.substr(byteOrderMark ? kUtf8Mark.size() : 0));
    if (const size_t bad = encoding::FirstWithoutSjisForm(codePoints); bad != std::u32string::npos) {
        why = "cannot be shown: " + encoding::NamedCharacter(codePoints[bad]) + " has no Shift_JIS form";
        return std::nullopt;
    }
    LoadedDocument doc = DecodeDocument(bytes, "UTF8");
    if (doc.lossy) {
        why = "cannot be shown: some of its characters have no Shift_JIS form";
        return std::nullopt;
    }
    out.text = std::move(doc.text);
    out.form.encoding = "UTF8";
    out.form.byteOrderMark = byteOrderMark;
    out.form.spellings = std::move(doc.spellings);
    return out;
}

EncodedDocument ScriptBytes(std::string_view script, const ScriptForm& form, bool lf) {
    EncodedDocument out = EncodeDocument(AsLines(script, "\r\n"), form.encoding, lf || !form.crlf ? "Unix" : "Windows",
                                         false, form.spellings);
    if (form.encoding == "UTF8" && form.byteOrderMark) out.bytes.insert(0, kUtf8Mark);
    return out;
}

bool MayWriteScript(platform::Prompts& prompts, const EncodedDocument& bytes, const ScriptForm& form,
                    const std::string& file) {
    // The question rewrites characters: Enter must keep the file as it is.
    return !bytes.lossy ||
           prompts.message(file + "\n" + LossWarning(bytes, form.encoding) + " Write it anyway?", "Perl",
                           platform::Buttons::YesNo,
                           {platform::Icon::Warning, platform::Answer::No}) == platform::Answer::Yes;
}

bool RunPerlScript(EditorContext& ctx, CommandHost& host, const std::string& script, const std::string& input,
                   const ScriptForm& form) {
    return RunPerlScript(
        ctx, host, script,
        [&input](const std::string& path) {
            platform::WriteFileAtomic(path, AsLines(input, "\r\n"), 0600);
            return true;
        },
        form);
}

bool RunPerlScript(EditorContext& ctx, CommandHost& host, const std::string& script,
                   const std::function<bool(const std::string& path)>& writeInput, const ScriptForm& form) {
    if (RefuseWhenBusy(ctx, host)) return false;
    const std::string templ = ctx.settings().value("Extpl");
    if (templ.empty()) {
        ctx.prompts().message(kNoPerlMessage, "Perl");
        return false;
    }
    std::string program = script;
    platform::ReplaceAll(program, "%target%", "qel.tmp", platform::Charset::ShiftJis);
    const EncodedDocument programBytes = ScriptBytes(program, form, true);
    if (!MayWriteScript(ctx.prompts(), programBytes, form, ctx.appDir() + "qel.pl")) return false;
    if (!writeInput(ctx.appDir() + "qel.tmp")) return false;
    platform::WriteFileAtomic(ctx.appDir() + "qel.pl", programBytes.bytes, 0600);
    const bool ran = RunCommandTemplate(ctx, host, templ, ctx.appDir() + "qel.pl", "");
    if (ran) host.raiseConsole();
    return ran;
}

}  // namespace qelmora
