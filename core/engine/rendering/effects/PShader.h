#pragma once
// A shader: the passes drawn one after the other for one context variant, with the per-draw
// parameters and vertex streams they read.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"

namespace Plinth::PRendering {

class PShader : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShader);

    // Bits of m_parameterBufferFrequenciesRequired: the parameter blocks the shader reads.
    static constexpr uint32_t kSceneWideParameters = 0x1;
    static constexpr uint32_t kMaterialParameters = 0x2;
    static constexpr uint32_t kInstanceParameters = 0x4;
    static constexpr uint32_t kPerDrawParameters = 0x8;

    static void reflectRegister();

    uint32_t m_parameterBufferFrequenciesRequired =
        kSceneWideParameters | kMaterialParameters | kInstanceParameters | kPerDrawParameters;
    PArray<PShaderPass> m_passes;
    PArray<PShaderParameterDefinition> m_parameterDefinitionsForPasses;
    PArray<PShaderStreamDefinition> m_streamDefinitionsForPasses;
    // Byte size of the per-draw block, its size word included.
    uint32_t m_parameterBufferSize = 0;
};

} // namespace Plinth::PRendering
