// The ball-to-base options of a fielder with the ball, and the queries over the fielder records
// that the fielding states share.
#include <gtest/gtest.h>

#include <array>

#include "game/match/field/BaseBags.h"
#include "game/physics/CharacterController.h"
#include "game/match/field/BallToBase.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

// Both spots move in from the corner along each axis: the bag centre by 0.35 m, the tending spot
// by another 0.175 m. With sides of 27.432 m, first base gets x = 27.082, then 26.907, and y =
// 0.35, then 0.525.
TEST(BaseBags, SitInsideTheDiamondFromEachCorner)
{
    struct Case {
        BaseId base;
        Vector2 bag, tending;
    };
    // None has no bag, so both queries give the origin for it, which differs from home's own
    // spots.
    const Case cases[] = {
        {BaseId::First, Vector2(27.082f, 0.35f), Vector2(26.907f, 0.525f)},
        {BaseId::Second, Vector2(27.082f, 27.082f), Vector2(26.907f, 26.907f)},
        {BaseId::Third, Vector2(0.35f, 27.082f), Vector2(0.525f, 26.907f)},
        {BaseId::Home, Vector2(0.35f, 0.35f), Vector2(0.525f, 0.525f)},
        {BaseId::None, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(bagCentre(c.base).getX(), c.bag.getX(), 1e-4f) << int(c.base);
        EXPECT_NEAR(bagCentre(c.base).getY(), c.bag.getY(), 1e-4f) << int(c.base);
        EXPECT_NEAR(tendingSpot(c.base).getX(), c.tending.getX(), 1e-4f) << int(c.base);
        EXPECT_NEAR(tendingSpot(c.base).getY(), c.tending.getY(), 1e-4f) << int(c.base);
    }
}

TEST(BallToBase, AThrowArrivesAfterItsReleaseAtASpeedFromItsLengthAndTheArm)
{
    // Release time of a long throw, about 0.463 s; the cases scale it by 0.6 at 6 m and by 0.5 at
    // no distance.
    const float overhand = 0.8666646f / 1.87f;
    // A negative releaseDelay means the throw has not started, so its release is worked out from
    // the distance.
    struct Case {
        float distance, arm, releaseDelay, time;
    };
    const Case cases[] = {
        // 40 m from the bag with arm 0: 37 m at (1 - 0.148) x 0.7 x 43 = 25.6 m/s.
        {37.0f, 0.0f, -1.0f, 37.0f / (0.852f * 0.7f * 43.0f) + overhand},
        // A short throw is slow, and its release comes sooner.
        {6.0f, 1.0f, -1.0f, 6.0f / (0.976f * 0.3f * 43.0f) + 0.6f * overhand},
        // A throw already started keeps its own release.
        {37.0f, 0.0f, 0.25f, 37.0f / (0.852f * 0.7f * 43.0f) + 0.25f},
        {0.0f, 0.0f, -1.0f, 0.5f * overhand},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(throwArrivalTime(c.distance, c.arm, c.releaseDelay), c.time, 1e-4f) << c.distance;
}

TEST(BallToBase, TheHolderCarriesWhenNearOrWhenNobodyTakesAThrowSooner)
{
    Physics::CharacterController holder;
    const Vector2 bag = bagCentre(BaseId::Second);
    struct Case {
        const char* what;
        Vector2 position;
        CoverOffer cover;
        BaseOption option;
    };
    // A throw is timed over 3 m less than the distance to the bag and a carry over 2 m less, hence
    // 37 and 38 for 40 m.
    const float throw40 = throwArrivalTime(37.0f, 0.0f, -1.0f);
    // Each expected time includes the 0.5 s passed to computeBaseOptions. A late coverer sets the
    // time: arriving at throw40 + 1.0, he makes it throw40 + 1.5 with a wait of 1.0.
    const Case cases[] = {
        {"3 m away, a coverer waiting", bag + Vector2(0.0f, 3.0f), {0.1f, 4},
         {0, holder.timeToCover(1.0f, 1.0f) + 0.5f, 0, 0.0f}},
        {"40 m away, the coverer there first", bag + Vector2(0.0f, 40.0f), {0.5f, 4}, {1, throw40 + 0.5f, 4, 0.0f}},
        {"40 m away, the coverer 1 s late", bag + Vector2(0.0f, 40.0f), {throw40 + 1.0f, 6},
         {1, throw40 + 1.5f, 6, 1.0f}},
        {"40 m away and nobody covers", bag + Vector2(0.0f, 40.0f), {},
         {0, holder.timeToCover(38.0f, 1.0f) + 0.5f, 0, 0.0f}},
    };
    for (const Case& c : cases) {
        // The carry times above were taken before this warp, so they match only while it changes
        // nothing timeToCover depends on.
        holder.warp(Vectormath::Scalar::Aos::Vector3(c.position.getX(), c.position.getY(), 0.0f), Vector2(1.0f, 0.0f),
                    true);
        // Slot 1 is second base's; the default offers leave the other bases without a coverer.
        const std::array<CoverOffer, 4> covers{CoverOffer(), c.cover, CoverOffer(), CoverOffer()};
        const BaseOptions options = computeBaseOptions(holder, 0.0f, 0.5f, c.position, -1.0f, covers);
        const BaseOption& o = options[uint32_t(BaseId::Second)];
        EXPECT_EQ(o.byThrow, c.option.byThrow) << c.what;
        EXPECT_NEAR(o.time, c.option.time, 1e-4f) << c.what;
        EXPECT_EQ(o.coverer, c.option.coverer) << c.what;
        EXPECT_NEAR(o.coverWait, c.option.coverWait, 1e-4f) << c.what;
    }
}

} // namespace
} // namespace Vornak::dov
