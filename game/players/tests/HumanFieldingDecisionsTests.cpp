// What a human's fielding and running input decides, without a match: the fielder the stick
// points out, the throw meter's curve and timing, the move input on the field and the directions
// on the diamond.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "game/match/field/BasePathGeometry.h"
#include "game/players/human/DiamondDirections.h"
#include "game/players/human/FielderChoice.h"
#include "game/players/human/SteeringInput.h"
#include "game/players/human/ThrowMeter.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// Angles on the diamond are in radians.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFrame_s = 1.0f / 60.0f;

// One fielder of a choice case: his position number from 1 to 9, his state, where he stands and
// the point he is running to. Rows leave the velocity at zero, so the choice rests on places and
// states.
struct Runner {
    int32_t position;
    PlayerStateId state;
    Vector2 at;
    Vector2 point;
    Vector2 velocity{0.0f, 0.0f};
};

// A situation and the position number expected from it. A current of 0 means nobody is selected,
// and an empty stick means it points nowhere. The trailing members have defaults, so only rows
// about a fresh hit need to describe the ball.
struct ChoiceCase {
    const char* name;
    std::vector<Runner> fielders;
    int32_t current;
    std::optional<Vector2> stick;
    int32_t chosen;
    bool freshHit = false;
    HitKind kind = HitKind::Weak;
    Vector2 ball{0.0f, 0.0f};
    Vector2 ballVelocity{0.0f, 0.0f};
};

constexpr PlayerStateId kTracking = PlayerStateId::TrackingBall;
constexpr PlayerStateId kChasing = PlayerStateId::ChasingBall;
constexpr PlayerStateId kTending = PlayerStateId::TendingBase;

TEST(FielderChoice, TheStickPointsOutTheRunningFielderNearestHisPointATrackerBeforeAChaser)
{
    // Several rows come in pairs that change a single input, so a changed choice points to its
    // cause: the grounder at 25 against 15, the pop-up against the line drive, the infielder
    // tracking against chasing, and the same ball with and without the fresh hit.
    const ChoiceCase cases[] = {
        {"a tracker at his point wins at once", {{4, kTracking, {20, 20}, {20.5f, 20}}, {8, kTracking, {60, 60}, {62, 60}}},
         0, std::nullopt, 4},
        {"a tracker's reach weighs half as much again", {{6, kChasing, {10, 30}, {10, 40}}, {8, kTracking, {50, 50}, {50, 80}}},
         0, std::nullopt, 8},
        {"the stick's direction", {{5, kChasing, {5, 25}, {5, 30}}, {6, kChasing, {15, 25}, {18, 25}}},
         0, Vector2(0.0f, 1.0f), 5},
        {"pointing away, the smaller loss", {{5, kChasing, {5, 25}, {5, 35}}, {6, kChasing, {15, 25}, {15, 27}}},
         0, Vector2(0.0f, -1.0f), 5},
        {"nobody running keeps the selection", {{3, kTending, {27, 2}, {27, 2}}}, 6, std::nullopt, 6},
        {"nobody running, nobody selected: the last", {{3, kTending, {27, 2}, {27, 2}}}, 0, std::nullopt, 9},
        {"the selection's bonus", {{5, kChasing, {5, 25}, {5, 35}}, {6, kChasing, {15, 25}, {15, 34}}},
         5, std::nullopt, 5},
        {"equal scores: the later", {{5, kChasing, {5, 25}, {5, 35}}, {6, kChasing, {15, 25}, {15, 35}}},
         0, std::nullopt, 6},
        {"a fast grounder leaves the pitcher out", {{1, kChasing, {18, 18}, {18, 19}}, {6, kChasing, {15, 30}, {15, 40}}},
         0, std::nullopt, 6, true, HitKind::Grounder, {10, 10}, {0, 25}},
        {"a slow grounder lets the pitcher in", {{1, kChasing, {18, 18}, {18, 19}}, {6, kChasing, {15, 30}, {15, 40}}},
         0, std::nullopt, 1, true, HitKind::Grounder, {10, 10}, {0, 15}},
        {"a pop-up lets the catcher in", {{2, kTracking, {-1, -1}, {1, 1}}, {5, kChasing, {5, 25}, {5, 30}}},
         0, std::nullopt, 2, true, HitKind::PopUp},
        {"a line drive leaves the catcher out", {{2, kTracking, {-1, -1}, {1, 1}}, {5, kChasing, {5, 25}, {5, 30}}},
         0, std::nullopt, 5, true, HitKind::LineDrive},
        {"a ball past the infielder leaves him out", {{5, kTracking, {5, 25}, {5, 30}}, {7, kTracking, {10, 70}, {10, 140}}},
         0, std::nullopt, 7, true, HitKind::LineDrive, {0, 40}, {0, 30}},
        {"unless he chases it", {{5, kChasing, {5, 25}, {5, 30}}, {7, kTracking, {10, 70}, {10, 140}}},
         0, std::nullopt, 5, true, HitKind::LineDrive, {0, 40}, {0, 30}},
        {"the same ball before the hit's prediction", {{5, kTracking, {5, 25}, {5, 30}}, {7, kTracking, {10, 70}, {10, 140}}},
         0, std::nullopt, 5, false, HitKind::LineDrive, {0, 40}, {0, 30}},
    };
    for (const ChoiceCase& c : cases) {
        // A new input for each row, so no fielder or ball carries over from the row before.
        FielderChoiceInput input;
        // Slots are indexed by position number, so filling starts at 1. Everyone is made idle
        // first and the row's fielders are written over that afterwards; in the other order they
        // would be lost. Idle fielders do not compete, as the rows where nobody runs show.
        for (int32_t position = 1; position <= 9; ++position)
            input.mFielders[size_t(position)].mState = PlayerStateId::IdleFielder;
        for (const Runner& r : c.fielders)
            input.mFielders[size_t(r.position)] = {r.state, r.at, r.velocity, r.point};
        input.mCurrent = c.current;
        input.mStick = c.stick;
        input.mFreshHit = c.freshHit;
        input.mHitKind = c.kind;
        input.mBall = c.ball;
        input.mBallVelocity = c.ballVelocity;
        EXPECT_EQ(chooseFielderByStick(input), c.chosen) << c.name;
    }
}

