/*
 * Describes texture formats by code and hands them out as shared static objects. Two constant
 * tables feed it: one gives pixel size and channels per code, the other one row per static format,
 * from which s_formats is built. Registering a format puts its address in s_formatsByCode, which
 * findByCode reads, while findStaticFormat and getUnknownFormat go to the static storage and so
 * also answer before registration. The code table owns nothing, so unregistering and destruction
 * both clear a format's entry.
 */
#include "engine/rendering/resources/PTextureFormatBase.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth::PRendering {

namespace {

// For block-compressed codes the size is an average per texel: code 15 has 4 bits, so a block of
// 16 texels takes 64 bits, or 8 bytes.
struct PixelLayout {
    uint8_t bitsPerPixel;
    uint16_t channels;
};

constexpr uint16_t R = PTF_CHANNEL_R;
constexpr uint16_t RG = PTF_CHANNEL_R | PTF_CHANNEL_G;
constexpr uint16_t RGB = RG | PTF_CHANNEL_B;
constexpr uint16_t RGBA = RGB | PTF_CHANNEL_A;
constexpr uint16_t A = PTF_CHANNEL_A;
constexpr uint16_t D = PTF_CHANNEL_DEPTH;
constexpr uint16_t DS = PTF_CHANNEL_DEPTH | PTF_CHANNEL_STENCIL;

// Indexed by format code; codes above the table have no bits and no channels.
constexpr PixelLayout PixelLayouts[] = {
    {8, RGB},   {8, A},     {16, RGBA}, {16, RG},   {16, RGB},  {16, A},    {32, RGBA}, {32, RG},   // 0-7
    {16, RGBA}, {16, RGBA}, {16, RGB},  {32, RGBA}, {32, RGBA}, {32, RGBA}, {64, RGBA}, {4, RGBA},  // 8-15
    {8, RGBA},  {8, RGBA},  {4, R},     {8, RGBA},  {4, RGB},   {8, RGBA},  {8, RGBA},  {0, 0},     // 16-23
    {0, 0},     {0, 0},     {0, 0},     {4, RGB},   {64, RGBA}, {128, RGBA}, {16, R},   {16, RGB},  // 24-31
    {32, R},    {32, RGB},  {32, RG},   {32, RGBA}, {64, RG},   {64, RGBA}, {16, D},    {32, D},    // 32-39
    {32, DS},   {32, D},    {32, RGBA}, {32, RGBA}, {12, RGBA}, {32, RGBA}, {32, RGBA}, {40, DS},   // 40-47
};

constexpr bool isBlockCompressedCode(uint32_t code) { return (code >= 15 && code <= 22) || code == 27; }
constexpr bool isDepthCode(uint32_t code) { return (code >= 38 && code <= 41) || code == 47; }
constexpr bool isFloatCode(uint32_t code) { return code >= 28 && code <= 37; }

// The three usage words use bits 3 to 8 only, none of which lies in PTF_DERIVED_BITS, so
// getTextureFormatFlags passes them through whole. Against the colour word, the compressed one
// lacks bits 6 to 8 and the depth one bits 7 and 8.
constexpr uint32_t kColourUsage = 0x1f8;
constexpr uint32_t kCompressedUsage = 0x38;
constexpr uint32_t kDepthUsage = 0x78;

struct TextureFormatEntry {
    const char* name;
    uint32_t code;
    uint32_t usage;
    uint32_t d3dFormats[PTextureFormatD3D11::kViewCount];
};

// In registration order ("R32" before the depth formats). DXGI numbers: a colour format uses one
// format for everything; a depth format a typeless resource, a depth view and a readable colour
// format; a block-compressed one cannot be a target or an unordered view.
constexpr TextureFormatEntry TextureFormats[] = {
    {"L8", 0, kColourUsage, {61, 61, 61, 61}},
    // The single-channel R8 format (61), not the alpha-only one (65).
    {"A8", 1, kColourUsage, {61, 61, 61, 61}},
    {"LA8", 2, kColourUsage, {49, 49, 49, 49}},
    {"RG8", 3, kColourUsage, {49, 49, 49, 49}},
    {"L16", 4, kColourUsage, {57, 57, 57, 57}},
    {"A16", 5, kColourUsage, {57, 57, 57, 57}},
    {"LA16", 6, kColourUsage, {36, 36, 36, 36}},
    {"RG16", 7, kColourUsage, {36, 36, 36, 36}},
    {"RGBA8", 11, kColourUsage, {28, 28, 28, 28}},
    {"ARGB8", 12, kColourUsage, {87, 87, 87, 87}},
    {"A2RGB10", 13, kColourUsage, {24, 24, 24, 24}},
    {"RGBA16", 14, kColourUsage, {12, 12, 12, 12}},
    {"DXT1", 15, kCompressedUsage, {71, 0, 71, 0}},
    {"DXT3", 16, kCompressedUsage, {74, 0, 74, 0}},
    {"DXT5", 17, kCompressedUsage, {77, 0, 77, 0}},
    {"BC4", 18, kCompressedUsage, {80, 0, 80, 0}},
    {"BC5", 19, kCompressedUsage, {83, 0, 83, 0}},
    {"RGBA16F", 28, kColourUsage, {10, 10, 10, 10}},
    {"RGBA32F", 29, kColourUsage, {2, 2, 2, 2}},
    {"R16F", 30, kColourUsage, {54, 54, 54, 54}},
    {"L16F", 31, kColourUsage, {54, 54, 54, 54}},
    {"R32F", 32, kColourUsage, {41, 41, 41, 41}},
    {"L32F", 33, kColourUsage, {41, 41, 41, 41}},
    {"RG16F", 34, kColourUsage, {34, 34, 34, 34}},
    {"LA16F", 35, kColourUsage, {34, 34, 34, 34}},
    {"RG32F", 36, kColourUsage, {16, 16, 16, 16}},
    {"LA32F", 37, kColourUsage, {16, 16, 16, 16}},
    {"R32", 48, kColourUsage, {42, 42, 42, 42}},
    {"DEPTH16", 38, kDepthUsage, {53, 55, 56, 56}},
    {"DEPTH24", 39, kDepthUsage, {44, 45, 46, 46}},
    {"DEPTH24S8", 40, kDepthUsage, {44, 45, 46, 46}},
    {"DEPTH32", 41, kDepthUsage, {39, 40, 41, 41}},
    {"UNKNOWN", 49, 0, {0, 0, 0, 0}},
};
// "UNKNOWN" has to stay the last row, because getUnknownFormat finds it by this index; a new
// format goes in above it.
constexpr size_t kUnknownFormatIndex = std::size(TextureFormats) - 1;

PStaticValues<PTextureFormatD3D11, std::size(TextureFormats)> s_formats(
    TextureFormats, [](const TextureFormatEntry& entry) {
        // The four numbers go in the order of PTextureFormatD3D11::View: resource, target, shader,
        // unordered.
        const uint32_t* d3d = entry.d3dFormats;
        return PTextureFormatD3D11(entry.name, entry.code, entry.usage, 0, d3d[0], d3d[1], d3d[2], d3d[3]);
    });

// Zero before any constructor runs and without a destructor, so formats destroyed at exit can
// still look up and clear their entries here.
PTextureFormatBase* s_formatsByCode[kTextureFormatCodeCount] = {};

} // namespace

