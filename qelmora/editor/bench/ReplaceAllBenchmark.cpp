// Speed of Replace All in the editor's text control: 20,000 matches of a Japanese
// word in 2 MB of mixed Shift_JIS text, the first question answered "All", as a user
// does it (the dialog's button, then the count message). Run by hand with
// QT_QPA_PLATFORM=offscreen; not a test.
//
// Each run starts from the same text in a fresh, shown 800x600 control and times the
// click up to the end of the run (pending events included), then one Undo, which
// must bring back the text as it was; prints every run and the median of five.
//
// Figures (RelWithDebInfo, 8-core machine shared with other builds, median of 5):
//            replace ms   undo ms
//   before      10,112       156
//   now            349       184
// Before: each match was an edit of its own (caret moved, undo step joined, lines
// laid out again). Now: the text from the match answered "All" to the last match is
// built in one pass and goes into the control as one edit. Its undo is one large
// edit instead of 20,000 small ones, about as fast.
#include "EditorSettings.h"
#include "FindReplaceDialog.h"
#include "SearchCommands.h"
#include "SettingsList.h"
#include "SjisTextEdit.h"
#include "UnicodeConverters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace qelmora;

namespace {

constexpr int kMatches = 20000;
constexpr int kRuns = 5;

// Every line holds the find text once; the others give it Japanese neighbours, so a
// match must be told from a trail byte.
const char* const kLine = "30 ' スプライトの定義：自機と敵キャラクター（全角・ｶﾀｶﾅ混在）表示\r\n";
const char* const kOther = "\tLD HL,MESSAGE\t; 表示する文字列\r\n";

std::string toSjis(const std::string& utf8) {
    std::u16string units(std::size_t(encoding::Utf8ToUtf16(nullptr, utf8.c_str(), 0)) + 4, 0);
    encoding::Utf8ToUtf16(units.data(), utf8.c_str(), std::ptrdiff_t(units.size()));
    std::string sjis(std::size_t(encoding::Utf16ToSjis(nullptr, units.c_str(), 0)) + 4, 0);
    sjis.resize(std::size_t(encoding::Utf16ToSjis(sjis.data(), units.c_str(), std::ptrdiff_t(sjis.size()))));
    return sjis;
}

using Clock = std::chrono::steady_clock;

double millisecondsOf(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string text;
    const std::string line = toSjis(kLine), other = toSjis(kOther);
    for (int i = 0; i < kMatches; ++i) text += line + other;
    std::printf("text: %zu bytes of Shift_JIS, %d matches\n", text.size(), kMatches);
    std::vector<double> replaceTimes, undoTimes;
    for (int run = 0; run < kRuns; ++run) {
        QWidget window;
        auto* memo = new SjisTextEdit(&window);
        memo->resize(800, 600);
        window.resize(800, 600);
        window.show();
        platform::ScriptedPrompts prompts;
        platform::SettingsList settings;
        StoreFirstRunDefaults(settings);
        EditingHost host;
        host.memo = memo;
        host.window = &window;
        host.prompts = &prompts;
        host.settings = &settings;
        host.releaseShiftLatch = [] {};
        host.showStatus = [](const QString&) {};
        host.showPosition = [](const QString&) {};
        SearchCommands commands(host);
        memo->setText(text);
        memo->setSelStart(0);
        QApplication::processEvents();
        prompts.answers = {platform::Answer::All};
        commands.replaceDialog()->findEdit()->setText(QStringLiteral("スプライト"));
        commands.replaceDialog()->replaceEdit()->setText(QStringLiteral("SPRITE"));
        auto start = Clock::now();
        commands.replaceDialog()->findChild<QPushButton*>("btnReplaceAll")->click();
        QApplication::processEvents();
        replaceTimes.push_back(millisecondsOf(start));
        const std::string expected = std::to_string(kMatches) + " words replased";
        if (prompts.shown.empty() || prompts.shown.back().text != expected) {
            std::printf("run %d: the run did not end with \"%s\"\n", run, expected.c_str());
            return 1;
        }
        start = Clock::now();
        memo->undo();
        QApplication::processEvents();
        undoTimes.push_back(millisecondsOf(start));
        if (memo->text() != text) {
            std::printf("run %d: one undo did not restore the text\n", run);
            return 1;
        }
        std::printf("run %d: replace %9.1f ms   undo %8.1f ms\n", run, replaceTimes.back(), undoTimes.back());
    }
    std::printf("median: replace %9.1f ms   undo %8.1f ms\n", median(replaceTimes), median(undoTimes));
    return 0;
}
