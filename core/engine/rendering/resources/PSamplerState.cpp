/*
 * Changes sampler settings only while no device sampler has been made from them. Most setters go
 * through one template that tests the creation bit before storing; the magnification filter makes
 * the same test itself because it also checks its value. The Direct3D 11 layer sets the bit on
 * creation and clears it on release.
 */
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::PRendering {

template <class T>
PResult PSamplerStateBase::set(T& member, T value)
{
    if (isCreated())
        return PE_ALREADY_SET;
    member = value;
    return PE_OK;
}

// The cast comes before the store, so 261 is kept as 5.
PResult PSamplerStateBase::setMinFilter(uint32_t filter) { return set(m_minFilter, uint8_t(filter)); }

PResult PSamplerStateBase::setMagFilter(uint32_t filter)
{
    if (isCreated())
        return PE_ALREADY_SET;
    // Tested before narrowing, since 256 would otherwise become 0 and pass.
    if (filter > 1)
        return PE_INVALID_ARGUMENT;
    m_magFilter = uint8_t(filter);
    return PE_OK;
}

PResult PSamplerStateBase::setWrapS(uint32_t wrap) { return set(m_wrapS, uint8_t(wrap)); }

PResult PSamplerStateBase::setWrapT(uint32_t wrap) { return set(m_wrapT, uint8_t(wrap)); }

PResult PSamplerStateBase::setWrapR(uint32_t wrap) { return set(m_wrapR, uint8_t(wrap)); }

PResult PSamplerStateBase::setLodBias(float bias) { return set(m_lodBias, bias); }

PResult PSamplerStateBase::setMaxAnisotropy(float anisotropy) { return set(m_maxAnisotropy, anisotropy); }

PResult PSamplerStateBase::setBorderColor(uint32_t colour) { return set(m_borderColor, colour); }

PResult PSamplerStateBase::setBaseLevel(uint32_t level) { return set(m_baseLevel, level); }

PResult PSamplerStateBase::setMaxLevel(uint32_t level) { return set(m_maxLevel, level); }

PResult PSamplerStateBase::setEnableCompare(bool enable)
{
    // Only kCompare changes: 0x00 becomes 0x40 and back.
    return set(m_flags, enable ? (m_flags | kCompare) : (m_flags & ~kCompare));
}

} // namespace Plinth::PRendering
