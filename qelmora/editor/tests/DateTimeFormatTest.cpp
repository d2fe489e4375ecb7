/*
 * FormatDateTime is run over a table of formats with two fixed moments, one in the afternoon and
 * one just after midnight, so that padding, the 12-hour clock and the two meanings of "mm" show up
 * in the results.
 */
#include "DateTimeFormat.h"

#include <gtest/gtest.h>

using namespace qelmora;

// The fourth number of the parts is the weekday counted from Sunday as 0, so Thursday is 4.
TEST(DateTimeFormatTest, StoredFormatsKeepTheMeaningTheyWereStoredWith) {
    // Thursday 2026-03-05 14:07:09.045
    const DateTimeParts afternoon{2026, 3, 5, 4, 14, 7, 9, 45};
    // Sunday 2001-11-25 00:30:02.600
    const DateTimeParts midnight{2001, 11, 25, 0, 0, 30, 2, 600};
    // "mm" after hours means minutes, even past quoted text, but in "hh nn mm" the minutes are
    // already given and it is the month: "14 07 03". An unquoted am/pm turns hour 14 into 2 and
    // hour 0 into 12.
    const struct {
        const char* format;
        const char* afternoon;
        const char* midnight;
    } rows[] = {
        {"yyyy/MM/dd", "2026/03/05", "2001/11/25"},
        {"hh:mm:ss", "14:07:09", "00:30:02"},
        {"yy/mm/dd", "26/03/05", "01/11/25"},
        {"YYYY/M/D", "2026/3/5", "2001/11/25"},
        {"h:m:s", "14:7:9", "0:30:2"},
        {"hh.mm", "14.07", "00.30"},
        {"hh 'h' mm", "14 h 07", "00 h 30"},
        {"hh nn mm", "14 07 03", "00 30 11"},
        {"h:nn am/pm", "2:07 pm", "12:30 am"},
        {"hh:mm AM/PM", "02:07 PM", "12:30 AM"},
        {"h:mm a/p", "2:07 p", "12:30 a"},
        {"dddd d mmmm yyyy", "Thursday 5 March 2026", "Sunday 25 November 2001"},
        {"ddd, dd mmm yy", "Thu, 05 Mar 26", "Sun, 25 Nov 01"},
        {"hh:nn:ss.zzz", "14:07:09.045", "00:30:02.600"},
        {"s.z", "9.45", "2.600"},
        {"\"yyyy\" yyyy", "yyyy 2026", "yyyy 2001"},
        {"yyyy年m月d日", "2026年3月5日", "2001年11月25日"},
        {"'unclosed mm", "unclosed mm", "unclosed mm"},
        {"", "", ""},
        {"hh 'am/pm'", "14 am/pm", "00 am/pm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(FormatDateTime(row.format, afternoon), row.afternoon);
        EXPECT_EQ(FormatDateTime(row.format, midnight), row.midnight);
    }
}
