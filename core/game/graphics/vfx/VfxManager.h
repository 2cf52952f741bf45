#pragma once
// The world's particles: two budget blocks of the manager's own, simulated once a frame on the
// worker pool. The world hands the emitter instances of every level it adopts to the second
// block and takes them back when it releases the level; a block whose membership changed is
// re-laid out when the world flushes after an adoption, not in the middle of a frame. The first
// block is for emitter instances the game adds itself. The particle effect factories of adopted
// levels are listed too: each frame runs their effects' animation networks, then steps their
// blocks with the manager's own.
#include <cstdint>

#include "base/Vector.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "game/world/WorldServices.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PParticle {
class PEmitterInstance;
class PParticleFxFactory;
} // namespace Plinth::PParticle

namespace Plinth::PRendering {
class PMeshInstance;
class PRenderer;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

class VfxManager : public Game::WorldParticles {
public:
    static constexpr uint32_t kBudgetBlockCount = 2;
    // The block the world's levels fill.
    static constexpr uint32_t kLevelBudgetBlock = 1;
    // The ring a frame's update queues the blocks on.
    static constexpr uint32_t kBudgetQueueSlots = 64;
    // The ring the effects' animation networks are run through.
    static constexpr uint32_t kNetworkQueueSlots = 64;

    // The particle context is the cluster the blocks make their records in; null: from the heap,
    // owned by the blocks.
    explicit VfxManager(Plinth::PCluster* particleContext = nullptr) : mParticleContext(particleContext) {}

    // The world's particle service: level emitter instances join and leave the level block.
    Plinth::PResult prepare() override { return prepareBudgetBlocks(); }
    void addEmitter(Plinth::PBase& emitter) override;
    void removeEmitter(Plinth::PBase& emitter) override;
    void flushDirty() override { prepareDirtyBudgetBlocks(); }
    // A level's factory is listed once, its block laid out with the particle context; removal
    // unlists it (its effects go with its cluster). The list's order is not kept.
    void addEffectFactory(Plinth::PBase& factory) override;
    void removeEffectFactory(Plinth::PBase& factory) override;
    const Vector<Plinth::PParticle::PParticleFxFactory*>& getEffectFactories() const { return mFactories; }

    // A test seam: while off, the levels' emitter instances are left out of the level block.
    void setAdoptsLevelEmitters(bool adopts) { mAdoptsLevelEmitters = adopts; }
    bool adoptsLevelEmitters() const { return mAdoptsLevelEmitters; }

    // Both blocks laid out without a context, ready for members: always PE_OK.
    Plinth::PResult prepareBudgetBlocks();
    // Joins block `index` (0 or 1) and marks it dirty; joining block 0 is counted. An instance
    // that belongs to another block stays there.
    void addToBudgetBlock(Plinth::PParticle::PEmitterInstance& emitterInstance, uint32_t index);
    // Each dirty block, 0 first, is re-laid out with the particle context and made clean.
    void prepareDirtyBudgetBlocks();
    // Leaves whichever of the two blocks holds the instance; nothing for any other.
    void removeFromBudgetBlock(Plinth::PParticle::PEmitterInstance& particleEmitterInstance);
    // Both blocks released: their members detached, their storage freed. Always PE_OK.
    Plinth::PResult destroyBudgetBlocks();

    // Releases the factories' finished effects and runs their active effects' networks, then
    // advances both blocks and the factories' blocks by the frame's simulated time (by 0 while
    // paused) through one queue, and returns once their jobs are finished and their members bound
    // to the new particles.
    void update(float timeStep_s);
    void setPaused(bool paused) { mPaused = paused; }
    bool isPaused() const { return mPaused; }

    // The members of the level block and of the factories' blocks that hold particles, drawn in
    // the renderer's current phase.
    Plinth::PResult renderLevelEmitters(Plinth::PRendering::PRenderer& renderer);

    const Plinth::PParticle::PParticleBudgetBlock& getBudgetBlock(uint32_t index) const { return mBudgetBlocks[index]; }
    // Bit i: block i has members not laid out yet.
    uint32_t getDirtyMask() const { return mDirtyMask; }
    uint32_t getBlockZeroAdditions() const { return mBlockZeroAdditions; }

private:
    // Appends the block's members that hold particles to the draw list from `count` on.
    void listDrawnMembers(const Plinth::PParticle::PParticleBudgetBlock& block, uint32_t& count);

    Plinth::PParticle::PParticleBudgetBlock mBudgetBlocks[kBudgetBlockCount];
    Vector<Plinth::PParticle::PParticleFxFactory*> mFactories;
    uint32_t mDirtyMask = 0;
    uint32_t mBlockZeroAdditions = 0;
    Plinth::PCluster* mParticleContext;
    bool mPaused = false;
    bool mAdoptsLevelEmitters = true;
    // The draw list, kept between frames so that drawing allocates only when the level grows.
    Plinth::PArray<Plinth::PRendering::PMeshInstance*> mLevelMeshes;
};

} // namespace Vornak::Graphics
