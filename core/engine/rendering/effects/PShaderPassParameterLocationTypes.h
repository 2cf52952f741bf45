#pragma once
// Where the parameters of a pass lie, by group: each group's first entry and entry count in the
// pass's location list, then the locations with their parameter types (in the constant-buffer
// form, with each parameter's place in its constant buffer).
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/materials/PShaderParameterCaptureBufferLocation.h"

namespace Plinth::PRendering {

class PShaderPassParameterLocationTypesBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassParameterLocationTypesBase);

    static constexpr uint32_t kGroupCount = 4;

    static void reflectRegister();

    uint16_t m_parameterStart[kGroupCount] = {};
    uint16_t m_parameterCount[kGroupCount] = {};
};

class PShaderPassParameterLocationTypes : public PShaderPassParameterLocationTypesBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassParameterLocationTypes);

    static void reflectRegister();

    PArray<PShaderParameterCaptureBufferLocationType, 2> m_parameterLocations;
};

class PShaderPassParameterLocationTypesConstantBuffer : public PShaderPassParameterLocationTypesBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassParameterLocationTypesConstantBuffer);

    static void reflectRegister();

    PArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer> m_parameterLocations;
};

} // namespace Plinth::PRendering
