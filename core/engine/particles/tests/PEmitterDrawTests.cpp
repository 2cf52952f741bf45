// An emitter's drawing half: the render record an instance fills for a draw, and the segment
// update that sorts the record's particles and runs the generators into the draw's vertex
// buffers, with buffers written here by hand as the render thread would place them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleElementConfigs.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/scene/PWorldUpAxis.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace EmitterDrawTests {

// Resolves a generator by its registered name, which works once the suite's set-up has registered
// the particle types. An unknown name is recorded as a failure with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and the null pointer still goes back to the caller.
const PParticleGeomGenType* generator(const char* name)
{
    const PParticleGeomGenType* type = PNamedSemantic<PParticleGeomGenType>::findByName(name);
    EXPECT_NE(type, nullptr) << name;
    return type;
}

// A camera's world matrix from its right, up and backward axes (it looks along -backward).
PMatrix4x3 cameraLooking(const Vector3& right, const Vector3& up, const Vector3& backward)
{
    // The axes become the matrix's columns, with w 0 for directions and w 1 for the translation.
    // The translation is zero, so these cameras sit at the origin and differ by rotation alone.
    return PMatrix4x3(Matrix4(Vector4(right, 0), Vector4(up, 0), Vector4(backward, 0), Vector4(0, 0, 0, 1)));
}

// The tolerance is needed because a quarter turn built from a float pi leaves small residues where
// the expected axis has exact zeros.
void expectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-6f) << what << " axis " << axis;
}

// The instance's data as the renderer reserves it: the pending record, then the render record.
struct alignas(16) InstanceData {
    // The pending word starts at 1, as for a record still waiting for its update, and the update
    // brings it to 0. The size given is that of the render record alone, without the header.
    PGeometry::PDynamicInstanceData m_header{1, sizeof(PParticleGeomGenContext), {}};
    // Has to stay directly behind the header, because the fill writes through the header's vertex
    // data address and this array is the storage it lands in. The struct's 16-byte alignment
    // serves the vectors inside the record.
    unsigned char m_record[sizeof(PParticleGeomGenContext)] = {};

    // Reads from the same address the fill writes to, so it shows meaningful values once
    // fillVertexData has run; before that the bytes are zero.
    const PParticleGeomGenContext& record() const
    {
        return *reinterpret_cast<const PParticleGeomGenContext*>(m_header.getVertexData());
    }
};

// Registers the particle types once per suite instead of once per test. Generators are looked up
// by name, so a test that names one has to run on this fixture or on one derived from it.
struct EmitterDrawing : ::testing::Test {
    static void SetUpTestSuite() { initializeParticleTypes(); }
    // After the particle types are terminated, the static element types are taken out of the named
    // registry one by one, so that their registrations do not outlast the suite in a process that
    // goes on to run others.
    static void TearDownTestSuite()
    {
        terminateParticleTypes();
        for (PParticleElementType* type : PParticleElementType::getStaticTypes())
            PNamedSemantic<PParticleElementType>::unregisterValue(*type);
    }
    // The up axis is global state. Resetting it here, not at the end of a test, covers a test that
    // returns early from a failed ASSERT as well.
    void TearDown() override { setWorldZUp(false); }
};

