// The visual-effect manager's budget blocks on a started engine: a level cluster's emitter
// instances adopted and released by the world, the blocks' dirty mask and its flush, and the
// frame's update through the worker pool.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/particles/types/PParticleContexts.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/world/World.h"

using namespace Plinth;
using Plinth::PParticle::PEmitter;
using Plinth::PParticle::PEmitterInstance;
using Plinth::PParticle::PParticleBudgetBlock;
using Vornak::Graphics::VfxManager;

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(initialiseEngine(), PE_OK);
        PParticle::initializeParticleTypes();
    }
    void TearDown() override
    {
        PParticle::terminateParticleTypes();
        terminateEngine();
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Births particles that live ten seconds.
struct LongLivedEmission final : PParticle::PParticleEmissionType {
    LongLivedEmission() : PParticleEmissionType("LongLivedEmission")
    {
        m_elementTypes[0] = &PParticle::getParticleElementType(PParticle::PParticleElement::PositionVelocityLifetime);
    }
    uint32_t emit(PParticle::PParticleSimulationContext& context, uint32_t count, uint32_t*, PBase*,
                  uint32_t elementOffset) const override
    {
        for (uint32_t i = 0; i < count; ++i) {
            auto* state = reinterpret_cast<float*>(context.m_particleData +
                                                   size_t(context.m_stride) * (context.m_population + i) + elementOffset);
            state[8] = state[10] = 10.0f;
            state[9] = 0.1f;
        }
        return count;
    }
};

class VfxManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PParticle::PPBBThreadPoolJob::initializeJobs();
        ASSERT_EQ(mEngineWorld.initialiseSlots(), PE_OK);
        mManager.prepareBudgetBlocks();
    }
    void TearDown() override
    {
        mManager.destroyBudgetBlocks();
        mLevel.deleteAllInstances();
        PParticle::PPBBThreadPoolJob::terminateJobs();
    }

    // An instance of a new emitter of that many particles in the level, emitting `rate` a second.
    PEmitterInstance* placeEmitter(uint32_t size, uint32_t rate)
    {
        const PParticle::PParticleEmissionType* emissions[] = {&mEmission};
        auto* emitter = static_cast<PEmitter*>(mLevel.create(getClassDescriptorFor<PEmitter>()).m_object);
        EXPECT_EQ(emitter->initialize(&mLevel, size, emissions, {}, {}), PE_OK);
        PEmitterInstance* instance = emitter->createInstance(&mLevel, nullptr);
        EXPECT_EQ(instance->attachMeshInstance(&mLevel, nullptr, Vectormath::Scalar::Aos::Matrix4::identity(), nullptr),
                  PE_OK);
        instance->m_emissionRate = rate;
        return instance;
    }

    static std::vector<PEmitterInstance*> membersOf(const PParticleBudgetBlock& block)
    {
        std::vector<PEmitterInstance*> members;
        for (uint32_t i = 0; i < block.m_emitterInstancePortions.getCount(); ++i)
            members.push_back(block.m_emitterInstancePortions[i].m_emitterInstance);
        return members;
    }

    LongLivedEmission mEmission;
    PWorld mEngineWorld;
    PCluster mLevel;
    VfxManager mManager;
};

