#pragma once
// The local box of a mesh instance and the transform that places it: what the octree sorts and
// the visibility pass tests. A record that names no instance is skipped, which hides the instance.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PRendering {

class PMeshInstance;

class PMeshInstanceBounds : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceBounds);

    // The axis-aligned box that holds the local box (m_min, m_min + m_size) under `matrix`, or
    // under the record's own world matrix.
    void getTransformedBounds(Vectormath::Scalar::Aos::Vector3& minimum, Vectormath::Scalar::Aos::Vector3& maximum,
                              const Vectormath::Scalar::Aos::Matrix4& matrix) const;
    void getWorldBounds(Vectormath::Scalar::Aos::Vector3& minimum, Vectormath::Scalar::Aos::Vector3& maximum) const;
    // The box between two corners, or from a corner and its extent.
    void setFromMinMax(const Vectormath::Scalar::Aos::Vector3& minimum, const Vectormath::Scalar::Aos::Vector3& maximum);
    void setFromOriginAndExtent(const Vectormath::Scalar::Aos::Vector3& origin,
                                const Vectormath::Scalar::Aos::Vector3& extent);

    // False only when every corner of the box, under `clip`, lies beyond one and the same plane of
    // the clip volume; a box that straddles planes passes.
    bool isBoxInClipVolume(const Vectormath::Scalar::Aos::Matrix4& clip) const;
    // The box test under the view-projection combined with the record's world matrix.
    bool isVisible(const Vectormath::Scalar::Aos::Matrix4& viewProjection) const;

    // Stands for the instance from now on: its placement, and the box of its old record (none when
    // it had no record). The old record still names the instance.
    void setFromMeshInstance(PMeshInstance& instance);

    static void reflectRegister();

    float m_min[3] = {0.0f, 0.0f, 0.0f};
    const PWorldMatrix* m_worldMatrix = nullptr; // null: the identity
    float m_size[3] = {0.0f, 0.0f, 0.0f};
    PMeshInstance* m_meshInstance = nullptr;
};

// The corner point under `matrix`, then that point plus every combination of the box's three edges
// under the matrix's basis (bit 0 of the index adds x, bit 1 y, bit 2 z).
void getBoxCornersUnder(Vectormath::Scalar::Aos::Vector3 (&corners)[8], const Vectormath::Scalar::Aos::Vector3& corner,
                        const Vectormath::Scalar::Aos::Vector3& size, const Vectormath::Scalar::Aos::Matrix4& matrix);
// False only when every corner of the box origin + (0 or extent) per axis, under `clip`, lies beyond
// one and the same plane of the clip volume.
bool isBoxInClipVolume(const Vectormath::Scalar::Aos::Vector3& origin, const Vectormath::Scalar::Aos::Vector3& extent,
                       const Vectormath::Scalar::Aos::Matrix4& clip);
// Bits 1 x > w, 2 y > w, 4 z > w, 8 x < -w, 16 y < -w, 32 z < -w: a point on a plane is inside.
uint32_t computeClipOutcode(float x, float y, float z, float w);

} // namespace Plinth::PRendering
