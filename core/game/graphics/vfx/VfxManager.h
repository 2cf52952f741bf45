#pragma once
// The world's visual effects. Effects play from pools: initialize makes one pool of ready
// instances per effect template loaded by then, a spawn takes an instance out, and the frame's
// update advances every active instance's timeline and puts it back once its emitters have all
// finished; render draws what the emitters showed this frame. No instance is made while playing
// unless a pool runs dry.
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
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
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
class PMaterialSelectorBase;
class PMeshInstance;
class PRenderer;
} // namespace Plinth::PRendering

namespace Plinth::PScene {
class PNode;
}

namespace Vornak::Graphics {

class VfxInstance;
class VfxPool;
class VfxTemplate;

// What the manager tells a listener (a test's log) about its effects, as it happens.
class VfxEffectListener {
public:
    enum class Event : uint8_t {
        Spawned,
        // Emitter `emitterIndex` of the instance.
        EmitterStarted,
        EmitterStopped,
        // Every emitter left (or, for a looping template, the timeline restarts).
        Finished,
        Looped,
        Killed,
        ReturnedToPool,
    };
    virtual void onEffectEvent(Event event, const VfxInstance& instance, uint32_t emitterIndex) = 0;

protected:
    ~VfxEffectListener() = default;
};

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
    // Terminates with the context it was initialised with.
    ~VfxManager() override;
    VfxManager(const VfxManager&) = delete;
    VfxManager& operator=(const VfxManager&) = delete;

    // A cluster of the manager's own for the instances, and a pool in `cluster` for each template
    // published now, each grown by its batch size (a pool that cannot grow is kept empty). The
    // particle context replaces the one given at construction. Always PE_OK.
    Plinth::PResult initialize(const void* context, Plinth::PCluster& cluster, Plinth::PCluster* particleContext);
    // Only for the context given to initialize (else nothing): every instance killed and destroyed,
    // the pools and the manager's cluster gone. Always PE_OK.
    Plinth::PResult terminate(const void* context);
    bool isInitialized() const { return mCluster != nullptr; }

    // An instance of the template from its pool, active until it finishes: following the matrix
    // (which must outlive it, or be released first), as the first child of the node, or standing at
    // the position along the direction. Null for a template without a pool (loaded after
    // initialize, or null) and when the pool cannot grow.
    VfxInstance* spawn(const VfxTemplate* effectTemplate, const Plinth::PMatrix4x3* parentMatrix);
    VfxInstance* spawnAttached(const VfxTemplate* effectTemplate, Plinth::PScene::PNode& node);
    VfxInstance* spawnAt(const VfxTemplate* effectTemplate, const Vectormath::Scalar::Aos::Vector3& position,
                         const Vectormath::Scalar::Aos::Vector3& direction);
    // The graceful stop of an active instance: its running emitters stop and finish, none starts
    // again (a looping one does not restart), and it goes back to its pool within frames. The
    // instance may be reused by a later spawn once it is back: callers forget it here.
    void release(VfxInstance* instance);
    // At once: hidden, emptied and back in its pool. Nothing for an instance that is not active.
    void kill(VfxInstance* instance);
    void killAll();

    // The first template published under that object name; null for an empty name or none.
    static VfxTemplate* findTemplate(const char* name);

    // Draws the meshes the emitters showed in this frame's update, with the selector.
    Plinth::PResult render(Plinth::PRendering::PRenderer& renderer, const Plinth::PRendering::PMaterialSelectorBase* selector);

    // Called by the emitter instances during update.
    void addVisibleMesh(Plinth::PRendering::PMeshInstance& meshInstance) { (void)mVisibleMeshes.add(&meshInstance); }
    Plinth::PCluster* getCluster() const { return mCluster; }
    Plinth::PCluster* getParticleContext() const { return mParticleContext; }
    // Null: nobody listens.
    void setListener(VfxEffectListener* listener) { mListener = listener; }
    void notify(VfxEffectListener::Event event, const VfxInstance& instance, uint32_t emitterIndex = 0) const
    {
        if (mListener)
            mListener->onEffectEvent(event, instance, emitterIndex);
    }
    // The pool of the template, or null.
    VfxPool* findPool(const VfxTemplate* effectTemplate) const;
    uint32_t getPoolCount() const { return mPools.getCount(); }
    VfxPool* getPool(uint32_t index) const { return mPools[index]; }
    uint32_t getActiveCount() const { return mActiveInstances.getCount(); }
    VfxInstance* getActiveInstance(uint32_t index) const { return mActiveInstances[index]; }
    bool isActive(const VfxInstance* instance) const { return findActive(instance) >= 0; }
    const Vector<Plinth::PRendering::PMeshInstance*>& getVisibleMeshes() const { return mVisibleMeshes; }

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

    // A test seam: while off, every spawn gives nothing.
    void setSpawnsEnabled(bool enabled) { mSpawnsEnabled = enabled; }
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

    // By the frame's simulated time (0 while paused): the active instances' timelines, which
    // return the finished ones to their pools and list the meshes to draw, and their budget blocks;
    // then the factories' finished effects are released and their active effects' networks run,
    // and both blocks and the factories' blocks advance through one queue. Returns once every
    // particle job is finished and its members bound to the new particles.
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
    // The index of the instance in the active list, or -1.
    int32_t findActive(const VfxInstance* instance) const;
    // Out of the active list by moving the last one into its slot.
    void removeActive(uint32_t index);
    VfxInstance* activate(VfxInstance* instance);
    VfxInstance* acquireFor(const VfxTemplate* effectTemplate);
    void advanceInstances(float step);
    // Appends the block's members that hold particles to the draw list from `count` on.
    void listDrawnMembers(const Plinth::PParticle::PParticleBudgetBlock& block, uint32_t& count);

    Plinth::PParticle::PParticleBudgetBlock mBudgetBlocks[kBudgetBlockCount];
    Vector<Plinth::PParticle::PParticleFxFactory*> mFactories;
    uint32_t mDirtyMask = 0;
    uint32_t mBlockZeroAdditions = 0;
    Plinth::PCluster* mParticleContext;
    bool mPaused = false;
    bool mAdoptsLevelEmitters = true;
    bool mSpawnsEnabled = true;
    // The draw list, kept between frames so that drawing allocates only when the level grows.
    Plinth::PArray<Plinth::PRendering::PMeshInstance*> mLevelMeshes;
    Vector<Plinth::PRendering::PMeshInstance*> mVisibleMeshes;
    Vector<VfxInstance*> mActiveInstances;
    Plinth::PCluster* mCluster = nullptr;
    // The cluster given to initialize, which holds the pools.
    Plinth::PCluster* mPoolCluster = nullptr;
    const void* mContext = nullptr;
    Vector<VfxPool*> mPools;
    VfxEffectListener* mListener = nullptr;
};

} // namespace Vornak::Graphics