// The expected right axis is the world's up crossed with the camera's backward axis, then brought
// into the instance's space. For Z up looking along +y, backward is -y and z cross -y gives x;
// looking along +x, backward is -x and z cross -x gives -y.
TEST_F(EmitterDrawing, TheRenderRecordFacesTheCameraAboutTheWorldsUpInTheParticlesSpace)
{
    const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const struct Case {
        const char* what;
        bool zUp;
        PMatrix4x3 camera;
        Matrix4 instance;
        Vector3 right, up;
    } cases[] = {
        {"Y up, looking along -z", false, cameraLooking(x, y, z), Matrix4::identity(), x, y},
        {"Z up, looking along +y", true, cameraLooking(x, z, -y), Matrix4::identity(), x, z},
        {"Z up, looking along +x", true, cameraLooking(-y, z, -x), Matrix4::identity(), -y, z},
        // Along the up axis the camera's own right axis stands in for the degenerate cross product.
        {"Y up, looking down", false, cameraLooking(x, -z, y), Matrix4::identity(), x, -z},
        {"Z up, looking down along -z", true, cameraLooking(y, -x, z), Matrix4::identity(), y, -x},
        // A local emitter turned a quarter about y sees the camera's right as its own +z.
        {"turned instance", false, cameraLooking(x, y, z), Matrix4::rotationY(std::numbers::pi_v<float> / 2), z, y},
        // Scale is taken out again.
        {"scaled instance", false, cameraLooking(x, y, z), Matrix4::scale(Vector3(2, 4, 8)), x, y},
    };
    Testing::CapturingSink sink;
    const PParticleGeomGenType* geomGens[] = {generator("GenerateCameraAlignedQuads")};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, 4, {}, {}, geomGens), PE_OK);
    PEmitterInstance instance(emitter);
    // The reported size excludes the header, and InstanceData reserves exactly this much behind
    // it. A larger answer would mean that the fill can write past m_record.
    EXPECT_EQ(instance.getVertexDataSize(PRendering::PDrawContext()), sizeof(PParticleGeomGenContext));
    for (const Case& c : cases) {
        // Has to come before the fill, which reads the up axis at that moment. Every case sets it,
        // so none inherits the previous case's choice.
        setWorldZUp(c.zUp);
        PRendering::PViewRecord view;
        view.m_worldMatrix = c.camera;
        view.m_hasWorldMatrix = true;
        PRendering::PDrawContext draw;
        draw.m_camera = &view;
        draw.m_worldMatrix = &c.instance;
        // The context is given the object-to-world matrix alone, while the turned and scaled cases
        // need its inverse. The flag tells the fill that no ready inverse can be taken from the
        // context.
        draw.m_worldToObjectStale = true;
        InstanceData data;
        EXPECT_EQ(instance.fillVertexData(data.m_header.getVertexData(), draw), uint32_t(PE_OK));
        expectNear(data.record().m_cameraRight, c.right, c.what);
        expectNear(data.record().m_cameraUp, c.up, c.what);
    }
}

// The record carries addresses, not copies: the particle and layout pointers are compared for
// identity. Whatever they point to must therefore stay alive and in place until the update has
// read it.
TEST_F(EmitterDrawing, TheRenderRecordCarriesTheBoundParticlesAndNoneWhenUnbound)
{
    Testing::CapturingSink sink;
    const PParticleGeomGenType* geomGens[] = {generator("GenerateCameraAlignedQuads")};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, 4, {}, {}, geomGens), PE_OK);
    PEmitterInstance instance(emitter);
    // Three records of 48 bytes would span 144, more than this array holds. That is enough here
    // because the address is all that is compared and no generator runs over the particles.
    const uint8_t particles[64] = {};
    PParticleElementConfigs layout;
    instance.m_particleData = particles;
    instance.m_particleStride = 48;
    instance.m_elementConfigs = &layout;
    instance.m_particleCount = 3;
    InstanceData data;
    instance.fillVertexData(data.m_header.getVertexData(), PRendering::PDrawContext());
    EXPECT_EQ(data.record().m_particleData, particles);
    EXPECT_EQ(data.record().m_layout, &layout);
    EXPECT_EQ(data.record().m_indices, nullptr);
    EXPECT_EQ(data.record().m_count, 3u);
    EXPECT_EQ(data.record().m_stride, 48u);

    instance.clearParticleBinding();
    // The count is put back to 3 after the binding is cleared, so the zero in the record has to
    // come from the missing binding and not from a count that was cleared along with it.
    instance.m_particleCount = 3;
    instance.fillVertexData(data.m_header.getVertexData(), PRendering::PDrawContext());
    EXPECT_EQ(data.record().m_count, 0u);
}

// An emitter of camera-aligned quads with a colour each: the vertex layout has two buffers,
// positions (12-byte vertices) then colours (16), filled for particles written by hand.
class EmitterQuads : public EmitterDrawing {
protected:
    static constexpr uint32_t kCapacity = 8;
    // Each quad is two separate triangles, so 6 vertices a particle and 48 for 8 particles. That
    // makes 576 bytes of positions and 768 bytes of colours.
    static constexpr uint32_t kVertices = 6 * kCapacity;

