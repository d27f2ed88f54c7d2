/*
 * Checks the row rule that places uniform block members and the offsets it yields for the engine's
 * three blocks. LayOut feeds member sizes one at a time to PlaceUniformMember, records each
 * returned start and moves the used size to that member's end, so each placement depends on all
 * earlier ones. Further tests cover how the block count follows from the per-stage limits and how
 * member ids encode their block and position.
 */
#include "engine/graphics/UniformLayout.h"
#include "engine/graphics/UniformManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lays out a block member by member: the start offset of each member and
// the used size at the end.
struct LaidOut {
    std::vector<int32_t> offsets;
    int32_t used = 0;
};

// For example, sizes 64 then 12 give starts 0 and 64 and a used size of 76.
LaidOut LayOut(std::span<const int32_t> sizes) {
    LaidOut result;
    for (int32_t size : sizes) {
        const int32_t start = PlaceUniformMember(result.used, size);
        result.offsets.push_back(start);
        result.used = start + size;
    }
    return result;
}

}  // namespace

TEST(UniformPlacement, RowRuleCases) {
    struct Case {
        int32_t used, size, start;
    };
    // Rows are 16 bytes: a member that fits the bytes left in its row stays; otherwise it starts
    // the next row. At 280 a 12-byte member finds 8 bytes free and moves to 288, while at a row
    // start even 24 or 96 bytes begin at once.
    const Case cases[] = {
        {268, 12, 272},                  // 4 bytes free: the member moves to the next row
        {284, 4, 284},                   // fits the rest of the row
        {280, 12, 288}, {256, 24, 256},  // a row start takes anything
        {4, 96, 16},    {0, 4, 0},      {300, 4, 300},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceUniformMember(c.used, c.size), c.start) << c.used << " + " << c.size;
}

TEST(UniformPlacement, TheThreeBlocksGetTheHeaderOffsets) {
    const LaidOut lightening = LayOut(LighteningMemberSizes());
    EXPECT_EQ(lightening.used, 6160);
    EXPECT_EQ(lightening.offsets[0], UniformOffsets::NumLights);
    // Member 0 sits at 0, and each of the 64 following members takes 96 bytes from 16 on, so used
    // is 16 + 64 * 96 = 6160.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(lightening.offsets[1 + i], 16 + 96 * i);

    const LaidOut transformation = LayOut(TransformationMemberSizes());
    EXPECT_EQ(transformation.used, 304);
    EXPECT_EQ(transformation.offsets,
              (std::vector<int32_t>{UniformOffsets::View, UniformOffsets::Projection, UniformOffsets::ViewProjection,
                                    UniformOffsets::InverseViewProjection, UniformOffsets::CameraPos,
                                    UniformOffsets::CameraDir, UniformOffsets::NearClipPlane, UniformOffsets::CameraUp,
                                    UniformOffsets::FarClipPlane}));
    // Trace from 256: 12 bytes end at 268, and the next 12 find only 4 free, so they move to 272
    // and end at 284. Then 4 fits at 284, 12 starts the row at 288, and 4 fits at 300, so used is
    // 304.
    EXPECT_EQ(transformation.offsets, (std::vector<int32_t>{0, 64, 128, 192, 256, 272, 284, 288, 300}));

    const LaidOut object = LayOut(ObjectMemberSizes());
    EXPECT_EQ(object.used, 300);
    // The last member starts its own row at 288 and ends at 300, so it is 12 bytes.
    EXPECT_EQ(object.offsets, (std::vector<int32_t>{0, 64, 128, 192, 256, 288}));
}

TEST(UniformPlacement, BlockCountIsTheSmallestStageLimitUpTo256) {
    // The result is the smallest of the three stage limits, capped at 256.
    EXPECT_EQ(UniformManager::ChooseMaxBlocks(14, 14, 16), 14);
    EXPECT_EQ(UniformManager::ChooseMaxBlocks(300, 400, 500), 256);
    EXPECT_EQ(UniformManager::ChooseMaxBlocks(20, 12, 16), 12);
}

TEST(UniformPlacement, MemberIdsHoldBlockAndFloatPosition) {
    // The high byte holds block 2, and the low part steps by 0x10 = 16 floats, or 64 bytes,
    // matching object offsets 0, 64, 128 and 192.
    EXPECT_EQ(UniformManager::ObjectWorld, 0x02000000u);
    EXPECT_EQ(UniformManager::ObjectWorldView, 0x02000010u);
    EXPECT_EQ(UniformManager::ObjectWorldViewProjection, 0x02000020u);
    EXPECT_EQ(UniformManager::ObjectInvTransWorldView, 0x02000030u);
}
