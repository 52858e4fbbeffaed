#pragma once
#include <string>

// English names for printed dates: weekdays from Sunday (0), months from January (1);
// month entry 0 is "---".
extern const char* const g_DayNames[7];
extern const char* const g_MonthNames[13];

// The ordinal suffix of a day of the month: "st", "nd", "rd" or "th".
const char* DaySuffix(int day);

// The date line of printed cards and sheets, "%s, %i%s %s %i": "Sunday, 4th May 2025".
// weekday 0 is Sunday, month 1 is January; values outside their range print as "---".
std::string FormatCardDate(int weekday, int day, int month, int year);

// The same for today's local date.
std::string TodayCardDate();

// The date line of test sheets, with the time: "%s, %i%s %s %i - %02i:%02i:%02i".
std::string FormatSheetDateTime(int weekday, int day, int month, int year, int hour, int minute, int second);

// The same for the local time now.
std::string NowSheetDateTime();