TEST(ThrowMeter, TheEgoShapesTheCurveTheWindowAndWhereItSits)
{
    // `t` is the share of the sweep that has passed, not seconds, and `rising` is what the flag
    // must hold after the call.
    struct Case {
        uint32_t ego;
        float t, value;
        bool rising;
    };
    // At ego 99 the rise lasts until 0.7, so 0.35 is halfway up; the exponent bends that half down
    // to about 0.165. On the way down 0.85 is halfway between 0.7 and 1, which gives the same
    // value.
    const float risingHalf99 = std::pow(0.5f, 2.6f);
    // At ego 0 the exponent is 1, so both slopes are straight: 0.1875 is half of the 0.375 rise
    // and 0.8125 the middle of the fall from 0.625 to 1. The start of the window still counts as
    // rising, and past the end the value stays at zero rather than going negative.
    const Case cases[] = {
        // Inside the window the flag stays as it was (clear here).
        {0, 0.1875f, 0.5f, true},  {0, 0.375f, 1.0f, true},  {0, 0.5f, 1.0f, false},  {0, 0.625f, 1.0f, false},
        {0, 0.8125f, 0.5f, false}, {0, 1.0f, 0.0f, false},   {0, 1.2f, 0.0f, false},  {99, 0.35f, risingHalf99, true},
        {99, 0.7f, 1.0f, true},    {99, 0.85f, risingHalf99, false},
    };
    const ThrowMeter::Shape zero = ThrowMeter::Shape::forEgo(0);
    EXPECT_FLOAT_EQ(zero.exponent, 1.0f);
    EXPECT_FLOAT_EQ(zero.centre - zero.half, 0.375f);
    EXPECT_FLOAT_EQ(zero.centre + zero.half, 0.625f);
    const ThrowMeter::Shape top = ThrowMeter::Shape::forEgo(99);
    EXPECT_FLOAT_EQ(top.exponent, 2.6f);
    EXPECT_FLOAT_EQ(top.centre, 0.7f);
    // At the highest ego the window has no width, so the meter is full only at the single point
    // 0.7.
    EXPECT_FLOAT_EQ(top.half, 0.0f);
    for (const Case& c : cases) {
        // The call leaves the flag alone inside the window, so it needs a known value beforehand.
        // Clearing it for each case keeps an earlier row from deciding a later one.
        bool rising = false;
        const float value = ThrowMeter::Shape::forEgo(c.ego).value(c.t, rising);
        EXPECT_NEAR(value, c.value, 1e-5f) << c.ego << " at " << c.t;
        EXPECT_EQ(rising, c.rising) << c.ego << " at " << c.t;
    }
}

