#pragma once
// The asset side of particle effects: a factory lists emitter definitions (what to emit, how it is
// drawn, a clip and an event list that animate it) and makes effects from them at a position; its
// budget block stores the particles of every effect it made. A definition's clip is built from
// timed keys, one channel per emission setter.
#include <cstdint>
#include <span>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/particles/model/PParticleBudgetBlock.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PAnimation {
class PAnimationNetworkInstanceQueue;
}

namespace Plinth::PGeometry {
class PMesh;
}

namespace Plinth::PRendering {
class PMaterial;
}

namespace Plinth::PParticle {

class PEmitter;
class PParticleFx;

// One animation key: a time and up to four floats (those not given are 0).
class PParticleFxKey : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleFxKey);
    static void reflectRegister();

    PParticleFxKey() = default;
    PParticleFxKey(float time, float x) : m_key(x, 0.0f, 0.0f, 0.0f), m_time(time) {}
    PParticleFxKey(float time, float x, float y) : m_key(x, y, 0.0f, 0.0f), m_time(time) {}
    PParticleFxKey(float time, const Vectormath::Scalar::Aos::Vector3& value) : m_key(value, 0.0f), m_time(time) {}
    PParticleFxKey(float time, const Vectormath::Scalar::Aos::Vector4& value) : m_key(value), m_time(time) {}

    Vectormath::Scalar::Aos::Vector4 m_key{0.0f};
    float m_time = 0.0f;
};

// The properties a channel can animate: the emission parameter ids, and 12 for the rate.
enum class PParticleFxProperty : uint32_t {
    Position = 5,
    Direction = 6,
    Velocity = 7,
    Size = 8,
    Color = 9,
    Lifetime = 10,
    Radius = 11,
    Rate = 12,
};

class PParticleFxEmitter : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleFxEmitter);
    static void reflectRegister();

    PParticleFxEmitter() = default;
    // The set of the copy lists the copy's own clip where the original's listed the original's.
    PParticleFxEmitter(const PParticleFxEmitter& other);
    PParticleFxEmitter& operator=(const PParticleFxEmitter& other);

    // Adds a channel of the keys, ordered by time, aimed at target index `targetIndex` and at the
    // setter the property names (an unknown property is reported and keyed as four floats with no
    // setter). The channel and its times live in the cluster. PE_OUT_OF_MEMORY.
    PResult addAnimationChannel(PCluster& cluster, std::span<const PParticleFxKey> keys, uint32_t targetIndex,
                                uint32_t propertyId);

    PEmitter* m_emitter = nullptr;
    PRendering::PMaterial* m_material = nullptr;
    PGeometry::PMesh* m_mesh = nullptr;
    // Destroyed in reverse: the event list, the clip, then the set.
    PAnimation::PAnimationSet m_animSet;
    PAnimation::PAnimationClip m_animClip;
    PAnimation::PAnimationEventList m_eventList;
    float m_animLoopTime = 0.0f;
    float m_eventLoopTime = 0.0f;
};

class PParticleFxFactory : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleFxFactory);
    static void reflectRegister();
    // A loaded factory makes its effects in the cluster it was loaded into.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    PParticleFxFactory() = default;
    PParticleFxFactory(const PParticleFxFactory&) = delete;
    PParticleFxFactory& operator=(const PParticleFxFactory&) = delete;
    // Deletes every listed effect from its cluster.
    ~PParticleFxFactory();

    // Script method: a new, listed effect at the position whose instances joined the budget block;
    // null when the cluster cannot make the effect. Finished effects are released first.
    PParticleFx* createParticleFx(const Vectormath::Scalar::Aos::Vector3& position);
    // Releases and unlists every stopped effect whose instances hold no live particle, so that
    // effects a script keeps creating do not grow the block without end.
    void releaseFinishedEffects();
    // Pushes the network of every record of every active effect, in list and record order. The
    // frame's animation step runs before the block's update: the events write the emission
    // accumulators the update's jobs read. The queue's first refusal, with the rest not pushed.
    PResult queueAnimationNetworks(PAnimation::PAnimationNetworkInstanceQueue& queue) const;

    // Destroyed last, after the effects' instances have left it.
    PParticleBudgetBlock m_budgetBlock;
    PArray<PParticleFx*> m_particleFxs;
    PCluster* m_cluster = nullptr;
    PArray<PParticleFxEmitter> m_emitters;

private:
    // The animation runtime's slot pool holds at least what every listed network needs.
    void reserveNetworkSlots() const;
};

} // namespace Plinth::PParticle