    // The order matters: initialising the emitter gathers the elements its generators use, the
    // layout is built from those elements, and offsets can be looked up once computeLayout has
    // assigned them. The instance comes after the emitter it refers to.
    void SetUp() override
    {
        Testing::CapturingSink sink;
        const PParticleGeomGenType* geomGens[] = {generator("GenerateCameraAlignedQuads"), generator("GenerateColor")};
        ASSERT_EQ(m_emitter.initialize(nullptr, kCapacity, {}, {}, geomGens), PE_OK);
        for (uint32_t i = 0; i < m_emitter.m_elements.getCount(); ++i) {
            PParticleElementConfig config;
            config.m_type = m_emitter.m_elements[i];
            ASSERT_EQ(m_layout.m_configs.append(config), PE_OK);
        }
        ASSERT_EQ(m_layout.computeLayout(), PE_OK);
        ASSERT_EQ(m_layout.findOffset(&getParticleElementType(PParticleElement::Color), m_colorOffset), PE_OK);
        m_instance = std::make_unique<PEmitterInstance>(m_emitter);
        m_positions.m_stride = 12;
        m_colors.m_stride = 16;
        for (PGeometry::PDataBlock* block : {&m_positions, &m_colors}) {
            // The outer vector may reallocate when the second buffer is added, but moving an inner
            // vector keeps its heap storage, so the address handed to the first block stays valid.
            // The 0xee fill makes untouched bytes recognisable.
            m_bytes.emplace_back(block->m_stride * kVertices, 0xee);
            block->setData(m_bytes.back().data(), uint32_t(m_bytes.back().size()));
            // Starts at the full 48, so a smaller count seen after a draw was written by the
            // update and is not a leftover default.
            block->m_elementCount = kVertices;
        }
    }

    // Particle i at `positions[i]` with colour (i, 0, 0, 1).
    void setParticles(const std::vector<Vector3>& positions)
    {
        // Reassigning may move the storage, which is why the instance is bound again below on
        // every call. Changing m_particles elsewhere without rebinding would leave the instance
        // with a dangling pointer.
        m_particles.assign(m_layout.m_stride * positions.size(), 0);
        for (uint32_t i = 0; i < positions.size(); ++i) {
            uint8_t* record = m_particles.data() + m_layout.m_stride * i;
            m_layout.initialiseRecord(record);
            // The position sits at the very start of the record. Just 12 bytes are copied because
            // a Vector3 is padded to four floats and its last one carries no coordinate.
            std::memcpy(record, positions[i].m_elements, 3 * sizeof(float));
            // The index travels in the red channel, so a colour vertex in the output tells which
            // particle it came from. Small whole numbers are exact in a float, so they can be
            // compared as integers later.
            const float color[4] = {float(i), 0, 0, 1};
            std::memcpy(record + m_colorOffset, color, sizeof(color));
        }
        m_instance->m_particleData = m_particles.data();
        m_instance->m_particleStride = m_layout.m_stride;
        m_instance->m_elementConfigs = &m_layout;
        m_instance->m_particleCount = uint32_t(positions.size());
    }

    // Fills the record through the default camera (at the origin, looking along -z), then updates.
    void draw(std::array<PGeometry::PDataBlock*, 2> blocks)
    {
        // The update works from the record, not from the instance, so the record has to be filled
        // again after any change of particles before the generators can see it.
        m_instance->fillVertexData(m_data.m_header.getVertexData(), PRendering::PDrawContext());
        EXPECT_EQ(m_emitter.updateSegment(0, &m_data.m_header, blocks, nullptr), nullptr);
        // The first draw of a test finds this word at 1 and a repeated draw finds it already at 0;
        // both have to leave it at 0.
        EXPECT_EQ(m_data.m_header.m_pending, 0u);
    }