TEST_F(VfxManagerTest, AnAdoptedLevelsEmittersJoinTheLevelBlockLaidOutAndLeaveItWhenReleased)
{
    PEmitterInstance* first = placeEmitter(8, 0);
    PEmitterInstance* second = placeEmitter(4, 0);
    for (const bool adopts : {true, false}) {
        SCOPED_TRACE(adopts ? "adopted" : "left out");
        VfxManager manager;
        manager.prepareBudgetBlocks();
        manager.setAdoptsLevelEmitters(adopts);
        Vornak::Game::World world(mEngineWorld, {.mParticles = &manager});
        ASSERT_EQ(world.adoptCluster(mLevel, mLevel), PE_OK);

        const PParticleBudgetBlock& level = manager.getBudgetBlock(VfxManager::kLevelBudgetBlock);
        const std::vector<PEmitterInstance*> adopted{first, second};
        EXPECT_EQ(membersOf(level), adopts ? adopted : std::vector<PEmitterInstance*>());
        EXPECT_EQ(first->m_budgetBlock, adopts ? &level : nullptr);
        // The adoption's flush laid the block out for its members at once.
        EXPECT_EQ(manager.getDirtyMask(), 0u);
        EXPECT_EQ(level.m_state & PParticleBudgetBlock::kMembershipChanged, 0u);
        EXPECT_EQ(level.m_totalCapacity, adopts ? 12u : 0u);
        EXPECT_TRUE(membersOf(manager.getBudgetBlock(0)).empty());

        PCluster* released[] = {&mLevel};
        ASSERT_EQ(world.releaseClusters(released, nullptr, false), PE_OK);
        EXPECT_TRUE(membersOf(level).empty());
        EXPECT_EQ(first->m_budgetBlock, nullptr);
        EXPECT_EQ(second->m_budgetBlock, nullptr);
    }
}

TEST_F(VfxManagerTest, EachBlockJoinedIsDirtyUntilTheFlushLaysItOut)
{
    PEmitterInstance* own = placeEmitter(8, 0);
    PEmitterInstance* level = placeEmitter(4, 0);
    PEmitterInstance* stray = placeEmitter(2, 0);

    mManager.addToBudgetBlock(*level, 1);
    EXPECT_EQ(mManager.getDirtyMask(), 2u);
    EXPECT_EQ(mManager.getBlockZeroAdditions(), 0u);
    mManager.addToBudgetBlock(*own, 0);
    EXPECT_EQ(mManager.getDirtyMask(), 3u);
    EXPECT_EQ(mManager.getBlockZeroAdditions(), 1u);
    // An instance of the level block stays there.
    mManager.addToBudgetBlock(*level, 0);
    EXPECT_EQ(level->m_budgetBlock, &mManager.getBudgetBlock(1));
    EXPECT_EQ(mManager.getBlockZeroAdditions(), 2u);

    mManager.prepareDirtyBudgetBlocks();
    EXPECT_EQ(mManager.getDirtyMask(), 0u);
    EXPECT_EQ(mManager.getBudgetBlock(0).m_totalCapacity, 8u);
    EXPECT_EQ(mManager.getBudgetBlock(1).m_totalCapacity, 4u);

    // Removal finds the instance's block; an instance of none is left alone.
    mManager.removeFromBudgetBlock(*stray);
    mManager.removeFromBudgetBlock(*own);
    EXPECT_EQ(own->m_budgetBlock, nullptr);
    EXPECT_TRUE(membersOf(mManager.getBudgetBlock(0)).empty());
    EXPECT_EQ(membersOf(mManager.getBudgetBlock(1)), std::vector<PEmitterInstance*>{level});
}

TEST_F(VfxManagerTest, TheUpdateStepsBothBlocksAndAPausedOneByNothing)
{
    PEmitterInstance* own = placeEmitter(64, 40);
    PEmitterInstance* level = placeEmitter(64, 20);
    mManager.addToBudgetBlock(*own, 0);
    mManager.addToBudgetBlock(*level, 1);
    mManager.prepareDirtyBudgetBlocks();

    // Finished on return: both instances show the particles of the step.
    mManager.update(0.5f);
    EXPECT_EQ(own->m_particleCount, 20u);
    EXPECT_EQ(level->m_particleCount, 10u);
    ASSERT_NE(level->m_particleData, nullptr);

    mManager.setPaused(true);
    mManager.update(0.5f);
    EXPECT_EQ(own->m_particleCount, 20u);
    EXPECT_EQ(level->m_particleCount, 10u);
    mManager.setPaused(false);
    mManager.update(0.25f);
    EXPECT_EQ(own->m_particleCount, 30u);
    EXPECT_EQ(level->m_particleCount, 15u);
}

} // namespace
