#pragma once
// The world's particles: two budget blocks of the manager's own, simulated once a frame on the
// worker pool. The world hands the emitter instances of every level it adopts to the second
// block and takes them back when it releases the level; a block whose membership changed is
// re-laid out when the world flushes after an adoption, not in the middle of a frame. The first
// block is for emitter instances the game adds itself.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "game/world/WorldServices.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PParticle {
class PEmitterInstance;
}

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

    // The particle context is the cluster the blocks make their records in; null: from the heap,
    // owned by the blocks.
    explicit VfxManager(Plinth::PCluster* particleContext = nullptr) : mParticleContext(particleContext) {}

    // The world's particle service: level emitter instances join and leave the level block.
    Plinth::PResult prepare() override { return prepareBudgetBlocks(); }
    void addEmitter(Plinth::PBase& emitter) override;
    void removeEmitter(Plinth::PBase& emitter) override;
    void flushDirty() override { prepareDirtyBudgetBlocks(); }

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

    // Advances both blocks by the frame's simulated time (by 0 while paused) through one queue,
    // and returns once their jobs are finished and their members bound to the new particles.
    void update(float timeStep_s);
    void setPaused(bool paused) { mPaused = paused; }
    bool isPaused() const { return mPaused; }

    // The level block's members that hold particles, drawn in the renderer's current phase.
    Plinth::PResult renderLevelEmitters(Plinth::PRendering::PRenderer& renderer);

    const Plinth::PParticle::PParticleBudgetBlock& getBudgetBlock(uint32_t index) const { return mBudgetBlocks[index]; }
    // Bit i: block i has members not laid out yet.
    uint32_t getDirtyMask() const { return mDirtyMask; }
    uint32_t getBlockZeroAdditions() const { return mBlockZeroAdditions; }

private:
    Plinth::PParticle::PParticleBudgetBlock mBudgetBlocks[kBudgetBlockCount];
    uint32_t mDirtyMask = 0;
    uint32_t mBlockZeroAdditions = 0;
    Plinth::PCluster* mParticleContext;
    bool mPaused = false;
    bool mAdoptsLevelEmitters = true;
    // The draw list, kept between frames so that drawing allocates only when the level grows.
    Plinth::PArray<Plinth::PRendering::PMeshInstance*> mLevelMeshes;
};

} // namespace Vornak::Graphics
