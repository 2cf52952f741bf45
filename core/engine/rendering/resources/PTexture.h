#pragma once
// Textures as the engine describes them before any GPU object exists: format, mip levels, flags,
// size, and the render target drawing into them. Each kind is a chain of three classes: the
// description (PTexture2DBase, PTexture3DBase, PTextureCubeMapBase), the Direct3D 11 layer that
// owns the GPU objects, and the final class the rest of the engine refers to, which adds nothing.
// The mip-chain drivers reduce level 0 into levels 1 to n - 1 on the processor with one of the
// texel reduction routines (PTexelUtilities.h), through one scratch block per call.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/rendering/resources/PTexelUtilities.h"

struct ID3D11Device;
struct ID3D11ShaderResourceView;
struct ID3D11Texture2D;
struct ID3D11Texture3D;
struct ID3D11UnorderedAccessView;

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
    // Rewritten from the processor while in use.
    static constexpr int32_t kCpuUpdate = 0x200;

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
    // True when setDimensions with these values would change nothing.
    bool hasDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format, uint32_t mipCount) const;
    void updateMipCount();
    PResult setRenderTarget(PRenderTargetBase* renderTarget);

    // Levels 1 to count - 1 of `levels` (level 0's record first) from `source`; a level without
    // data is made but not stored. Nothing to do for a side of 1; PE_OUT_OF_RANGE, writing nothing,
    // for a chain that would reduce a side already at 1; PE_OUT_OF_MEMORY without scratch.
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
    bool hasDimensions(uint32_t width, uint32_t height, uint32_t depth, const PTextureFormatBase* format,
                       uint32_t mipCount) const;
    void updateMipCount();
    PResult setRenderTarget(PRenderTargetBase* renderTarget);

    // As for 2D textures, except that a side of 1 leaves no scratch; every slice of a level goes out
    // as one run of rows at the level's row pitch.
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
    bool hasDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipCount) const;
    void updateMipCount();
    PResult setRenderTarget(PRenderTargetBase* renderTarget);

    // Face by face, one scratch block per face; as for 2D textures, except that a size of 1 leaves no
    // scratch.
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

// D3D11_TEXTURE2D_DESC and D3D11_TEXTURE3D_DESC field for field, so that portable code can read
// what the device made; the Windows half checks the layouts against the Direct3D ones.
struct PTexture2DDescD3D11 {
    uint32_t Width;
    uint32_t Height;
    uint32_t MipLevels;
    uint32_t ArraySize;
    uint32_t Format;
    struct {
        uint32_t Count;
        uint32_t Quality;
    } SampleDesc;
    uint32_t Usage;
    uint32_t BindFlags;
    uint32_t CPUAccessFlags;
    uint32_t MiscFlags;
};

struct PTexture3DDescD3D11 {
    uint32_t Width;
    uint32_t Height;
    uint32_t Depth;
    uint32_t MipLevels;
    uint32_t Format;
    uint32_t Usage;
    uint32_t BindFlags;
    uint32_t CPUAccessFlags;
    uint32_t MiscFlags;
};

// D3D11_SUBRESOURCE_DATA field for field: where one level (of one face) starts and its pitches.
struct PSubresourceDataD3D11 {
    const void* pSysMem;
    uint32_t SysMemPitch;
    uint32_t SysMemSlicePitch;
};

// Room for the initial data of every level of every face: sizes are 32-bit, so no chain has more
// than 32 levels.
constexpr uint32_t kMaxMipLevels = 32;

// The subresources of `levels` levels of a width x height x depth image packed level after level
// from `data`, each side halving down to 1: block-compressed levels count whole 4 x 4 blocks (their
// row pitch is one row of blocks), and only a 3D image (`volume`) has a slice pitch. Answers the
// bytes the levels take.
uint64_t layOutLevels(const uint8_t* data, uint32_t bitsPerPixel, bool blockCompressed, uint32_t width,
                      uint32_t height, uint32_t depth, bool volume, uint32_t levels, PSubresourceDataD3D11* out);