// The meter of a held button, frame by frame at 1/60 s from the press: when it starts, when it
// is full, when its tone stops and when it runs out.
TEST(ThrowMeter, AHeldButtonStartsTheMeterAfterItsDelayAndAFullSweepAtZeroThrowsByItself)
{
    const ThrowMeter::Shape shape = ThrowMeter::Shape::forEgo(0);
    ThrowMeter meter;
    // The press is at time 0, so the frame number times the frame length is also how long the
    // button has been held.
    meter.press(0.0f);
    int32_t startFrame = -1;
    int32_t ranOutFrame = -1;
    std::vector<int32_t> fullFrames;
    int32_t lastSoundFrame = -1;
    // Ends as soon as the meter runs out. The limit of two seconds keeps a meter that never does
    // from looping forever, and the frame check below then fails.
    for (int32_t frame = 1; frame < 120 && ranOutFrame < 0; ++frame) {
        const float now = float(frame) * kFrame_s;
        const ThrowMeter::Step step = meter.update(now, shape);
        if (step == ThrowMeter::Step::RanOut)
            ranOutFrame = frame;
        // Only the first shown step is taken. The meter starts empty on that frame and counts its
        // time from there, not from the press.
        if (step == ThrowMeter::Step::Shown && startFrame < 0) {
            startFrame = frame;
            EXPECT_EQ(meter.power(), 0.0f);
            EXPECT_FLOAT_EQ(meter.startTime(), now);
        }
        // An exact comparison works because the curve is flat at 1 inside the window. Frames are
        // counted from the meter's start, so the delay does not enter into the expected numbers.
        if (step == ThrowMeter::Step::Shown && meter.power() == 1.0f)
            fullFrames.push_back(frame - startFrame);
        if (meter.isSounding())
            lastSoundFrame = frame - startFrame;
    }
    // 0.19 s held: the twelfth frame.
    EXPECT_EQ(startFrame, 12);
    // Full from 0.1875 s to 0.3125 s after the start.
    ASSERT_FALSE(fullFrames.empty());
    // A sweep lasts 0.5 s, so the window from 0.375 to 0.625 begins 0.1875 s in, or 11.25 frames,
    // and frame 12 is the first inside. It ends at 18.75 frames, so 18 is the last.
    EXPECT_EQ(fullFrames.front(), 12);
    EXPECT_EQ(fullFrames.back(), 18);
    // The tone goes with the rise only: it is last heard on the frame before the meter is full.
    EXPECT_EQ(lastSoundFrame, 11);
    // Back at zero half a second after the start, released the frame after.
    EXPECT_EQ(ranOutFrame - startFrame, 31);
    // Running out does not end the charge by itself; the meter still reports charging after that
    // step.
    EXPECT_TRUE(meter.isCharging());
    EXPECT_FALSE(meter.isRising());
    // A tap is measured from the meter's start, not from the press, with its limit between 0.09
    // and 0.11 s.
    EXPECT_TRUE(meter.isTap(meter.startTime() + 0.09f));
    EXPECT_FALSE(meter.isTap(meter.startTime() + 0.11f));
}

