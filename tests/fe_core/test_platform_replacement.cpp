// Replacing a file that others have open, as an archive rewrite does while
// its writer's lock and readers hold the old file: the name always leads to
// a complete file, and nobody can create a file of that name meanwhile.
#include "FeTestSupport.h"

#include "fileengine/platform/VyPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr const char* kName = "busy.vya";

// Writes `content` under a fresh work-file name beside kName.
std::string WorkFileWith(const std::string& content, const char* suffix) {
    std::string created;
    VyFileHandle out = VyPlatform::CreateUniqueFile(kName, suffix, 0600, &created);
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return created;
    EXPECT_EQ(VyPlatform::WriteStream(out, content.data(), content.size()), content.size());
    EXPECT_TRUE(VyPlatform::CloseStream(out));
    return created;
}

TEST(Replacement, AnOpenFileIsReplacedWithoutLettingOthersMissOrTakeItsName) {
    fetest::WriteWholeFile(kName, "round 000");
    std::atomic<bool> done{false};
    std::atomic<int> missed{0}, torn{0}, taken{0};
    std::thread reader([&] {
        while (!done) {
            VyFileHandle in = VyPlatform::OpenStream(kName, VyPlatform::OpenMode::Read);
            if (in == nullptr) {
                ++missed;
                continue;
            }
            char text[16] = {};
            if (VyPlatform::ReadStream(in, text, sizeof text) != 9) ++torn;
            VyPlatform::CloseStream(in);
        }
    });
    std::thread creator([&] {
        while (!done) {
            const std::string intruder = WorkFileWith("intruder!", ".new");
            bool existed = false;
            if (VyPlatform::LinkWithoutReplacing(intruder.c_str(), kName, &existed)) ++taken;
            VyPlatform::DeleteFile(intruder.c_str());
        }
    });
    for (int round = 1; round <= 200; ++round) {
        // the old file stays open across the replacement, as a writer's lock does
        VyFileHandle held = VyPlatform::OpenStream(kName, VyPlatform::OpenMode::Read);
        ASSERT_NE(held, nullptr);
        char number[4];
        std::snprintf(number, sizeof number, "%03d", round);
        const std::string work = WorkFileWith(std::string("round ") + number, ".tmp");
        EXPECT_TRUE(VyPlatform::RenameFile(work.c_str(), kName)) << round;
        VyPlatform::CloseStream(held);
    }
    done = true;
    reader.join();
    creator.join();
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(fetest::ReadWholeFile(kName), "round 200");
}

}  // namespace
