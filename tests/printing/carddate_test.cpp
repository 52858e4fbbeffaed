/*
 * Checks the English date text used on printed cards and sheets: ordinal day suffixes, full
 * weekday and month names, and a time in two-digit fields. A weekday or month out of range prints
 * as "---" while the rest of the line stays.
 */
#include "carddate.h"

#include <gtest/gtest.h>

namespace {

TEST(CardDate, DaySuffixes)
{
    struct Row {
        int day;
        const char* suffix;
    };
    // 11, 12 and 13 take "th" although they end in 1 to 3, while 21 to 23 and 31 go back to st,
    // nd, rd.
    const Row rows[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {11, "th"}, {12, "th"}, {13, "th"},
                        {21, "st"}, {22, "nd"}, {23, "rd"}, {24, "th"}, {30, "th"}, {31, "st"}};
    for (const Row& r : rows)
        EXPECT_STREQ(DaySuffix(r.day), r.suffix) << r.day;
}

TEST(CardDate, DateLine)
{
    struct Row {
        int weekday, day, month, year;
        const char* line;
    };
    // Weekday 0 is Sunday and 6 Saturday; months count from 1. Weekday 7 and months 0 and 13
    // become "---".
    const Row rows[] = {
        {0, 4, 5, 2025, "Sunday, 4th May 2025"},         {1, 2, 3, 2026, "Monday, 2nd March 2026"},
        {6, 11, 1, 2020, "Saturday, 11th January 2020"}, {3, 23, 12, 2026, "Wednesday, 23rd December 2026"},
        {2, 31, 13, 2024, "Tuesday, 31st --- 2024"},     {7, 1, 0, 2024, "---, 1st --- 2024"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatCardDate(r.weekday, r.day, r.month, r.year), r.line);
}

} // namespace

namespace {

TEST(CardDate, SheetDateLineWithTime)
{
    EXPECT_EQ(FormatSheetDateTime(1, 2, 3, 2026, 14, 5, 9), "Monday, 2nd March 2026 - 14:05:09");
    EXPECT_EQ(FormatSheetDateTime(6, 22, 11, 2025, 0, 0, 0), "Saturday, 22nd November 2025 - 00:00:00");
    EXPECT_EQ(FormatSheetDateTime(3, 13, 8, 2025, 23, 59, 59), "Wednesday, 13th August 2025 - 23:59:59");
}

} // namespace
