// The ribbon's history and its fade, on a stepped clock: the Default and Dual rings (first points,
// permanent samples, the live tip, wrap, reset), the clones, and the trails Fade builds from them
// (attributes, expiry, turbulence).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/maths/PRandomPoint.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"
#include "game/graphics/vfx/tests/RibbonFixtures.h"

namespace Vornak::Graphics::Testing {
namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// A power-of-two step and rate keep every clock value and accumulator exact.
constexpr float kStep = 0.25f;

struct RingPoint {
    float mX;
    float mStamp;
};

std::vector<RingPoint> ring(const VfxRibbonTrailEmissionSemantic& semantic, uint32_t edge = 0)
{
    std::vector<RingPoint> points;
    for (uint32_t i = 0; i < semantic.getPointCount(edge); ++i) {
        Vector3 position;
        float stamp;
        semantic.getPoint(edge, i, position, stamp);
        points.push_back({position.getX(), stamp});
    }
    return points;
}

bool operator==(const RingPoint& a, const RingPoint& b) { return a.mX == b.mX && a.mStamp == b.mStamp; }
std::ostream& operator<<(std::ostream& out, const RingPoint& p) { return out << "(" << p.mX << " @" << p.mStamp << ")"; }

class RibbonEmissionTest : public RibbonTest {
protected:
    // Frame f places the source at x = f, then emits one step.
    void runFrames(VfxRibbonTrailEmissionSemantic& semantic, uint32_t frames, float step = kStep)
    {
        for (uint32_t i = 0; i < frames; ++i, ++mFrame) {
            placeAt(Vector3(float(mFrame), 0, 0));
            semantic.emit(*mInstance, step);
        }
    }
    uint32_t mFrame = 0;
};

TEST_F(RibbonEmissionTest, TheFirstEmitRecordsNothingAndTheSecondLaysASampleAndTheTip)
{
    VfxRibbonTrailEmissionSemanticDefault semantic;
    semantic.mRate = 4.0f;
    semantic.start();
    emitInto(semantic);
    runFrames(semantic, 1);
    EXPECT_TRUE(semantic.isEmpty());
    EXPECT_EQ(mInstance->mNow, 0.0f);
    runFrames(semantic, 1);
    EXPECT_EQ(ring(semantic), (std::vector<RingPoint>{{1, 0.25f}, {1, 0.25f}}));
    EXPECT_EQ(mInstance->mNow, 0.25f) << "the clock before the step";
    // The tip moves with the source; the permanent samples stay where they were laid.
    runFrames(semantic, 2);
    EXPECT_EQ(ring(semantic), (std::vector<RingPoint>{{1, 0.25f}, {2, 0.5f}, {3, 0.75f}, {3, 0.75f}}));
    EXPECT_EQ(semantic.mClock, 1.0f);
}

TEST_F(RibbonEmissionTest, PermanentSamplesFollowTheRateAtMostOncePerFrame)
{
    const struct {
        const char* mCase;
        float mRate;
        float mStep;
        uint32_t mFrames;
        uint32_t mPoints;
    } cases[] = {
        {"one sample per frame", 4.0f, 0.25f, 9, 9},
        // Two frames per sample: the tip is replaced in between.
        {"half the frame rate", 2.0f, 0.25f, 9, 6},
        // A frame four sample intervals long still lays one sample.
        {"long frames", 4.0f, 1.0f, 9, 9},
        // 59 samples and the tip: the ring holds about one second at 60 per second.
        {"a full second", 64.0f, 1.0f / 64.0f, 60, 60},
        {"wrapped", 4.0f, 0.25f, 75, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCase);
        VfxRibbonTrailEmissionSemanticDefault semantic;
        semantic.mRate = c.mRate;
        semantic.start();
        mFrame = 0;
        runFrames(semantic, c.mFrames, c.mStep);
        const std::vector<RingPoint> points = ring(semantic);
        ASSERT_EQ(points.size(), c.mPoints);
        EXPECT_EQ(points.back().mX, float(c.mFrames - 1)) << "the tip is this frame's position";
        EXPECT_EQ(points.back().mStamp, float(c.mFrames - 1) * c.mStep);
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_LE(points[i - 1].mStamp, points[i].mStamp) << "oldest first";
    }
    // After the wrap only the last 59 samples are left: the first is frame 16's.
    VfxRibbonTrailEmissionSemanticDefault wrapped;
    wrapped.mRate = 4.0f;
    wrapped.start();
    mFrame = 0;
    runFrames(wrapped, 75);
    EXPECT_EQ(ring(wrapped).front(), (RingPoint{16, 4.0f}));
}

TEST_F(RibbonEmissionTest, StoppedEmissionKeepsThePointsAndTheClockRuns)
{
    VfxRibbonTrailEmissionSemanticDefault semantic;
    semantic.mRate = 4.0f;
    semantic.start();
    runFrames(semantic, 3);
    semantic.stop();
    const std::vector<RingPoint> before = ring(semantic);
    runFrames(semantic, 2);
    EXPECT_EQ(ring(semantic), before);
    EXPECT_EQ(mInstance->mNow, 1.0f);
}

TEST_F(RibbonEmissionTest, DefaultResetStartsOverAndDualResetOnlyEmptiesTheRing)
{
    VfxRibbonTrailEmissionSemanticDefault single;
    single.mRate = 4.0f;
    single.start();
    runFrames(single, 4);
    single.reset();
    EXPECT_TRUE(single.isEmpty());
    EXPECT_EQ(single.mClock, 0.0f);
    runFrames(single, 1);
    EXPECT_TRUE(single.isEmpty()) << "the clock is back at 0";

    VfxRibbonTrailEmissionSemanticDual dual;
    dual.mRate = 4.0f;
    dual.start();
    runFrames(dual, 4);
    const float clock = dual.mClock;
    dual.reset();
    EXPECT_TRUE(dual.isEmpty());
    EXPECT_EQ(dual.mClock, clock);
    runFrames(dual, 1);
    EXPECT_EQ(dual.getPointCount(0), 2u) << "a sample and the tip at once";
    EXPECT_EQ(dual.getPointCount(1), 2u);
}

TEST_F(RibbonEmissionTest, DualEdgesLieAlongTheStoredXAxis)
{
    VfxRibbonTrailEmissionSemanticDual dual;
    dual.mRate = 4.0f;
    dual.mWidth = 3.0f;
    dual.start();
    // An x axis of length 2 along y: edge 0 at T + 0.5 X, edge 1 at T + 3.5 X.
    Matrix4 placement = Matrix4::identity();
    placement.setCol(0, Vectormath::Scalar::Aos::Vector4(0, 2, 0, 0));
    placement.setTranslation(Vector3(5, 0, 1));
    mPlacement.setMatrix(placement);
    dual.emit(*mInstance, kStep);
    dual.emit(*mInstance, kStep);
    ASSERT_EQ(dual.getEdgeCount(), 2u);
    ASSERT_EQ(dual.getPointCount(0), 2u);
    Vector3 inner, outer;
    float innerStamp, outerStamp;
    dual.getPoint(0, 1, inner, innerStamp);
    dual.getPoint(1, 1, outer, outerStamp);
    EXPECT_EQ(inner.getX(), 5.0f);
    EXPECT_EQ(inner.getY(), 1.0f);
    EXPECT_EQ(inner.getZ(), 1.0f);
    EXPECT_EQ(outer.getY(), 7.0f);
    EXPECT_EQ(innerStamp, outerStamp);
}

TEST_F(RibbonEmissionTest, ClonesCopyTheTunablesAndNothingOfTheHistory)
{
    VfxRibbonTrailEmissionSemanticDual dual;
    dual.mRate = 30.0f;
    dual.mWidth = 0.25f;
    dual.start();
    runFrames(dual, 5);
    auto* copy = dynamic_cast<VfxRibbonTrailEmissionSemanticDual*>(dual.clone(mCluster));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mRate, 30.0f);
    EXPECT_EQ(copy->mWidth, 0.25f);
    EXPECT_TRUE(copy->isEmpty());
    EXPECT_EQ(copy->mEmitting, 0u);
    EXPECT_EQ(copy->mSampleAccumulator, 1.0f);

