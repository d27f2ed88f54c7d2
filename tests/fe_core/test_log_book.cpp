#include "FeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <vector>
#include <string>

namespace {

class LogBook : public ::testing::Test {
protected:
    void SetUp() override { fetest::ResetLogBook(); }
    void TearDown() override { fetest::ResetLogBook(); }
};

TEST_F(LogBook, StaysSilentUntilStarted) {
    VyFE_WriteLogEntry("INFO: nobody reads this");
    EXPECT_FALSE(std::filesystem::exists(fetest::kLogBook));
    EXPECT_FALSE(VyLogBookIsOpen());
}

// Splits the book into messages, checking each line's frame byte by byte:
// "hh:mm:ss", a blank, two tabs, a blank, the message, one line feed.
std::vector<std::string> MessagesOf(const std::string& book) {
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < book.size()) {
        const std::size_t end = book.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "last line lacks its line feed";
        if (end == std::string::npos) break;
        const std::string line = book.substr(at, end - at);
        EXPECT_GE(line.size(), 12u);
        if (line.size() < 12) break;
        for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i]))) << line;
        EXPECT_EQ(line[2], ':');
        EXPECT_EQ(line[5], ':');
        EXPECT_EQ(line.substr(8, 4), " \t\t ");
        messages.push_back(line.substr(12));
        at = end + 1;
    }
    return messages;
}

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
    VyFE_WriteLogEntry(nullptr);
    const std::string book = fetest::ReadLogBook();
    const std::vector<std::string> messages = MessagesOf(book);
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

TEST_F(LogBook, ProcessEndClosesTheBookWithItsLastEntry) {
    std::filesystem::create_directories("unload");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh process: the library's unload step runs at its normal exit.
        if (chdir("unload") != 0) _exit(2);
        VyFE_SetFileSystemLogUp(true);
        VyFE_WriteLogEntry("INFO: child");
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<std::string> messages = MessagesOf(fetest::ReadWholeFile("unload/VyFile.txt"));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], "INFO: child");
    EXPECT_EQ(messages[2], "Logbuch wird geschlossen.");
}

TEST_F(LogBook, OverlongMessagesAreCutToOneLineOf1023Characters) {
    VyFE_SetFileSystemLogUp(true);
    const std::string before = fetest::ReadLogBook();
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

// A link planted under the book's name would make the library truncate and
// fill whatever file it leads to.
TEST_F(LogBook, ALinkUnderTheBooksNameIsNotFollowed) {
    const std::string victim = "log-victim.txt";
    {
        std::FILE* out = std::fopen(victim.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("precious", out);
        std::fclose(out);
    }
    std::filesystem::remove(fetest::kLogBook);
    std::filesystem::create_symlink(victim, fetest::kLogBook);
    VyFE_SetFileSystemLogUp(true);
    VyFE_WriteLogEntry("INFO: must not land in the victim");
    EXPECT_FALSE(VyLogBookIsOpen());
    std::FILE* in = std::fopen(victim.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char text[32] = {};
    std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    EXPECT_STREQ(text, "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(fetest::kLogBook));
    std::filesystem::remove(fetest::kLogBook);
    std::filesystem::remove(victim);
}

}  // namespace
