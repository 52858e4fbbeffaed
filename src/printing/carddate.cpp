/*
 * Formats dates for cards and sheets as weekday, day with its English ordinal suffix, month name
 * and year; the sheet form adds the time of day. TodayCardDate and NowSheetDateTime read the local
 * time from the C library and convert its tm fields before formatting.
 */
#include "carddate.h"

#include <cstdio>
#include <ctime>

const char* const g_DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
// Entry 0 is a placeholder, so months 1 to 12 index the array directly.
const char* const g_MonthNames[13] = {"---",     "January",  "February", "March",  "April",
                                      "May",     "June",     "July",     "August", "September",
                                      "October", "November", "December"};

const char* DaySuffix(int day)
{
    // 11, 12 and 13 fall through to "th", as do all other days not listed.
    switch (day) {
    case 1:
    case 21:
    case 31:
        return "st";
    case 2:
    case 22:
        return "nd";
    case 3:
    case 23:
        return "rd";
    default:
        return "th";
    }
}

std::string FormatCardDate(int weekday, int day, int month, int year)
{
    // A weekday or month out of range prints "---" instead of a name.
    const char* dayName = weekday >= 0 && weekday < 7 ? g_DayNames[weekday] : "---";
    const char* monthName = month >= 1 && month <= 12 ? g_MonthNames[month] : g_MonthNames[0];
    char text[96];
    std::snprintf(text, sizeof text, "%s, %i%s %s %i", dayName, day, DaySuffix(day), monthName, year);
    return text;
}

std::string TodayCardDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the corrections.
    return FormatCardDate(local.tm_wday, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

std::string FormatSheetDateTime(int weekday, int day, int month, int year, int hour, int minute, int second)
{
    char time[48];
    // Zero-padded to two digits, giving " - hh:mm:ss".
    std::snprintf(time, sizeof time, " - %02i:%02i:%02i", hour, minute, second);
    return FormatCardDate(weekday, day, month, year) + time;
}

std::string NowSheetDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatSheetDateTime(local.tm_wday, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                               local.tm_hour, local.tm_min, local.tm_sec);
}
