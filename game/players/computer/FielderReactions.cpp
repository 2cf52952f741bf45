/*
 * Maps a fielder's position and the predicted ball to the state he should take up, without
 * changing any match state. firstReaction picks a rule by position; the infield corners and the
 * outfield share one rule each and differ only in their zone ranges, while the middle infielders
 * share one with mirrored sides. The rules compare the numeric order of HitZone and HitKind, so
 * reordering either enum changes who goes for the ball. The fallback coverage is a separate fixed
 * table.
 */
#include "game/players/computer/FielderReactions.h"

#include <cmath>

#include "game/match/field/DefensivePosition.h"

namespace Vornak::dov {

namespace {

constexpr BaseId kNo = BaseId::None;

// By position 0..9; row 0 covers nothing.
constexpr std::array<CoverageRow, 10> kFallbackCoverage = {{
    {kNo, kNo, kNo},
    {BaseId::Home, BaseId::Third, BaseId::First},
    {BaseId::Home, BaseId::First, BaseId::Third},
    {BaseId::First, BaseId::Second, BaseId::Home},
    {BaseId::Second, BaseId::First, kNo},
    {BaseId::Third, BaseId::Second, BaseId::Home},
    {BaseId::Second, BaseId::Third, kNo},
    {BaseId::Third, kNo, kNo},
    {BaseId::Second, kNo, kNo},
    {BaseId::First, kNo, kNo},
}};

// The catcher tracks a pop-up this close behind or in front of the plate.
constexpr float kCatcherPopUpSum = 8.0f;
constexpr float kCatcherPopUpReach = 18.0f;
// Either middle infielder tracks a ball up the middle this far to his side of straightaway.
constexpr float kMiddleShare_deg = 4.0f;
// The short relay to second.
constexpr int32_t kShortRelay = 0;

constexpr FielderReaction kNothing{};
constexpr FielderReaction kTrack{PlayerStateId::TrackingBall};
constexpr FielderReaction kChase{PlayerStateId::ChasingBall};
constexpr FielderReaction kCutoff{PlayerStateId::CutoffMan, BaseId::None, kShortRelay};

constexpr FielderReaction tend(BaseId base) { return {PlayerStateId::TendingBase, base}; }
constexpr FielderReaction back(BaseId base) { return {PlayerStateId::BackingBase, base}; }

// Both ends of the range count.
bool zoneWithin(HitZone zone, int32_t low, int32_t high) { return int32_t(zone) >= low && int32_t(zone) <= high; }
bool onTheGround(HitKind kind) { return kind == HitKind::Grounder || kind == HitKind::LineDrive; }

FielderReaction pitcher(const BattedBallView& ball)
{
    if (ball.mKind == HitKind::Weak || ball.mKind == HitKind::PopUp)
        return kTrack;
    // Flies past this point are left to the others; only balls on the ground or on a line draw the
    // pitcher towards a base.
    if (!onTheGround(ball.mKind))
        return kNothing;
    switch (ball.mZone) {
    case HitZone::Middle:
        return kTrack;
    case HitZone::AlongThird:
    case HitZone::LeftSide:
        return tend(BaseId::Third);
    case HitZone::RightSide:
    case HitZone::AlongFirst:
        return tend(BaseId::First);
    default:
        return kNothing;
    }
}

FielderReaction catcher(const BattedBallView& ball, bool inCatching)
{
    FielderReaction reaction = kNothing;
    if (ball.mKind == HitKind::Weak) {
        reaction = kChase;
    } else if (ball.mKind == HitKind::PopUp) {
        const float x = ball.mContactX;
        const float y = ball.mContactY;
        // The sum test takes in a ball behind the plate at any distance, the second one a circle
        // around it. A pop-up at (10, 10) has the sum 20 but lies 14.1 m away, so he tracks it; at
        // (15, 15) it is 21.2 m away and he does not.
        if (x + y < kCatcherPopUpSum || std::sqrt(x * x + y * y) < kCatcherPopUpReach)
            reaction = kTrack;
    } else if (onTheGround(ball.mKind) && ball.mRunnersOnBase == 1 && zoneWithin(ball.mZone, 2, 6)) {
        // Only the batter-runner is on: the catcher backs up the throw to first.
        reaction = back(BaseId::First);
    }
    // Comes last so that tending home only fills the gap when no rule above has called him. Once
    // out of the crouch he gets None and stays in his present state.
    if (reaction.mState == PlayerStateId::None && inCatching)
        reaction = tend(BaseId::Home);
    return reaction;
}

FielderReaction middleInfielder(const BattedBallView& ball, bool shortstop)
{
    const HitZone zone = ball.mZone;
    if (ball.mKind >= HitKind::DeepFly) {
        // Zone 4 lies in both ranges, so on a deep ball there both middle infielders become cutoff
        // men; elsewhere one relays and the other takes second.
        const bool relay = shortstop ? zoneWithin(zone, 1, 4) : zoneWithin(zone, 4, 7);
        return relay ? kCutoff : tend(BaseId::Second);
    }
    const float fromMiddle = ball.mAngle_deg - 45.0f;
    if (zone == HitZone::Middle) {
        // The two shares overlap by 4 degrees on each side of 45. At 47 degrees both track the
        // ball; at 50 only the shortstop does, and the second baseman tends second.
        const bool hisSide = shortstop ? fromMiddle > -kMiddleShare_deg : fromMiddle < kMiddleShare_deg;
        return hisSide ? kTrack : tend(BaseId::Second);
    }
    if (zone == (shortstop ? HitZone::LeftSide : HitZone::RightSide))
        return kTrack;
    // The ball is past him towards the line, where the corner man of that side is the one to field
    // it, so he takes that man's base.
    const bool beyondHisSide = shortstop ? zoneWithin(zone, 1, 2) : zoneWithin(zone, 6, 7);
    if (beyondHisSide)
        return tend(shortstop ? BaseId::Third : BaseId::First);
    return tend(BaseId::Second);
}

FielderReaction cornerInfielder(const BattedBallView& ball, int32_t firstZone, int32_t lastZone, BaseId base)
{
    // Anything hit deeper than a shallow fly sends him to his own base, even when it is in his
    // zones.
    return zoneWithin(ball.mZone, firstZone, lastZone) && ball.mKind <= HitKind::ShallowFly ? kTrack : tend(base);
}

// The ranges of neighbouring outfielders overlap, so more than one may track the same ball.
FielderReaction outfielder(const BattedBallView& ball, int32_t firstZone, int32_t lastZone)
{
    return zoneWithin(ball.mZone, firstZone, lastZone) ? kTrack : kNothing;
}

} // namespace

FielderReaction firstReaction(int32_t position, const BattedBallView& ball, bool inCatching)
{
    switch (DefensivePosition(position)) {
    case DefensivePosition::Pitcher:
        return pitcher(ball);
    case DefensivePosition::Catcher:
        return catcher(ball, inCatching);
    case DefensivePosition::FirstBaseman:
        return cornerInfielder(ball, 5, 7, BaseId::First);
    case DefensivePosition::SecondBaseman:
        return middleInfielder(ball, false);
    case DefensivePosition::ThirdBaseman:
        return cornerInfielder(ball, 1, 3, BaseId::Third);
    case DefensivePosition::Shortstop:
        return middleInfielder(ball, true);
    case DefensivePosition::LeftFielder:
        return outfielder(ball, 1, 4);
    case DefensivePosition::CenterFielder:
        return outfielder(ball, 2, 6);
    case DefensivePosition::RightFielder:
        return outfielder(ball, 4, 7);
    // A number that matches no position gets the empty reaction, which leaves the fielder as he
    // is.
    default:
        return kNothing;
    }
}

const CoverageRow& fallbackCoverage(int32_t position)
{
    // Other numbers fall on row 0 instead of reading outside the table. The returned reference
    // points to a constant of static lifetime, so callers may keep it.
    return kFallbackCoverage[isFieldingPosition(position) ? uint32_t(position) : 0u];
}

} // namespace Vornak::dov
