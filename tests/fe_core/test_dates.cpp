/*
 * Checks the date record and its helpers: the byte layout of VyFileDate, leap years, weekday
 * numbers and names, the text styles of VyFE_VyFileDateToString, conversion to FILETIME and
 * filling from the local clock. Date builds each record field by field, so the cases read as plain
 * calendar dates.
 */
#include "FeTestSupport.h"

#include <VyFileEngine/VyFileDate.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Sets every field with an explicit narrowing cast; day and year are 16-bit fields, the rest
// 8-bit, as the layout test below relies on.
VyFileDate Date(unsigned year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
                unsigned second = 0) {
    VyFileDate date;
    date.second = static_cast<std::uint8_t>(second);
    date.minute = static_cast<std::uint8_t>(minute);
    date.hour = static_cast<std::uint8_t>(hour);
    date.month = static_cast<std::uint8_t>(month);
    date.day = static_cast<std::uint16_t>(day);
    date.year = static_cast<std::uint16_t>(year);
    return date;
}

TEST(Dates, RecordLayoutIsEightLittleEndianBytes) {
    const VyFileDate date = Date(2024, 5, 3, 7, 5, 9);
    unsigned char bytes[8];
    std::memcpy(bytes, &date, sizeof bytes);
    // Field order is second, minute, hour, month, then day and year as two bytes each, low byte
    // first: day 3 gives 3, 0 and year 2024 (0x07E8) gives 0xE8, 0x07.
    const unsigned char expected[8] = {9, 5, 7, 5, 3, 0, 0xE8, 0x07};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
}

TEST(Dates, LeapYears) {
    struct Case {
        unsigned year;
        bool leap;
    };
    // One case for each branch of the Gregorian rule: divisible by 4, centuries excluded, every
    // 400th year included again.
    for (const Case& c : {Case{2000, true}, Case{1900, false}, Case{2024, true}, Case{2023, false}, Case{2100, false},
                          Case{2400, true}})
        EXPECT_EQ(VyFE_IsLeapYear(c.year), c.leap) << c.year;
}

TEST(Dates, Weekdays) {
    struct Case {
        VyFileDate date;
        unsigned weekday;
        const char* text;
    };
    // Weekdays run from 0 for Monday to 6 for Sunday, and the texts must match exactly what the
    // library returns; the century and leap-day dates exercise both leap exceptions.
    const Case cases[] = {
        {Date(2024, 1, 1), 0, "Mondy"},      {Date(2024, 2, 29), 3, "Thursday"}, {Date(2100, 3, 1), 0, "Mondy"},
        {Date(1999, 12, 31), 4, "Friday"},   {Date(2000, 1, 1), 5, "Saturday"},  {Date(2000, 2, 29), 1, "Tuesday"},
        {Date(1900, 2, 28), 2, "Wednesday"}, {Date(2026, 12, 13), 6, "Sunday"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VyFE_GetDayOfWeek(c.date), c.weekday) << c.date.year << "-" << int(c.date.month) << "-" << c.date.day;
        EXPECT_STREQ(VyFE_GetDayOfWeekText(c.date), c.text);
    }
}

TEST(Dates, FormattingStyles) {
    const VyFileDate date = Date(2024, 5, 3, 7, 5);
    struct Case {
        unsigned style;
        const char* text;
    };
    const Case cases[] = {{0, "20240503"},         {1, "03.05.2024"}, {2, "03.05.2024"},
                          {3, "03.05.2024 07:05"}, {4, "2024050307"}, {5, "03. May 2024"}};
    for (const Case& c : cases) {
        char buffer[64] = {};
        EXPECT_STREQ(VyFE_VyFileDateToString(buffer, sizeof buffer, &date, c.style), c.text) << c.style;
    }
    // An unknown style, here 6, writes nothing, and the call still returns the buffer with its old
    // text.
    char untouched[16] = "unchanged";
    EXPECT_STREQ(VyFE_VyFileDateToString(untouched, sizeof untouched, &date, 6), "unchanged");
    // With five bytes, style 5 keeps the first four characters of "03. May 2024" plus the
    // terminator.
    char small[5];
    EXPECT_STREQ(VyFE_VyFileDateToString(small, sizeof small, &date, 5), "03. ");  // cut, terminated
}

TEST(Dates, FileTimeCountsFrom1601WithoutTimeZones) {
    struct Case {
        VyFileDate date;
        std::uint64_t intervals;
    };
    // Counts are 100-nanosecond intervals since 1 January 1601 with no time zone shift, so
    // 1970-01-01 lands on the well-known offset of the Unix epoch.
    const Case cases[] = {
        {Date(1601, 1, 1), 0},
        {Date(1970, 1, 1), 116444736000000000ull},
        {Date(2024, 2, 29, 12, 30, 15), 133536834150000000ull},
    };
    for (const Case& c : cases) {
        FILETIME fileTime = {0xDEAD, 0xBEEF};
        VyFE_VyFileDateToFileTime(c.date, &fileTime);
        EXPECT_EQ((std::uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime, c.intervals);
    }
    // A common year's 29 February, month 13, a year before 1601 and hour 24 are all invalid, and
    // each must leave both marker values in place.
    for (const VyFileDate& invalid : {Date(2023, 2, 29), Date(2024, 13, 1), Date(1600, 12, 31), Date(2024, 1, 1, 24)}) {
        FILETIME fileTime = {0xDEAD, 0xBEEF};
        VyFE_VyFileDateToFileTime(invalid, &fileTime);
        EXPECT_EQ(fileTime.dwLowDateTime, 0xDEADu);
        EXPECT_EQ(fileTime.dwHighDateTime, 0xBEEFu);
    }
}

TEST(Dates, LocalTimeFillsTheRecord) {
    // The book is started so the entry from the null call below can be read back.
    fetest::StartLogBook();
    VyFileDate date = Date(0, 0, 0);
    VyFE_GetLocalTime(&date);
    EXPECT_GE(date.year, 2024);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_GE(date.day, 1);
    VyFE_GetLocalTime(nullptr);
    EXPECT_NE(fetest::ReadLogBook().find(
                  "FEHLER: Es wurde kein Puffer für die Ausabe angegeben.\t\t\tVyFileDate.VyFE_GetLocalTime"),
              std::string::npos);
    fetest::ResetLogBook();
}

}  // namespace
