// The "%DATE%" and "%TIME%" snippet values. Their formats (`FormatDate`, `FormatTime`)
// were stored in the letters of the system they came from, and keep that meaning: they
// are translated here, never read as Qt formats (a stored "yy/mm/dd" means the month,
// where Qt would read minutes).
//
// The letters, read without regard to case:
//   yy, yyyy      year, two or four digits
//   m, mm         month (mm with two digits); minutes when the last letter before it
//                 was an hour, whatever separators stand between
//   mmm, mmmm     the month's short and long name
//   n, nn         minutes
//   d, dd         day; ddd, dddd the weekday's short and long name
//   h, hh         hour, in 12 hours when "am/pm" or "a/p" stands later in the format
//   am/pm, a/p    the half of the day, in the letters' own case
//   s, ss         seconds;  z, zzz  milliseconds
// "/" and ":" are the separators; text in single or double quotes stands as it is
// (without the quotes); every other character is copied.
//
//   FormatDateTime("yy/mm/dd", {2026, 12, 17, 4, 9, 5, 3, 0}) == "26/12/17"
#pragma once

#include <string>
#include <string_view>

namespace qelmora {

struct DateTimeParts {
    int year = 2000, month = 1, day = 1;
    int weekday = 6;  // 0 Sunday ... 6 Saturday
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The format and the result are UTF-8.
std::string FormatDateTime(std::string_view format, const DateTimeParts& when);

}  // namespace qelmora
