#pragma once
// Scales each slot of its source by the per-slot weight of a target mask: a blend tree wraps every
// slot controller in one, so that a masked clip moves only part of the skeleton.
#include <cstdint>

#include "engine/animation/PAnimationDataSources.h"

namespace Vornak::Animation {

class TargetMaskInstance;

class WeightedSlotFilter : public Plinth::PAnimation::PAnimationSingleInputSource {
public:
    // Null passes the source through. Not owned.
    void setMask(TargetMaskInstance* mask) { mMask = mask; }
    TargetMaskInstance* getMask() const { return mMask; }

    // A header, the weight count and one weight per slot of the set.
    uint32_t getPacketSize() const override;
    // Lets the mask recompute its weights and takes as many as the set has slots.
    Plinth::PResult writePacket(Plinth::PAnimation::PAnimationNetworkInstance* instance, void* packet,
                                void* persistent, uint32_t& size) const override;
    Plinth::PAnimation::PAnimationKernel getKernel() const override;

    TargetMaskInstance* mMask = nullptr;
};

} // namespace Vornak::Animation
