// The visual-effect manager's budget blocks on a started engine: a level cluster's emitter
// instances and effect factories adopted and released by the world, the blocks' dirty mask and its
// flush, and the frame's update through the worker pool.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/tests/ParticleTestTypes.h"
#include "game/world/World.h"

using namespace Plinth;
using Plinth::PParticle::PEmitter;
using Plinth::PParticle::PEmitterInstance;
using Plinth::PParticle::PParticleBudgetBlock;
using Plinth::PParticle::PParticleFx;
using Plinth::PParticle::PParticleFxFactory;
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

    // A new emitter of that many particles in the level, which age when `ageing`.
    PEmitter* makeEmitter(uint32_t size, bool ageing = false)
    {
        const PParticle::PParticleEmissionType* emissions[] = {&mEmission};
        const PParticle::PParticleUpdateType* updates[] = {&mAgeing};
        auto* emitter = static_cast<PEmitter*>(mLevel.create(getClassDescriptorFor<PEmitter>()).m_object);
        EXPECT_EQ(emitter->initialize(&mLevel, size, emissions,
                                      ageing ? std::span(updates) : std::span<const PParticle::PParticleUpdateType*>(), {}),
                  PE_OK);
        return emitter;
    }

    // An instance of a new emitter of that many particles in the level, emitting `rate` a second.
    PEmitterInstance* placeEmitter(uint32_t size, uint32_t rate)
    {
        PEmitterInstance* instance = makeEmitter(size)->createInstance(&mLevel, nullptr);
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

    Vornak::Graphics::Testing::LifetimeEmission mEmission{"LongLivedEmission", 10.0f};
    Vornak::Graphics::Testing::Ageing mAgeing;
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

// A level's factory is advanced while the level is adopted: the effects it makes are stepped with
// the manager's blocks, and a stopped effect whose particles have all died is released by the
// frame after. A released level's factory is no longer stepped.
TEST_F(VfxManagerTest, AnAdoptedLevelsEffectsAreSteppedAndTheirFinishedOnesReleased)
{
    auto* factory = static_cast<PParticleFxFactory*>(mLevel.create(getClassDescriptorFor<PParticleFxFactory>()).m_object);
    ASSERT_NE(factory, nullptr);
    // As the factory's load sets it.
    factory->m_cluster = &mLevel;
    PParticle::PParticleFxEmitter definition;
    definition.m_emitter = makeEmitter(32, true);
    PRendering::PMaterial material{nullptr, nullptr};
    definition.m_material = &material;
    ASSERT_EQ(factory->m_emitters.append(definition), PE_OK);

    Vornak::Game::World world(mEngineWorld, {.mParticles = &mManager});
    ASSERT_EQ(world.adoptCluster(mLevel, mLevel), PE_OK);
    ASSERT_EQ(world.adoptCluster(mLevel, mLevel), PE_OK);
    ASSERT_EQ(mManager.getEffectFactories().getCount(), 1u);

    PParticleFx* effect = factory->createParticleFx(Vectormath::Scalar::Aos::Vector3(0.0f));
    ASSERT_TRUE(effect && effect->m_emitterInstances[0].m_emitterInstance);
    PEmitterInstance& instance = *effect->m_emitterInstances[0].m_emitterInstance;
    instance.m_emissionRate = 20;
    mManager.update(0.5f);
    EXPECT_EQ(instance.m_particleCount, 10u);

    // Stopped with its particles alive, it stays; once they have died it goes.
    effect->m_active = false;
    instance.m_emissionRate = 0;
    mManager.update(0.5f);
    EXPECT_EQ(factory->m_particleFxs.getCount(), 1u);
    mManager.update(10.0f);
    EXPECT_EQ(instance.m_particleCount, 0u);
    EXPECT_EQ(factory->m_particleFxs.getCount(), 1u);
    mManager.update(0.5f);
    EXPECT_EQ(factory->m_particleFxs.getCount(), 0u);

    PParticleFx* later = factory->createParticleFx(Vectormath::Scalar::Aos::Vector3(0.0f));
    ASSERT_TRUE(later && later->m_emitterInstances[0].m_emitterInstance);
    later->m_emitterInstances[0].m_emitterInstance->m_emissionRate = 20;
    PCluster* released[] = {&mLevel};
    ASSERT_EQ(world.releaseClusters(released, nullptr, false), PE_OK);
    EXPECT_EQ(mManager.getEffectFactories().getCount(), 0u);
    mManager.update(0.5f);
    EXPECT_EQ(later->m_emitterInstances[0].m_emitterInstance->m_particleCount, 0u);
}

} // namespace
