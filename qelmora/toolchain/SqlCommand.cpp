#include "SqlCommand.h"

#include "AtomicFile.h"
#include "CharCodes.h"
#include "CommandTemplate.h"
#include "DocumentFile.h"
#include "PasswordScrambler.h"
#include "SjisLossless.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qelmora {

const char* const kNoPerlMessage =
    "ｵﾌﾟｼｮﾝで拡張子「pl」にperl.exeのﾊﾟｽを設定してください。";

namespace {

void AddUtf8(std::string& out, char32_t codePoint) {
    char bytes[5];
    out.append(bytes, size_t(encoding::PutUtf8Char(bytes, codePoint)));
}

// The question before "〓" is handed for bytes that are no character.
std::string LostBytesQuestion(std::string_view sjis, size_t pos) {
    const char lineEnd = sjis.find('\n') != std::string_view::npos ? '\n' : '\r';
    const int line = 1 + int(std::count(sjis.begin(), sjis.begin() + std::ptrdiff_t(pos), lineEnd));
    const int length = encoding::SjisCharToUnicodeLossless(sjis, pos).length;
    std::string bytes;
    for (int i = 0; i < length; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", unsigned(static_cast<unsigned char>(sjis[pos + i])));
        bytes += hex;
    }
    return "Line " + std::to_string(line) + " of the selection holds the bytes " + bytes +
           ", which are no character; the SQL script would get \"〓\" (U+3013) for them and for any other such "
           "bytes. Run it anyway?";
}

}  // namespace

std::string SqlHandOff(std::string_view sjis, const CellSpellings& spellings, size_t* firstLost) {
    if (firstLost) *firstLost = std::string_view::npos;
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    for (size_t pos = 0; pos < sjis.size();) {
        const encoding::SjisLosslessChar c = encoding::SjisCharToUnicodeLossless(sjis, pos);
        if (c.codePoint >= encoding::kSjisPrivateBase) {
            if (firstLost && *firstLost == std::string_view::npos) *firstLost = pos;
            AddUtf8(out, U'〓');
        } else {
            AddUtf8(out, c.codePoint < 0x10000 ? Spelling(char16_t(c.codePoint), spellings) : c.codePoint);
            if (c.second) AddUtf8(out, c.second);
        }
        pos += size_t(c.length);
    }
    return out;
}

void RunSqlCommand(EditorContext& ctx, CommandHost& host, bool commit) {
    const std::string selection = ctx.selectedText();
    if (selection.empty()) {
        ctx.prompts().message("SQL is not selected", "SQL");
        return;
    }
    const platform::SettingsList& s = ctx.settings();
    if (s.value("Dbd").empty() || s.value("Dbname").empty() || s.value("Dbuser").empty()) {
        ctx.prompts().message("not enough DB setting", "SQL");
        return;
    }
    const std::string templ = s.value("Extpl");
    if (templ.empty()) {
        ctx.prompts().message(kNoPerlMessage, "Perl");
        return;
    }
    // The text may not be what the file holds: Enter must not hand it on.
    if (const std::string lost = ctx.currentLossNote();
        !lost.empty() && ctx.prompts().message(ctx.currentPath() + "\n" + lost +
                                                   "\nThe SQL script gets the selection as the editor shows it now. Run it?",
                                               "SQL", platform::Buttons::YesNo,
                                               {platform::Icon::Warning, platform::Answer::No}) != platform::Answer::Yes)
        return;
    const std::string host_ = s.value("Dbhost").empty() ? "localhost" : s.value("Dbhost");
    const std::string password = UnscramblePassword(s.value("Dbpasswd"), kDatabaseStartIndex);
    const std::string kanjiCode = s.value("Dbknj").empty() ? "SJIS" : s.value("Dbknj");
    // Only the line ends change here: "SJIS" keeps the bytes.
    const std::string lines = EncodeDocument(selection, "SJIS", s.value("Retcode" + kanjiCode)).bytes;
    size_t lost = 0;
    const std::string handOff = SqlHandOff(lines, ctx.currentSpellings(), &lost);
    // The text is replaced in the database: Enter must not hand it over changed.
    if (lost != std::string_view::npos &&
        ctx.prompts().message(LostBytesQuestion(lines, lost), "SQL", platform::Buttons::YesNo,
                              {platform::Icon::Warning, platform::Answer::No}) != platform::Answer::Yes)
        return;
    // Throws with the file's name and the reason: the run stops here.
    platform::WriteFileAtomic(ctx.appDir() + "sql.dat", handOff, 0600);
    // The seven values go to the script as seven arguments, whatever they hold.
    if (RunCommandTemplate(ctx, host, templ, ctx.appDir() + s.value("Dbscript"),
                           std::vector<std::string>{s.value("Dbd"), host_, s.value("Dbname"), s.value("Dbuser"),
                                                    password, commit ? "1" : "0", kanjiCode},
                           true))
        host.raiseConsole();
}

}  // namespace qelmora
