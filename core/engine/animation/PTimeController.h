#pragma once
// Time controllers answer what time it is for the clip or event controller that reads them. A chain
// of them starts at the module-wide animation clock, which the application advances once a frame;
// each link wraps (interval) or scales and shifts (scale-offset) its parent's time. Controllers
// hold no time of their own and do not own their parents.
#include "engine/animation/PAnimationHierarchy.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PAnimation {

class PTimeController : public PAnimationHierarchyNode {
public:
    PLINTH_REFLECTED_CLASS(PTimeController);
    static void reflectRegister();

    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;
    // The base answers the animation clock. Recurses through the parents unguarded: for chains that
    // data or scripts built, use getCheckedTime.
    virtual float getTime() const { return getGlobalTime(); }

    // The time, after checking the chain: PE_INVALID_ARGUMENT when the parents lead back into the
    // chain, PE_OUT_OF_RANGE when an interval on it has a range of 0; `time` is then unchanged.
    PResult getCheckedTime(float& time);

    static float getGlobalTime();
    // PE_OUT_OF_RANGE for a negative step, which leaves the clock as it was.
    static PResult advanceGlobalTime(float step);
    // Back to zero, as the process starts: a run that must replay an earlier one exactly starts its
    // clocks where that one did, since the clock's float loses precision as it grows.
    static void resetGlobalTime();

    // PE_OUT_OF_RANGE when this link of a chain cannot give a time.
    virtual PResult checkLink() const { return PE_OK; }

protected:
    // Enters this controller, walks `chainParent` if set and leaves.
    bool walkChain(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent,
                   PTimeController* chainParent);
    // The parent's time, or the clock without a parent.
    static float timeOf(const PTimeController* parent) { return parent ? parent->getTime() : getGlobalTime(); }
};

// Wraps the parent time into an interval, for looping: the parent time `m_parentBase` maps to
// `m_localBase`, and the local time runs for `m_localRange` (backwards when negative) and wraps.
class PTimeIntervalController : public PTimeController {
public:
    PLINTH_REFLECTED_CLASS(PTimeIntervalController);
    static void reflectRegister();

    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override
    {
        return walkChain(visitor, parent, m_parent);
    }
    // An empty range has no interval to wrap into: it stays at `m_localBase`.
    float getTime() const override;
    PResult checkLink() const override { return m_localRange == 0.0f ? PE_OUT_OF_RANGE : PE_OK; }

    PTimeController* m_parent = nullptr;
    float m_parentBase = 0.0f;
    float m_localBase = 0.0f;
    float m_localRange = 0.0f;
};

// Scales and shifts the parent time, for speed and start offset.
class PTimeScaleOffsetController : public PTimeController {
public:
    PLINTH_REFLECTED_CLASS(PTimeScaleOffsetController);
    static void reflectRegister();

    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override
    {
        return walkChain(visitor, parent, m_parent);
    }
    float getTime() const override { return m_scale * timeOf(m_parent) + m_offset; }
    // Changes the rate from now on without a jump in the current time.
    void setScale(float scale);

    PTimeController* m_parent = nullptr;
    float m_scale = 1.0f;
    float m_offset = 0.0f;
};

} // namespace Plinth::PAnimation
