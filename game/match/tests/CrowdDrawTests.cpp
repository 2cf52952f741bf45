/*
 * Checks the arithmetic that picks how finely a crowd member is drawn, and the batches that hold
 * the draws. A projected size gives a body level from 0, the finest, to 3, and a scale;
 * attachments pick levels by thresholds of their own. appendCrowdDraw starts at a given level and
 * looks for room in its batch or a coarser one. A batch then copies its records into a buffer,
 * between a header and a matrix, after answering how large that buffer must be.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/rendering/renderer/PDrawContext_local.h"
#include "game/match/crowd/BaseballCrowdDynamicMeshInstance.h"
#include "game/match/crowd/CrowdLevelOfDetail.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

// Puts the number in the x of mRandom, so a test can tell which draw ended up in which batch.
CrowdDrawRecord recordNumber(float n)
{
    return {Matrix4::identity(), Vector4(n, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 0.0f)};
}

TEST(CrowdDrawTest, ProjectedSizePicksTheBodyLevelAndTheScale)
{
    struct Case {
        float size;
        uint32_t level;
        float scale;
    };
    // A size equal to a limit belongs to the coarser level: 0.0801 is level 0 and 0.08 is level 1.
    // The scales fit 1 + 0.00625 / size, held at 1.5: 0.08 gives 1.078125, 0.0125 gives exactly
    // 1.5, and smaller sizes, 0 included, stay there.
    const Case cases[] = {
        {0.5f, 0, 1.0125f},   {0.0801f, 0, 1.078027f}, {0.08f, 1, 1.078125f}, {0.0331f, 1, 1.188822f},
        {0.033f, 2, 1.189394f}, {0.0201f, 2, 1.310945f}, {0.02f, 3, 1.3125f},   {0.0125f, 3, 1.5f},
        {0.001f, 3, 1.5f},    {0.0f, 3, 1.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crowdBodyLevel(c.size), c.level) << c.size;
        EXPECT_NEAR(crowdDrawScale(c.size), c.scale, 1e-5f) << c.size;
    }
    // The scale never leaves [1, 1.5].
    EXPECT_EQ(crowdDrawScale(1e9f), 1.0f);
}

TEST(CrowdDrawTest, TheProjectedSizeShrinksWithDistanceAndVanishesBehindTheCamera)
{
    using Vectormath::Scalar::Aos::Vector3;
    // Clip space (x, y, z, z): the camera at the origin looking along +z, 90 degrees wide.
    const Matrix4 viewProjection(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                 Vector4(0.0f, 0.0f, 1.0f, 1.0f), Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // Length 1 but spread over x and y, so both parts must count: at distance 10 the size is 1 /
    // 10 = 0.1, where x alone would give 0.06 and the wrong level.
    const Vector3 offset(0.6f, 0.8f, 0.0f);
    struct Case {
        float distance;
        float size;
        uint32_t level;
    };
    // At -5 the clip w is negative. The size is then 0 rather than -0.2, which gives the coarsest
    // level.
    const Case cases[] = {{10.0f, 0.1f, 0}, {20.0f, 0.05f, 1}, {40.0f, 0.025f, 2}, {100.0f, 0.01f, 3}, {-5.0f, 0.0f, 3}};
    for (const Case& c : cases) {
        const float size = crowdProjectedSize(viewProjection, Vector3(3.0f, -2.0f, c.distance), offset);
        EXPECT_NEAR(size, c.size, 1e-6f) << c.distance;
        EXPECT_EQ(crowdBodyLevel(size), c.level) << c.distance;
    }
}

TEST(CrowdDrawTest, AttachmentsTakeTheirOwnThresholdsAndFaceTheCamera)
{
    // The values are the size limits, the number of levels, the number of batches, and whether the
    // attachment turns with the camera. A level is taken when the size is above its limit, so the
    // closing -1 catches a size of 0, at an index past the drawn levels.
    const CrowdAttachmentLevels head{{0.08f, 0.033f, 0.0f, -1.0f}, 3, 3, true};
    const CrowdAttachmentLevels hand{{0.033f, 0.0f, 0.0f, -1.0f}, 2, 3, false};
    struct Case {
        const CrowdAttachmentLevels* attachment;
        float size;
        int32_t level;
        float facingAway, facingToward;
    };
    // Facing away, the value blends across level 1: 0.0565 lies midway between 0.08 and 0.033 and
    // gives 0.5. On level 2 it is a full 1, or -1 when facing toward. The hand does not turn and
    // stays at 0.
    const Case cases[] = {
        {&head, 0.1f, 0, 0.0f, 0.0f},
        {&head, 0.0565f, 1, 0.5f, 0.0f},
        {&head, 0.033f, 2, 1.0f, -1.0f},
        {&head, 0.0f, -1, 0.0f, 0.0f},
        {&hand, 0.05f, 0, 0.0f, 0.0f},
        {&hand, 0.01f, 1, 0.0f, 0.0f},
        // Past its drawn levels.
        {&hand, 0.0f, -1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const int32_t level = crowdAttachmentLevel(*c.attachment, c.size);
        EXPECT_EQ(level, c.level) << c.size;
        if (level < 0)
            continue;
        EXPECT_NEAR(crowdFacingValue(*c.attachment, level, c.size, true), c.facingAway, 1e-5f) << c.size;
        EXPECT_EQ(crowdFacingValue(*c.attachment, level, c.size, false), c.facingToward) << c.size;
    }
    // Fewer batches than levels: the level is held at the last batch.
    const CrowdAttachmentLevels twoBatches{{0.08f, 0.033f, 0.02f, 0.01f}, 4, 2, false};
    // 0.015 is above just the last limit, so it picks level 3. That is one of the four levels and
    // therefore drawn, but with two batches it goes to index 1.
    EXPECT_EQ(crowdAttachmentLevel(twoBatches, 0.015f), 1);
}

TEST(CrowdDrawTest, AFullBatchSendsDrawsToTheNextCoarserLevel)
{
    // The batches have room for 2, 1, 0 and 1 records. Of five draws asking for level 0, two stay,
    // the third goes to level 1, the fourth skips the roomless level 2 and lands in level 3, and
    // the fifth is refused with -1.
    BaseballCrowdDynamicMeshInstance level0(nullptr, 2, 2);
    BaseballCrowdDynamicMeshInstance level1(nullptr, 1, 1);
    BaseballCrowdDynamicMeshInstance level2(nullptr, 0, 0);
    BaseballCrowdDynamicMeshInstance level3(nullptr, 1, 1);
    const std::array<BaseballCrowdDynamicMeshInstance*, 4> batches{&level0, &level1, &level2, &level3};

    std::vector<int32_t> levels;
    for (int i = 0; i < 5; ++i)
        levels.push_back(appendCrowdDraw(batches, 0, recordNumber(float(i))));
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 0, 1, 3, -1}));
    EXPECT_EQ(level1.getRecord(0).mRandom.getX(), 2.0f);
    EXPECT_EQ(level3.getRecord(0).mRandom.getX(), 3.0f);
    // A coarse draw never takes a finer level's room.
    level0.clear();
    EXPECT_EQ(appendCrowdDraw(batches, 3, recordNumber(9.0f)), -1);
}

TEST(CrowdDrawTest, TheRenderThreadCopyNeverExceedsTheSizeAnswered)
{
    const Plinth::PRendering::PDrawContext draw;
    struct Case {
        uint32_t capacity, maxInstances, records, copied;
    };
    // With no maximum the copy has room for one record.
    const Case cases[] = {{4, 4, 3, 3}, {4, 4, 4, 4}, {6, 2, 6, 2}, {5, 0, 5, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        BaseballCrowdDynamicMeshInstance instance(nullptr, c.capacity, c.maxInstances);
        // Appending is bounded by the capacity, not by the maximum: with 6 and 2, six records go
        // in and two are copied.
        for (uint32_t i = 0; i < c.records; ++i)
            ASSERT_TRUE(instance.append(recordNumber(float(i + 1))));
        const uint32_t size = instance.getVertexDataSize(draw);
        const uint32_t room = c.maxInstances ? c.maxInstances : 1;
        EXPECT_EQ(size, sizeof(CrowdVertexDataHeader) + room * sizeof(CrowdDrawRecord) + sizeof(Matrix4));

        // The buffer is longer than the size answered, and the extra bytes hold a known pattern. A
        // copy that ran over would change them instead of damaging other memory unnoticed.
        constexpr size_t kGuard = 64;
        std::vector<unsigned char> buffer(size + kGuard, 0xCD);
        instance.mMatrix.setCol(0, Vector4(2.0f, 0.0f, 0.0f, 0.0f));
        instance.fillVertexData(buffer.data(), draw);
        for (size_t i = size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xCD) << "byte " << i << " past the copy, " << c.records << " records";

        CrowdVertexDataHeader header;
        std::memcpy(&header, buffer.data(), sizeof header);
        EXPECT_EQ(header.mRecordCount, c.copied);
        Matrix4 matrix;
        // The matrix is read from the end of the buffer, behind the room for the maximum, so its
        // place does not depend on how many records were copied. memcpy avoids reading the byte
        // buffer through a pointer of another type.
        std::memcpy(&matrix, buffer.data() + size - sizeof(Matrix4), sizeof matrix);
        EXPECT_EQ(matrix.getElem(0, 0), 2.0f);
    }
}

} // namespace
} // namespace Vornak::dov
