#include "SqlCommand.h"

#include "AtomicFile.h"
#include "CommandLine.h"
#include "CommandTemplate.h"
#include "DocumentFile.h"
#include "PasswordScrambler.h"

#include <stdexcept>

namespace qelmora {

const char* const kNoPerlMessage =
    "ｵﾌﾟｼｮﾝで拡張子「pl」にperl.exeのﾊﾟｽを設定してください。";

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
    const std::string host_ = s.value("Dbhost").empty() ? "localhost" : s.value("Dbhost");
    const std::string password = UnscramblePassword(s.value("Dbpasswd"), kDatabaseStartIndex);
    const std::string encoding = s.value("Dbknj");
    const EncodedDocument encoded = EncodeDocument(selection, encoding, s.value("Retcode" + encoding));
    // Throws with the file's name and the reason: the run stops here.
    platform::WriteFileAtomic(ctx.appDir() + "sql.dat", encoded.bytes, 0600);
    // Quoted one by one so that the split gives each back whole; a double quote, which
    // the rule cannot carry, is refused rather than split differently.
    std::string args;
    try {
        args = platform::JoinCommandLine(
            {s.value("Dbd"), host_, s.value("Dbname"), s.value("Dbuser"), password, commit ? "1" : "0"});
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("A database setting holds a double quote, which cannot be passed to the script");
    }
    RunCommandTemplate(ctx, host, templ, ctx.appDir() + s.value("Dbscript"), args, true);
}

}  // namespace qelmora
