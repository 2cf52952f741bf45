#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine//core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/tests/ParticleModuleRun.h"

using namespace Plinth;
using namespace Plinth::PParticle;

namespace ParticleModelTests {

// State classes of the sizes the cases need: 160 and 32 bytes, with a recognisable default.
struct Large : PBase {
    PLINTH_REFLECTED_CLASS(Large);
    float m_values[40] = {1.0f, 2.0f};
};
struct Small : PBase {
    PLINTH_REFLECTED_CLASS(Small);
    uint32_t m_words[8] = {7, 8};
};
PLINTH_CLASS_DESCRIPTOR(s_large, PCompiledClassDescriptor<Large>("ParticleModelLarge"));
PLINTH_CLASS_DESCRIPTOR(s_small, PCompiledClassDescriptor<Small>("ParticleModelSmall"));

struct HeapBlock {
    explicit HeapBlock(PStateObjects* block) : m_block(block) {}
    ~HeapBlock() { PStateObjects::release(m_block); }
    PStateObjects* m_block;
};

std::vector<uint32_t> offsetsOf(const PStateObjects& block)
{
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < block.getObjectCount(); ++i)
        offsets.push_back(block.m_objectTypes[i].m_offset);
    return offsets;
}

TEST(ParticleStateObjects, BlocksPackObjectsAtSixteenByteStepsAfterTheHeader)
{
    static_assert(sizeof(Large) == 160 && sizeof(Small) == 32);
    const PClassDescriptor* base = &getClassDescriptorFor<PBase>();
    struct Case {
        std::vector<const PClassDescriptor*> classes;
        std::vector<uint32_t> offsets;
        uint32_t additionalSize;
    };
    const Case cases[] = {
        {{&s_large, &s_small, base}, {32, 192, 224}, 208},
        {{base, base}, {32, 48}, 32},
        {{&s_small}, {32}, 32},
    };
    for (const Case& c : cases) {
        HeapBlock block(PStateObjects::create(nullptr, c.classes));
        ASSERT_NE(block.m_block, nullptr);
        EXPECT_EQ(offsetsOf(*block.m_block), c.offsets);
        EXPECT_EQ(block.m_block->m_additionalSize, c.additionalSize);
        // The table follows the objects and borrows its storage from the block.
        const auto* bytes = reinterpret_cast<const unsigned char*>(block.m_block);
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(block.m_block->m_objectTypes.getElements()),
                  bytes + PStateObjects::kHeaderSize + c.additionalSize);
        EXPECT_TRUE(block.m_block->m_objectTypes.isBorrowed());
        for (uint32_t i = 0; i < c.classes.size(); ++i)
            EXPECT_EQ(block.m_block->getObjectType(i), c.classes[i]);
    }
    EXPECT_EQ(sizeof(PStateObjects), 32u);
    // Native entries: the table of the first case ends at 240 + 3 x 16 bytes.
    EXPECT_EQ(sizeof(PStateObjectEntry), 16u);
    EXPECT_EQ(PStateObjects::create(nullptr, {}), nullptr);
}

TEST(ParticleStateObjects, ObjectsStartFromTheirDefaultsAndLookupsCheckClassAndIndex)
{
    const PClassDescriptor* classes[] = {&s_large, &s_small};
    HeapBlock block(PStateObjects::create(nullptr, classes));
    ASSERT_NE(block.m_block, nullptr);
    auto* large = static_cast<Large*>(block.m_block->getObject(0, s_large));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->m_values[1], 2.0f);
    EXPECT_EQ(static_cast<Small*>(block.m_block->getObject(1, s_small))->m_words[1], 8u);
    // Every class derives from PBase; neither derives from the other.
    EXPECT_EQ(block.m_block->getObject(0, getClassDescriptorFor<PBase>()), large);
    EXPECT_EQ(block.m_block->getObject(0, s_small), nullptr);
    // Past the entries: null, never an address past the table.
    EXPECT_EQ(block.m_block->getObjectAsBase(2), nullptr);
    EXPECT_EQ(block.m_block->getObjectType(2), nullptr);
    EXPECT_EQ(block.m_block->getObject(7, s_large), nullptr);
}

