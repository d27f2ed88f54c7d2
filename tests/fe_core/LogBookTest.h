// The fixture of the log book tests and a reader of the book's lines.
#pragma once

#include "FeTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace logbooktest {

class LogBook : public ::testing::Test {
protected:
    void SetUp() override { fetest::ResetLogBook(); }
    void TearDown() override { fetest::ResetLogBook(); }
};

// Splits the book into messages, checking each line's frame byte by byte:
// "hh:mm:ss", a blank, two tabs, a blank, the message, one line feed.
inline std::vector<std::string> MessagesOf(const std::string& book) {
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

}  // namespace logbooktest