    VfxRibbonTrailEmissionSemanticDefault single;
    single.mRate = 12.0f;
    auto* singleCopy = dynamic_cast<VfxRibbonTrailEmissionSemanticDefault*>(single.clone(mCluster));
    ASSERT_NE(singleCopy, nullptr);
    EXPECT_EQ(singleCopy->mRate, 12.0f);
    EXPECT_NE(singleCopy, &single);
}

class RibbonFadeTest : public RibbonEmissionTest {
protected:
    // A Default history of `frames` frames at four samples a second, moving along x.
    void lay(uint32_t frames)
    {
        mHistory.mRate = 4.0f;
        mHistory.start();
        emitInto(mHistory);
        runFrames(mHistory, frames);
    }
    VfxRibbonTrailFrameData fade(const VfxRibbonTrailUpdateSemanticFade& semantic)
    {
        VfxRibbonTrailFrameData frame;
        frame.mTrailA.clear();
        frame.mTrailB.clear();
        semantic.update(frame, Plinth::PRendering::PDrawContext(), *mInstance);
        return frame;
    }
    VfxRibbonTrailEmissionSemanticDefault mHistory;
};

TEST_F(RibbonFadeTest, AnchorsRunFromTheNewestPointWithAgeWidthAndAlpha)
{
    lay(4);
    // Ring: x = 1 @0.25, 2 @0.5, 3 @0.75 (sample), 3 @0.75 (tip); now = 0.75.
    VfxRibbonTrailUpdateSemanticFade fade1;
    fade1.mWidth = 0.8f;
    fade1.mLifetime = 2.0f;
    const VfxRibbonTrailFrameData frame = fade(fade1);
    ASSERT_EQ(frame.mTrailA.getAnchorCount(), 4u);
    EXPECT_EQ(frame.mTrailB.getAnchorCount(), 0u) << "one edge";
    const struct {
        float mX, mAge, mAlpha;
    } anchors[] = {{3, 0.0f, 1.0f}, {3, 0.0f, 1.0f}, {2, 0.125f, 0.875f}, {1, 0.25f, 0.0f}};
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frame.mTrailA.mPoints[3 * k].getX(), anchors[k].mX);
        const float* values = frame.mTrailA.getAttributes(k).mValues;
        EXPECT_FLOAT_EQ(values[0], anchors[k].mAge);
        EXPECT_FLOAT_EQ(values[1], 0.4f) << "half the width";
        EXPECT_EQ(values[2], 1.0f);
        EXPECT_EQ(values[3], 1.0f);
        EXPECT_EQ(values[4], 1.0f);
        EXPECT_FLOAT_EQ(values[5], anchors[k].mAlpha) << "the oldest point is transparent";
    }
}

