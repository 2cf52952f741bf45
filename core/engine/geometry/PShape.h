#pragma once
// A plain indexed triangle list with its own vertex and index formats (render data type codes),
// the geometry behind collision meshes and occluders.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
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
    // The stored 16-bit indices; null for another index format.
    const uint16_t* getIndices16() const;
    // The stored 32-bit indices, or 16-bit ones widened into the scratch array; null for another
    // index format, without scratch, when it cannot be sized, or when the index bytes are fewer than
    // the count needs.
    const uint32_t* getIndices32(PArray<uint32_t>* scratch) const;

    // Stores the indices in 16 bits when every one fits, else in 32. PE_NULL_POINTER for a null
    // source with a count, PE_INVALID_ARGUMENT for a count that is not a whole number of
    // triangles, PE_OUT_OF_MEMORY leaving the shape as it was.
    PResult setIndices(const uint32_t* source, uint32_t count);
    // Copies `count` elements of element data type `format`. A loaded shape's borrowed bytes are
    // replaced, never written. PE_NULL_POINTER for a null source with a count, PE_OUT_OF_MEMORY
    // leaving the shape as it was.
    PResult setVertices(const void* source, uint32_t count, uint8_t format);

    static void reflectRegister();

    uint32_t m_indexCount = 0;
    PArray<uint8_t, 4> m_indices;
    uint32_t m_vertexCount = 0;
    PArray<uint8_t, 4> m_vertexData;
    uint8_t m_vertexFormat = kNoFormat;
    uint8_t m_indexFormat = kNoFormat;
};

} // namespace Plinth::PGeometry
