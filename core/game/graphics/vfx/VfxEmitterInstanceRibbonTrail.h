#pragma once
// A ribbon-trail emitter's part in one pooled effect instance: a ribbon mesh instance placed by
// this emitter instance's world matrix, emitting into its own copy of the mesh's emission
// semantic, shown while the trail holds points. Without a mesh instance, or with one whose
// semantic could not be copied, it owns nothing and behaves as the base class does.
#include "game/graphics/vfx/VfxEmitterInstance.h"

namespace Vornak::Graphics {

class VfxEmitterRibbonTrail;
class VfxInstance;
class VfxRibbonTrailDynamicMeshInstance;

class VfxEmitterInstanceRibbonTrail : public VfxEmitterInstance {
public:
    PLINTH_REFLECTED_CLASS(VfxEmitterInstanceRibbonTrail);
    static void reflectRegister();

    VfxEmitterInstanceRibbonTrail() = default;
    // Destroys the mesh instance's bounds, its emission semantic and the mesh instance in the
    // manager's cluster.
    ~VfxEmitterInstanceRibbonTrail() override;

    // The mesh instance is made hidden and not emitting.
    void initialize(VfxManager& manager, VfxInstance& owner, const VfxEmitterRibbonTrail& emitter);

    void start() override;
    void stop() override;
    void kill() override;
    void reset() override;
    void update(VfxManager& manager, float timeStep_s) override;

    // A mesh instance with an emission semantic.
    bool ownsTrail() const;

    VfxRibbonTrailDynamicMeshInstance* mMeshInstance = nullptr;
    VfxManager* mOwner = nullptr;
};

} // namespace Vornak::Graphics
