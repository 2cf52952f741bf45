// The translation of a sampler state's settings into the description of its device sampler.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::PRendering {

namespace {

// Direct3D 11's numbers for the filters, addressing modes and comparisons used here.
constexpr uint32_t kFilterAnisotropic = 0x55;
constexpr uint32_t kFilterComparison = 0x80;
constexpr uint32_t kComparisonNever = 1;
constexpr uint32_t kComparisonLessEqual = 4;
constexpr uint8_t kAddressWrap = 1;
constexpr uint8_t kAddressMirror = 2;
constexpr uint8_t kAddressClamp = 3;
constexpr uint8_t kAddressBorder = 4;

// By minification filter: the filter with point, then with linear magnification.
constexpr uint8_t MinFilters[][2] = {
    {0x00, 0x04}, // 0: point, nearest mip
    {0x10, 0x14}, // 1: linear, nearest mip
    {0x00, 0x04}, // 2: as 0
    {0x10, 0x14}, // 3: as 1
    {0x01, 0x05}, // 4: point, linear between mips
    {0x11, 0x15}, // 5: linear, linear between mips
};

// By wrap value; values above the table clamp.
constexpr uint8_t AddressModes[] = {kAddressClamp, kAddressWrap, kAddressClamp, kAddressBorder, kAddressMirror};

uint32_t addressMode(uint8_t wrap) { return wrap < std::size(AddressModes) ? AddressModes[wrap] : kAddressClamp; }

// Truncated toward zero as a signed word, then compared unsigned: a negative request asks for the
// most the device allows. Values beyond the word saturate, and NaN asks for none.
uint32_t requestedAnisotropy(float anisotropy)
{
    if (std::isnan(anisotropy))
        return 0;
    if (anisotropy <= float(INT32_MIN))
        return uint32_t(INT32_MIN);
    if (anisotropy >= float(INT32_MAX))
        return uint32_t(INT32_MAX);
    return uint32_t(int32_t(anisotropy));
}

} // namespace

PSamplerDescD3D11 PSamplerStateD3D11::describe(uint32_t maxAnisotropy) const
{
    const uint32_t anisotropy = std::min(requestedAnisotropy(m_maxAnisotropy), maxAnisotropy);
    const bool compare = m_flags & kCompare;
    uint32_t filter = 0;
    if (anisotropy >= 2)
        filter = kFilterAnisotropic;
    else if (m_minFilter < std::size(MinFilters))
        filter = MinFilters[m_minFilter][m_magFilter != 0];
    if (compare)
        filter += kFilterComparison;

    PSamplerDescD3D11 desc;
    desc.Filter = filter;
    desc.AddressU = addressMode(m_wrapS);
    desc.AddressV = addressMode(m_wrapT);
    desc.AddressW = addressMode(m_wrapR);
    desc.MipLODBias = m_lodBias;
    desc.MaxAnisotropy = anisotropy;
    desc.ComparisonFunc = compare ? kComparisonLessEqual : kComparisonNever;
    for (uint32_t channel = 0; channel < 4; ++channel)
        desc.BorderColor[channel] = float((m_borderColor >> (8 * channel)) & 0xFF) * (1.0f / 255.0f);
    desc.MinLOD = -FLT_MAX;
    desc.MaxLOD = FLT_MAX;
    return desc;
}

} // namespace Plinth::PRendering
