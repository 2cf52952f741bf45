#pragma once
// One shader parameter as the effect compiler describes it: its name, type code, data type,
// array count and the slot it takes in its parameter block.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/materials/PShaderParameterCaptureBufferLocation.h"

namespace Plinth::PRendering {

class PShaderParameterDefinition : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterDefinition);

    // The data type code of "no data".
    static constexpr uint8_t kNoDataType = 52;

    static void reflectRegister();

    // Sets the type code from the semantic the shader declares (may be null) and the parameter's
    // name, by the module's resolution rules (PShaderParameterSemantic.h).
    void resolveSemantic(const char* semantic);

    uint16_t m_arrayElementCount = 0;
    uint8_t m_parameterType = PShaderParameterSemantic::unknown;
    uint8_t m_dataType = kNoDataType;
    PString m_name;
    PShaderParameterCaptureBufferLocationSize m_bufferLoc;
    uint32_t m_constantBufferLocation = 0;
};

} // namespace Plinth::PRendering
