#pragma once
// One vertex input stream of a shader: its semantic name and index, element type, and the slot its
// capture record takes in the per-draw block. Name hash and codes arrive precomputed.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"

namespace Plinth::PRendering {

class PShaderStreamDefinition : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderStreamDefinition);

    static void reflectRegister();

    // Stores the types and the index, and a copy of the name with its hash (computeStreamNameHash)
    // unless `name` is the very text held already. PE_OUT_OF_MEMORY, nothing changed, when the copy
    // cannot be had.
    PResult set(const PGeometry::PRenderDataType* renderType, const char* name, uint8_t dataType, uint8_t index);

    const PGeometry::PRenderDataType* m_renderType = nullptr;
    PString m_name;
    PShaderParameterCaptureBufferLocationSize m_bufferLoc;
    uint16_t m_nameHash = 0;
    uint8_t m_dataType = PShaderParameterDefinition::kNoDataType;
    uint8_t m_index = 0;
};

} // namespace Plinth::PRendering