TEST(ParticleStateObjects, SerialsCountBlocksAndClonesCopyEveryByte)
{
    const PClassDescriptor* classes[] = {&s_large, &s_small};
    HeapBlock first(PStateObjects::create(nullptr, classes));
    HeapBlock second(PStateObjects::create(nullptr, classes));
    EXPECT_EQ(second.m_block->m_serial, first.m_block->m_serial + 1);

    static_cast<Large*>(first.m_block->getObjectAsBase(0))->m_values[39] = 5.5f;
    static_cast<Small*>(first.m_block->getObjectAsBase(1))->m_words[7] = 99;
    HeapBlock copy(first.m_block->clone(nullptr));
    ASSERT_NE(copy.m_block, nullptr);
    EXPECT_EQ(copy.m_block->m_serial, second.m_block->m_serial + 1);
    EXPECT_EQ(offsetsOf(*copy.m_block), offsetsOf(*first.m_block));
    EXPECT_EQ(std::memcmp(copy.m_block->getObjectAsBase(0), first.m_block->getObjectAsBase(0), sizeof(Large)), 0);
    EXPECT_EQ(std::memcmp(copy.m_block->getObjectAsBase(1), first.m_block->getObjectAsBase(1), sizeof(Small)), 0);
}

// A cluster's block keeps the heap block's layout, 32-byte aligned, and goes with the cluster.
TEST(ParticleStateObjects, ClusterBlocksKeepTheLayout)
{
    const PClassDescriptor* classes[] = {&s_large, &s_small, &getClassDescriptorFor<PBase>()};
    PCluster cluster;
    PStateObjects* block = PStateObjects::create(&cluster, classes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    EXPECT_EQ(offsetsOf(*block), (std::vector<uint32_t>{32, 192, 224}));
    EXPECT_EQ(static_cast<Small*>(block->getObject(1, s_small))->m_words[0], 7u);
    PStateObjects* copy = block->clone(&cluster);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(offsetsOf(*copy), offsetsOf(*block));
}

TEST(ParticleModel, FreshObjectsHoldTheirDefaults)
{
    PEmitter emitter;
    EXPECT_EQ(emitter.m_emissionRate, 200u);
    EXPECT_EQ(emitter.m_particleSystemSize, 0u);
    EXPECT_EQ(emitter.m_vertsOutPerIn, 0u);
    EXPECT_EQ(emitter.m_emissionState, nullptr);

    PParticleEmission unset;
    const PParticleEmission typed(PParticleEmissionType::getStaticTypes()[0]);
    EXPECT_EQ(unset.m_type, nullptr);
    EXPECT_EQ(uint8_t(unset.m_index), 255u);
    EXPECT_EQ(typed.m_type, PParticleEmissionType::getStaticTypes()[0]);
    EXPECT_EQ(uint8_t(typed.m_index), 255u);

    PGeometry::PMesh mesh;
    emitter.m_mesh = &mesh;
    emitter.m_emissionRate = 50;
    PEmitterInstance instance(emitter);
    EXPECT_EQ(instance.m_emissionRate, 200u);
    EXPECT_EQ(instance.getEmitter(), &emitter);
    EXPECT_EQ(instance.m_particleData, nullptr);
    EXPECT_EQ(instance.m_budgetBlock, nullptr);
    EXPECT_EQ(instance.m_materialSet.getMaterialCount(), 0u);
    emitter.m_mesh = nullptr;
}

// The portion's process-block pointer and job stay behind a copy.
TEST(ParticleModel, PortionCopiesLeaveTheRunTimeFields)
{
    PEmitterInstancePortion portion;
    EXPECT_EQ(portion.m_portionStart, 0u);
    portion.m_portionStart = 3;
    portion.m_portionSize = 10;
    portion.m_portionPopulation = 4;
    portion.m_job = reinterpret_cast<PPBBThreadPoolJob*>(&portion);
    const PEmitterInstancePortion copy(portion);
    EXPECT_EQ(copy.m_portionStart, 3u);
    EXPECT_EQ(copy.m_portionSize, 10u);
    EXPECT_EQ(copy.m_portionPopulation, 4u);
    EXPECT_EQ(copy.m_job, nullptr);
    EXPECT_EQ(copy.m_processHeader, nullptr);
}

struct EmitterFixture : ::testing::Test {
    void SetUp() override
    {
        emitter.m_mesh = &mesh;
        emitter.m_particleSystemSize = 64;
    }
    void TearDown() override { emitter.m_mesh = nullptr; }

    PGeometry::PMesh mesh;
    PEmitter emitter;
};

TEST_F(EmitterFixture, InstancesComeFromTheClusterOrAreTheOneGiven)
{
    // A cluster makes lists of registered classes only.
    ParticleTests::ParticleModuleRun module;
    PNamespace::initialiseClasses();
    PCluster cluster;
    PEmitterInstance* made = emitter.createInstance(&cluster, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getEmitter(), &emitter);
    EXPECT_EQ(made->m_emissionRate, 200u);
    EXPECT_EQ(emitter.createInstance(&cluster, made), made);
    emitter.m_mesh = nullptr;
    EXPECT_EQ(emitter.createInstance(&cluster, nullptr), nullptr);
    emitter.m_mesh = &mesh;
}

TEST_F(EmitterFixture, MembershipEndsWithWhicheverGoesFirst)
{
    auto* leaving = new PEmitterInstance(emitter);
    PEmitterInstance staying(emitter);
    {
        PParticleBudgetBlock block;
        ASSERT_EQ(block.addEmitterInstance(staying), PE_OK);
        ASSERT_EQ(block.addEmitterInstance(*leaving), PE_OK);
        EXPECT_EQ(block.addEmitterInstance(*leaving), PE_OK);
        ASSERT_EQ(block.m_emitterInstancePortions.getCount(), 2u);
        const PEmitterInstancePortion& joined = block.m_emitterInstancePortions[1];
        EXPECT_EQ(joined.m_portionStart, 0xFFFFFFFFu);
        EXPECT_EQ(joined.m_portionSize, 64u);
        EXPECT_EQ(joined.m_portionPopulation, 0u);
        EXPECT_EQ(block.m_state, PParticleBudgetBlock::kMembershipChanged);

        PParticleBudgetBlock other;
        EXPECT_EQ(other.addEmitterInstance(staying), PE_INVALID_ARGUMENT);
        EXPECT_EQ(other.removeEmitterInstance(staying), PE_NOT_FOUND);

        delete leaving;
        ASSERT_EQ(block.m_emitterInstancePortions.getCount(), 1u);
        EXPECT_EQ(block.m_emitterInstancePortions[0].m_emitterInstance, &staying);
        EXPECT_EQ(staying.m_budgetBlock, &block);
    }
    EXPECT_EQ(staying.m_budgetBlock, nullptr);
}

// A process block reports a state block's size with its header, whatever its emitter's lists.
TEST_F(EmitterFixture, ProcessBlocksReportStateSizesWithTheHeader)
{
    const PClassDescriptor* classes[] = {&s_large, &s_small, &getClassDescriptorFor<PBase>()};
    HeapBlock state(PStateObjects::create(nullptr, classes));
    PEmitterInstance instance(emitter);
    instance.m_updateState = state.m_block;
    PEmitterInstancePortion portion;
    portion.m_emitterInstance = &instance;
    portion.m_portionSize = 64;
    PParticleElementConfigs layout;
    ASSERT_EQ(PParticleProcessHeader::build(portion, nullptr, layout), PE_OK);
    EXPECT_EQ(portion.m_processHeader->m_updateStateSize, 240u);
    EXPECT_EQ(portion.m_processHeader->m_emissionStateSize, 0u);
    EXPECT_EQ(portion.m_processHeader->m_updateOperationCount, 0u);
    EXPECT_EQ(portion.m_processHeader->m_capacity, 64u);
    instance.m_updateState = nullptr;
}

} // namespace ParticleModelTests
