// The log book where POSIX facilities show it: the entry at a process's
// end, in a child made with fork, and a link planted under the book's name.
#include "LogBookTest.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace logbooktest;

namespace {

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