TEST(SteeringInput, KeysEaseInAndOutAndComeToRest)
{
    struct Case {
        Vector2 pressed;
        Vector2 after;
    };
    // One step covers 0.4 of the way to the pressed direction. Two keys are first scaled to unit
    // length, about 0.707 each, so each axis reaches about 0.283 instead of 0.4.
    const float diagonal = 0.4f * std::sqrt(0.5f);
    // From rest the value goes to 0.4, then 0.4 + 0.4 x 0.6 = 0.64. After release each step keeps
    // 0.6 of it: 0.384, 0.2304, and then 0.138, which is under the limit and becomes zero.
    const Case cases[] = {
        {{1.0f, 0.0f}, {0.4f, 0.0f}},
        {{1.0f, 0.0f}, {0.64f, 0.0f}},
        {{0.0f, 0.0f}, {0.384f, 0.0f}},
        {{0.0f, 0.0f}, {0.2304f, 0.0f}},
        // Below 0.2 it rests.
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        // Both keys at once count as one of unit length.
        {{1.0f, 1.0f}, {diagonal, diagonal}},
    };
    // Carried from one row to the next, so the rows are consecutive frames and their order
    // matters.
    Vector2 keys(0.0f, 0.0f);
    for (const Case& c : cases) {
        keys = easeKeys(keys, c.pressed);
        EXPECT_NEAR(keys.getX(), c.after.getX(), 1e-5f);
        EXPECT_NEAR(keys.getY(), c.after.getY(), 1e-5f);
    }
}

// Builds a camera's pose with right, up and back as its columns, so it looks along its negative z
// axis. The given up must not be parallel to the view: the cross product would be zero and could
// not be normalised.
Matrix4 cameraAt(const Vector3& position, const Vector3& target, const Vector3& up)
{
    const Vector3 back = normalize(position - target);
    const Vector3 right = normalize(cross(up, back));
    return Matrix4(Matrix3(right, cross(back, right), back), position);
}

TEST(SteeringInput, TheStickRunsAlongTheViewsHorizontalAxesAsLongAsItIs)
{
    // The plate camera looks along the diagonal of the field, where one unit of stick splits into
    // 0.707 on each axis.
    const float c = std::sqrt(0.5f);
    struct Case {
        const char* name;
        FieldFrame frame;
        Vector2 stick;
        Vector2 field;
    };
    // The cameras are tilted, yet the expected vectors are as long as the stick: the view axes are
    // flattened to the ground and brought back to unit length. Looking straight down leaves no
    // forward part to flatten, so the camera's up axis takes its place.
    const Case cases[] = {
        {"behind the plate, up", FieldFrame::ofCamera(cameraAt({-10, -10, 5}, {30, 30, 0}, {0, 0, 1})), {0, 1}, {c, c}},
        {"behind the plate, right", FieldFrame::ofCamera(cameraAt({-10, -10, 5}, {30, 30, 0}, {0, 0, 1})), {1, 0}, {c, -c}},
        {"without a camera, half right", FieldFrame::fromHomePlate(), {0.5f, 0.0f}, {0.5f * c, -0.5f * c}},
        {"from centre field", FieldFrame::ofCamera(cameraAt({80, 80, 10}, {0, 0, 0}, {0, 0, 1})), {0, 0.6f},
         {-0.6f * c, -0.6f * c}},
        {"looking straight down, up is its up axis",
         FieldFrame::ofCamera(cameraAt({14, 14, 50}, {14, 14, 0}, {0, 1, 0})), {0, 1}, {0, 1}},
        {"a diagonal keeps its length", FieldFrame::ofCamera(cameraAt({0, -30, 5}, {0, 30, 0}, {0, 0, 1})),
         {0.3f, 0.4f}, {0.3f, 0.4f}},
    };
    for (const Case& k : cases) {
        const Vector2 field = k.frame.toField(k.stick);
        EXPECT_NEAR(field.getX(), k.field.getX(), 1e-4f) << k.name;
        EXPECT_NEAR(field.getY(), k.field.getY(), 1e-4f) << k.name;
    }
}

