/*
 * Samples the placement of a ribbon's mesh instance over time and gives the samples back by age.
 * Both emit methods work out one or two positions and pass them to a shared template, which
 * replaces the live tip, lays a permanent sample when one is due and steps the clock. Positions
 * and time stamps share a slot index, so one head and one count serve both edges of a band. A
 * clone takes over the tunables but no history, and it records nothing until start is called on
 * it.
 */
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"

namespace Vornak::Graphics {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sEmissionSemanticClass,
                        Plinth::PCompiledClassDescriptor<VfxRibbonTrailEmissionSemantic, Plinth::PBase,
                                                         Plinth::PClassDescriptorAbstract>(
                            "VfxRibbonTrailEmissionSemantic"));
PLINTH_CLASS_DESCRIPTOR(sDefaultClass, Plinth::PCompiledClassDescriptor<VfxRibbonTrailEmissionSemanticDefault,
                                                                        VfxRibbonTrailEmissionSemantic>(
                                           "VfxRibbonTrailEmissionSemanticDefault"));
PLINTH_CLASS_DESCRIPTOR(sDualClass, Plinth::PCompiledClassDescriptor<VfxRibbonTrailEmissionSemanticDual,
                                                                     VfxRibbonTrailEmissionSemantic>(
                                        "VfxRibbonTrailEmissionSemanticDual"));

namespace {

constexpr uint32_t kRing = VfxRibbonTrailEmissionSemantic::kRingSize;

// The sampling both kinds share. While emitting (and once the clock has left 0) the live tip is
// replaced: at most one permanent sample first, when the accumulator's whole part has moved on,
// then the new tip. `write(slot)` stores the frame's position(s) in a ring slot.
template <class Semantic, class Write>
void emitSamples(Semantic& semantic, VfxRibbonTrailDynamicMeshInstance& meshInstance, float dt, Write write)
{
    // The clock leaves 0 only at the end of an emit with a positive dt, so the first emit records
    // nothing even after start. While stopped the clock still runs, so points already in the ring
    // go on ageing.
    if (semantic.mClock > 0.0f && semantic.mEmitting) {
        semantic.mSampleAccumulator += semantic.mRate * dt;
        // Takes back the previous tip so that its slot is written again. The test keeps the
        // unsigned mHead from stepping below 0 when the ring is empty.
        if (semantic.mPointCount > 0) {
            --semantic.mPointCount;
            --semantic.mHead;
        }
        const auto lay = [&] {
            const uint32_t slot = semantic.mHead % kRing;
            write(slot);
            semantic.mTimeStamps[slot] = semantic.mClock;
            ++semantic.mHead;
            ++semantic.mPointCount;
        };
        const float whole = std::floor(semantic.mSampleAccumulator);
        // With mRate 2 and dt 0.25 the accumulator reads 1.5, 2.0, 2.5: the first two lay a
        // permanent sample (1 > 0, 2 > 1), the third only moves the tip. A long step that passes
        // several whole numbers still lays one, as mLastSample jumps to the latest.
        if (whole > semantic.mLastSample) {
            lay();
            semantic.mLastSample = whole;
        }
        lay();
        // A full ring counts 61 here after a permanent sample: 60 less the old tip, plus two. The
        // oldest slot has just been overwritten, so the count must drop back to 60.
        semantic.mPointCount = std::min(semantic.mPointCount, kRing);
    }
    // Taken before the clock steps, so a tip laid in this call has a stamp equal to mNow and an
    // age of 0.
    meshInstance.mNow = semantic.mClock;
    semantic.mClock += dt;
}

// With head 65 and count 60, point 0 is in slot 5 and point 59, the tip, in slot 4.
uint32_t ringSlot(uint32_t head, uint32_t count, uint32_t i) { return (head - count + i) % kRing; }

Matrix4 placementOf(const VfxRibbonTrailDynamicMeshInstance& meshInstance)
{
    return Plinth::PWorldMatrix::expand(meshInstance.mMeshInstance.m_localToWorldMatrix);
}

// A default-made object of the semantic's class in the cluster.
template <class Semantic>
Semantic* createIn(Plinth::PCluster& cluster)
{
    return static_cast<Semantic*>(cluster.create(1, Plinth::getClassDescriptorFor<Semantic>()));
}

} // namespace

