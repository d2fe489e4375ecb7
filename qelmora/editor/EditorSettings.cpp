#include "EditorSettings.h"

#include "AtomicFile.h"
#include "CommandLine.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>

namespace qelmora {

namespace {

struct Default {
    const char* key;
    const char* value;
};

// Windows paths of the original defaults are given in their Linux form; the user
// command opens the file with the desktop's program, as Notepad did there.
constexpr Default kFirstRun[] = {
    {"BtnKeySizeX", "39"},
    {"BtnKeySizeY", "40"},
    {"FileMaskImg", "*.jpg;*.gif;*.png;*.bmp"},
    {"strKeisan", "*2"},
    {"AutoIndent", "1"},
    {"FtpServer0", "my ftp||||||"},
    {"FtpDefault", "0"},
    {"Dbscript", "sqlx.pl"},
    {"Extpl", "perl \"%f\" %a"},
    {"Wrap", "0"},
    {"RetcodeSJIS", "Win"},
    {"RetcodeEUC", "Unix"},
    {"RetcodeJIS", "Unix"},
    {"RetcodeUTF8", "Win"},
    {"RetcodeUnicode", "Win"},
    {"KeyAlt1", "Example|ABCDE|FGHIJK"},
    {"KeyAlt2", "(SelTextExample value=%SELTEXT%)"},
    {"KeyAlt3", "(ClipExample value=%CLIP%)"},
    {"KeyAlt4", "(InputExample value=%INPUT%)"},
    {"FormatDate", "yyyy/MM/dd"},
    {"FormatTime", "hh:mm:ss"},
    {"CmdCtrlF1", "xdg-open \"%f\" %g"},
};

constexpr Default kSecondBlock[] = {
    {"ListBoxFontSize", "10"},
    {"ListBoxX", "3"},
    {"ListBoxY", "17"},
    {"ListBoxW", "8"},
    {"ListBoxW2", "235"},
    {"ListBoxH2", "200"},
    {"FuncJump", "sub|void|int|char|public|"},
    {"WinScpMod", "755"},
    {"BtnKey1", "1234567890-^[]"},
    {"BtnKey2", "!\"#$%&'()=~@{}_"},
    {"BtnKey3", ";:+*,./<>?LUDR"},
    // The arrows of the row above lie beyond its tenth column; this row gives the
    // start layout its movement keys and its Shift key.
    {"BtnKey4", "LUDRHEXTNS"},
};

std::optional<int> NumberOf(const platform::SettingsList& s, const char* key) {
    return ParseWholeNumber(s.value(key));
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string DefaultCcz80Loader() { return "clear200,&h84ff:%a1:bload\"%f\",r:%a2:clear200,&hcfff:stop"; }

void StoreFirstRunDefaults(platform::SettingsList& settings) {
    for (const auto& d : kFirstRun) settings.setValue(d.key, d.value);
}

void UpgradeSettings(platform::SettingsList& settings, const std::string& appDir) {
    if (settings.value("ListBoxY").empty())
        for (const auto& d : kSecondBlock) settings.setValue(d.key, d.value);
    // An unreadable version is an old file, not a reason to refuse to start.
    int version = ParseWholeNumber(settings.value("Ver")).value_or(0);
    // Earlier versions wrote the compiler's path unquoted, which splits at a blank in
    // the suite's folder; that default, left as it was, is replaced.
    const std::string musTemplate = platform::QuoteArgument(appDir + "mgsc/calvoro") + " \"%f\" -t";
    if (version < kSettingsVersion) {
        settings.setValue("FileMask", "*.bas;*.ccz80;*.ccz80++;*.mus;*.txt;*.pl;*.g;*.g2");
        settings.setValue("Extmus", musTemplate);
        settings.setValue("Ccz80Loader", DefaultCcz80Loader());
    } else if (settings.value("Extmus") == appDir + "mgsc/calvoro \"%f\" -t") {
        settings.setValue("Extmus", musTemplate);
    }
    settings.setValue("Ver", std::to_string(kSettingsVersion));
}

EditorLook ReadEditorLook(const platform::SettingsList& s) {
    EditorLook look;
    if (!(look.color = NumberOf(s, "Color"))) return look;
    if (!(look.charSet = NumberOf(s, "FCharSet"))) return look;
    if (!(look.fontColor = NumberOf(s, "FColor"))) return look;
    look.fontName = s.value("FName");
    if (!(look.fontSize = NumberOf(s, "FSize"))) return look;
    look.wrap = s.value("Wrap") == "1";
    if (!(look.width = NumberOf(s, "Width"))) return look;
    if (!(look.height = NumberOf(s, "Height"))) return look;
    if (!(look.left = NumberOf(s, "Left"))) return look;
    if (!(look.top = NumberOf(s, "Top"))) return look;
    look.complete = true;
    return look;
}

void StoreEditorLook(platform::SettingsList& s, int color, int charSet, int fontColor,
                     const std::string& fontName, int fontSize, bool wrap, int width, int height,
                     int left, int top) {
    s.setValue("Color", std::to_string(color));
    s.setValue("FCharSet", std::to_string(charSet));
    s.setValue("FColor", std::to_string(fontColor));
    s.setValue("FName", fontName);
    s.setValue("FSize", std::to_string(fontSize));
    s.setValue("Wrap", wrap ? "1" : "0");
    s.setValue("Width", std::to_string(width));
    s.setValue("Height", std::to_string(height));
    s.setValue("Left", std::to_string(left));
    s.setValue("Top", std::to_string(top));
}

void SaveEditorSettings(platform::SettingsList& settings, const std::filesystem::path& path) {
    // Lines edited straight in the list bypass setValue's guard against line breaks.
    for (std::string& line : settings.lines())
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // It holds scrambled passwords: private from the first byte written.
    settings.save(path, platform::SettingsList::Sorted, 0600);
}

}  // namespace qelmora
