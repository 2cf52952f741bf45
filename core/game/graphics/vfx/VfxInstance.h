#pragma once
// One playing (or pooled) copy of an effect: its timeline, its transform (a scene node, a matrix
// it follows, or both), one emitter instance per emitter of its template and the budget block its
// particle emitter instances share. Made by its pool when the manager starts and never destroyed
// while the manager runs; a spawn takes it from the pool and it goes back once its emitters have
// all finished.
#include <cstdint>

#include "base/Vector.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/scene/PNode.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PParticle {
class PEmitterInstance;
class PParticleBudgetBlockQueue;
} // namespace Plinth::PParticle

namespace Vornak::Graphics {

class VfxEmitterInstance;
class VfxManager;
class VfxPool;
class VfxTemplate;

// The transform at `position` whose z axis is the direction (any length but 0) and whose x and y
// axes complete an orthonormal frame.
Vectormath::Scalar::Aos::Matrix4 makeOrientationMatrix(const Vectormath::Scalar::Aos::Vector3& position,
                                                       const Vectormath::Scalar::Aos::Vector3& direction);

class VfxInstance : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxInstance);
    static void reflectRegister();
    // The registry builds a blank instance, bound to nothing, as a pool would before initialize.
    static VfxInstance* reflectConstruct(void* place);

    VfxInstance() = default;
    VfxInstance(const VfxInstance&) = delete;
    VfxInstance& operator=(const VfxInstance&) = delete;
    // Destroys its emitter instances in the cluster.
    ~VfxInstance();

    // One emitter instance per emitter of the template, in order. An emitter whose instance cannot
    // be made gets one that owns nothing and counts as finished, so the effect still ends. False
    // when not even that can be made.
    bool initialize(VfxManager& manager, VfxTemplate& effectTemplate, VfxPool& pool);
    // Back to the start of the timeline with every emitter instance empty, following nothing.
    void reset(VfxManager& manager);
    // One frame of the timeline; the particle budget block goes on the queue.
    void update(VfxManager& manager, float timeStep_s, Plinth::PParticle::PParticleBudgetBlockQueue& queue);
    // The graceful stop: running emitters stop emitting and finish, none starts again.
    void stop(VfxManager& manager);
    // Every emitter instance hidden and emptied at once.
    void kill(VfxManager& manager);
    // Back among its pool's free instances.
    void returnToPool();
    // Joins the particle emitter instance to the budget block (laid out the first time).
    void addEmitterInstance(Plinth::PParticle::PEmitterInstance& particleEmitterInstance);
    // The node's local matrix stands at the position, along the direction.
    void setTransform(const Vectormath::Scalar::Aos::Vector3& position, const Vectormath::Scalar::Aos::Vector3& direction);

    const VfxTemplate* getTemplate() const { return mTemplate; }
    VfxPool* getPool() const { return mPool; }
    float getTime() const { return mTime; }
    bool isInUse() const { return mInUse; }
    bool isPlaying() const { return mPlaying; }
    uint32_t getStartedCount() const { return mStartedCount; }
    uint32_t getEmitterInstanceCount() const { return mEmitterInstances.getCount(); }
    VfxEmitterInstance* getEmitterInstance(uint32_t index) const { return mEmitterInstances[index]; }
    Plinth::PScene::PNode& getNode() { return mNode; }
    const Plinth::PScene::PNode& getNode() const { return mNode; }
    const Plinth::PWorldMatrix& getWorldMatrix() const { return mWorldMatrix; }
    const Plinth::PParticle::PParticleBudgetBlock& getBudgetBlock() const { return mBudgetBlock; }
    Plinth::PParticle::PParticleBudgetBlock& getBudgetBlock() { return mBudgetBlock; }

private:
    friend class VfxManager;
    friend class VfxPool;

    // The emitter instance's world matrix from this instance's, then its frame.
    void updateEmitter(VfxEmitterInstance& emitterInstance, VfxManager& manager, float timeStep_s);

    VfxTemplate* mTemplate = nullptr;
    float mTime = 0.0f;
    bool mInUse = false;
    bool mPlaying = false;
    bool mHasParticles = false;
    uint32_t mStartedCount = 0;
    Plinth::PCluster* mCluster = nullptr;
    Plinth::PScene::PNode mNode;
    Plinth::PMatrix4 mSpawnMatrix{Vectormath::Scalar::Aos::Matrix4::identity()};
    const Plinth::PMatrix4x3* mParentMatrix = nullptr;
    Plinth::PWorldMatrix mWorldMatrix;
    VfxPool* mPool = nullptr;
    Vector<VfxEmitterInstance*> mEmitterInstances;
    Plinth::PParticle::PParticleBudgetBlock mBudgetBlock;
};

} // namespace Vornak::Graphics
