#pragma once
// The authored parts of an effect: when an emitter runs on the effect's timeline, where it sits
// relative to the effect, and what it draws. Each pooled effect instance asks every emitter of its
// template for an emitter instance once, when the pool creates it, and reuses it for every spawn.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PParticle {
class PEmitter;
}
namespace Plinth::PRendering {
class PMaterial;
}

namespace Vornak::Graphics {

class VfxEmitterInstance;
class VfxInstance;
class VfxManager;
class VfxRibbonTrailDynamicMesh;

class VfxEmitter : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxEmitter);
    static void reflectRegister();

    virtual ~VfxEmitter() = default;
    // A new emitter instance in the manager's cluster, set up for the owning instance; null when the
    // cluster has no room.
    virtual VfxEmitterInstance* createInstance(VfxManager& manager, VfxInstance& owner) const = 0;

    float mStartTime = 0.0f;
    float mEndTime = 0.0f;
    Vectormath::Scalar::Aos::Vector3 mLocalOffset{0.0f};
};

// Drives a particle emitter; particles live in world space unless told otherwise.
class VfxEmitterParticles : public VfxEmitter {
public:
    PLINTH_REFLECTED_CLASS(VfxEmitterParticles);
    static void reflectRegister();

    VfxEmitterInstance* createInstance(VfxManager& manager, VfxInstance& owner) const override;

    Plinth::PRendering::PMaterial* mMaterial = nullptr;
    Plinth::PParticle::PEmitter* mEmitter = nullptr;
    // Kept with the asset; nothing in the effects reads it.
    uint32_t mParticleLayer = 7;
    bool mWorldEmission = true;
};

// Drives a ribbon-trail mesh drawn with the material.
class VfxEmitterRibbonTrail : public VfxEmitter {
public:
    PLINTH_REFLECTED_CLASS(VfxEmitterRibbonTrail);
    static void reflectRegister();

    VfxEmitterInstance* createInstance(VfxManager& manager, VfxInstance& owner) const override;

    Plinth::PRendering::PMaterial* mMaterial = nullptr;
    VfxRibbonTrailDynamicMesh* mMesh = nullptr;
};

} // namespace Vornak::Graphics
