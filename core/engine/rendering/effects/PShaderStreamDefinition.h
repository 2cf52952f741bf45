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

    const PGeometry::PRenderDataType* m_renderType = nullptr;
    PString m_name;
    PShaderParameterCaptureBufferLocationSize m_bufferLoc;
    uint16_t m_nameHash = 0;
    uint8_t m_dataType = PShaderParameterDefinition::kNoDataType;
    uint8_t m_index = 0;
};

} // namespace Plinth::PRendering
