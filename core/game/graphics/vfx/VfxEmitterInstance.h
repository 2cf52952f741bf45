#pragma once
// One emitter of one pooled effect instance. The instance's timeline drives it through five
// operations (start, stop, kill, reset and the per-frame update) and reads two flags: held (started
// and not stopped: an empty emitter instance stays alive while held) and alive (it still has
// something to show; the timeline counts it finished once this is clear). Its geometry follows its
// world matrix: the owning instance's world matrix times its own local offset.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Vornak::Graphics {

class VfxManager;

class VfxEmitterInstance : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxEmitterInstance);
    static void reflectRegister();

    VfxEmitterInstance() = default;
    VfxEmitterInstance(const VfxEmitterInstance&) = delete;
    VfxEmitterInstance& operator=(const VfxEmitterInstance&) = delete;
    virtual ~VfxEmitterInstance() = default;

    // An instance that owns nothing: its operations do nothing, and it is never alive past the
    // timeline's first look at it (the stand-in for an emitter whose instance cannot be made).
    virtual void start() {}
    virtual void stop() { mAlive = false; }
    virtual void kill() {}
    virtual void reset() {}
    virtual void update(VfxManager& /*manager*/, float /*timeStep_s*/) { mAlive = false; }

    // The local matrix is the offset as a translation; the parent is kept and the world matrix
    // computed from it.
    void initializeTransform(const Vectormath::Scalar::Aos::Vector3& localOffset, const Plinth::PMatrix4x3& parent);
    // World matrix = parent x local matrix.
    void updateWorldMatrix();

    bool mHeld = false;
    bool mAlive = false;
    Plinth::PMatrix4 mLocalMatrix{Vectormath::Scalar::Aos::Matrix4::identity()};
    const Plinth::PMatrix4x3* mParentMatrix = nullptr;
    // A world-matrix object, so that the meshes drawn for this emitter can point at it.
    Plinth::PWorldMatrix mWorldMatrix;
};

} // namespace Vornak::Graphics
