#pragma once
// The kinds of data source a network is built from, with the inputs a walk reaches through each.
#include <cstdint>
#include <initializer_list>

#include "engine/animation/PAnimationHierarchy.h"
#include "engine/core/containers/PArray.h"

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

// The root of a network: its set is the set the whole network produces, and its input's output is
// final.
class PAnimationTargetBlenderController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationTargetBlenderController);
    static void reflectRegister();

    uint32_t getChildCount() const override { return 1; }
    PAnimationHierarchyNode* getChild(uint32_t index) const override
    {
        return index == 0 ? m_animDataSource : nullptr;
    }
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    PAnimationDataSource* m_animDataSource = nullptr;
};

class PAnimationSpuTargetBlenderController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSpuTargetBlenderController);
    static void reflectRegister();

    uint32_t getChildCount() const override { return 1; }
    PAnimationHierarchyNode* getChild(uint32_t index) const override
    {
        return index == 0 ? m_animDataSource : nullptr;
    }
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    PAnimationDataSource* m_animDataSource = nullptr;
};

} // namespace Plinth::PAnimation
