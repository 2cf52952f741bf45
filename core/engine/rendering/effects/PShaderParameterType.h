#pragma once
// Shader parameter type codes: what a parameter's slot holds. The name table pairs the names
// shaders use with their codes; the record kind says which capture record stands in the slot of a
// resource parameter (none for plain values, whose slot holds numbers of the definition's data type).
#include <cstdint>
#include <span>

#include "engine/rendering/effects/PShaderParameterSemantic.h"

namespace Plinth::PRendering {

struct PShaderParameterTypeName {
    const char* m_name;
    uint8_t m_code;
};

// The name table in its order, without its closing entry.
std::span<const PShaderParameterTypeName> getShaderParameterTypeNames();
// The code of the first entry whose name equals `name` regardless of ASCII case;
// PShaderParameterSemantic::unknown for a null or unknown name.
uint8_t findShaderParameterType(const char* name);

enum class PCaptureRecordKind : uint8_t {
    None,
    Texture2D,
    Texture3D,
    TextureCubeMap,
    Sampler,
    StructuredBuffer,
    RWStructuredBuffer,
    ConstantBuffer,
    ByteAddressBuffer,
    RWByteAddressBuffer,
    RWTexture2D,
    RWTexture3D,
    DataBlock,
    IndexDataBlock,
};

PCaptureRecordKind getCaptureRecordKind(uint32_t parameterType);

// Classification by code.
bool isTextureParameter(uint32_t parameterType);
bool isCubeMapParameter(uint32_t parameterType);
bool isRWTexture2DParameter(uint32_t parameterType);
bool isRWTexture3DParameter(uint32_t parameterType);
bool isSamplerParameter(uint32_t parameterType);
bool isStructuredBufferParameter(uint32_t parameterType);
bool isRWStructuredBufferParameter(uint32_t parameterType);
bool isConstantBufferParameter(uint32_t parameterType);
bool isByteAddressBufferParameter(uint32_t parameterType);
bool isRWByteAddressBufferParameter(uint32_t parameterType);
bool isDataBlockParameter(uint32_t parameterType);
bool isIndexDataBlockParameter(uint32_t parameterType);
// A slot that holds a capture record naming a resource (every record kind but the sampler's).
bool isResourceParameter(uint32_t parameterType);

} // namespace Plinth::PRendering
