#pragma once
// A live particle effect: one record per emitter definition of its factory, each a live emitter
// instance and, when the definition is animated, a small animation network whose channels call the
// record's emission setters and whose events add bursts or stop the effect. Everything an effect
// makes lives in its cluster and goes back to it on release.
#include <cstdint>
#include <span>

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PAnimation {
class PAnimationController;
class PAnimationEventController;
class PAnimationTargetBlenderController;
class PAnimationWeightedBlenderController;
class PTimeIntervalController;
} // namespace Plinth::PAnimation

namespace Plinth::PParticle {

class PEmitterInstance;
class PParticleFx;
class PParticleFxEmitter;
class PParticleFxEmitterInstance;

// The running network of one record; its events reach the effect.
class PParticleFxAnimationNetworkInstance : public PAnimation::PAnimationNetworkInstance {
public:
    PLINTH_REFLECTED_CLASS(PParticleFxAnimationNetworkInstance);

    // Event kinds, in bits 16 to 30 of an event's id; a burst's particle count is in bits 0 to 15.
    static constexpr uint32_t kEventKindMask = 0x7FFF0000u;
    static constexpr uint32_t kBurst = 0x10000u;
    static constexpr uint32_t kStop = 0x20000u;

    PParticleFxAnimationNetworkInstance() = default;
    explicit PParticleFxAnimationNetworkInstance(PParticleFx* particleFx) : m_particleFx(particleFx) {}

    // A burst adds its count to the next emission of every record this network drives; a stop
    // deactivates the effect; any other kind does nothing.
    void onAnimationEvent(const PAnimation::PAnimationEvent* event, float fromTime, float toTime) override;

    PParticleFx* m_particleFx = nullptr;
};

class PParticleFxEmitterInstance : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleFxEmitterInstance);
    static void reflectRegister();

    // Script methods and animation targets. The rate takes x truncated toward zero (a negative x
    // changes nothing); the others hand one emission parameter to every emission process of the
    // emitter, last first. Nothing happens without an emitter instance.
    void setEmissionRate(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionPosition(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionDirection(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionSize(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionColor(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionVelocity(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionLifetime(const Vectormath::Scalar::Aos::Vector4* value);
    void setEmissionRadius(const Vectormath::Scalar::Aos::Vector4* value);

    PEmitterInstance* m_emitterInstance = nullptr;
    PAnimation::PTimeIntervalController* m_animTimeController = nullptr;
    PAnimation::PAnimationController* m_animController = nullptr;
    PAnimation::PTimeIntervalController* m_eventTimeController = nullptr;
    PAnimation::PAnimationEventController* m_eventController = nullptr;
    PAnimation::PAnimationWeightedBlenderController* m_weightedBlender = nullptr;
    PAnimation::PAnimationTargetBlenderController* m_targetBlender = nullptr;
    PParticleFxAnimationNetworkInstance* m_animationNetworkInstance = nullptr;

private:
    void forwardParameter(uint32_t id, const Vectormath::Scalar::Aos::Vector4* value);
};

class PParticleFx : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleFx);

    PParticleFx() = default;
    PParticleFx(const PParticleFx&) = delete;
    PParticleFx& operator=(const PParticleFx&) = delete;
    ~PParticleFx();

    // (Re)builds one record per definition at the position, in the cluster, and activates the
    // effect. A definition without an emitter, or with neither material nor mesh, is reported and
    // leaves its record empty. PE_INVALID_ARGUMENT for a per-particle mesh without exactly one
    // segment, PE_OUT_OF_MEMORY, or the animation binding's refusal end the building; the records
    // made until then stay.
    PResult createEmitterInstances(PCluster* cluster, std::span<PParticleFxEmitter> definitions,
                                   const Vectormath::Scalar::Aos::Vector3& position);
    // Gives everything the records made back to the cluster (networks before what they target; the
    // shared world matrix once), empties the records and deactivates the effect.
    void releaseEmitterInstances();
    // Whether any record's emitter instance still holds a live particle in its budget block.
    bool hasLiveParticles() const;

    bool m_active = false;
    PCluster* m_cluster = nullptr;
    PArray<PParticleFxEmitterInstance> m_emitterInstances;
};

} // namespace Plinth::PParticle
