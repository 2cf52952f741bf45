#pragma once
// Texture formats ("RGBA8", "DXT1", "DEPTH24S8"...): a format code, the bits per pixel and a flags
// word derived from the code, and the Direct3D 11 formats the back end creates textures and views
// with. The 33 static formats are built unlisted; the rendering module registers them when it
// starts, which also enters them in the table by format code.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::PRendering {

// Flags word bits.
enum PTextureFormatFlags : uint32_t {
    PTF_BLOCK_COMPRESSED = 0x1,
    PTF_DEPTH = 0x2,
    PTF_FLOAT = 0x4,
    PTF_CHANNEL_R = 0x200,
    PTF_CHANNEL_G = 0x400,
    PTF_CHANNEL_B = 0x800,
    PTF_CHANNEL_A = 0x1000,
    PTF_CHANNEL_DEPTH = 0x2000,
    PTF_CHANNEL_STENCIL = 0x4000,
    // The caller's bits that the derived ones replace.
    PTF_DERIVED_BITS = 0x7e07,
};

// Codes 0 to 49 exist; formats with codes 8 to 10, 20 to 27 and 42 to 47 have pixel sizes but are
// never built.
inline constexpr uint32_t kTextureFormatCodeCount = 50;

// Bits per pixel of a code (0 above 47).
uint32_t getTextureFormatBitsPerPixel(uint32_t code);
// The flags word for a code: the usage word without the derived bits, plus the code's channel,
// block-compressed, depth and float bits.
uint32_t getTextureFormatFlags(uint32_t code, uint32_t usage);

class PTextureFormatBase : public PNamedSemantic<PTextureFormatBase> {
public:
    PTextureFormatBase(const char* name, uint32_t code, uint32_t usage)
        : PNamedSemantic<PTextureFormatBase>(name, Unlisted{}), m_code(code),
          m_bitsPerPixel(getTextureFormatBitsPerPixel(code)), m_flags(getTextureFormatFlags(code, usage))
    {
    }
    // A format that goes, registered or not, never stays in the code table.
    ~PTextureFormatBase() override;

    uint32_t getCode() const { return m_code; }
    uint32_t getBitsPerPixel() const { return m_bitsPerPixel; }
    uint32_t getFlags() const { return m_flags; }
    bool isBlockCompressed() const { return (m_flags & PTF_BLOCK_COMPRESSED) != 0; }
    bool isDepth() const { return (m_flags & PTF_DEPTH) != 0; }
    bool isFloat() const { return (m_flags & PTF_FLOAT) != 0; }

    // Stores the format in the code table, then registers it as registerValue does. A code of 50
    // or more is refused with PE_OUT_OF_RANGE (nothing changes).
    static PResult registerFormat(PTextureFormatBase& format);
    // Clears the format's table entry if it holds the format, then unlists it; PE_OK.
    static PResult unregisterFormat(PTextureFormatBase& format);
    // The static formats, in construction order; registerAllFormats stops at and answers the
    // first failure.
    static PResult registerAllFormats();
    static void unregisterAllFormats();
    // Null for a code out of range or not registered.
    static PTextureFormatBase* findByCode(uint32_t code);
    // The static format of that name, registered or not; null for another name.
    static PTextureFormatBase* findStaticFormat(std::string_view name);
    // "UNKNOWN", every texture's format until it is given one. The address holds from the start,
    // so objects built before the formats still point at it.
    static PTextureFormatBase* getUnknownFormat();

    uint32_t m_code;
    uint32_t m_bitsPerPixel;
    uint32_t m_flags;

private:
    // Clears the format's table entry if it holds the format.
    void leaveCodeTable();
};

// The format as the Direct3D 11 back end builds it: four DXGI format numbers for the resource,
// render-target or depth-stencil views, shader-resource views and unordered-access views.
class PTextureFormatD3D11 : public PTextureFormatBase {
public:
    enum View : uint32_t { Resource, TargetView, ShaderView, UnorderedView };
    static constexpr uint32_t kViewCount = UnorderedView + 1;

    PTextureFormatD3D11(const char* name, uint32_t code, uint32_t usage, uint32_t reserved, uint32_t resource,
                        uint32_t targetView, uint32_t shaderView, uint32_t unorderedView)
        : PTextureFormatBase(name, code, usage), m_reserved(reserved),
          m_d3dFormats{resource, targetView, shaderView, unorderedView}
    {
    }

    uint32_t getD3DFormat(View view) const { return m_d3dFormats[view]; }

    static std::span<PTextureFormatD3D11> getStaticFormats();

    uint32_t m_reserved;
    uint32_t m_d3dFormats[kViewCount];
};

} // namespace Plinth::PRendering

namespace Plinth {

// "PTextureFormatBase".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PTextureFormatBase>();

} // namespace Plinth