// Entries of the layers: one buffered copy of a texture's Direct3D objects, with the count of
// queued commands that read it (raised by the recording side, lowered by the render thread).
struct PTexture2DEntryD3D11 {
    ID3D11Texture2D* m_texture = nullptr;
    // Only with a separate multisampled texture that resolves into m_texture.
    ID3D11Texture2D* m_multisampledTexture = nullptr;
    ID3D11ShaderResourceView* m_shaderView = nullptr;
    ID3D11UnorderedAccessView* m_unorderedView = nullptr;
    void* m_cpuCopy = nullptr;
    ID3D11Texture2D* m_stagingTexture = nullptr;
    int32_t m_inUseCount = 0;
};

template <class Texture>
struct PTextureEntryD3D11 {
    Texture* m_texture = nullptr;
    ID3D11ShaderResourceView* m_shaderView = nullptr;
    ID3D11UnorderedAccessView* m_unorderedView = nullptr;
    void* m_cpuCopy = nullptr;
    int32_t m_inUseCount = 0;
};

// What the Direct3D 11 layers share: the creation protocol over their platform entries. Objects
// are created on demand and idempotently; a failed creation leaves the texture uncreated, so the
// next use tries again. `Texture` is the layer class, which creates and releases the objects.
template <class Texture, class Base, class Entry, class Desc>
class PTextureLayerD3D11 : public Base {
public:
    // m_textureFlags bit: the texture needs an unordered-access view.
    static constexpr int32_t kUnorderedAccess = 0x400;

    PTextureLayerD3D11() { m_platformEntries.resize(1); }
    // Waits for the render thread and releases what is left.
    ~PTextureLayerD3D11();
    PTextureLayerD3D11(const PTextureLayerD3D11&) = delete;
    PTextureLayerD3D11& operator=(const PTextureLayerD3D11&) = delete;

    // Creates what is missing with the texture's own settings (a shader view, an unordered view
    // when the flags ask for one); the texture counts as created only once that succeeded.
    PResult ensureCreated();
    // PE_INSUFFICIENT_INFORMATION for the "UNKNOWN" format, else as ensureCreated.
    PResult ensureUsable();
    // As ensureCreated, whatever the entries hold.
    PResult recreate();
    // Releases the objects and makes `count` entries (0 counts as 1), then creates them again.
    // PE_OUT_OF_MEMORY keeps the old entries.
    PResult setBufferCount(uint32_t count);
    // Waits for the render thread, releases the render target's views first, then every entry's
    // objects; the texture is no longer created.
    PResult releasePlatformData();
    // For each entry in turn, sleeps 1 ms at a time while queued commands still read it.
    void waitUntilIdle() const;

    bool isCreated() const { return m_created != 0; }
    uint32_t getEntryCount() const { return m_platformEntries.getCount(); }
    // Null when `index` is not below the entry count.
    Entry* getEntry(uint32_t index) const
    {
        return index < m_platformEntries.getCount() ? &m_platformEntries[index] : nullptr;
    }
    // m_mipmapCount + 1 levels, or 1 when the texture asks for no chain at all.
    uint32_t getMipLevelsToCreate() const;

    // What a processor map describes: the made levels (at most kMaxMappedLevels), only level 0
    // when the device makes the chain; the slots past them are zeroed.
    static constexpr uint32_t kMaxMappedLevels = 12;
    struct PMappedLevels {
        uint32_t m_reserved = 0;
        typename Base::PLevel m_levels[kMaxMappedLevels] = {};
    };
    uint32_t getMappedLevelCount() const;
    // The write cycle: PE_INSUFFICIENT_INFORMATION for the "UNKNOWN" format; creates the texture
    // when needed, waits until no queued command reads the entry after the one in use and maps it
    // for writing (the layer's mapWrite).
    PResult mapNextBuffer(PMappedLevels& out);
    // Unmaps that entry (uploading a processor copy) and makes it the one in use; a failure changes
    // nothing. m_mapped is 2 from the map to the commit.
    PResult commitNextBuffer();
    // Sleeps 1 ms at a time while queued commands still read entry n (an existing entry).
    void waitUntilEntryIdle(uint32_t n) const;

