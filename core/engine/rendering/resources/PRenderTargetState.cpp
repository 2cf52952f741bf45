/*
 * Records which colour and depth targets are bound and checks that they fit together. The two
 * setters fill the bindings, the slot mask and the depth flag, and a stored binding counts only
 * while its bit or flag is set. Each check takes one bound target as reference, compares others
 * against it, reports mismatches on one warning channel and returns PE_NOT_INITIALISED if it found
 * one. The checks are const and do not depend on each other, so their order is free.
 */
#include "engine/rendering/resources/PRenderTargetState.h"

#include "engine/core/diagnostics/PError.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {
namespace {

constexpr int32_t kWarningChannel = 3;

// Falls back to an empty string for a missing format or name, because the result is passed to a
// %s, which must not receive null.
const char* formatNameOf(const PTextureFormatBase* format)
{
    const char* name = format ? format->getName() : nullptr;
    return name ? name : "";
}

int32_t msaaTypeOf(const PRenderTarget& target) { return target.m_msaaType; }

// Masks out the one flag, so targets that differ only in other flags still compare equal.
int32_t viewportFlipOf(const PRenderTarget& target) { return (target.m_renderTargetFlags & PRenderTargetBase::kInvertViewport) >> 1; }

// The size of the binding's targeted mip: the third word of a binding names the surface drawn into,
// which the size check reads as the mip level. False when the target has no size.
bool targetedMipSize(const PRenderTargetBinding& binding, uint32_t& width, uint32_t& height)
{
    if (!binding.m_target || binding.m_target->getSize(width, height) != PE_OK)
        return false;
    // A 1024x512 target at surface 1 gives 512x256. The remainder keeps the shift below 32, since
    // shifting a uint32_t by its full width is undefined.
    width >>= binding.m_surface % 32;
    height >>= binding.m_surface % 32;
    return true;
}

} // namespace

// The slot indexes the array directly, so callers must pass a value below kColourSlotCount.
void PRenderTargetState::setColourTarget(const PRenderTargetBinding* binding, uint32_t slot)
{
    if (binding) {
        m_colourTargets[slot] = *binding;
        m_colourSlotMask |= static_cast<uint8_t>(1u << slot);
    } else {
        m_colourSlotMask &= static_cast<uint8_t>(~(1u << slot));
    }
}

void PRenderTargetState::setDepthTarget(const PRenderTargetBinding* binding)
{
    if (binding)
        m_depthTarget = *binding;
    // A null binding only drops the flag and m_depthTarget keeps its old contents, so readers must
    // test m_depthPresent first.
    m_depthPresent = binding ? 1 : 0;
}

PRenderTarget* PRenderTargetState::selectedColourTarget(uint32_t slot) const
{
    // The mask is tested before the binding is read, because a cleared slot still holds its former
    // target pointer.
    return (m_colourSlotMask & (1u << slot)) ? m_colourTargets[slot].m_target : nullptr;
}

PResult PRenderTargetState::validateColorFormats() const
{
    const PTextureFormatBase* reference = nullptr;
    // Kept apart from the pointer because a null format can itself be the reference: a later
    // texture with a format then counts as a mismatch.
    bool haveReference = false;
    PResult result = PE_OK;
    for (uint32_t slot = 0; slot < kColourSlotCount; ++slot) {
        const PRenderTarget* target = selectedColourTarget(slot);
        if (!target || !target->getTexture())
            continue;
        const PTextureFormatBase* format = target->getTexture()->m_format;
        if (!haveReference) {
            reference = format;
            // Formats are compared by pointer, not by name, and always against the first textured
            // slot. With formats A, B, A in slots 0 to 2, only slot 1 is reported.
            haveReference = true;
        } else if (format != reference) {
            PError::report(kWarningChannel, "RTT Warning : Format of color buffers must be same (%s != %s)\n",
                           formatNameOf(reference), formatNameOf(format));
            result = PE_NOT_INITIALISED;
        }
    }
    return result;
}

PResult PRenderTargetState::validateTargetValues(int32_t (*value)(const PRenderTarget&), const char* heading,
                                                 const char* colourLine, const char* depthLine) const
{
    // A present depth binding may still name no target; the reference is then null and the first
    // selected colour target takes its place in the loop.
    const PRenderTarget* reference = m_depthPresent ? m_depthTarget.m_target : nullptr;
    bool agree = true;
    // The loop has to stop at the first mismatch, as a later slot that matches would set agree
    // back to true. With depth 4 and colours 4, 2, 4 it ends after slot 1.
    for (uint32_t slot = 0; slot < kColourSlotCount && agree; ++slot) {
        const PRenderTarget* target = selectedColourTarget(slot);
        if (!target)
            continue;
        if (!reference)
            reference = target;
        else
            agree = value(*target) == value(*reference);
    }
    if (agree)
        return PE_OK;
    PError::report(kWarningChannel, "%s", heading);
    // Starts again from slot 0 so that the values that matched are listed too. Both line formats
    // must take exactly two integers, the index and the value.
    for (uint32_t slot = 0; slot < kColourSlotCount; ++slot) {
        if (const PRenderTarget* target = selectedColourTarget(slot))
            PError::report(kWarningChannel, colourLine, slot, value(*target));
    }
    // Depth has no slot of its own, so it is printed with the index after the last colour slot, 4.
    if (m_depthPresent && m_depthTarget.m_target)
        PError::report(kWarningChannel, depthLine, kColourSlotCount, value(*m_depthTarget.m_target));
    return PE_NOT_INITIALISED;
}

