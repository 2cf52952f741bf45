#pragma once
// What the parameter blocks of one segment draw are built from: the instance and segment drawn,
// the variant and shader chosen for it, and its matrices. The draw step fills it per segment; the
// block builders only read it.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PGeometry {
class PMeshSegment;
}

namespace Plinth::PRendering {

class PEffectVariant;
class PMeshInstance;
class PShader;
struct PViewRecord;

struct PDrawContext {
    // The camera the draw is seen through; null for none.
    const PViewRecord* m_camera = nullptr;
    PMeshInstance* m_meshInstance = nullptr;
    // Null when the draw has no segment.
    const PGeometry::PMeshSegment* m_segment = nullptr;
    uint32_t m_segmentIndex = 0;
    const PEffectVariant* m_effectVariant = nullptr;
    const PShader* m_shader = nullptr;
    // The segment's world matrix; null when the draw has none.
    const Vectormath::Scalar::Aos::Matrix4* m_worldMatrix = nullptr;
    // The inverse of the world matrix. The draw step only marks it stale when it moves the world
    // matrix: it is worked out on first use, since most shaders read none of it.
    const Vectormath::Scalar::Aos::Matrix4& getWorldToObject() const
    {
        if (m_worldToObjectStale) {
            m_worldToObject = m_worldMatrix ? inverse(*m_worldMatrix) : Vectormath::Scalar::Aos::Matrix4::identity();
            m_worldToObjectStale = false;
        }
        return m_worldToObject;
    }
    mutable Vectormath::Scalar::Aos::Matrix4 m_worldToObject = Vectormath::Scalar::Aos::Matrix4::identity();
    mutable bool m_worldToObjectStale = false;
    // The world matrix of every joint of the instance's mesh, in joint order; the skinning
    // matrices index it. Null for a mesh without joints.
    const Vectormath::Scalar::Aos::Matrix4* m_jointMatrices = nullptr;
    // The blend factor of the draw's level of detail in the current view; 1 for an instance
    // outside any LOD group.
    float m_lodBlendValue = 1.0f;
    // The shader level of detail the instance's LOD group chose; 0 outside any group.
    uint32_t m_shaderLODLevel = 0;
    // What an instanced draw repeats; null for a plain draw.
    const void* m_instancingData = nullptr;
};

// The parameter blocks a draw binds, by the rows of PPassBinding, and the dynamic vertex data of
// a dynamic mesh instance; null where the shader reads no such block.
struct PParameterSources {
    PParameterBufferBase* m_blocks[4] = {};
    void* m_dynamicVertexData = nullptr;
};

// The ring space one segment draw takes: every block the shader reads (the cached scene-wide one
// aside), a dynamic mesh instance's vertex data and the resource list of in-flight counters, all in
// the total; and, beside it, the laid-out blocks a dynamic mesh's draw keeps in its per-draw block.
struct PDrawDataSize {
    uint32_t m_totalBytes = 0;
    uint32_t m_dynamicStreamBytes = 0;
    uint32_t m_resourceListBytes = 0;
};

} // namespace Plinth::PRendering