    // Which particle each drawn quad shows, by the red of its colour vertices.
    std::vector<int> colorOrder(uint32_t count) const
    {
        std::vector<int> order;
        for (uint32_t q = 0; q < count; ++q) {
            float red;
            // A quad takes 6 vertices of 16 bytes, so quad 2 starts at byte 192. The first vertex
            // is enough, because the colour generator repeats one colour over the quad.
            std::memcpy(&red, m_bytes[1].data() + 16 * 6 * q, sizeof(red));
            order.push_back(int(red));
        }
        return order;
    }
    // The z of each drawn quad's first corner in a buffer of positions.
    static std::vector<float> depthOrder(const std::vector<uint8_t>& positions, uint32_t count)
    {
        std::vector<float> order;
        for (uint32_t q = 0; q < count; ++q) {
            float corner[3];
            // A quad takes 6 vertices of 12 bytes, so quad 1 starts at byte 72. The default camera
            // looks along -z, so a quad lies in a plane of constant z and any corner has its
            // particle's depth.
            std::memcpy(corner, positions.data() + 12 * 6 * q, sizeof(corner));
            order.push_back(corner[2]);
        }
        return order;
    }

    // Declared before the instance, which refers to it, so that destruction in reverse order
    // removes the instance first.
    PEmitter m_emitter;
    PParticleElementConfigs m_layout;
    uint32_t m_colorOffset = 0;
    std::unique_ptr<PEmitterInstance> m_instance;
    std::vector<uint8_t> m_particles;
    PGeometry::PDataBlock m_positions, m_colors;
    std::vector<std::vector<uint8_t>> m_bytes;
    InstanceData m_data;
};

// The same particles and buffers are drawn twice with the flag switched in between, which shows
// that the flag is read at each draw. With distances 10, 5 and 20, farthest first gives particle
// 2, then 0, then 1.
TEST_F(EmitterQuads, SortedParticlesAreWrittenFarthestFirstAndUnsortedOnesInStorageOrder)
{
    const struct Case {
        bool sort;
        std::vector<int> order;
    } cases[] = {{true, {2, 0, 1}}, {false, {0, 1, 2}}};
    // Distances 10, 5 and 20 along the view.
    const std::vector<float> depths = {-10, -5, -20};
    setParticles({Vector3(0, 0, depths[0]), Vector3(3, 0, depths[1]), Vector3(0, -2, depths[2])});
    for (const Case& c : cases) {
        m_emitter.m_sortParticles = c.sort;
        draw({&m_positions, &m_colors});
        EXPECT_EQ(colorOrder(3), c.order) << c.sort;
        std::vector<float> expectedDepths;
        for (int i : c.order)
            expectedDepths.push_back(depths[size_t(i)]);
        // Positions and colours come from separate generators, so both streams are checked: if
        // they followed different orders, quads would be drawn in other particles' colours.
        EXPECT_EQ(depthOrder(m_bytes[0], 3), expectedDepths) << c.sort;
        // Three particles of 6 vertices each, down from the 48 the block started with.
        EXPECT_EQ(m_positions.m_elementCount, 18u);
        EXPECT_EQ(m_colors.m_elementCount, 18u);
        // The order lived in the update: the instance's record never names it.
        EXPECT_EQ(m_data.record().m_indices, nullptr);
    }
}

TEST_F(EmitterQuads, NoParticlesWriteNothingAndCountNoVertices)
{
    // Sorting is switched on so that the sort has to cope with an empty population too. The counts
    // must drop to 0, or the draw would show the buffers' old contents.
    m_emitter.m_sortParticles = true;
    setParticles({});
    draw({&m_positions, &m_colors});
    EXPECT_EQ(m_positions.m_elementCount, 0u);
    EXPECT_EQ(m_colors.m_elementCount, 0u);
    for (const std::vector<uint8_t>& bytes : m_bytes)
        EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0xee));
}

