#pragma once
// A plain indexed triangle list with its own vertex and index formats (render data type codes),
// the geometry behind collision meshes and occluders.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PGeometry {

class PShape : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShape);

    static constexpr uint8_t kFloat3Format = 2;
    static constexpr uint8_t kUInt32Format = 8;
    static constexpr uint8_t kUInt16Format = 12;
    static constexpr uint8_t kNoFormat = 52;

    // The vertices as three floats each: the stored bytes themselves in the three-float format,
    // else converted into the scratch array; null without scratch, when it cannot be sized, or when
    // the vertex bytes are fewer than the count needs.
    const float* getVertexPositions(PArray<float>* scratch) const;
    // The stored indices in that width; null for another index format.
    const uint16_t* getIndices16() const;
    const uint32_t* getIndices32() const;

    static void reflectRegister();

    uint32_t m_indexCount = 0;
    PArray<uint8_t, 4> m_indices;
    uint32_t m_vertexCount = 0;
    PArray<uint8_t, 4> m_vertexData;
    uint8_t m_vertexFormat = kNoFormat;
    uint8_t m_indexFormat = kNoFormat;
};

} // namespace Plinth::PGeometry
