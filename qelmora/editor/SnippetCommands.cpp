#include "SnippetCommands.h"

#include "CounterFormat.h"
#include "EditorSettings.h"
#include "SjisLossless.h"
#include "SjisTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>

#include <stdexcept>

namespace qelmora {

namespace {

DateTimeParts SystemNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(),  date.month(),   date.day(),    date.dayOfWeek() % 7,
            time.hour(),  time.minute(),  time.second(), time.msec()};
}

std::string FormatSetting(const platform::SettingsList& settings, const char* key, const char* firstRun,
                          const DateTimeParts& when) {
    std::string format = settings.value(key);
    if (format.empty()) format = firstRun;
    return encoding::Utf8ToSjisLossless(FormatDateTime(format, when));
}

}  // namespace

std::string ClipboardSjis() { return encoding::Utf16ToSjisLossless(QApplication::clipboard()->text().toStdU16String()); }

SnippetCommands::SnippetCommands(EditingHost host, std::function<DateTimeParts()> now, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_now(now ? std::move(now) : SystemNow) {}

bool SnippetCommands::InsertSnippetPiece(const std::string& utf8Value) {
    if (utf8Value.empty()) return false;
    const SnippetCycle::Choice choice = m_cycle.choose(SnippetPieces(utf8Value));
    // During a cycle the selection is the previous piece; the first press's stays.
    if (!m_cycle.cycling()) SavedSelection = m_host.memo->selText();
    if (!ExpandSnippet(choice.piece, choice.cycling)) return false;
    m_cycle.commit(choice);
    return true;
}

bool SnippetCommands::ExpandSnippet(const std::string& sjisPiece, bool selectInserted) {
    const DateTimeParts now = m_now();
    SnippetValues values;
    values.selection = SavedSelection;
    values.date = FormatSetting(*m_host.settings, "FormatDate", "yyyy/MM/dd", now);
    values.time = FormatSetting(*m_host.settings, "FormatTime", "hh:mm:ss", now);
    values.clipboard = ClipboardSjis();
    values.input = [this]() -> std::optional<std::string> {
        const std::optional<std::string> typed = m_host.prompts->input("入力", "", "");
        if (!typed) return std::nullopt;
        return encoding::Utf8ToSjisLossless(*typed);
    };
    const std::optional<std::string> text = ExpandSnippetText(sjisPiece, values);
    if (!text) return false;
    SjisTextEdit* memo = m_host.memo;
    const int start = memo->selStart();
    memo->setSelText(*text);
    if (selectInserted) {
        memo->setSelStart(start);
        memo->setSelLength(int(text->size()));
    }
    m_host.focusMemo();
    return true;
}

void SnippetCommands::EndCycle() {
    if (!m_cycle.cycling()) return;
    m_cycle.end();
    SjisTextEdit* memo = m_host.memo;
    memo->setSelStart(memo->selStart() + memo->selLength());
}

void SnippetCommands::mnAltXClick(int tag) {
    const std::string key = tag < 10 ? SnippetKey(false, char('0' + tag)) : SnippetKey(true, char('0' + tag - 10));
    InsertSnippetPiece(m_host.settings->value(key));
}

void SnippetCommands::FillPlaceholder(bool asList) {
    SjisTextEdit* memo = m_host.memo;
    std::string value = TrimControls(memo->selLength() > 0 ? memo->selText() : ClipboardSjis());
    if (value.empty()) return;
    if (asList) value = ListForm(value);
    const size_t mark = FindFillMark(memo->text(), size_t(memo->selStart()));
    if (mark == std::string::npos) return;
    memo->setSelStart(int(mark));
    memo->setSelLength(2);
    memo->setSelText(value);
}

void SnippetCommands::InsertCounter() {
    // A refused format throws before anything changed; the counter keeps its value.
    const std::string text = FormatCounter(ClipboardSjis(), m_counter);
    if (!ExpandSnippet(text, false)) return;
    m_counter = NextCounter(m_counter);
}

void SnippetCommands::mnRenbanClick() {
    const std::optional<std::string> typed =
        m_host.prompts->input("Number setup", "%d in clipboard(ALT+L)", std::to_string(m_counter));
    if (!typed) return;
    const std::optional<int> number = ParseWholeNumber(*typed);
    if (!number) throw std::runtime_error("'" + *typed + "' is not a valid integer value");
    m_counter = *number;
}

}  // namespace qelmora
