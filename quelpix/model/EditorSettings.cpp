/*
 * Turns settings text into usable view sizes and the option dialog's text back into settings.
 * ParseInt is the single gate for numbers in both directions, but the two treat bad values
 * differently: reading clamps them, while storing refuses the whole input. FitToArea lowers the
 * edit window to what the screen can hold, and ViewFitProblem runs the same calculation on typed
 * values to word its message. One table of fields drives both the check and the storing, so the
 * two cannot disagree on keys or ranges.
 */
#include "EditorSettings.h"

#include <algorithm>
#include <charconv>

namespace quelpix {

std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // from_chars takes a minus sign but neither blanks nor a plus sign, so those are removed
    // first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12px" and "12 " are refused, and so is a number too large
    // for int.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

ViewSettings ReadViewSettings(const platform::SettingsList& settings) {
    ViewSettings v;
    struct Key {
        const char* name;
        int ViewSettings::*field;
        Range range;
    };
    // The order of the rows matters, because the loop stops at the first value that does not
    // parse. Without a valid DotSize, for example, ButtonW and ButtonH stay at 48 and 40 even if
    // they are stored.
    const Key keys[] = {
        {"Width", &ViewSettings::width, Limits::ImageSide},
        {"Height", &ViewSettings::height, Limits::ImageSide},
        {"Width2", &ViewSettings::width2, Limits::EditWindow},
        {"Height2", &ViewSettings::height2, Limits::EditWindow},
        {"DotSize", &ViewSettings::dotSize, Limits::DotSize},
        {"ButtonW", &ViewSettings::buttonW, Limits::Button},
        {"ButtonH", &ViewSettings::buttonH, Limits::Button},
    };
    for (const auto& k : keys) {
        auto n = ParseInt(settings.value(k.name));
        if (!n) break;
        // A number out of range does not stop the reading: a DotSize of 500 becomes 128 and the
        // next key is read.
        v.*k.field = k.range.clamp(*n);
    }
    return v;
}

namespace {

// Cells of side dot that fit into room pixels, at least one.
int CellsThatFit(int room, int dot) { return std::max(1, room / dot); }

}  // namespace

// Needs a dotSize of at least 1, as it divides by it. The button row takes away height only: with
// 768 pixels of height, buttons of 40 and dots of 37, 728 / 37 leaves 19 cells. If the buttons
// take more than the height, the result is still one cell.
ViewSettings FitToArea(ViewSettings view, ScreenArea area) {
    view.width2 = std::min(view.width2, CellsThatFit(area.width, view.dotSize));
    view.height2 = std::min(view.height2, CellsThatFit(area.height - view.buttonH, view.dotSize));
    return view;
}

std::optional<std::string> ViewFitProblem(const OptionInput& input, ScreenArea area) {
    auto w = ParseInt(input.width2), h = ParseInt(input.height2), d = ParseInt(input.dotSize),
         bh = ParseInt(input.buttonH);
    // Returns before FitToArea can divide by a dot size of 0. Such fields are reported by
    // OptionsProblem instead.
    if (!w || !h || !d || !bh || *d < 1) return std::nullopt;
    ViewSettings typed;
    typed.width2 = *w;
    typed.height2 = *h;
    typed.dotSize = *d;
    typed.buttonH = *bh;
    ViewSettings fits = FitToArea(typed, area);
    // FitToArea only ever lowers sizes above 1, so a typed 0 or negative size comes back unchanged
    // and counts as fitting here.
    if (fits.width2 == typed.width2 && fits.height2 == typed.height2) return std::nullopt;
    return "An edit window of " + std::to_string(*w) + " x " + std::to_string(*h) + " cells of " +
           std::to_string(*d) + " pixels does not fit the screen; at that dot size at most " +
           std::to_string(fits.width2) + " x " + std::to_string(fits.height2) + " cells fit.";
}

OptionInput CurrentOptions(const ViewSettings& view, int imageWidth, int imageHeight,
                           const platform::SettingsList& settings) {
    OptionInput in;
    // The size comes from the picture being edited, not from the stored default in view.
    in.width = std::to_string(imageWidth);
    in.height = std::to_string(imageHeight);
    in.width2 = std::to_string(view.width2);
    in.height2 = std::to_string(view.height2);
    in.dotSize = std::to_string(view.dotSize);
    in.buttonW = std::to_string(view.buttonW);
    in.buttonH = std::to_string(view.buttonH);
    in.save256 = settings.value("Save256") == "1";
    in.png = settings.value("Png") == "1";
    return in;
}

std::string WindowLabel(const OptionInput& input) {
    auto d = ParseInt(input.dotSize), w = ParseInt(input.width2), h = ParseInt(input.height2);
    if (!d || !w || !h) return "Window=???";
    // Typed values are not limited yet, so the product is formed in 64 bits: 100000 cells of
    // 100000 pixels would overflow an int.
    return "Window=" + std::to_string(int64_t(*w) * *d) + " x " + std::to_string(int64_t(*h) * *d);
}

namespace {

struct OptionField {
    const char* key;
    const char* label;  // as the dialog shows the field
    std::string OptionInput::*text;
    Range range;
};

// OptionsProblem reports the first bad field in this order, and StoreOptions splits the table
// after the fifth row, so adding or moving a row means checking that split.
const OptionField OptionFields[] = {
    {"Width", "Default size (width)", &OptionInput::width, Limits::ImageSide},
    {"Height", "Default size (height)", &OptionInput::height, Limits::ImageSide},
    {"Width2", "Edit window (width)", &OptionInput::width2, Limits::EditWindow},
    {"Height2", "Edit window (height)", &OptionInput::height2, Limits::EditWindow},
    {"DotSize", "Dot size", &OptionInput::dotSize, Limits::DotSize},
    {"ButtonW", "Button (width)", &OptionInput::buttonW, Limits::Button},
    {"ButtonH", "Button (height)", &OptionInput::buttonH, Limits::Button},
};

}  // namespace

std::optional<std::string> OptionsProblem(const OptionInput& input) {
    for (const OptionField& f : OptionFields) {
        const std::string& text = input.*f.text;
        auto n = ParseInt(text);
        // Text that is no integer and a number out of range get the same message, for example: Dot
        // size: "200" is not a whole number from 1 to 128.
        if (n && f.range.contains(*n)) continue;
        return std::string(f.label) + ": \"" + text + "\" is not a whole number from " + std::to_string(f.range.min) +
               " to " + std::to_string(f.range.max) + ".";
    }
    return std::nullopt;
}

bool StoreOptions(platform::SettingsList& settings, const OptionInput& input) {
    if (OptionsProblem(input)) return false;
    // Dereferencing ParseInt's result relies on the check above having passed. The number is
    // written out afresh, so a typed " +12" is stored as "12".
    auto store = [&](const OptionField& f) { settings.setValue(f.key, std::to_string(*ParseInt(input.*f.text))); };
    // The file keeps the order in which the keys were first stored.
    for (size_t i = 0; i < 5; ++i) store(OptionFields[i]);
    settings.setValue("Save256", input.save256 ? "1" : "0");
    settings.setValue("Png", input.png ? "1" : "0");
    // The button sizes come last, after Save256 and Png, which gives a new file that key order.
    for (size_t i = 5; i < std::size(OptionFields); ++i) store(OptionFields[i]);
    return true;
}

}  // namespace quelpix