TEST_F(RibbonFadeTest, PointsPastTheLifetimeAreDroppedAndAnExpiredTrailEmptiesTheHistory)
{
    lay(8);
    // Ages from now (1.75): 0, 0, 0.25, ... 1.5. A lifetime of 0.5 keeps the points up to the
    // first at or past it.
    VfxRibbonTrailUpdateSemanticFade shortLived;
    shortLived.mLifetime = 0.5f;
    const VfxRibbonTrailFrameData frame = fade(shortLived);
    ASSERT_EQ(frame.mTrailA.getAnchorCount(), 4u);
    EXPECT_FLOAT_EQ(frame.mTrailA.getAttributes(3).mValues[0], 1.0f);
    EXPECT_FLOAT_EQ(frame.mTrailA.getAttributes(3).mValues[5], 0.0f);
    EXPECT_EQ(mHistory.getPointCount(0), 8u) << "a living trail keeps its history";

    // Stopped, the points age until even the newest has faded.
    mHistory.stop();
    runFrames(mHistory, 2);
    EXPECT_EQ(fade(shortLived).mTrailA.getAnchorCount(), 1u) << "the newest at exactly the lifetime stays";
    runFrames(mHistory, 1);
    const VfxRibbonTrailFrameData expired = fade(shortLived);
    EXPECT_EQ(expired.mTrailA.getAnchorCount(), 0u);
    EXPECT_TRUE(mHistory.isEmpty());
    EXPECT_TRUE(mInstance->isEmpty());

    // Without a history nothing is laid.
    mInstance->mEmissionSemantic = nullptr;
    EXPECT_EQ(fade(shortLived).mTrailA.getAnchorCount(), 0u);
}

