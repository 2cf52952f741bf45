/*
 * Plays an effect along its timeline. initialize builds the emitter instances once; after that,
 * each update places the effect, stops and advances the started emitters, decides whether the
 * effect ends or loops, starts those now due, queues the particle work and moves time on. Started
 * emitters always form a prefix of the list, counted by mStartedCount. Listeners hear of each
 * change through the manager. The end of an effect only clears mInUse; going back to the pool is a
 * separate call.
 */
#include "game/graphics/vfx/VfxInstance.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxEmitterInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxPool.h"
#include "game/graphics/vfx/VfxTemplate.h"

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;
using Event = Vornak::Graphics::VfxEffectListener::Event;

namespace Vornak::Graphics {

PLINTH_CLASS_DESCRIPTOR(sInstanceClass,
                        Plinth::PCompiledClassDescriptor<VfxInstance, Plinth::PBase,
                                                         Plinth::PClassDescriptorWithoutDefaultConstructor>(
                            "VfxInstance"));

namespace {

// Emitter instances that stand in for an emitter that could not make its own come in lists of this
// many.
constexpr uint32_t kStandInListSize = 8;

// A template slot a script left empty starts and ends at 0.
float startTimeOf(const VfxTemplate& effectTemplate, uint32_t index)
{
    const VfxEmitter* emitter = effectTemplate.mEmitters[index];
    return emitter ? emitter->mStartTime : 0.0f;
}

float endTimeOf(const VfxTemplate& effectTemplate, uint32_t index)
{
    const VfxEmitter* emitter = effectTemplate.mEmitters[index];
    return emitter ? emitter->mEndTime : 0.0f;
}

} // namespace

// Crossing the direction with a reference gives y, and crossing y with the direction gives x.
// Direction (0, 0, 2) yields the plain x, y and z axes; direction (1, 0, 0) switches the reference
// to the y axis and yields x = (0, 1, 0), y = (0, 0, 1).
Matrix4 makeOrientationMatrix(const Vector3& position, const Vector3& direction)
{
    const Vector3 d = normalize(direction);
    // The reference must not be near the direction, or the cross product vanishes.
    const Vector3 reference = std::abs(d.getX()) > 0.9f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 y = normalize(cross(d, reference));
    const Vector3 x = normalize(cross(y, d));
    return Matrix4(Vector4(x, 0.0f), Vector4(y, 0.0f), Vector4(d, 0.0f), Vector4(position, 1.0f));
}

void VfxInstance::reflectRegister() {}

VfxInstance* VfxInstance::reflectConstruct(void* place) { return new (place) VfxInstance(); }

VfxInstance::~VfxInstance()
{
    for (uint32_t i = 0; i < mEmitterInstances.getCount(); ++i) {
        // initialize sets the cluster before it sizes the list, so without a cluster there are no
        // emitter instances to destroy.
        if (mCluster)
            destroyClusterObject(*mCluster, mEmitterInstances[i]);
    }
}

bool VfxInstance::initialize(VfxManager& manager, VfxTemplate& effectTemplate, VfxPool& pool)
{
    mPool = &pool;
    mTemplate = &effectTemplate;
    mInUse = mPlaying = false;
    mCluster = manager.getCluster();
    const uint32_t count = effectTemplate.mEmitters.getCount();
    if (mEmitterInstances.setCount(count) != Plinth::PE_OK)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const VfxEmitter* emitter = effectTemplate.mEmitters[i];
        VfxEmitterInstance* instance = emitter ? emitter->createInstance(manager, *this) : nullptr;
        if (!instance)
            instance = createPooledObject<VfxEmitterInstance>(*mCluster, kStandInListSize);
        mEmitterInstances[i] = instance;
        if (!instance) {
            // The list is cut to the entries that exist, since the other methods dereference
            // entries unchecked. A failure at index 2 of 5 leaves two for the destructor.
            mEmitterInstances.setCount(i);
            return false;
        }
    }
    // Particle emitters join the block, and set this flag, from inside createInstance, so the
    // block is prepared only after the loop, when its membership is complete.
    if (mHasParticles)
        (void)mBudgetBlock.prepare(manager.getParticleContext());
    return true;
}

void VfxInstance::reset(VfxManager& /*manager*/)
{
    // Only the timeline and the placement are rewound; mInUse and mPlaying keep their values.
    mTime = 0.0f;
    mStartedCount = 0;
    mParentMatrix = nullptr;
    if (Plinth::PScene::PNode* parent = mNode.getParent())
        parent->removeChild(mNode);
    for (uint32_t i = 0; i < mEmitterInstances.getCount(); ++i)
        mEmitterInstances[i]->reset();
}

void VfxInstance::updateEmitter(VfxEmitterInstance& emitterInstance, VfxManager& manager, float timeStep_s)
{
    // The matrix comes first so that the emitter works with this frame's placement.
    emitterInstance.updateWorldMatrix();
    emitterInstance.update(manager, timeStep_s);
}

