#pragma once
// The kinds of data source a network is built from, with the inputs a walk reaches through each.
#include <cstdint>
#include <initializer_list>

#include "engine/animation/PAnimationHierarchy.h"
#include "engine/animation/PAnimationSlot.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PAnimation {

class PAnimationClip;
class PAnimationEventList;

// Plays one clip of its set at its time controller's time (time 0 without one). Owns neither.
class PAnimationController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationController);
    static void reflectRegister();

    // The time controller is walked, but it is no input.
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // PE_INSUFFICIENT_DATA without a set, PE_NOT_FOUND for no clip or a clip the set does not hold;
    // nothing changes then. The network is not bound again.
    PResult setAnimationClip(PAnimationClip* clip);
    // Null plays the clip at time 0.
    PResult setTimeController(PTimeController* controller)
    {
        m_timeController = controller;
        return PE_OK;
    }

    // Sized for every clip of the set, so that clips can change without binding the network again;
    // 0 without a set, and packet and scratch 0 without clips.
    uint32_t getPersistentSize() const;
    uint32_t getPacketSize() const;
    uint32_t getScratchSize() const;
    // Writes the packet of the clip at the current time to `packet` (16-aligned, room for
    // getPacketSize bytes) and sets `size` to the bytes it takes. PE_NOT_INITIALISED without a clip
    // or a binding, and the time controller's refusal of its chain; nothing is written then.
    PResult writePacket(void* packet, uint32_t& size) const;
    static PAnimationKernel getKernel();

    PAnimationClip* m_animationClip = nullptr;
    PTimeController* m_timeController = nullptr;
};

// Fires the events of its list that its time controller's time crosses. Owns neither.
class PAnimationEventController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationEventController);
    static void reflectRegister();

    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    PAnimationEventList* m_animationEventList = nullptr;
    PTimeController* m_timeController = nullptr;
};

// Blends its inputs, in input order; null inputs are skipped.
class PAnimationBlenderController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationBlenderController);
    static void reflectRegister();

    uint32_t getChildCount() const override { return m_sources.getCount(); }
    PAnimationHierarchyNode* getChild(uint32_t index) const override;
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    PArray<PAnimationDataSource*> m_sources;
};

// One weight per input, index for index.
class PAnimationWeightedBlenderController : public PAnimationBlenderController {
public:
    PLINTH_REFLECTED_CLASS(PAnimationWeightedBlenderController);
    static void reflectRegister();

    PArray<float> m_sourceWeights;
};

class PAnimationAdditiveBlenderController : public PAnimationBlenderController {
public:
    PLINTH_REFLECTED_CLASS(PAnimationAdditiveBlenderController);
    static void reflectRegister();

    PArray<float> m_sourceWeights;
};

// Passes on only the listed slots of its single input.
class PAnimationSlotFilter : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSlotFilter);
    static void reflectRegister();

    uint32_t getChildCount() const override { return 1; }
    // The input, whatever the index.
    PAnimationHierarchyNode* getChild(uint32_t) const override { return m_animDataSource; }
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // Set slot indices, ascending, without repeats.
    PArray<uint32_t> m_slotBlockList;
    PAnimationDataSource* m_animDataSource = nullptr;
};

// The target blenders' shape: a single input, at index 0, which a walk reaches. Not reflected; each
// kind binds the member as its own.
class PAnimationSingleInputSource : public PAnimationDataSource {
public:
    uint32_t getChildCount() const override { return 1; }
    PAnimationHierarchyNode* getChild(uint32_t index) const override
    {
        return index == 0 ? m_animDataSource : nullptr;
    }
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    PAnimationDataSource* m_animDataSource = nullptr;
};

// The root of a network: its set is the set the whole network produces, and its input's output is
// final.
class PAnimationTargetBlenderController : public PAnimationSingleInputSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationTargetBlenderController);
    static void reflectRegister();
};

class PAnimationSpuTargetBlenderController : public PAnimationSingleInputSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSpuTargetBlenderController);
    static void reflectRegister();
};

} // namespace Plinth::PAnimation