#pragma GCC diagnostic push
// The per-check line texts are fixed formats chosen below.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
PResult PRenderTargetState::validateMsaaTypes() const
{
    return validateTargetValues(msaaTypeOf, "MSAA types on selected color/depthStencil targets do not match:",
                                "ColorTarget[%d] MSAA Type : %d\n", "DepthTarget[%d] MSAA Type : %d\n");
}

PResult PRenderTargetState::validateViewportFlip() const
{
    return validateTargetValues(viewportFlipOf,
                                "Viewport flip modes on selected color/depthStencil targets do not match:",
                                "ColorTarget[%d] Invert viewport : %d\n", "DepthTarget[%d] Invert viewport : %d\n");
}
#pragma GCC diagnostic pop

PResult PRenderTargetState::validateTargetSizes() const
{
    // Stays -1 until a colour slot yields a size, which also tells the depth check below whether
    // there is anything to compare with.
    int32_t referenceSlot = -1;
    uint32_t referenceWidth = 0;
    uint32_t referenceHeight = 0;
    uint32_t referenceMip = 0;
    PResult result = PE_OK;
    for (uint32_t slot = 0; slot < kColourSlotCount; ++slot) {
        uint32_t width = 0;
        uint32_t height = 0;
        // Reads the mask itself instead of calling selectedColourTarget, because the size depends
        // on the binding's surface as well as its target.
        if (!(m_colourSlotMask & (1u << slot)) || !targetedMipSize(m_colourTargets[slot], width, height))
            continue;
        const uint32_t mip = m_colourTargets[slot].m_surface;
        if (referenceSlot < 0) {
            referenceSlot = static_cast<int32_t>(slot);
            referenceWidth = width;
            referenceHeight = height;
            referenceMip = mip;
            continue;
        }
        // Colour sizes must be equal after the mip shift: 1024x512 at mip 1 agrees with 512x256 at
        // mip 0. Width and height are tested separately, so one slot can cause two warnings.
        if (width != referenceWidth) {
            PError::report(kWarningChannel,
                           "RTT Warning : Width of targeted mip of textures %d (Width:%d Mip:%d) and %d (Width:%d "
                           "Mip:%d) differ\n",
                           referenceSlot, referenceWidth, referenceMip, slot, width, mip);
            result = PE_NOT_INITIALISED;
        }
        if (height != referenceHeight) {
            PError::report(kWarningChannel,
                           "RTT Warning : Height of targeted mip of textures %d (Height:%d Mip:%d) and %d (Height:%d "
                           "Mip:%d) differ\n",
                           referenceSlot, referenceHeight, referenceMip, slot, height, mip);
            result = PE_NOT_INITIALISED;
        }
    }
    uint32_t depthWidth = 0;
    uint32_t depthHeight = 0;
    if (referenceSlot < 0 || !m_depthPresent || !targetedMipSize(m_depthTarget, depthWidth, depthHeight))
        return result;
    const uint32_t depthMip = m_depthTarget.m_surface;
    // Depth may be larger than the reference colour target but not smaller. Against 512x256, a
    // 1024x1024 depth target at mip 2 is 256x256: its width is reported, its height passes.
    if (depthWidth < referenceWidth) {
        PError::report(kWarningChannel,
                       "RTT Warning : Width of targeted mip of depth/stencil target (Width:%d Mip:%d) is less than "
                       "color target %d (Width:%d Mip:%d)\n",
                       depthWidth, depthMip, referenceSlot, referenceWidth, referenceMip);
        result = PE_NOT_INITIALISED;
    }
    if (depthHeight < referenceHeight) {
        PError::report(kWarningChannel,
                       "RTT Warning : Height of targeted mip of depth/stencil target (Height:%d Mip:%d) is less than "
                       "color target %d (Height:%d Mip:%d)\n",
                       depthHeight, depthMip, referenceSlot, referenceHeight, referenceMip);
        result = PE_NOT_INITIALISED;
    }
    return result;
}

} // namespace Plinth::PRendering
