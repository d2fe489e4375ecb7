#include "SqlCommand.h"

#include "AtomicFile.h"
#include "CommandTemplate.h"
#include "DocumentFile.h"
#include "PasswordScrambler.h"

#include <string>
#include <vector>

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
    // The six values go to the script as six arguments, whatever they hold.
    if (RunCommandTemplate(ctx, host, templ, ctx.appDir() + s.value("Dbscript"),
                       std::vector<std::string>{s.value("Dbd"), host_, s.value("Dbname"), s.value("Dbuser"), password,
                                                commit ? "1" : "0"},
                           true))
        host.raiseConsole();
}

}  // namespace qelmora
