#pragma once
// Where a ribbon trail's source has been: a ring of the last 60 samples of the mesh instance's
// placement, each stamped with the emission clock. The newest point is the live tip, replaced on
// every emit; at most one permanent sample is laid per frame, at the semantic's rate. Default keeps
// one point per sample (a centre line); Dual keeps two, the edges of a band along the placement's
// x axis. Every ribbon mesh instance emits into its own clone.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
}

namespace Vornak::Graphics {

class VfxRibbonTrailDynamicMeshInstance;

class VfxRibbonTrailEmissionSemantic : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailEmissionSemantic);

    static constexpr uint32_t kRingSize = 60;

    virtual ~VfxRibbonTrailEmissionSemantic() = default;
    // Records this frame's point(s) at the instance's placement while emitting, hands the instance
    // the clock as it was before the step (its mNow), then advances the clock by dt.
    virtual void emit(VfxRibbonTrailDynamicMeshInstance& meshInstance, float dt) = 0;
    virtual uint32_t getEdgeCount() const = 0;
    // Points in the ring, the same for every edge.
    virtual uint32_t getPointCount(uint32_t edge) const = 0;
    // Point i of an edge, 0 the oldest.
    virtual void getPoint(uint32_t edge, uint32_t i, Vectormath::Scalar::Aos::Vector3& position,
                          float& timeStamp) const = 0;
    // A fresh object of the same class in the cluster with the tunable members copied; null when the
    // cluster cannot make one.
    virtual VfxRibbonTrailEmissionSemantic* clone(Plinth::PCluster& cluster) const = 0;
    // Empties the ring.
    virtual void reset() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

    // The sum over the edges of their point counts is 0.
    bool isEmpty() const;
};

class VfxRibbonTrailEmissionSemanticDefault : public VfxRibbonTrailEmissionSemantic {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailEmissionSemanticDefault);
    static void reflectRegister();

    void emit(VfxRibbonTrailDynamicMeshInstance& meshInstance, float dt) override;
    uint32_t getEdgeCount() const override { return 1; }
    uint32_t getPointCount(uint32_t) const override { return mPointCount; }
    // One ring: the edge is not consulted.
    void getPoint(uint32_t edge, uint32_t i, Vectormath::Scalar::Aos::Vector3& position,
                  float& timeStamp) const override;
    VfxRibbonTrailEmissionSemantic* clone(Plinth::PCluster& cluster) const override;
    // The ring, the clock and the sample count all start over: the first emit after a reset
    // records nothing.
    void reset() override;
    void start() override { mEmitting = 1; }
    void stop() override { mEmitting = 0; }

    // Permanent samples per second.
    float mRate = 60.0f;
    uint32_t mEmitting = 0;
    float mClock = 0.0f;
    // mRate x emitted time, plus 1.
    float mSampleAccumulator = 1.0f;
    // Whole part of the accumulator when the last permanent sample was laid.
    float mLastSample = 0.0f;
    uint32_t mPointCount = 0;
    // Points written so far; the next goes to slot mHead mod 60.
    uint32_t mHead = 0;
    Vectormath::Scalar::Aos::Vector3 mPositions[kRingSize];
    float mTimeStamps[kRingSize];
};

class VfxRibbonTrailEmissionSemanticDual : public VfxRibbonTrailEmissionSemantic {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailEmissionSemanticDual);
    static void reflectRegister();

    // Edge 0 at T + 0.5 X, edge 1 at T + (0.5 + mWidth) X, with X the placement's x axis as stored.
    void emit(VfxRibbonTrailDynamicMeshInstance& meshInstance, float dt) override;
    uint32_t getEdgeCount() const override { return 2; }
    uint32_t getPointCount(uint32_t) const override { return mPointCount; }
    void getPoint(uint32_t edge, uint32_t i, Vectormath::Scalar::Aos::Vector3& position,
                  float& timeStamp) const override;
    VfxRibbonTrailEmissionSemantic* clone(Plinth::PCluster& cluster) const override;
    // Only the ring empties: the clock and the sampling run on, so the next emit records again.
    void reset() override { mPointCount = 0; }
    void start() override { mEmitting = 1; }
    void stop() override { mEmitting = 0; }

    float mRate = 60.0f;
    // Distance of edge 1 beyond edge 0, in units of the x axis.
    float mWidth = 1.0f;
    uint32_t mEmitting = 0;
    float mClock = 0.0f;
    float mSampleAccumulator = 1.0f;
    float mLastSample = 0.0f;
    uint32_t mPointCount = 0;
    uint32_t mHead = 0;
    Vectormath::Scalar::Aos::Vector3 mEdgePositions[2][kRingSize];
    float mTimeStamps[kRingSize];
};

} // namespace Vornak::Graphics
