/*
 * Builds the text in one pass over the format. At each position quoted text is tried first, then a
 * half-day marker, then a run of one date or time letter; what is left is copied. Two things reach
 * beyond the current run: lastLetter, which lets an m after an hour mean minutes, and
 * HalfDayFollows, which looks ahead from an hour for a marker.
 */
#include "DateTimeFormat.h"

#include <cstdio>

namespace qelmora {

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The word must be given in lower case, since only the text is folded. at may not exceed
// text.size(), or the subtraction wraps.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (Lower(text[at + k]) != word[k]) return false;
    return true;
}

// digits is a minimum width: Number(5, 2) is "05", while Number(17, 1) is still "17".
std::string Number(int value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    return buffer;
}

// Whether a half-of-day marker stands at or after from (outside quotes).
bool HalfDayFollows(std::string_view format, size_t from) {
    for (size_t i = from; i < format.size(); ++i) {
        if (format[i] == '"' || format[i] == '\'') {
            const size_t close = format.find(format[i], i + 1);
            // An unclosed quote makes the rest literal in FormatDateTime too, so no marker can
            // follow.
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p")) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string FormatDateTime(std::string_view format, const DateTimeParts& when) {
    std::string out;
    char lastLetter = 0;  // the last date or time letter, for m after h
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const size_t close = format.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            i = end == format.size() ? end : end + 1;
            continue;
        }
        // Tested before the letters, or the m in "am/pm" would be read as a month or minutes.
        if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p")) {
            const bool full = StartsWithNoCase(format, i, "am/pm");
            const bool pm = when.hour >= 12;
            if (full) out.append(format.substr(i + (pm ? 3 : 0), 2));
            else out += format[i + (pm ? 2 : 0)];
            i += full ? 5 : 3;
            continue;
        }
        const char letter = Lower(c);
        if (std::string_view("ymndhsz").find(letter) == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        size_t run = 0;
        while (i + run < format.size() && Lower(format[i + run]) == letter) ++run;
        switch (letter) {
        case 'y':
            out += run <= 2 ? Number(when.year % 100, 2) : Number(when.year, 4);
            break;
        case 'm':
            // In "hh:mm mm" the first mm is minutes; lastLetter is then m, so the second is the
            // month. (month + 11) % 12 turns months 1..12 into indexes 0..11.
            if (lastLetter == 'h' && run <= 2) out += Number(when.minute, int(run));
            else if (run <= 2) out += Number(when.month, int(run));
            else out += std::string(kMonths[(when.month + 11) % 12]).substr(0, run == 3 ? 3 : std::string::npos);
            break;
        case 'n':
            out += Number(when.minute, run >= 2 ? 2 : 1);
            break;
        case 'd':
            if (run <= 2) out += Number(when.day, int(run));
            else out += std::string(kWeekdays[when.weekday % 7]).substr(0, run == 3 ? 3 : std::string::npos);
            break;
        case 'h': {
            int hour = when.hour;
            // Hours 0 and 12 both give 12, and 13 gives 1. A marker standing before the hour has
            // no effect.
            if (HalfDayFollows(format, i + run)) hour = hour % 12 == 0 ? 12 : hour % 12;
            out += Number(hour, run >= 2 ? 2 : 1);
            break;
        }
        case 's':
            out += Number(when.second, run >= 2 ? 2 : 1);
            break;
        case 'z':
            out += Number(when.millisecond, run >= 3 ? 3 : 1);
            break;
        }
        // Separators, quoted text and half-day markers skip this line, so they do not part an hour
        // from its minutes.
        lastLetter = letter;
        i += run;
    }
    return out;
}

}  // namespace qelmora
