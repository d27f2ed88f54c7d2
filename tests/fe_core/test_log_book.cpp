/*
 * Checks the log book: silence before it is started, the line frame read by MessagesOf, a single
 * start entry across repeated starts and suspension, the closing entry, the length limit of a line
 * and the exclusive hold on the file. Each test begins and ends with a reset book through the
 * LogBook fixture.
 */
#include "LogBookTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <vector>
#include <string>

using namespace logbooktest;

namespace {

TEST_F(LogBook, StaysSilentUntilStarted) {
    VyFE_WriteLogEntry("INFO: nobody reads this");
    EXPECT_FALSE(std::filesystem::exists(fetest::kLogBook));
    EXPECT_FALSE(VyLogBookIsOpen());
}

// Accepts only a start entry with a plausible date and nothing after it, since sscanf returns 4
// once any character follows the year. Rebuilding the text from the numbers rejects leading zeros:
// "3.5.2024" passes, while "03.05.2024" scans to the same numbers but fails the comparison.
bool IsStartEntry(const std::string& message) {
    int day = 0, month = 0, year = 0;
    char tail = 0;
    return std::sscanf(message.c_str(), "Logbuch wird gestartet: %d.%d.%d%c", &day, &month, &year, &tail) == 3 &&
           day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2024 &&
           message == "Logbuch wird gestartet: " + std::to_string(day) + "." + std::to_string(month) + "." +
                          std::to_string(year);  // no leading zeros
}

TEST_F(LogBook, LinesHaveTimeTwoTabsMessageAndOneLineFeed) {
    VyFE_SetFileSystemLogUp(true);
    VyFE_WriteLogEntry("FEHLER: Wert %d und Text '%s'.\t\t\tTest.Case", 42, "abc");
    // A null format still yields a line, holding "(Null)".
    VyFE_WriteLogEntry(nullptr);
    const std::string book = fetest::ReadLogBook();
    const std::vector<std::string> messages = MessagesOf(book);
    // Three messages: the start entry written by enabling the book, then the two written here.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(IsStartEntry(messages[0])) << messages[0];
    EXPECT_EQ(messages[1], "FEHLER: Wert 42 und Text 'abc'.\t\t\tTest.Case");
    EXPECT_EQ(messages[2], "(Null)");
    EXPECT_EQ(book.find('\r'), std::string::npos);
}

TEST_F(LogBook, StartingTwiceWritesOneStartEntry) {
    VyFE_SetFileSystemLogUp(true);
    VyFE_SetFileSystemLogUp(true);
    const std::string book = fetest::ReadLogBook();
    EXPECT_EQ(book.find("Logbuch wird gestartet"), book.rfind("Logbuch wird gestartet"));
}

TEST_F(LogBook, EntriesWhileSuspendedAreAbsentAndTheFileContinues) {
    VyFE_SetFileSystemLogUp(true);
    VyFE_WriteLogEntry("INFO: before");
    VyFE_SetFileSystemLogUp(false);
    VyFE_WriteLogEntry("INFO: while suspended");
    VyFE_SetFileSystemLogUp(true);
    VyFE_WriteLogEntry("INFO: after");
    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find("INFO: before"), std::string::npos);  // not truncated by the second start
    EXPECT_EQ(book.find("while suspended"), std::string::npos);
    EXPECT_NE(book.find("INFO: after"), std::string::npos);
    EXPECT_EQ(book.find("Logbuch wird gestartet"), book.rfind("Logbuch wird gestartet"));
}

TEST_F(LogBook, ShutdownWritesTheClosingEntryWhileEnabled) {
    VyFE_SetFileSystemLogUp(true);
    VyLogBookShutdown();
    const std::string book = fetest::ReadLogBook();
    EXPECT_NE(book.find(" \t\t Logbuch wird geschlossen.\n"), std::string::npos);
    EXPECT_FALSE(VyLogBookIsOpen());
}

TEST_F(LogBook, OverlongMessagesAreCutToOneLineOf1023Characters) {
    VyFE_SetFileSystemLogUp(true);
    const std::string before = fetest::ReadLogBook();
    // The text goes in as a %s argument, so its length rather than the format exceeds the limit;
    // the new line is 1023 bytes with its line feed, which leaves 1010 x's after the 12-byte
    // frame.
    VyFE_WriteLogEntry("%s", std::string(5000, 'x').c_str());
    const std::string line = fetest::ReadLogBook().substr(before.size());
    EXPECT_EQ(line.size(), 1023u);
    EXPECT_EQ(line.back(), '\n');
}

TEST_F(LogBook, ASecondExclusiveOpenerIsRefused) {
    VyFE_SetFileSystemLogUp(true);
    VyFE_WriteLogEntry("INFO: still here");
    // A second library instance (or another process) would try the same.
    VyFileHandle second = VyPlatform::OpenStream(fetest::kLogBook, VyPlatform::OpenMode::CreateTruncate, true);
    EXPECT_EQ(second, nullptr);
    if (second != nullptr) VyPlatform::CloseStream(second);
    EXPECT_NE(fetest::ReadLogBook().find("INFO: still here"), std::string::npos);
}

}  // namespace
