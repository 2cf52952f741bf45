#pragma once
// Capture records: the fixed records that stand in a parameter slot for a resource (texture,
// sampler, buffer, data block). Each holds the parameter type code it was made for, the buffer
// index of the resource's current platform copy (filled when a draw's snapshot is taken) and the
// sampler state, then the object pointers of its kind. A default record carries its kind's type
// code and zeros. The stream record fills a vertex-stream slot.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderParameterType.h"

namespace Plinth {
class PClassDescriptor;
}

namespace Plinth::PGeometry {
class PDataBlock;
class PIndexDataBlock;
class PVertexStream;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {

class PConstantBuffer;
class PIndirectArgsBuffer;
class PSamplerState;
class PStructuredBuffer;
class PTexture2D;
class PTexture3D;
class PTextureCubeMap;

class PShaderParameterCaptureBufferTextureBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferTextureBase);

    explicit PShaderParameterCaptureBufferTextureBase(uint32_t parameterType) : m_parameterType(parameterType) {}

    static void reflectRegister();
    // The class table builds a record of no kind: type code 255.
    static PShaderParameterCaptureBufferTextureBase* reflectConstruct(void* place);

    uint32_t m_parameterType;
    uint32_t m_textureBufferIndex = 0;
    PSamplerState* m_samplerState = nullptr;
};

class PShaderParameterCaptureBufferTexture2D : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferTexture2D);
    PShaderParameterCaptureBufferTexture2D() : PShaderParameterCaptureBufferTextureBase(66) {}
    static void reflectRegister();

    PTexture2D* m_texture = nullptr;
};

class PShaderParameterCaptureBufferTexture3D : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferTexture3D);
    PShaderParameterCaptureBufferTexture3D() : PShaderParameterCaptureBufferTextureBase(67) {}
    static void reflectRegister();

    PTexture3D* m_texture = nullptr;
};

class PShaderParameterCaptureBufferTextureCubeMap : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferTextureCubeMap);
    PShaderParameterCaptureBufferTextureCubeMap() : PShaderParameterCaptureBufferTextureBase(68) {}
    static void reflectRegister();

    PTextureCubeMap* m_texture = nullptr;
};

class PShaderParameterCaptureBufferSampler : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferSampler);
    PShaderParameterCaptureBufferSampler() : PShaderParameterCaptureBufferTextureBase(71) {}
    static void reflectRegister();

    // Keeps the record shaped like a texture record; always null.
    PTexture2D* m_unusedPointer = nullptr;
};

class PShaderParameterCaptureBufferStructuredBuffer : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferStructuredBuffer);
    PShaderParameterCaptureBufferStructuredBuffer() : PShaderParameterCaptureBufferTextureBase(72) {}
    static void reflectRegister();

    PStructuredBuffer* m_structuredBuffer = nullptr;
    PGeometry::PDataBlock* m_dataBlock = nullptr;
};

class PShaderParameterCaptureBufferRWStructuredBuffer : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferRWStructuredBuffer);
    PShaderParameterCaptureBufferRWStructuredBuffer() : PShaderParameterCaptureBufferTextureBase(73) {}
    static void reflectRegister();

    PStructuredBuffer* m_rwStructuredBuffer = nullptr;
    PGeometry::PDataBlock* m_rwDataBlock = nullptr;
};

class PShaderParameterCaptureConstantBuffer : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureConstantBuffer);
    PShaderParameterCaptureConstantBuffer() : PShaderParameterCaptureBufferTextureBase(74) {}
    static void reflectRegister();

    PConstantBuffer* m_constantBuffer = nullptr;
};

class PShaderParameterCaptureBufferByteAddressBuffer : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferByteAddressBuffer);
    PShaderParameterCaptureBufferByteAddressBuffer() : PShaderParameterCaptureBufferTextureBase(75) {}
    static void reflectRegister();

    PStructuredBuffer* m_structuredBuffer = nullptr;
    PGeometry::PDataBlock* m_dataBlock = nullptr;
};

class PShaderParameterCaptureBufferRWByteAddressBuffer : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferRWByteAddressBuffer);
    PShaderParameterCaptureBufferRWByteAddressBuffer() : PShaderParameterCaptureBufferTextureBase(76) {}
    static void reflectRegister();

    PStructuredBuffer* m_rwStructuredBuffer = nullptr;
    PGeometry::PDataBlock* m_rwDataBlock = nullptr;
    PIndirectArgsBuffer* m_rwIndirectArgsBuffer = nullptr;
};

class PShaderParameterCaptureBufferRWTexture2D : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferRWTexture2D);
    PShaderParameterCaptureBufferRWTexture2D() : PShaderParameterCaptureBufferTextureBase(77) {}
    static void reflectRegister();

    PTexture2D* m_texture = nullptr;
};

class PShaderParameterCaptureBufferRWTexture3D : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferRWTexture3D);
    PShaderParameterCaptureBufferRWTexture3D() : PShaderParameterCaptureBufferTextureBase(78) {}
    static void reflectRegister();

    PTexture3D* m_texture = nullptr;
};

class PShaderParameterCaptureBufferDataBlock : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferDataBlock);
    PShaderParameterCaptureBufferDataBlock() : PShaderParameterCaptureBufferTextureBase(222) {}
    static void reflectRegister();

    PGeometry::PDataBlock* m_dataBlock = nullptr;
};

class PShaderParameterCaptureBufferIndexDataBlock : public PShaderParameterCaptureBufferTextureBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferIndexDataBlock);
    PShaderParameterCaptureBufferIndexDataBlock() : PShaderParameterCaptureBufferTextureBase(226) {}
    static void reflectRegister();

    PGeometry::PIndexDataBlock* m_indexDataBlock = nullptr;
};

// A vertex-stream slot: the data block, its stream entry and the block's current buffer index,
// written whole by a draw's stream binding; it reflects no members.
class PShaderParameterCaptureBufferStream : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferStream);
    static void reflectRegister();

    PGeometry::PDataBlock* m_dataBlock = nullptr;
    PGeometry::PVertexStream* m_vertexStream = nullptr;
    uint32_t m_bufferIndex = 0;
};

// The record class of a kind; null for None (a plain value).
PClassDescriptor* getCaptureRecordClass(PCaptureRecordKind kind);

} // namespace Plinth::PRendering