    PSharray<Entry> m_platformEntries;
    // Read back from entry 0's texture after creation.
    Desc m_d3dDesc = {};
    uint8_t m_created = 0;

protected:
    // Answers `result` of a base setDimensions; when that changed the dimensions of a texture whose
    // objects exist, first releases them and makes them again at the new size, so that no map or
    // copy outruns them (the error of either step instead).
    PResult remakeAfterResize(bool resized, PResult result);

    // What the 2D and 3D layers' creations start from.
    struct PCreation {
        ID3D11Device* m_device;
        uint32_t m_mipLevels;
        // Made for the processor to write: when asked, or when made without data for sampling alone;
        // never with a chain of levels.
        bool m_processorWritten;
    };
    // With the context lock held: PE_INVALID_ARGUMENT for a processor-writable render target or
    // more than kMaxMipLevels levels, PE_UNSUPPORTED without a device.
    PResult beginCreation(const void* initialData, bool withUnorderedView, bool cpuWritable, PCreation& out) const;

private:
    PResult createWithOwnSettings();
};

// The Direct3D 11 layers: creation of each kind's textures and views. createPlatformData makes the
// textures of every entry (with the initial levels packed at `initialData` when given), then the
// views asked for: PE_INVALID_ARGUMENT for a processor-writable render target, PE_UNSUPPORTED
// without a device, PE_UNKNOWN_ERROR when Direct3D refuses (what was made stays). The view
// creators make what is missing over every entry, nothing when the resource cannot be bound so.
class PTexture2DD3D11
    : public PTextureLayerD3D11<PTexture2DD3D11, PTexture2DBase, PTexture2DEntryD3D11, PTexture2DDescD3D11> {
public:
    PLINTH_REFLECTED_CLASS(PTexture2DD3D11);

    static constexpr bool kUnorderedViewFromFlags = true;

    // As the description's; a texture whose objects exist makes them again at the new size.
    PResult setDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format, uint32_t mipCount);
    PResult createPlatformData(const void* initialData, bool withShaderView, bool withUnorderedView,
                               bool cpuWritable);
    PResult createShaderViews();
    PResult createUnorderedViews();
    // Takes over the caller's reference to `texture` as entry 0 and makes the views asked for;
    // PE_INVALID_ARGUMENT for null. The created state is left as it was.
    PResult adoptTexture(ID3D11Texture2D* texture, const PTextureFormatBase* format, bool withShaderView,
                         bool withUnorderedView);
    // Shares the other texture's (single- and multisampled) textures, entry for entry, seen through
    // another format; each holds its own references.
    PResult shareResources(PTexture2DD3D11& other, const PTextureFormatBase* format);
    PResult platformPrepare() { return PE_OK; }

    // Entry n's mapped levels for writing: the texture's own memory when it was made with processor
    // write access, else the entry's processor copy (allocated on first need, with a performance
    // warning), which unmapWrite uploads level by level. PE_OUT_OF_RANGE past the entries,
    // PE_NOT_INITIALISED for an entry without texture, PE_UNKNOWN_ERROR for a refused map.
    PResult mapWrite(uint32_t n, PMappedLevels& out);
    PResult unmapWrite(uint32_t n);
    // Entry n's mapped levels for reading: the texture's own memory when it was made with processor
    // read access, else the entry's staging texture (made on first need, kept until release), copied
    // from the texture on every map. PE_UNKNOWN_ERROR also for a staging texture the device refuses;
    // unmapRead answers PE_NOT_INITIALISED when nothing was ever mapped.
    PResult mapRead(uint32_t n, PMappedLevels& out);
    PResult unmapRead(uint32_t n);
    // Entry r for reading and entry w for writing; a texture of one entry, or r equal to w, is
    // mapped once for both into `readOut` (`writeOut` then holds nothing). PE_UNKNOWN_ERROR unless
    // the texture was made with processor read access; other errors as for the maps above.
    PResult mapReadWrite(uint32_t r, PMappedLevels& readOut, uint32_t w, PMappedLevels& writeOut);
    // Gives back both maps (the write map first), or the single one; the first failure.
    PResult unmapReadWrite(uint32_t r, uint32_t w);

    // Held around filling a texture from the processor; nothing to guard on this back end.
    struct ScopedAccess {
        explicit ScopedAccess(PTexture2DD3D11&) {}
    };

    // The subresources of the mip levels packed at `data`; `out` holds `mipLevels` records.
    uint64_t layOutInitialData(const void* data, uint32_t mipLevels, PSubresourceDataD3D11* out) const;
    void releaseEntries();
};

