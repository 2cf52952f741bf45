/*
 * Exercises an emitter instance without a renderer: how it copies state and rate, how it is placed
 * and bounded, and what frame and velocity it hands to its emission processes. The fixture's
 * emitter has two recording processes that append to one shared list, so a test clears the list,
 * calls prepareUpdate and reads back what each process was given. An instance has to be
 * initialised or attached before prepareUpdate, since that is what creates the state the processes
 * expect. Moving the shared world matrix moves an attached instance between frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace EmitterInstanceTests {

Matrix4 translation(const Vector3& position)
{
    Matrix4 matrix = Matrix4::identity();
    matrix.setTranslation(position);
    return matrix;
}

// An emission process that keeps what each setParameters call was handed.
struct Call {
    int process;
    // Runs parallel to values: entry i of one belongs to entry i of the other.
    std::vector<uint32_t> ids;
    std::vector<std::vector<float>> values;
};

struct RecordingEmission final : PParticleEmissionType {
    RecordingEmission(int process, std::vector<Call>& calls)
        : PParticleEmissionType("RecordingEmission"), m_process(process), m_calls(calls)
    {
    }
    // Copies the numbers, three floats for each parameter, because the pointers need not stay
    // valid after the call. The method is const but can still append, since the list is held by
    // reference.
    void setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const override
    {
        EXPECT_NE(state, nullptr);
        Call call{m_process, {ids, ids + count}, {}};
        for (uint32_t i = 0; i < count; ++i)
            call.values.push_back({values[i], values[i] + 3});
        m_calls.push_back(call);
    }
    int m_process;
    std::vector<Call>& m_calls;
};

// The member order is also a lifetime order: the processes refer to calls, the emitter uses the
// processes and the instance refers to the emitter, so each is destroyed before what it depends
// on.
struct InstanceFixture : ::testing::Test {
    void SetUp() override
    {
        const PParticleEmissionType* emissions[] = {&first, &second};
        ASSERT_EQ(emitter.initialize(nullptr, 16, emissions, {}, {}), PE_OK);
        emitter.m_emissionRate = 90;
        // Constructed but not initialised; each test chooses between initialize and
        // attachMeshInstance, or does without.
        instance = std::make_unique<PEmitterInstance>(emitter);
    }

    // Tests that attach this matrix by address see the instance move without attaching it again.
    void place(const Vector3& position)
    {
        world.setMatrix(translation(position));
    }

    std::vector<Call> calls;
    RecordingEmission first{0, calls};
    RecordingEmission second{1, calls};
    PEmitter emitter;
    PWorldMatrix world;
    std::unique_ptr<PEmitterInstance> instance;
};

TEST_F(InstanceFixture, InitializeCopiesStateAndRateFromTheEmitterOrASource)
{
    ASSERT_EQ(instance->initialize(nullptr, nullptr), PE_OK);
    EXPECT_EQ(instance->m_emissionRate, 90u);
    ASSERT_NE(instance->m_emissionState, nullptr);
    EXPECT_NE(instance->m_emissionState, emitter.m_emissionState);
    EXPECT_TRUE(instance->m_ownsEmissionState);
    // The emitter has no update processes, so there is nothing to hold state for and the pointer
    // stays null.
    EXPECT_EQ(instance->m_updateState, nullptr);

    PEmitterInstance copy(emitter);
    // Made different from the emitter's 90, so that the copy's rate shows which of the two it was
    // taken from.
    instance->m_emissionRate = 7;
    ASSERT_EQ(copy.initialize(nullptr, instance.get()), PE_OK);
    EXPECT_EQ(copy.m_emissionRate, 7u);
    EXPECT_NE(copy.m_emissionState, instance->m_emissionState);
    EXPECT_EQ(copy.m_emissionState->getObjectCount(), 2u);
}

TEST_F(InstanceFixture, AttachingPlacesTheInstanceAndGivesItBounds)
{
    // Given a plain matrix instead of a PWorldMatrix, the instance has to provide a placement
    // object itself, which the bounds then share.
    ASSERT_EQ(instance->attachMeshInstance(nullptr, nullptr, translation(Vector3(4.0f, 5.0f, 6.0f)), nullptr),
              PE_OK);
    const PWorldMatrix* placement = instance->getLocalToWorldMatrix();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->getMatrix4().getTranslation().getY(), 5.0f);
    // The mesh instance holds addresses inside the emitter instance itself, so the emitter
    // instance must not be relocated once attached.
    EXPECT_EQ(instance->m_meshInstance.m_dynamicMeshInstance, instance.get());
    EXPECT_EQ(instance->m_meshInstance.m_materialSet, &instance->m_materialSet);
    EXPECT_EQ(instance->m_materialSet.getMaterialCount(), 1u);
    const PRendering::PMeshInstanceBounds* bounds = instance->m_meshInstanceBounds;
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(instance->m_meshInstance.getBounds(), bounds);
    // With a minimum of -1 and a size of 2, the starting box reaches from -1 to 1 about the
    // placement.
    EXPECT_EQ(bounds->m_min[0], -1.0f);
    EXPECT_EQ(bounds->m_size[2], 2.0f);
    EXPECT_EQ(bounds->m_worldMatrix, placement);
    EXPECT_NE(instance->m_emissionState, nullptr);

    instance->setWorldSpace(true);
    EXPECT_EQ(instance->m_meshInstance.m_flags & PEmitterInstance::kWorldSpace, PEmitterInstance::kWorldSpace);
    // World-space particles already have world positions, so applying the placement to their
    // bounds as well would move the box twice.
    EXPECT_EQ(bounds->m_worldMatrix, nullptr);
    instance->setWorldSpace(false);
    EXPECT_EQ(bounds->m_worldMatrix, placement);
}

TEST_F(InstanceFixture, InheritedVelocityAveragesTheLastTwoSamples)
{
    ASSERT_EQ(instance->attachMeshInstance(nullptr, nullptr, &world, nullptr), PE_OK);
    instance->setWorldSpace(true);
    instance->m_inheritParentVelocity = true;
    // Moving 1, 2, then 3 units a frame at 1/60 s.
    const float positions[] = {0.0f, 1.0f, 3.0f, 6.0f};
    // The steps give velocities of 60, 120 and 180. Frame 0 has no earlier position, frame 1 has
    // one sample, then (60 + 120) / 2 = 90 and (120 + 180) / 2 = 150.
    const float expected[] = {0.0f, 60.0f, 90.0f, 150.0f};
    for (uint32_t frame = 0; frame < 4; ++frame) {
        place(Vector3(positions[frame], 2.0f, 0.0f));
        calls.clear();
        instance->prepareUpdate(1.0f / 60.0f);
        ASSERT_EQ(calls.size(), 2u);
        // Last process first.
        EXPECT_EQ(calls[0].process, 1);
        // Parameter 0 is the position, 1 to 3 are the axes and 4 is the inherited velocity.
        EXPECT_EQ(calls[0].ids, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
        EXPECT_NEAR(calls[0].values[4][0], expected[frame], 1e-3f) << "frame " << frame;
        EXPECT_EQ(calls[0].values[0], (std::vector<float>{positions[frame], 2.0f, 0.0f}));
    }
    EXPECT_EQ(instance->m_velocitySampleCount, 2u);

    // A zero step remembers nothing.
    place(Vector3(100.0f, 0.0f, 0.0f));
    // Dividing by a zero step would give no usable velocity, so both the samples and the
    // remembered position 6 are kept, and the next real step measures from there.
    instance->prepareUpdate(0.0f);
    EXPECT_EQ(instance->m_velocitySampleCount, 2u);
    EXPECT_EQ(instance->m_previousPosition.getX(), 6.0f);
}

TEST_F(InstanceFixture, OutsideWorldSpaceTheFrameIsTheOrigin)
{
    ASSERT_EQ(instance->attachMeshInstance(nullptr, nullptr, &world, nullptr), PE_OK);
    world.setMatrix(translation(Vector3(3.0f, 0.0f, 0.0f)) * Matrix4::scale(Vector3(2.0f)));
    instance->m_inheritParentVelocity = true;
    // Pretends that samples are left from earlier. They must be dropped outside world space, or
    // they would leak into the velocity after a switch back.
    instance->m_velocitySampleCount = 2;
    instance->prepareUpdate(1.0f / 60.0f);
    ASSERT_EQ(calls.size(), 2u);
    const std::vector<std::vector<float>> frame = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    EXPECT_EQ(calls[1].values, frame);
    EXPECT_EQ(instance->m_velocitySampleCount, 0u);

    // In world space the axes are the matrix's, made unit.
    instance->setWorldSpace(true);
    calls.clear();
    instance->prepareUpdate(1.0f / 60.0f);
    EXPECT_EQ(calls[1].values[0], (std::vector<float>{3.0f, 0.0f, 0.0f}));
    // The scale makes the matrix's second column (0, 2, 0); only its direction is passed on.
    EXPECT_EQ(calls[1].values[2], (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(InstanceFixture, EmissionKeepsOnlyTheFractionOwed)
{
    instance->m_emissionRate = 200;
    instance->advanceEmission(1.0f / 60.0f);
    // 200 a second for 1/60 s owes 3.33 particles: three whole ones leave the accumulator and a
    // third stays.
    EXPECT_NEAR(instance->m_emissionAccumulator, 1.0f / 3.0f, 1e-5f);
    // Adds a backlog larger than one step produces. 5.33 + 3.33 = 8.67, and again just the
    // fraction remains, so whole particles do not pile up.
    instance->m_emissionAccumulator += 5.0f;
    instance->advanceEmission(1.0f / 60.0f);
    EXPECT_NEAR(instance->m_emissionAccumulator, 2.0f / 3.0f, 1e-5f);
}

TEST_F(InstanceFixture, RefreshedStateKeepsTheInstancesObjectsByTheirOldIndices)
{
    ASSERT_EQ(instance->initialize(nullptr, nullptr), PE_OK);
    const PStateObjects* before = instance->m_emissionState;
    // Entry i names the old index of the process now at place i. The identity mapping needs no new
    // block, so the pointer must not change.
    const char unchanged[] = {0, 1};
    ASSERT_EQ(instance->refreshStateObjects(nullptr, unchanged, {}), PE_OK);
    EXPECT_EQ(instance->m_emissionState, before);
    const char swapped[] = {1, 0};
    ASSERT_EQ(instance->refreshStateObjects(nullptr, swapped, {}), PE_OK);
    // The old pointer is just compared, not followed, as the block behind it may be gone after the
    // refresh.
    EXPECT_NE(instance->m_emissionState, before);
    EXPECT_EQ(instance->m_emissionState->getObjectCount(), 2u);
}

} // namespace EmitterInstanceTests