TEST_F(RibbonFadeTest, DualHistoriesFillBothTrails)
{
    VfxRibbonTrailEmissionSemanticDual dual;
    dual.mRate = 4.0f;
    dual.mWidth = 1.0f;
    dual.start();
    emitInto(dual);
    runFrames(dual, 3);
    const VfxRibbonTrailFrameData frame = fade(VfxRibbonTrailUpdateSemanticFade());
    ASSERT_EQ(frame.mTrailA.getAnchorCount(), 3u);
    ASSERT_EQ(frame.mTrailB.getAnchorCount(), 3u);
    EXPECT_EQ(frame.mTrailA.mPoints[0].getX(), 2.5f);
    EXPECT_EQ(frame.mTrailB.mPoints[0].getX(), 3.5f);
}

TEST_F(RibbonFadeTest, TurbulenceDriftsOldPointsByTheirPositionAndAge)
{
    lay(5);
    VfxRibbonTrailUpdateSemanticFade still;
    still.mLifetime = 10.0f;
    VfxRibbonTrailUpdateSemanticFade drifting = still;
    drifting.mTurbulence = 2.0f;
    const VfxRibbonTrailFrameData plain = fade(still);
    const VfxRibbonTrailFrameData moved = fade(drifting);
    ASSERT_EQ(plain.mTrailA.getAnchorCount(), 5u);
    ASSERT_EQ(moved.mTrailA.getAnchorCount(), 5u);
    // Unmoved without turbulence: the ring's own positions.
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(plain.mTrailA.mPoints[3 * k].getX(), std::min(4.0f, 5.0f - float(k)));
    const std::vector<RingPoint> history = ring(mHistory);
    for (uint32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Vector3 p = plain.mTrailA.mPoints[3 * k];
        const float age = mInstance->mNow - history[history.size() - 1 - k].mStamp;
        // The seed is the weighted sum of the position; the drift is that point in [-1, 1] scaled
        // by the square of the age.
        uint32_t seed = uint32_t(int64_t((6156.0f * p.getY() + 1061.0f * p.getX()) + 1257.0f * p.getZ()));
        Vector3 r;
        Plinth::PRandom::randomPointInRange(r, seed, -1.0f, 1.0f);
        const Vector3 expected = p + r * age * age * drifting.mTurbulence;
        const Vector3 actual = moved.mTrailA.mPoints[3 * k];
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(actual[i], expected[i]);
        if (age == 0.0f) {
            EXPECT_EQ(lengthSqr(actual - p), 0.0f) << "the newest point never moves";
        } else {
            EXPECT_GT(lengthSqr(actual - p), 0.0f);
        }
    }
    // The same history gives the same drift every frame.
    const VfxRibbonTrailFrameData again = fade(drifting);
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(lengthSqr(again.mTrailA.mPoints[3 * k] - moved.mTrailA.mPoints[3 * k]), 0.0f);
}

} // namespace
} // namespace Vornak::Graphics::Testing