bool VfxRibbonTrailEmissionSemantic::isEmpty() const
{
    for (uint32_t edge = 0; edge < getEdgeCount(); ++edge)
        if (getPointCount(edge))
            return false;
    return true;
}

void VfxRibbonTrailEmissionSemanticDefault::reflectRegister()
{
    Plinth::bindMember<"mRate", &VfxRibbonTrailEmissionSemanticDefault::mRate>(sDefaultClass);
}

void VfxRibbonTrailEmissionSemanticDefault::emit(VfxRibbonTrailDynamicMeshInstance& meshInstance, float dt)
{
    const Vector3 position = placementOf(meshInstance).getTranslation();
    emitSamples(*this, meshInstance, dt, [&](uint32_t slot) { mPositions[slot] = position; });
}

void VfxRibbonTrailEmissionSemanticDefault::getPoint(uint32_t, uint32_t i, Vector3& position, float& timeStamp) const
{
    const uint32_t slot = ringSlot(mHead, mPointCount, i);
    position = mPositions[slot];
    timeStamp = mTimeStamps[slot];
}

VfxRibbonTrailEmissionSemantic* VfxRibbonTrailEmissionSemanticDefault::clone(Plinth::PCluster& cluster) const
{
    auto* copy = createIn<VfxRibbonTrailEmissionSemanticDefault>(cluster);
    if (copy)
        copy->mRate = mRate;
    return copy;
}

void VfxRibbonTrailEmissionSemanticDefault::reset()
{
    mPointCount = 0;
    mClock = 0.0f;
    mHead = 0;
    // Starting one above mLastSample makes the first recording emit lay a permanent sample at
    // once, even at a low rate.
    mSampleAccumulator = 1.0f;
    mLastSample = 0.0f;
}

void VfxRibbonTrailEmissionSemanticDual::reflectRegister()
{
    // The two members bound here are also the two that clone copies; a new tunable has to be added
    // in both places.
    Plinth::bindMember<"mRate", &VfxRibbonTrailEmissionSemanticDual::mRate>(sDualClass);
    Plinth::bindMember<"mWidth", &VfxRibbonTrailEmissionSemanticDual::mWidth>(sDualClass);
}

void VfxRibbonTrailEmissionSemanticDual::emit(VfxRibbonTrailDynamicMeshInstance& meshInstance, float dt)
{
    const Matrix4 placement = placementOf(meshInstance);
    const Vector3 origin = placement.getTranslation();
    // Not normalised: a placement scaled by 2 along x doubles the band's width and its distance
    // from the origin.
    const Vector3 axis = placement.getCol(0).getXYZ();
    const Vector3 inner = origin + axis * 0.5f;
    const Vector3 outer = origin + axis * (0.5f + mWidth);
    emitSamples(*this, meshInstance, dt, [&](uint32_t slot) {
        mEdgePositions[0][slot] = inner;
        mEdgePositions[1][slot] = outer;
    });
}

void VfxRibbonTrailEmissionSemanticDual::getPoint(uint32_t edge, uint32_t i, Vector3& position, float& timeStamp) const
{
    const uint32_t slot = ringSlot(mHead, mPointCount, i);
    position = mEdgePositions[edge][slot];
    timeStamp = mTimeStamps[slot];
}

VfxRibbonTrailEmissionSemantic* VfxRibbonTrailEmissionSemanticDual::clone(Plinth::PCluster& cluster) const
{
    auto* copy = createIn<VfxRibbonTrailEmissionSemanticDual>(cluster);
    if (copy) {
        copy->mRate = mRate;
        copy->mWidth = mWidth;
    }
    return copy;
}

} // namespace Vornak::Graphics
