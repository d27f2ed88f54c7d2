// Every test process works in a directory of its own: the log book
// "VyFile.txt" always lives in the working directory and is held exclusively,
// so tests running side by side must not share one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class PrivateWorkingDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        m_parent = std::filesystem::current_path();
        m_own = m_parent / ("process_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_own);
        std::filesystem::current_path(m_own);
    }
    void TearDown() override {
        std::filesystem::current_path(m_parent);
        std::error_code ignored;
        std::filesystem::remove_all(m_own, ignored);
    }

private:
    std::filesystem::path m_parent;
    std::filesystem::path m_own;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new PrivateWorkingDirectory);

}  // namespace