TEST_F(EmitterQuads, AGeneratorWithoutItsBufferIsSkippedAndTheOthersStillRun)
{
    setParticles({Vector3(0, 0, -4), Vector3(0, 0, -6)});
    PGeometry::PDataBlock unplaced;
    unplaced.m_stride = 12;
    // The block reports room for every vertex but has no memory behind it, so a check of the size
    // alone would let the generator write through a null pointer.
    unplaced.setData(nullptr, 12 * kVertices);
    const struct Case {
        const char* what;
        PGeometry::PDataBlock* positions;
    } cases[] = {{"missing", nullptr}, {"not placed", &unplaced}};
    for (const Case& c : cases) {
        // Wiped before each case, so the second cannot pass on colours left by the first.
        std::fill(m_bytes[1].begin(), m_bytes[1].end(), 0xee);
        draw({c.positions, &m_colors});
        EXPECT_EQ(colorOrder(2), (std::vector<int>{0, 1})) << c.what;
        EXPECT_EQ(m_colors.m_elementCount, 12u) << c.what;
    }
    // Neither case passes the fixture's own position block, so nothing may have reached its bytes
    // through some other route.
    EXPECT_EQ(m_bytes[0], std::vector<uint8_t>(m_bytes[0].size(), 0xee));
}

TEST_F(EmitterQuads, APopulationPastABuffersRoomDrawsTheParticlesThatFit)
{
    setParticles({Vector3(0, 0, -4), Vector3(0, 0, -6), Vector3(0, 0, -8)});
    // Room for 11 positions: one quad.
    std::vector<uint8_t> bytes(12 * 11 + 4, 0xee);
    // The block is told of 132 bytes while the vector has 136. The 4 extra bytes are a guard that
    // exposes a write past the declared end.
    PGeometry::PDataBlock small;
    small.m_stride = 12;
    small.setData(bytes.data(), 12 * 11);
    draw({&small, &m_colors});
    EXPECT_EQ(small.m_elementCount, 6u);
    // The tightest buffer limits every stream. There is room for 8 quads of colours, but 11
    // positions hold one whole quad, and streams of different lengths could not be drawn together.
    EXPECT_EQ(m_colors.m_elementCount, 6u);
    // The particle kept is the first in drawing order, here storage order, hence the depth -4.
    EXPECT_EQ(depthOrder(bytes, 1), std::vector<float>{-4});
    // Of the 11 positions 6 are used. The remaining 5, which do not make a quad, and the guard are
    // left alone rather than filled with part of the next quad.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12 * 6, bytes.end()), std::vector<uint8_t>(12 * 5 + 4, 0xee));
    // Byte 96 is where the second quad's colours would begin.
    EXPECT_EQ(m_bytes[1][16 * 6], 0xee);
}

TEST_F(EmitterQuads, VertexCountsAndTheCompletionFollowTheSegmentsBuffers)
{
    // Five particles give 30 vertices. A null block is passed over, yet the result is 2, so it is
    // not a count of the blocks written.
    EXPECT_EQ(m_emitter.setVertexCounts(0, std::array<PGeometry::PDataBlock*, 2>{&m_positions, nullptr}, 5), 2u);
    EXPECT_EQ(m_positions.m_elementCount, 30u);
    EXPECT_EQ(m_colors.m_elementCount, kVertices);

    setParticles({Vector3(0, 0, -1)});
    m_instance->fillVertexData(m_data.m_header.getVertexData(), PRendering::PDrawContext());
    uint32_t word = 0;
    std::array<PGeometry::PDataBlock*, 2> blocks = {&m_positions, &m_colors};
    // The last argument pairs an address with a value. Once the segment is done, the value is
    // stored there, which is how a waiting reader learns of the completion.
    m_emitter.update(0, &m_data.m_header, blocks, nullptr, {&word, 77});
    EXPECT_EQ(word, 77u);
    EXPECT_EQ(m_colors.m_elementCount, 6u);
}