TEST(SteeringInput, AFielderUnderABallInTheAirIsDrawnTowardsHisPointTheLessTheBetterTheEgo)
{
    struct Case {
        float egoWeight, fielding;
        Vector2 point;
        Vector2 move;
        Vector2 result;
    };
    // In the second row the pull (1, 0) and the input (0, 1) are mixed half and half and then
    // scaled by 0.7, giving 0.35 on each axis. In the third the point is 1 m away, so the pull is
    // half as strong and its half share is 0.25; full fielding keeps the speed whole.
    const Case cases[] = {
        // The best ego and fielder: the human's own input.
        {1.0f, 1.0f, {4, 0}, {0, 1}, {0, 1}},
        // The least: half drawn to the point, at 0.7 of the speed.
        {0.0f, 0.0f, {4, 0}, {0, 1}, {0.35f, 0.35f}},
        // Within 2 m the pull shrinks with the distance.
        {0.0f, 1.0f, {1, 0}, {0, 0}, {0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        // The fielder stands at the origin, so the point is also the offset he still has to cover.
        const Vector2 move = assistedMove(c.move, {0.0f, 0.0f}, c.point, c.egoWeight, c.fielding);
        EXPECT_NEAR(move.getX(), c.result.getX(), 1e-5f);
        EXPECT_NEAR(move.getY(), c.result.getY(), 1e-5f);
    }
}

TEST(DiamondDirections, SticksAndPointersNameTheBasesAsSeenFromThePlate)
{
    struct StickCase {
        float x, y;
        BaseId base;
    };
    // The diagonals divide the bases, and the rows sit just on either side of them: (1, 0.99) is
    // still First, while (1, 1.01) is already Second.
    const StickCase sticks[] = {
        {1, 0, BaseId::First},     {0, 1, BaseId::Second},    {-1, 0, BaseId::Third},   {0, -1, BaseId::Home},
        {1, 0.99f, BaseId::First}, {1, 1.01f, BaseId::Second},    {-1, -0.99f, BaseId::Third},
        {-1, -1.01f, BaseId::Home}, {1, -1.01f, BaseId::Home},
    };
    for (const StickCase& c : sticks)
        EXPECT_EQ(baseFromDirection(c.x, c.y), c.base) << c.x << "," << c.y;

    struct PointerCase {
        Vector2 movement;
        int32_t direction;
    };
    // 0 means too little movement; 1 to 4 are right, up, left and down. The movement (0.5, 0.8)
    // counts although 0.89 along one axis does not, so both axes together decide whether it is
    // enough.
    const PointerCase pointers[] = {
        {{0.89f, 0.0f}, 0}, {{0.95f, 0.0f}, 1}, {{0.5f, 0.8f}, 2}, {{-1.0f, 0.5f}, 3}, {{0.2f, -1.0f}, 4},
        // Equal axes: the vertical one.
        {{0.7f, 0.7f}, 2},
    };
    for (const PointerCase& c : pointers)
        EXPECT_EQ(pointerDirection(c.movement), c.direction) << c.movement.getX() << "," << c.movement.getY();
}

TEST(DiamondDirections, TheSelectionAngleFindsTheRunnerInThatDirectionFromTheDiamondsCentre)
{
    // The index returned refers to this array, so the expected 0, 1 and 2 stand for the runners at
    // First, Second and Third.
    const Vector2 runners[] = {touchPoint(BaseId::First), touchPoint(BaseId::Second), touchPoint(BaseId::Third)};
    EXPECT_EQ(nearestByAngle(runners, 0.0f), 0u);
    EXPECT_EQ(nearestByAngle(runners, 0.5f * kPi), 1u);
    EXPECT_EQ(nearestByAngle(runners, -kPi), 2u);
    // The difference between angles has to wrap round. Third lies at both pi and -pi; a plain
    // subtraction from -pi would make it 1.9 pi away and pick Second, only 0.4 pi off.
    EXPECT_EQ(nearestByAngle(runners, 0.9f * kPi), 2u);
    // Two runners in one direction: the earlier line.
    const Vector2 both[] = {touchPoint(BaseId::Second), touchPoint(BaseId::Second)};
    EXPECT_EQ(nearestByAngle(both, 0.5f * kPi), 0u);
    // An empty list also gives 0, so that result alone does not prove there is a runner to index.
    EXPECT_EQ(nearestByAngle({}, 0.0f), 0u);
}

} // namespace
} // namespace Vornak::dov