uint32_t getTextureFormatBitsPerPixel(uint32_t code)
{
    // The layouts end at code 47, so "R32" (48) and "UNKNOWN" (49) report 0 bits, and a size
    // computed from them comes out as 0.
    return code < std::size(PixelLayouts) ? PixelLayouts[code].bitsPerPixel : 0;
}

uint32_t getTextureFormatFlags(uint32_t code, uint32_t usage)
{
    // Derived bits in the caller's word are dropped first, so the code alone decides them. DXT1,
    // code 15 with usage 0x38, becomes 0x38 | 0x1e00 for RGBA | 0x1 = 0x1e39; DEPTH24S8, code 40
    // with 0x78, becomes 0x607a.
    uint32_t flags = usage & ~uint32_t(PTF_DERIVED_BITS);
    if (code < std::size(PixelLayouts))
        flags |= PixelLayouts[code].channels;
    if (isBlockCompressedCode(code))
        flags |= PTF_BLOCK_COMPRESSED;
    if (isDepthCode(code))
        flags |= PTF_DEPTH;
    if (isFloatCode(code))
        flags |= PTF_FLOAT;
    return flags;
}

PResult PTextureFormatBase::registerFormat(PTextureFormatBase& format)
{
    if (format.m_code >= kTextureFormatCodeCount)
        return PE_OUT_OF_RANGE;
    // A later format with the same code takes over the entry.
    s_formatsByCode[format.m_code] = &format;
    return registerValue(format);
}

PTextureFormatBase::~PTextureFormatBase() { leaveCodeTable(); }

void PTextureFormatBase::leaveCodeTable()
{
    // The comparison with this keeps a format that was replaced, or never registered, from
    // clearing another format's entry. The range test comes first because a format can be built
    // with a code that registerFormat refuses.
    if (m_code < kTextureFormatCodeCount && s_formatsByCode[m_code] == this)
        s_formatsByCode[m_code] = nullptr;
}

PResult PTextureFormatBase::unregisterFormat(PTextureFormatBase& format)
{
    format.leaveCodeTable();
    return unregisterValue(format);
}

PResult PTextureFormatBase::registerAllFormats() { return s_formats.registerAll(registerFormat); }

void PTextureFormatBase::unregisterAllFormats() { s_formats.unregisterAll(unregisterFormat); }

PTextureFormatBase* PTextureFormatBase::findByCode(uint32_t code)
{
    return code < kTextureFormatCodeCount ? s_formatsByCode[code] : nullptr;
}

PTextureFormatBase* PTextureFormatBase::findStaticFormat(std::string_view name)
{
    // Compares exactly, case included, and walks the static storage instead of the registered
    // list.
    for (PTextureFormatBase& format : s_formats) {
        if (name == format.getName())
            return &format;
    }
    return nullptr;
}

PTextureFormatBase* PTextureFormatBase::getUnknownFormat() { return &s_formats[kUnknownFormatIndex]; }

std::span<PTextureFormatD3D11> PTextureFormatD3D11::getStaticFormats() { return {s_formats.begin(), s_formats.end()}; }

} // namespace Plinth::PRendering

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PTextureFormatBase>()
{
    // Built on the first call, so the descriptor is ready even when another static object's
    // constructor asks for it.
    static PNamedSemanticDescriptorForType<PRendering::PTextureFormatBase> descriptor("PTextureFormatBase");
    return descriptor;
}

} // namespace Plinth
