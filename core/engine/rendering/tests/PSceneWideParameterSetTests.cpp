/*
 * Exercises the set that keeps the scene-wide shader values in a ring of copies. Initialisation
 * lays out one slot per row of a fixed table, and a fill writes camera, device and viewport values
 * into the slots of the next copy, or returns the current copy when the context has not changed.
 * The fixture initialises a set before each test and terminates it afterwards; its readers look up
 * a slot by name and copy the value out of the raw bytes. Further tests cover a copy still in
 * flight, failing allocations and repeated termination.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/threads/PThread.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/SceneWideTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace SceneWideParameterSetTests {

TEST(SceneWideParameters, TableListsTheTwentyFiveValuesInTheirOrder)
{
    struct Row {
        const char* name;
        uint8_t code;
        uint8_t dataType;
        // Zero stands for a single value, not for an empty one; 9 gives nine elements of 16 bytes,
        // 144 in all.
        uint16_t count;
    };
    // The code equals the row's position for the first twenty rows, then runs 23, 24, 21, 22, 20,
    // so a code cannot serve as an index into the table. Data type 52 has no size of its own;
    // those rows get slots shaped by the record for their code.
    const Row expected[] = {
        {"EyeDirWS", 0, 3, 0},
        {"EyePosWS", 1, 3, 0},
        {"Proj", 2, 49, 0},
        {"View", 3, 49, 0},
        {"ViewInv", 4, 49, 0},
        {"ViewInvTranspose", 5, 49, 0},
        {"ViewProj", 6, 49, 0},
        {"NearFarPlane", 7, 1, 0},
        {"NearTimesFarPlane", 8, 0, 0},
        {"FarMinusNearPlane", 9, 0, 0},
        {"FarMinusNearInv", 10, 0, 0},
        {"AspectRatio", 11, 0, 0},
        {"ViewportWidthHeight", 12, 1, 0},
        {"ViewportWidthHeightInv", 13, 1, 0},
        {"ScreenWidthHeight", 14, 1, 0},
        {"ScreenWidthHeightInv", 15, 1, 0},
        {"GlobalAmbientColor", 16, 2, 0},
        {"Time", 17, 0, 0},
        {"SphericalHarmonics", 18, 3, 9},
        {"DitherNoiseTexture", 19, 52, 0},
        {"LowResDepthTexture", 23, 52, 0},
        {"ColorResolveTexture", 24, 52, 0},
        {"RWDeferredLightBuffer", 21, 52, 0},
        {"RWCapturedTriangleBuffer", 22, 52, 0},
        {"SceneWideParameterConstantBuffer", 20, 52, 0},
    };
    const auto& table = PSceneWideParameterSet::getParameterTable();
    // Has to be fatal, because the loop indexes the table with the expected row count and would
    // run past the end of a shorter one.
    ASSERT_EQ(std::size(table), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(table[i].m_name, expected[i].name);
        EXPECT_EQ(table[i].m_parameterType, expected[i].code);
        EXPECT_EQ(table[i].m_dataType, expected[i].dataType);
        EXPECT_EQ(table[i].m_arrayElementCount, expected[i].count);
    }
}

class SceneWideParameterSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, while TearDown still runs.
        ASSERT_EQ(m_set.initialize(PSceneWideParameterSet::kDefaultCopyCount), PE_OK);
        m_device.m_screenWidth = 800;
        m_device.m_screenHeight = 400;
        m_device.m_time = 2.0f;
        // Element i goes to row i / 4, column i % 4, so 35 lands in [8][3] and the slot reads back
        // as the plain sequence 0 to 35.
        for (int i = 0; i < 36; ++i)
            m_device.m_sphericalHarmonics[i / 4][i % 4] = float(i);
    }
    // Also runs after tests that have already terminated the set, so it relies on terminate
    // accepting repeated calls.
    void TearDown() override { m_set.terminate(); }

    // The viewport is constant, so a test changes the context through m_device or m_camera.
    PSceneWideParameterBuffer* fill() { return m_set.fillSceneWideParameters(m_camera, m_device, 1280, 720); }

    const PShaderParameterDefinition& definition(const char* name) const
    {
        const PArray<PShaderParameterDefinition>& definitions = m_set.getDefinitions();
        for (uint32_t i = 0; i < definitions.getCount(); ++i) {
            if (definitions[i].m_name == name)
                return definitions[i];
        }
        // Records the failure and still returns a valid reference, so the caller can finish. This
        // needs an initialised set, since the first definition must exist.
        ADD_FAILURE() << "no definition " << name;
        return definitions[0];
    }
    // The offset counts from the start of the copy, not from its first slot. The size copied is
    // that of T, so T must be trivially copyable and match what the slot holds.
    template <class T>
    T slot(const PSceneWideParameterBuffer* copy, const char* name) const
    {
        T value;
        memcpy(&value, reinterpret_cast<const char*>(copy) + definition(name).m_bufferLoc.m_offset, sizeof value);
        return value;
    }
    // The caller chooses the count, and it is not compared with the slot size; 36 floats are
    // exactly the 144 bytes of the harmonics.
    std::vector<float> floats(const PSceneWideParameterBuffer* copy, const char* name, size_t count) const
    {
        std::vector<float> values(count);
        memcpy(values.data(), reinterpret_cast<const char*>(copy) + definition(name).m_bufferLoc.m_offset,
               count * sizeof(float));
        return values;
    }

    PSceneWideParameterSet m_set;
    // Near 1 and far 5 give 5, 4 and 0.25 for the product, the difference and its inverse, all
    // exact in a float.
    PViewRecord m_camera = Testing::makeSceneWideTestCamera(1.0f, 5.0f);
    PSceneWideDeviceState m_device;
};

TEST_F(SceneWideParameterSetTest, InitialisationLaysOutBorrowedDefinitionsAndAnEvenRingOfCopies)
{
    const PArray<PShaderParameterDefinition>& definitions = m_set.getDefinitions();
    ASSERT_EQ(definitions.getCount(), 25u);
    // The set points at definitions it does not own, as does each definition with its name, so
    // neither may be freed through the set.
    EXPECT_TRUE(definitions.isBorrowed());
    const auto& table = PSceneWideParameterSet::getParameterTable();
    std::vector<std::pair<uint32_t, uint32_t>> slots;
    for (uint32_t i = 0; i < 25; ++i) {
        const PShaderParameterDefinition& d = definitions[i];
        SCOPED_TRACE(table[i].m_name);
        EXPECT_TRUE(d.m_name == table[i].m_name);
        EXPECT_TRUE(d.m_name.isBorrowed());
        EXPECT_EQ(d.m_parameterType, table[i].m_parameterType);
        const uint32_t offset = d.m_bufferLoc.m_offset;
        const uint32_t size = d.m_bufferLoc.getSlotSize();
        // The first 8 bytes of a copy belong to no parameter.
        EXPECT_GE(offset, 8u);
        EXPECT_GT(size, 0u);
        EXPECT_LE(offset + size, m_set.getStride());
        slots.emplace_back(offset, offset + size);
    }
    // Packing may place slots in another order than the definitions. Once they are sorted by
    // offset, comparing neighbours is enough to rule out an overlap.
    std::sort(slots.begin(), slots.end());
    for (size_t i = 1; i < slots.size(); ++i)
        EXPECT_LE(slots[i - 1].second, slots[i].first) << "slots overlap";
    // A slot aligned to 16 bytes in one copy stays aligned in the next only if the distance
    // between copies is a multiple of 16.
    EXPECT_EQ(m_set.getStride() % 16, 0u);
    EXPECT_EQ(definition("SphericalHarmonics").m_bufferLoc.getSlotSize(), 144u);
    EXPECT_EQ(definition("Proj").m_bufferLoc.getSlotSize(), 64u);

    // The default request gives 16 copies, with one constant buffer for each of them.
    EXPECT_EQ(m_set.getCopyCount(), 16u);
    ASSERT_EQ(m_set.getConstantBuffers().getCount(), 16u);
    // The 324-byte block goes into whole 16-byte registers, in a ring of 8 device buffers.
    EXPECT_EQ(m_set.getConstantBuffers()[15].m_size, 336u);
    EXPECT_EQ(m_set.getConstantBuffers()[15].getEntryCount(), 8u);

    // An odd request is raised to the next even count; the definitions stay the static ones.
    const PShaderParameterDefinition* before = definitions.getElements();
    // No terminate comes between, so initialise has to replace an existing ring: the later request
    // for 3 leaves 4 copies, not the earlier 16.
    ASSERT_EQ(m_set.initialize(15), PE_OK);
    EXPECT_EQ(m_set.getCopyCount(), 16u);
    ASSERT_EQ(m_set.initialize(3), PE_OK);
    EXPECT_EQ(m_set.getCopyCount(), 4u);
    EXPECT_EQ(m_set.getDefinitions().getElements(), before);
    // The raw count carries the top bit beside the 25, while getCount answers 25 alone; code that
    // reads m_count directly must mask it.
    EXPECT_EQ(m_set.getDefinitions().m_count, 25u | 0x80000000u);
}

TEST_F(SceneWideParameterSetTest, AnUnchangedContextKeepsItsCopyAndAChangeMovesAroundTheRing)
{
    PSceneWideParameterBuffer* first = fill();
    // The index advances before the write, so the first fill after initialisation lands in copy 1
    // and copy 0 is reached when the ring wraps.
    EXPECT_EQ(first, m_set.getCopy(1));
    EXPECT_EQ(first->m_parameterBufferSize, m_set.getStride());

    // Nothing is written again for the same context.
    const uint32_t timeOffset = definition("Time").m_bufferLoc.m_offset;
    // Plants a value that a fill would not produce. Had the second fill rewritten the slot, 2.0
    // would be back.
    reinterpret_cast<float*>(reinterpret_cast<char*>(first) + timeOffset)[0] = -1.0f;
    EXPECT_EQ(fill(), first);
    EXPECT_EQ(slot<float>(first, "Time"), -1.0f);

    // Seventeen changes go through copies 2 to 15, wrap to copy 0 at 16 % 16 and end at 18 % 16 =
    // 2.
    for (uint32_t expected = 2; expected < 16 + 3; ++expected) {
        m_device.m_time += 1.0f;
        PSceneWideParameterBuffer* copy = fill();
        ASSERT_EQ(copy, m_set.getCopy(expected % 16));
        EXPECT_EQ(slot<float>(copy, "Time"), m_device.m_time);
    }
    EXPECT_EQ(m_set.getCurrentCopyIndex(), 2u);
}

TEST_F(SceneWideParameterSetTest, SlotsHoldTheValuesOfTheContextUntransposed)
{
    const PSceneWideParameterBuffer* copy = fill();
    // The fourth component is 0 for a direction and 1 for a position, so a matrix's translation
    // moves just the position.
    EXPECT_EQ(floats(copy, "EyeDirWS", 4), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(floats(copy, "EyePosWS", 4), (std::vector<float>{0, 0, 0, 1}));
    // Column 3 of each matrix: floats 12 to 14.
    EXPECT_EQ(floats(copy, "Proj", 16)[5], 3.0f);
    // Float 13 is the y translation in column order; the constant block holds the same value at
    // index 7.
    EXPECT_EQ(floats(copy, "View", 16)[13], 2.0f);
    EXPECT_EQ(floats(copy, "ViewInv", 16)[12], -1.0f);
    // The transposed inverse has the x translation at float 3, where the plain inverse has it at
    // 12.
    EXPECT_EQ(floats(copy, "ViewInvTranspose", 16)[3], -1.0f);
    EXPECT_EQ(floats(copy, "ViewProj", 16)[14], 12.0f);
    EXPECT_EQ(floats(copy, "NearFarPlane", 2), (std::vector<float>{1, 5}));
    EXPECT_EQ(slot<float>(copy, "NearTimesFarPlane"), 5.0f);
    EXPECT_EQ(slot<float>(copy, "FarMinusNearPlane"), 4.0f);
    EXPECT_EQ(slot<float>(copy, "FarMinusNearInv"), 0.25f);
    // This is the projection's y scale over its x scale, 3 / 2. The viewport would give about 1.78
    // and the screen 2.
    EXPECT_EQ(slot<float>(copy, "AspectRatio"), 1.5f);
    EXPECT_EQ(floats(copy, "ViewportWidthHeight", 2), (std::vector<float>{1280, 720}));
    EXPECT_EQ(floats(copy, "ViewportWidthHeightInv", 2), (std::vector<float>{1.0f / 1280, 1.0f / 720}));
    EXPECT_EQ(floats(copy, "ScreenWidthHeight", 2), (std::vector<float>{800, 400}));
    EXPECT_EQ(floats(copy, "ScreenWidthHeightInv", 2), (std::vector<float>{1.0f / 800, 1.0f / 400}));
    EXPECT_EQ(slot<float>(copy, "Time"), 2.0f);
    EXPECT_EQ(floats(copy, "SphericalHarmonics", 36)[35], 35.0f);
}

TEST_F(SceneWideParameterSetTest, ResourceSlotsHoldRecordsOfTheDeviceAndTheCopy)
{
    // An address with no object behind it: it can be stored and compared but must not be
    // dereferenced.
    PSamplerState* sampler = reinterpret_cast<PSamplerState*>(uintptr_t(0x40));
    PTexture2D depth;
    depth.m_bufferIndex = 3;
    PStructuredBuffer lights;
    lights.m_flags = 0x8;
    lights.m_bufferIndex = 5;
    PStructuredBuffer triangles;
    // 0x7 sets the three bits below 0x8, so the missing bit 0x8 alone decides that this buffer
    // stays unbound.
    triangles.m_flags = 0x7;
    triangles.m_bufferIndex = 6;
    m_device.m_ditherSamplerState = sampler;
    m_device.m_lowResDepthTexture = &depth;
    m_device.m_deferredLightBuffer = &lights;
    m_device.m_capturedTriangleBuffer = &triangles;
    const PSceneWideParameterBuffer* copy = fill();

    const auto dither = slot<PShaderParameterCaptureBufferTexture2D>(copy, "DitherNoiseTexture");
    // The record carries the generic texture code 66, not the parameter's own code 19. No texture
    // was set, so index and pointer are empty while the sampler is still recorded.
    EXPECT_EQ(dither.m_parameterType, 66u);
    EXPECT_EQ(dither.m_textureBufferIndex, 0u);
    EXPECT_EQ(dither.m_samplerState, sampler);
    EXPECT_EQ(dither.m_texture, nullptr);
    const auto lowRes = slot<PShaderParameterCaptureBufferTexture2D>(copy, "LowResDepthTexture");
    EXPECT_EQ(lowRes.m_textureBufferIndex, 3u);
    EXPECT_EQ(lowRes.m_samplerState, nullptr);
    EXPECT_EQ(lowRes.m_texture, &depth);

    const auto withView = slot<PShaderParameterCaptureBufferRWStructuredBuffer>(copy, "RWDeferredLightBuffer");
    EXPECT_EQ(withView.m_parameterType, 73u);
    EXPECT_EQ(withView.m_textureBufferIndex, 5u);
    EXPECT_EQ(withView.m_rwStructuredBuffer, &lights);
    // Without its unordered-access flag a buffer is not bound.
    const auto withoutView = slot<PShaderParameterCaptureBufferRWStructuredBuffer>(copy, "RWCapturedTriangleBuffer");
    // An unbound slot keeps its kind code, so a reader can still tell which record lies there.
    EXPECT_EQ(withoutView.m_parameterType, 73u);
    EXPECT_EQ(withoutView.m_textureBufferIndex, 0u);
    EXPECT_EQ(withoutView.m_rwStructuredBuffer, nullptr);

    const auto constants = slot<PShaderParameterCaptureConstantBuffer>(copy, "SceneWideParameterConstantBuffer");
    EXPECT_EQ(constants.m_parameterType, 74u);
    // A copy refers to the constant buffer with its own index, here 1.
    EXPECT_EQ(constants.m_constantBuffer, &m_set.getConstantBuffers()[1]);
    EXPECT_EQ(constants.m_samplerState, nullptr);
}

// Shared by the test and its worker thread. The flag is atomic because it is read while the worker
// runs; result is a plain pointer and is read after the join.
struct InFlightFill {
    PSceneWideParameterSet* set;
    PViewRecord* camera;
    PSceneWideDeviceState* device;
    PSceneWideParameterBuffer* result = nullptr;
    std::atomic<bool> done{false};
};

TEST_F(SceneWideParameterSetTest, AFillWaitsUntilTheRenderThreadIsDoneWithTheNextCopy)
{
    PSceneWideParameterBuffer* next = m_set.getCopy(1);
    // Marks copy 1 as in use before the worker starts. The field is a plain integer that another
    // thread reads, hence the atomic_ref.
    std::atomic_ref<int32_t>(next->m_inFlightCount).store(1);

    InFlightFill job{&m_set, &m_camera, &m_device};
    PThread thread;
    // The lambda captures nothing and gets the job through its argument. The job lives on this
    // stack frame, so the thread must be joined before the test returns.
    PThread::StartInfo info([](void* argument) -> uint32_t {
        auto* job = static_cast<InFlightFill*>(argument);
        job->result = job->set->fillSceneWideParameters(*job->camera, *job->device, 1280, 720);
        job->done = true;
        return 0;
    });
    info.m_argument = &job;
    ASSERT_EQ(thread.start(info), PE_OK);

    // The fill has moved to copy 1 and cannot finish while the copy is in flight.
    while (m_set.getCurrentCopyIndex() != 1u)
        PThread::sleep(0);
    EXPECT_FALSE(job.done);
    // Dropping the count to zero lets the fill go on; it has to come before the join, which would
    // otherwise wait forever.
    std::atomic_ref<int32_t>(next->m_inFlightCount).store(0);
    ASSERT_EQ(thread.join(nullptr), PE_OK);
    EXPECT_TRUE(job.done);
    EXPECT_EQ(job.result, next);
    EXPECT_EQ(next->m_parameterBufferSize, m_set.getStride());
}

TEST_F(SceneWideParameterSetTest, InitialisationWithoutMemoryLeavesNoCopies)
{
    m_set.terminate();
    // Starts as a failure so that the loop runs at least once.
    PResult result = PE_OUT_OF_MEMORY;
    // The allowance grows by one per round until initialisation succeeds, so successive rounds
    // fail at successively later allocations.
    for (int32_t allowed = 0; result != PE_OK; ++allowed) {
        SCOPED_TRACE(allowed);
        {
            // The inner scope ends the failures before the checks, whose messages may need memory
            // themselves.
            Testing::FailingAllocations failing(allowed);
            result = m_set.initialize(16);
        }
        if (result != PE_OK) {
            EXPECT_EQ(result, PE_OUT_OF_MEMORY);
            // A failed attempt must leave no partly built ring, because the next round initialises
            // the same set again without terminating it.
            EXPECT_EQ(m_set.getCopyCount(), 0u);
        }
    }
    EXPECT_EQ(m_set.getCopyCount(), 16u);
    // After the failed rounds the set behaves like a fresh one, with its first fill in copy 1.
    EXPECT_EQ(fill(), m_set.getCopy(1));
}

TEST_F(SceneWideParameterSetTest, TerminationReleasesEverythingAndMayRunTwice)
{
    m_set.terminate();
    EXPECT_EQ(m_set.getDefinitions().getCount(), 0u);
    EXPECT_EQ(m_set.getCopyCount(), 0u);
    EXPECT_EQ(m_set.getStride(), 0u);
    EXPECT_EQ(m_set.getConstantBuffers().getCount(), 0u);
    // Now there is nothing left to release, and TearDown adds a third call.
    m_set.terminate();

    // The module's own set goes through the same steps.
    ASSERT_EQ(initializeSceneWideParameters(16), PE_OK);
    EXPECT_EQ(getSceneWideParameterSet().getCopyCount(), 16u);
    terminateSceneWideParameters();
    terminateSceneWideParameters();
    EXPECT_EQ(getSceneWideParameterSet().getCopyCount(), 0u);
}

} // namespace SceneWideParameterSetTests