class PTexture3DD3D11 : public PTextureLayerD3D11<PTexture3DD3D11, PTexture3DBase,
                                                   PTextureEntryD3D11<ID3D11Texture3D>, PTexture3DDescD3D11> {
public:
    PLINTH_REFLECTED_CLASS(PTexture3DD3D11);

    static constexpr bool kUnorderedViewFromFlags = true;

    PResult setDimensions(uint32_t width, uint32_t height, uint32_t depth, const PTextureFormatBase* format,
                          uint32_t mipCount);
    PResult createPlatformData(const void* initialData, bool withShaderView, bool withUnorderedView,
                               bool cpuWritable);
    PResult createShaderViews();
    PResult createUnorderedViews();
    PResult adoptTexture(ID3D11Texture3D* texture, const PTextureFormatBase* format, bool withShaderView,
                         bool withUnorderedView);

    struct ScopedAccess {
        explicit ScopedAccess(PTexture3DD3D11&) {}
    };

    uint64_t layOutInitialData(const void* data, uint32_t mipLevels, PSubresourceDataD3D11* out) const;
    void releaseEntries();
    // As for 2D textures, with the depth pitch of each level; reads only from a texture made with
    // processor read access (no staging path: PE_UNKNOWN_ERROR otherwise, and unmapRead then
    // answers PE_NOT_INITIALISED).
    PResult mapWrite(uint32_t n, PMappedLevels& out);
    PResult unmapWrite(uint32_t n);
    PResult mapRead(uint32_t n, PMappedLevels& out);
    PResult unmapRead(uint32_t n);
    PResult mapReadWrite(uint32_t r, PMappedLevels& readOut, uint32_t w, PMappedLevels& writeOut);
    PResult unmapReadWrite(uint32_t r, uint32_t w);
};

class PTextureCubeMapD3D11
    : public PTextureLayerD3D11<PTextureCubeMapD3D11, PTextureCubeMapBase, PTextureEntryD3D11<ID3D11Texture2D>,
                                PTexture2DDescD3D11> {
public:
    PLINTH_REFLECTED_CLASS(PTextureCubeMapD3D11);

    // Cube maps are never made with an unordered view of their own accord.
    static constexpr bool kUnorderedViewFromFlags = false;

    PResult setDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipCount);
    // Also PE_INVALID_ARGUMENT for a multisampled cube map.
    PResult createPlatformData(const void* initialData, bool withShaderView, bool withUnorderedView,
                               bool cpuWritable);
    PResult createShaderViews();
    PResult createUnorderedViews();

    struct ScopedAccess {
        explicit ScopedAccess(PTextureCubeMapD3D11&) {}
    };

    // Face-major: face 0's levels, then face 1's; `out` holds 6 x `mipLevels` records.
    uint64_t layOutInitialData(const void* data, uint32_t mipLevels, PSubresourceDataD3D11* out) const;
    void releaseEntries();
    // Always through the entry's processor copy, face after face (cube maps are never made with
    // processor access): each level records its six faces and one row pitch; the unmap uploads each
    // face's levels. Errors as for 2D textures.
    PResult mapWrite(uint32_t n, PMappedLevels& out);
    PResult unmapWrite(uint32_t n);
    // Reads as for 3D textures, each level of each face from the texture itself.
    PResult mapRead(uint32_t n, PMappedLevels& out);
    PResult unmapRead(uint32_t n);
    PResult mapReadWrite(uint32_t r, PMappedLevels& readOut, uint32_t w, PMappedLevels& writeOut);
    PResult unmapReadWrite(uint32_t r, uint32_t w);
};

class PTexture2D : public PTexture2DD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PTexture2D);
};

class PTexture3D : public PTexture3DD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PTexture3D);
};

class PTextureCubeMap : public PTextureCubeMapD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PTextureCubeMap);
};

} // namespace Plinth::PRendering
