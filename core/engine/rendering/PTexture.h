#pragma once
// Textures as the engine describes them before any GPU object exists: format, mip levels, flags,
// size, and the render target drawing into them. Each kind is a chain of three classes: the
// description (PTexture2DBase, PTexture3DBase, PTextureCubeMapBase), the Direct3D 11 layer that
// owns the GPU objects, and the final class the rest of the engine refers to, which adds nothing.
// The mip-chain drivers reduce level 0 into levels 1 to n - 1 on the processor with one of the
// texel reduction routines (PTexelUtilities.h), through one scratch block per call.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/rendering/PTexelUtilities.h"

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PRendering {

class PRenderTargetBase;
class PTextureFormatBase;

// What a render target draws into; stored as a byte.
enum class PTextureKind : uint8_t {
    Texture2D,
    Texture3D,
    TextureCubeMap,
};

// floor(log2) of the largest of the three sizes; 0 when that is at most 1.
uint32_t computeMaxMipLevel(uint32_t a, uint32_t b, uint32_t c);

// Copies `rows` rows of `rowBytes` bytes, each side advancing by its own pitch; answers the
// destination address after the last row.
uint8_t* copyRows(uint8_t* destination, uint32_t destinationPitch, const uint8_t* source, uint32_t sourcePitch,
                  uint32_t rowBytes, uint32_t rows);

class PTextureCommonBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PTextureCommonBase);

    // m_textureFlags bits of the engine side.
    static constexpr int32_t kFullMipChain = 0x2;
    static constexpr int32_t kHasRenderTarget = 0x100;

    PTextureCommonBase();
    // Reports a texture still mapped (and goes on), then detaches its render target.
    ~PTextureCommonBase();
    // The render-target link ties an object to its address.
    PTextureCommonBase(const PTextureCommonBase&) = delete;
    PTextureCommonBase& operator=(const PTextureCommonBase&) = delete;

    // The name of the format; null without one.
    const char* getFormatName() const;
    PRenderTargetBase* getRenderTarget() const { return m_renderTarget; }

    static void reflectRegister();

    const PTextureFormatBase* m_format;
    // Set while the texture's memory is mapped for the processor.
    uint8_t m_mapped = 0;
    uint8_t m_memoryType = 3;
    // The platform copy in use; the renderer copies it into the capture records that bind the texture.
    uint32_t m_bufferIndex = 0;
    uint32_t m_mipmapCount = 0;
    uint32_t m_maxMipLevel = 0;
    int32_t m_textureFlags = kFullMipChain;

protected:
    // Records the render target (null clears the link) unless the texture records one that draws
    // into another texture or is of another kind: PE_INVALID_ARGUMENT.
    PResult setRenderTargetOfKind(PRenderTargetBase* renderTarget, PTextureKind kind);
    // The effective mip count: the full chain of `largest` with kFullMipChain, else the requested count.
    void updateMipCountFor(uint32_t largest);
    // Bits per texel of the format and whether it is block-compressed (0 and false without one).
    uint32_t getFormatBits() const;
    bool isFormatBlockCompressed() const;

private:
    friend class PRenderTargetBase;

    PRenderTargetBase* m_renderTarget = nullptr;
};

class PTexture2DBase : public PTextureCommonBase {
public:
    PLINTH_REFLECTED_CLASS(PTexture2DBase);

    // One record of a level list: where the level's texels go and its row pitch.
    struct PLevel {
        uint8_t* m_data;
        uint32_t m_rowPitch;
    };

    // PE_OUT_OF_RANGE when a mip count is given and the larger side is below 2^count; equal
    // values change nothing.
    PResult setDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format, uint32_t mipCount);
    void updateMipCount();
    PResult setRenderTarget(PRenderTargetBase* renderTarget);

    // Levels 1 to count - 1 of `levels` (level 0's record first) from `source`: PE_OUT_OF_MEMORY
    // without scratch.
    PResult generateMipLevels(const PLevel& source, const PLevel* levels, uint32_t count, PReduce2D reduce) const;
    // The bytes of `count` levels from this size; block-compressed levels count whole blocks.
    uint64_t getMipChainDataSize(uint32_t count) const;

    // A loaded texture whose mip count its size does not allow, or whose chain does not fit 32 bits,
    // is refused (PE_CORRUPT_DATA); the effective mip count is recomputed, never taken from the file.
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static void reflectRegister();

    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

class PTexture3DBase : public PTextureCommonBase {
public:
    PLINTH_REFLECTED_CLASS(PTexture3DBase);

    struct PLevel {
        uint8_t* m_data;
        uint32_t m_rowPitch;
        uint32_t m_slicePitch;
    };

    // As for 2D textures; the mip check takes the larger of width and height, the full chain the
    // largest of the three.
    PResult setDimensions(uint32_t width, uint32_t height, uint32_t depth, const PTextureFormatBase* format,
                          uint32_t mipCount);
    void updateMipCount();
    PResult setRenderTarget(PRenderTargetBase* renderTarget);

    PResult generateMipLevels(const PLevel& source, const PLevel* levels, uint32_t count, PReduce3D reduce) const;
    uint64_t getMipChainDataSize(uint32_t count) const;

    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static void reflectRegister();

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_depth = 0;
};

class PTextureCubeMapBase : public PTextureCommonBase {
public:
    PLINTH_REFLECTED_CLASS(PTextureCubeMapBase);

    static constexpr uint32_t kFaceCount = 6;

    struct PLevel {
        uint8_t* m_faces[kFaceCount];
        uint32_t m_rowPitch;
    };

    PResult setDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipCount);
    void updateMipCount();
    PResult setRenderTarget(PRenderTargetBase* renderTarget);

    // Face by face, one scratch block per face.
    PResult generateMipLevels(const PLevel& source, const PLevel* levels, uint32_t count, PReduce2D reduce) const;
    // The faces as runs of texels, one scratch block shared by the faces.
    PResult generateMipLevelsFromBlocks(const uint8_t* const (&sourceFaces)[kFaceCount], const PLevel* levels,
                                        uint32_t count, PReduceBlock reduce) const;
    // One face's chain.
    uint64_t getMipChainDataSize(uint32_t count) const;

    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static void reflectRegister();

    uint32_t m_size = 0;
};

// The Direct3D 11 layers; their GPU objects come with the back end.
class PTexture2DD3D11 : public PTexture2DBase {
public:
    PLINTH_REFLECTED_CLASS(PTexture2DD3D11);
    static void reflectRegister();
};

class PTexture3DD3D11 : public PTexture3DBase {
public:
    PLINTH_REFLECTED_CLASS(PTexture3DD3D11);
    static void reflectRegister();
};

class PTextureCubeMapD3D11 : public PTextureCubeMapBase {
public:
    PLINTH_REFLECTED_CLASS(PTextureCubeMapD3D11);
    static void reflectRegister();
};

class PTexture2D : public PTexture2DD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PTexture2D);
    static void reflectRegister();
};

class PTexture3D : public PTexture3DD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PTexture3D);
    static void reflectRegister();
};

class PTextureCubeMap : public PTextureCubeMapD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PTextureCubeMap);
    static void reflectRegister();
};

} // namespace Plinth::PRendering
