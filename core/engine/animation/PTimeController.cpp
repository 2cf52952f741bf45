/*
 * Computes time by pulling: getTime on a controller asks its parent, and so on up to the global
 * clock, with nothing cached between calls. The same chain can be walked by a visitor through
 * accept, which getCheckedTime does twice before it dares the recursion. Registration binds the
 * fields by name, and each derived class registers its base first.
 */
#include "engine/animation/PTimeController.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_timeControllerDescriptor,
                        PCompiledClassDescriptor<PTimeController, PAnimationHierarchyNode, PClassDescriptorConcrete,
                                                 16>("PTimeController"));
PLINTH_CLASS_DESCRIPTOR(s_intervalDescriptor,
                        PCompiledClassDescriptor<PTimeIntervalController, PTimeController, PClassDescriptorConcrete,
                                                 16>("PTimeIntervalController"));
PLINTH_CLASS_DESCRIPTOR(s_scaleOffsetDescriptor,
                        PCompiledClassDescriptor<PTimeScaleOffsetController, PTimeController,
                                                 PClassDescriptorConcrete, 16>("PTimeScaleOffsetController"));

namespace {

// Seconds since start-up; only advanceGlobalTime writes it, on the main thread.
float s_globalTime = 0.0f;

// Stops at the first link of the chain that cannot give a time.
class PCheckLinks final : public PAnimationHierarchyVisitContext {
public:
    // Returning false ends the walk, which keeps the result of the failing link for getCheckedTime
    // to return.
    bool enterTimeController(PTimeController* node, PAnimationHierarchyNode*) override
    {
        m_result = node->checkLink();
        return m_result == PE_OK;
    }

    PResult m_result = PE_OK;
};

} // namespace

bool PTimeController::accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent)
{
    return walkChain(visitor, parent, nullptr);
}

bool PTimeController::walkChain(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent,
                                PTimeController* chainParent)
{
    // A refused enter ends the walk without the matching leave calls, here and in every controller
    // already entered below.
    if (!visitor.enterTimeController(this, parent))
        return false;
    // accept is virtual, so each link supplies its own parent, with this controller passed along
    // as the one it was reached from.
    if (chainParent && !chainParent->accept(visitor, this))
        return false;
    visitor.leaveTimeController(this, parent);
    return true;
}

PResult PTimeController::getCheckedTime(float& time)
{
    PAnimationHierarchyDetectLoops loops;
    // The loop check has to come first: on a chain that leads back into itself, the link check and
    // getTime would not end.
    if (!accept(loops, nullptr))
        return PE_INVALID_ARGUMENT;
    PCheckLinks links;
    if (!accept(links, nullptr))
        return links.m_result;
    time = getTime();
    return PE_OK;
}

float PTimeController::getGlobalTime() { return s_globalTime; }

void PTimeController::resetGlobalTime() { s_globalTime = 0.0f; }

PResult PTimeController::advanceGlobalTime(float step)
{
    if (step < 0.0f)
        return PE_OUT_OF_RANGE;
    s_globalTime += step;
    return PE_OK;
}

float PTimeIntervalController::getTime() const
{
    // A range of 0 would make fmod return NaN.
    if (m_localRange == 0.0f)
        return m_localBase;
    const float sign = m_localRange < 0.0f ? -1.0f : 1.0f;
    const float range = sign * m_localRange;
    const float sinceBase = timeOf(m_parent) - m_parentBase;
    float local = float(std::fmod(double(sinceBase), double(range)));
    // fmod keeps the sign of the time, so a time before the base needs one more range. With parent
    // base 1, local base 10 and range 2, parent time 6.5 gives 5.5, wrapped to 1.5, so 11.5;
    // parent time 0.5 gives -0.5, raised to 1.5, so 11.5 too. Range -2 turns both into 8.5.
    if (local < 0.0f)
        local += range;
    return local * sign + m_localBase;
}

void PTimeScaleOffsetController::setScale(float scale)
{
    // Read under the old scale, so that the offset can absorb the difference. At parent time 10
    // with scale 1 and offset 0, setScale(2) finds 10 before and 20 after, and the offset becomes
    // -10: the time is still 10.
    const float before = getTime();
    m_scale = scale;
    m_offset += before - getTime();
}

void PTimeController::reflectRegister()
{
    PClassDescriptor& descriptor = s_timeControllerDescriptor;
    getClassDescriptorFor<PAnimationHierarchyNode>().registerClass();
    bindStaticFunction<"GetGlobalTime", &PTimeController::getGlobalTime>(descriptor);
}

void PTimeIntervalController::reflectRegister()
{
    PClassDescriptor& descriptor = s_intervalDescriptor;
    using C = PTimeIntervalController;
    getClassDescriptorFor<PTimeController>().registerClass();
    bindMember<"m_parent", &C::m_parent>(descriptor);
    bindMember<"m_parentBase", &C::m_parentBase>(descriptor);
    bindMember<"m_localBase", &C::m_localBase>(descriptor);
    bindMember<"m_localRange", &C::m_localRange>(descriptor);
}

void PTimeScaleOffsetController::reflectRegister()
{
    PClassDescriptor& descriptor = s_scaleOffsetDescriptor;
    using C = PTimeScaleOffsetController;
    getClassDescriptorFor<PTimeController>().registerClass();
    bindMember<"m_parent", &C::m_parent>(descriptor);
    bindMember<"m_scale", &C::m_scale>(descriptor);
    bindMember<"m_offset", &C::m_offset>(descriptor);
}

} // namespace Plinth::PAnimation
