#pragma once
// The skeletal blend tree's blender: input 0 is the reference pose, every other input a clip added
// onto it by its weight. An input marked mirrored has its sign -1: its rotations turn the other
// way about x and y, and the vector lanes its slots flag (bits 4 to 6 of slot word 7) change sign.
#include <cstdint>
#include <span>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/core/containers/PArray.h"

namespace Vornak::Animation {

class WeightedAdditiveBlenderController : public Plinth::PAnimation::PAnimationBlenderController {
public:
    PLINTH_REFLECTED_CLASS(WeightedAdditiveBlenderController);

    // Resizes the inputs, then the weights and signs, keeping what there was; new inputs get weight
    // 0 and sign +1. PE_OUT_OF_MEMORY when an array cannot grow.
    Plinth::PResult setSourceCount(uint32_t count) override;
    // PE_OUT_OF_RANGE for an index past the inputs.
    Plinth::PResult setInputWeight(uint32_t index, float weight);
    Plinth::PResult setInputMirrored(uint32_t index, bool mirrored);

    // A header, then (weight, sign) per input.
    uint32_t getPacketSize() const override;
    Plinth::PResult writePacket(Plinth::PAnimation::PAnimationNetworkInstance* instance, void* packet,
                                void* persistent, uint32_t& size) const override;
    // Inputs of weight 0, the reference pose's too, are not evaluated.
    void markNeededInputs(std::span<uint8_t> needed, std::span<const uint32_t> inputIndices) const override;
    Plinth::PAnimation::PAnimationKernel getKernel() const override;

    Plinth::PArray<float> mWeights;
    // +1 or -1 per input.
    Plinth::PArray<float> mSigns;
};

} // namespace Vornak::Animation