void VfxInstance::update(VfxManager& manager, float timeStep_s, Plinth::PParticle::PParticleBudgetBlockQueue& queue)
{
    if (!mInUse)
        return;
    const Matrix4 node = mNode.computeWorldTransform();
    // A followed matrix makes the node's transform relative to it. This must be set before any
    // emitter is updated, because their parent pointers lead to mWorldMatrix.
    mWorldMatrix.setMatrix(mParentMatrix ? mParentMatrix->toMatrix4() * node : node);

    const VfxTemplate& effectTemplate = *mTemplate;
    const uint32_t count = mEmitterInstances.getCount();
    uint32_t finished = 0;
    for (uint32_t i = 0; i < mStartedCount; ++i) {
        VfxEmitterInstance& emitterInstance = *mEmitterInstances[i];
        // The stop comes before the alive test, so an emitter that is already empty counts as
        // finished in this same frame. Clearing mHeld makes the stop and its event happen once per
        // start.
        if (mTime >= endTimeOf(effectTemplate, i) && emitterInstance.mHeld) {
            emitterInstance.mHeld = false;
            emitterInstance.stop();
            manager.notify(Event::EmitterStopped, *this, i);
        }
        if (emitterInstance.mAlive)
            updateEmitter(emitterInstance, manager, timeStep_s);
        else
            ++finished;
    }
    // A stopped instance waits only for what it started: the rest never starts, and it never
    // restarts.
    if (finished == (mPlaying ? count : mStartedCount)) {
        // With 5 emitters of which 2 have started, a playing effect goes on until 5 have finished,
        // a stopped one until 2 have. Stopped before anything started, it ends at 0 of 0.
        if (!effectTemplate.mLoop || !mPlaying) {
            // Cleared before the event goes out, so a listener already sees the effect as over.
            mInUse = false;
            manager.notify(Event::Finished, *this);
            return;
        }
        // Time beyond the end is dropped, not carried over. Control then falls through to the
        // start loop, so emitters due at 0 start again in this same update.
        mTime = 0.0f;
        mStartedCount = 0;
        manager.notify(Event::Looped, *this);
    }
    if (mPlaying) {
        // The loop halts at the first emitter not yet due, so the template's order counts: with
        // start times 0, 2, 1 the third waits for time 2. Several can start in one frame, and an
        // emitter whose end has also passed still gets one update before the next frame stops it.
        while (mStartedCount < count && startTimeOf(effectTemplate, mStartedCount) <= mTime) {
            VfxEmitterInstance& emitterInstance = *mEmitterInstances[mStartedCount];
            // Both flags are set before the first update, which would otherwise take the still
            // empty emitter for a finished one.
            emitterInstance.mHeld = emitterInstance.mAlive = true;
            emitterInstance.start();
            manager.notify(Event::EmitterStarted, *this, mStartedCount);
            updateEmitter(emitterInstance, manager, timeStep_s);
            ++mStartedCount;
        }
    }
    // Queued after the stops and starts above, so this frame's emission rates are already in
    // place.
    if (mHasParticles)
        (void)queue.add(manager.getParticleContext(), mBudgetBlock, timeStep_s);
    // Advancing last means the first update after a reset runs at time 0, whatever the step.
    mTime += timeStep_s;
}

void VfxInstance::stop(VfxManager& manager)
{
    for (uint32_t i = 0; i < mEmitterInstances.getCount(); ++i) {
        VfxEmitterInstance& emitterInstance = *mEmitterInstances[i];
        // Only held emitters are stopped and reported, so a second call changes nothing. mInUse
        // stays set, and a later update ends the effect once the started emitters have run out.
        if (emitterInstance.mHeld) {
            emitterInstance.mHeld = false;
            emitterInstance.stop();
            manager.notify(Event::EmitterStopped, *this, i);
        }
    }
    mPlaying = false;
}

void VfxInstance::kill(VfxManager& manager)
{
    for (uint32_t i = 0; i < mEmitterInstances.getCount(); ++i) {
        VfxEmitterInstance& emitterInstance = *mEmitterInstances[i];
        // Emitters cut off this way send no stop event of their own; the single killed event
        // stands for them all.
        emitterInstance.mHeld = emitterInstance.mAlive = false;
        emitterInstance.kill();
    }
    manager.notify(Event::Killed, *this);
}

void VfxInstance::returnToPool() { mPool->returnInstance(*this); }

void VfxInstance::addEmitterInstance(Plinth::PParticle::PEmitterInstance& particleEmitterInstance)
{
    mHasParticles = true;
    // The layout is built at the first join only; later particle emitters share the same block.
    if (!(mBudgetBlock.m_state & Plinth::PParticle::PParticleBudgetBlock::kLayoutBuilt))
        (void)mBudgetBlock.initialize(nullptr);
    (void)mBudgetBlock.addEmitterInstance(particleEmitterInstance);
}

void VfxInstance::setTransform(const Vector3& position, const Vector3& direction)
{
    mSpawnMatrix = Plinth::PMatrix4(makeOrientationMatrix(position, direction));
    // This moves only the node; the world matrix follows at the next update of an instance in use.
    mNode.setLocalMatrix(mSpawnMatrix);
}

} // namespace Vornak::Graphics