// Two threads filling emitters of different sizes at once each keep their own order.
TEST_F(EmitterQuads, EmittersSortedOnTwoThreadsAtOnceKeepTheirOwnOrders)
{
    Testing::CapturingSink sink;
    struct Job {
        std::vector<uint8_t> particles;
        std::vector<uint8_t> positions;
        std::vector<float> firstCorners;
        bool ok = true;
    };
    // The sizes differ on purpose: with shared sorting storage, indices of the larger job could
    // turn up in the smaller one, or one order could overwrite the other.
    const uint32_t counts[] = {3, kCapacity};
    Job jobs[2];
    const PParticleGeomGenType* geomGens[] = {generator("GenerateCameraAlignedQuads")};
    PEmitter emitter;
    ASSERT_EQ(emitter.initialize(nullptr, kCapacity, {}, {}, geomGens), PE_OK);
    // Both threads update this one emitter, so anything the sort keeps between its steps must
    // belong to the call or the thread, not to the emitter.
    emitter.m_sortParticles = true;
    auto run = [&](Job& job, uint32_t count) {
        // Particle i at depth -(i + 1): drawn from the deepest, i = count - 1, forward.
        job.particles.assign(m_layout.m_stride * count, 0);
        // The colours stay zero because this emitter has no colour generator. The fixture's layout
        // still serves, since positions come first in the record.
        for (uint32_t i = 0; i < count; ++i) {
            const float position[3] = {0, 0, -float(i + 1)};
            std::memcpy(job.particles.data() + m_layout.m_stride * i, position, sizeof(position));
        }
        PEmitterInstance instance(emitter);
        instance.m_particleData = job.particles.data();
        instance.m_particleStride = m_layout.m_stride;
        instance.m_elementConfigs = &m_layout;
        instance.m_particleCount = count;
        // Sized to fit exactly, 216 bytes for 3 particles and 576 for 8, so the buffer's room does
        // not cut the population short.
        job.positions.resize(12 * 6 * count);
        PGeometry::PDataBlock block;
        block.m_stride = 12;
        block.setData(job.positions.data(), uint32_t(job.positions.size()));
        // Many rounds give the two threads a real chance to overlap; a single update could be over
        // before the other thread starts.
        for (int round = 0; round < 200 && job.ok; ++round) {
            InstanceData data;
            instance.fillVertexData(data.m_header.getVertexData(), PRendering::PDrawContext());
            std::array<PGeometry::PDataBlock*, 1> blocks = {&block};
            emitter.updateSegment(0, &data.m_header, blocks, nullptr);
            for (uint32_t q = 0; q < count && job.ok; ++q) {
                float z;
                std::memcpy(&z, job.positions.data() + 12 * 6 * q + 8, sizeof(z));
                // Byte 8 of a vertex is its z. With 3 particles the quads must read -3, -2, -1.
                // The outcome goes into the job's own flag, and the main thread checks it later.
                job.ok = z == -float(count - q);
            }
        }
    };
    // std::thread copies its arguments, so std::ref is needed for the results to land in jobs[0].
    std::thread other(run, std::ref(jobs[0]), counts[0]);
    run(jobs[1], counts[1]);
    // Joining comes before the checks: until then the other thread may still be writing jobs[0],
    // and run's captures must outlive it.
    other.join();
    EXPECT_TRUE(jobs[0].ok);
    EXPECT_TRUE(jobs[1].ok);
}

// One generator of per-instance data is enough, wherever it stands in the list, because such data
// places copies of a mesh and has no shape of its own. An emitter without generators needs none.
TEST_F(EmitterDrawing, AnEmitterNeedsAMeshWhenAGeneratorWritesPerInstanceData)
{
    Testing::CapturingSink sink;
    const struct Case {
        std::vector<const char*> generators;
        bool requiresMesh;
    } cases[] = {
        {{}, false},
        {{"GenerateCameraAlignedQuads", "GenerateColor", "GenerateTiledTexCoordsOverLifetime"}, false},
        {{"GenerateInstanceTransforms"}, true},
        {{"GenerateColor", "GenerateInstanceTransforms"}, true},
    };
    for (const Case& c : cases) {
        std::vector<const PParticleGeomGenType*> geomGens;
        for (const char* name : c.generators)
            geomGens.push_back(generator(name));
        PEmitter emitter;
        ASSERT_EQ(emitter.initialize(nullptr, 2, {}, {}, geomGens), PE_OK);
        EXPECT_EQ(emitter.requiresMesh(), c.requiresMesh) << c.generators.size();
    }
}

} // namespace EmitterDrawTests
