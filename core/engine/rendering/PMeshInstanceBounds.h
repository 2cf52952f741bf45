#pragma once
// The local box of a mesh instance and the transform that places it: what the octree sorts and
// the visibility pass tests. A record that names no instance is skipped, which hides the instance.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PRendering {

class PMeshInstance;

class PMeshInstanceBounds : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceBounds);

    // The axis-aligned world box of the local box (m_min, m_min + m_size) under `matrix`.
    void getWorldBox(Vectormath::Scalar::Aos::Vector3& minimum, Vectormath::Scalar::Aos::Vector3& maximum,
                     const Vectormath::Scalar::Aos::Matrix4& matrix) const;

    // Stands for the instance from now on: its placement, and the box of its old record (none when
    // it had no record). The old record still names the instance.
    void setFromMeshInstance(PMeshInstance& instance);
    // The box between two corners.
    void setFromMinMax(const Vectormath::Scalar::Aos::Vector3& minimum, const Vectormath::Scalar::Aos::Vector3& maximum);

    static void reflectRegister();

    float m_min[3] = {0.0f, 0.0f, 0.0f};
    const PWorldMatrix* m_worldMatrix = nullptr; // null: the identity
    float m_size[3] = {0.0f, 0.0f, 0.0f};
    PMeshInstance* m_meshInstance = nullptr;
};

} // namespace Plinth::PRendering
