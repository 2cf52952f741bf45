/*
 * Drives the debug drawer with a sink that records each draw call instead of rendering it, then
 * checks how lines were grouped. Lines enter through the drawer's line calls or through a world's
 * wireframe drawing, and the sink appends one record per call to the fixture's list. With a vertex
 * buffer set, lines wait in batches until a batch is full, its place is needed for another colour,
 * or flush is called. Without one they reach the sink at once, so the number and order of records
 * show which path was taken.
 */
#include <vector>

#include "engine/physics/PBulletDebug.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// What a test needs from one draw: its number of points, the x of its shared colour, and whether a
// colour array came with it.
struct SinkCall {
    uint32_t count;
    float red;
    bool perPointColours;
};

class BulletDebugTest : public PhysicsWorldTest {
protected:
    void SetUp() override { m_drawer.setLineSink(&record, &m_calls); }

    // The sink is a plain function without an object, so the list to append to travels through the
    // user pointer given to setLineSink.
    static void record(const Vector4*, const Vector4* colours, uint32_t count, const Vector4& colour,
                       const Vectormath::Scalar::Aos::Matrix4*, void* user)
    {
        static_cast<std::vector<SinkCall>*>(user)->push_back({count, colour.getX(), colours != nullptr});
    }
    // The red value serves as a label that tells batches apart in the records, so values above 1
    // are fine.
    void line(float red) { m_drawer.drawLine(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(red, 0.0f, 0.0f)); }

    PBulletDebug m_drawer;
    std::vector<SinkCall> m_calls;
};

TEST_F(BulletDebugTest, LinesGatherByColourAndTheLeastRecentBatchTakesANewColour)
{
    ASSERT_EQ(m_drawer.setVertexBuffer(16, nullptr), PE_OK);
    // Colours 1, 2, 1, 3: the third colour replaces 2, the batch used longest ago.
    for (float red : {1.0f, 2.0f, 1.0f, 1.0f, 3.0f, 1.0f})
        line(red);
    // Only the replaced batch has been sent so far: one line of red 2, which is 2 points.
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].red, 2.0f);
    EXPECT_EQ(m_calls[0].count, 2u);
    m_drawer.flush();
    // Batch order: the second colour's batch, now holding the third colour, comes first.
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[1].red, 3.0f);
    EXPECT_EQ(m_calls[1].count, 2u);
    EXPECT_EQ(m_calls[2].red, 1.0f);
    // Red 1 was drawn four times, so its batch holds 4 x 2 = 8 points, all kept through the
    // replacement of the other batch.
    EXPECT_EQ(m_calls[2].count, 8u);
}

TEST_F(BulletDebugTest, AFullBatchGoesOutInOneBlock)
{
    ASSERT_EQ(m_drawer.setVertexBuffer(PBulletDebug::kFrameVertexCount, nullptr), PE_OK);
    // 600 lines are 1,200 points: two full blocks of 512 go out and 176 points remain for the
    // flush.
    for (int i = 0; i < 600; ++i)
        line(1.0f);
    m_drawer.flush();
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[0].count, 512u);
    EXPECT_EQ(m_calls[1].count, 512u);
    EXPECT_EQ(m_calls[2].count, 176u);
}

TEST_F(BulletDebugTest, WithoutABufferLinesAreDrawnOneByOne)
{
    line(1.0f);
    // The overload with a colour for each end cannot share one colour, so its call carries a
    // colour array.
    m_drawer.drawLine(Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_FALSE(m_calls[0].perPointColours);
    EXPECT_TRUE(m_calls[1].perPointColours);

    EXPECT_EQ(m_drawer.setVertexBuffer(3, nullptr), PE_INVALID_ARGUMENT);
    EXPECT_EQ(m_drawer.setVertexBuffer(0x80000010u, nullptr), PE_INVALID_ARGUMENT);
    {
        // Allocations fail only inside this block. The refused and failed attempts leave the
        // drawer without a buffer, so the next line still goes straight to the sink as the third
        // call.
        FailingAllocations failing;
        EXPECT_EQ(m_drawer.setVertexBuffer(64, nullptr), PE_OUT_OF_MEMORY);
    }
    line(1.0f);
    EXPECT_EQ(m_calls.size(), 3u);
}

TEST_F(BulletDebugTest, AWorldDrawsItsShapesAsWireframeBatches)
{
    addBody(box(Vector3(1.0f, 1.0f, 1.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    addBody(sphere(1.0f), PE_RIGIDBODYTYPE_STATIC, Vector3(4.0f, 0.0f, 0.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    // No vertex buffer was set by this test, yet the shapes arrive in shared-colour blocks of at
    // most 512 points.
    m_drawer.drawWorld(m_world, nullptr);
    ASSERT_FALSE(m_calls.empty());
    uint32_t points = 0;
    for (const SinkCall& call : m_calls) {
        EXPECT_FALSE(call.perPointColours);
        EXPECT_LE(call.count, 512u);
        points += call.count;
    }
    // At least the box's twelve edges.
    EXPECT_GE(points, 24u);
    // Outside a world's drawing, lines go one by one again.
    m_calls.clear();
    line(1.0f);
    EXPECT_EQ(m_calls.size(), 1u);
}

} // namespace
} // namespace Plinth::Testing
