#pragma once
// The colour and depth targets a renderer has asked for: four colour slots with a mask of the slots
// in use and one depth binding with its present flag. The renderer keeps one as it records, the
// Direct3D 11 context another as it executes. The checks compare the bound targets the way the
// device will (format, multisampling, viewport flip, size of the targeted mip), report each
// disagreement as a warning and change nothing.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/resources/PRenderTarget.h"

namespace Plinth::PRendering {

struct PRenderTargetState {
    static constexpr uint32_t kColourSlotCount = 4;

    // With a binding: stores it in the slot and marks the slot used; null clears the slot's bit and
    // leaves the stored binding as it was.
    void setColourTarget(const PRenderTargetBinding* binding, uint32_t slot);
    void setDepthTarget(const PRenderTargetBinding* binding);

    // PE_OK when the bound targets agree, PE_NOT_INITIALISED after reporting every disagreement.
    PResult validateColorFormats() const;
    PResult validateMsaaTypes() const;
    PResult validateTargetSizes() const;
    PResult validateViewportFlip() const;

    PRenderTargetBinding m_colourTargets[kColourSlotCount];
    PRenderTargetBinding m_depthTarget;
    uint8_t m_colourSlotMask = 0;
    uint8_t m_depthPresent = 0;

private:
    // The target of a used colour slot that names one; null otherwise.
    PRenderTarget* selectedColourTarget(uint32_t slot) const;
    // The MSAA and flip checks: one value per target compared against the depth target (when one is
    // bound) or the first selected colour target, and every value listed on a mismatch.
    PResult validateTargetValues(int32_t (*value)(const PRenderTarget&), const char* heading,
                                 const char* colourLine, const char* depthLine) const;
};

} // namespace Plinth::PRendering
