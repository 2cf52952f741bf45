/*
 * Drives the ego adjuster through a small test owner and reads the results off that owner. A push
 * past the threshold moves the ego at once and starts a timer on the owner's component; the timer
 * then steps the ego faster the longer the stick is held. Tests that need exact steps call
 * adjust() with a quarter second themselves, while those about pacing tick the component frame by
 * frame. A release, a lost slot or the adjuster's end must stop that timer.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "game/SimulationComponent.h"
#include "game/menus/testsupport/MenuWindows.h"
#include "game/screens/shared/session/EgoAdjuster.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {
namespace {

constexpr float kFrame_s = 1.0f / 60.0f;
constexpr std::array<CEGUI::argb_t, 4> kLit = {0xFFFFAAAA, 0xFFFFAAAA, 0xFFFFAAAA, 0xFFFFAAAA};
constexpr std::array<CEGUI::argb_t, 4> kUnlit = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// An ego control as the adjuster sees it: one slot, two arrows, a timer component of its own.
class TestControl final : public EgoAdjuster::Owner {
public:
    // Each control takes a new user word, because egos are remembered per user: with a shared
    // word, one case could meet the egos of another.
    explicit TestControl(Egos egos, uint32_t ego = 0) : mSlot{sNextUser++, egos}, mEgo(ego)
    {
        mComponent.attachLogic(mCluster, nullptr);
    }

    // Null while inactive, which is how a control loses its slot in the middle of an adjustment.
    UserSlot* adjustedSlot() override { return mActive ? &mSlot : nullptr; }
    uint32_t adjustedEgo() const override { return mEgo; }
    Gui::Window* adjustArrow(bool up) override { return up ? &mUp.wrapper() : &mDown.wrapper(); }
    Game::SimulationComponent* updateSource() override { return mHasSource ? &mComponent : nullptr; }
    void playSound(int32_t effectIndex) override { mSounds.push_back(effectIndex); }
    void refreshEgoDisplay() override { ++mRefreshes; }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mComponent.tickTimers(kFrame_s);
    }
    uint32_t timers() { return mComponent.getTimerConnections().getCount(); }

    static inline uint32_t sNextUser = 101;
    UserSlot mSlot;
    uint32_t mEgo;
    bool mActive = true;
    bool mHasSource = true;
    Testing::ImageWindow mUp{"EgoUp"};
    Testing::ImageWindow mDown{"EgoDown"};
    Plinth::PCluster mCluster;
    Game::SimulationComponent mComponent;
    std::vector<int32_t> mSounds;
    int mRefreshes = 0;
};

TEST(EgoAdjuster, AStickPushedFarEnoughOnAnAdjustableControlMovesTheEgoAtOnce)
{
    // The threshold belongs to the range: 0.8 starts, 0.79 does not, and the sign picks the
    // direction. The sounds show the direction too, 42 for up and 43 for down.
    const struct {
        const char* name;
        float x;
        bool active;
        bool hasSource;
        uint32_t ego;
        std::vector<int32_t> sounds;
    } cases[] = {
        {"below the threshold", 0.79f, true, true, 50, {}},
        {"below the threshold, down", -0.79f, true, true, 50, {}},
        {"at the threshold", 0.8f, true, true, 51, {42}},
        {"at the threshold, down", -0.8f, true, true, 49, {43}},
        {"full up", 1.0f, true, true, 51, {42}},
        {"a control without a slot", 1.0f, false, true, 50, {}},
        {"a control without an update source", 1.0f, true, false, 50, {}},
    };
    for (const auto& c : cases) {
        TestControl control({50, 50, 50, 50});
        control.mActive = c.active;
        control.mHasSource = c.hasSource;
        EgoAdjuster adjuster;
        adjuster.onAxis(c.x, control);
        const bool started = !c.sounds.empty();
        EXPECT_EQ(adjuster.isAdjusting(), started) << c.name;
        EXPECT_EQ(control.mSlot.mEgos, (Egos{c.ego, 50, 50, 50})) << c.name;
        EXPECT_EQ(control.mSounds, c.sounds) << c.name;
        EXPECT_EQ(control.timers(), started ? 1u : 0u) << c.name;
        EXPECT_EQ(control.mRefreshes, started ? 1 : 0) << c.name;
        EXPECT_EQ(control.mUp.colours(), started && c.x > 0.0f ? kLit : kUnlit) << c.name;
        EXPECT_EQ(control.mDown.colours(), started && c.x < 0.0f ? kLit : kUnlit) << c.name;
        if (started) {
            // The step taken at once counts: the next quarter second still moves by one.
            EXPECT_EQ(adjuster.getSteps(), 1u) << c.name;
            EXPECT_EQ(adjuster.getRate(), c.x > 0.0f ? 1 : -1) << c.name;
            // A step is also written to the user's remembered egos, not just to the slot.
            EXPECT_EQ(egoSettingsFor(control.mSlot.mUser), control.mSlot.mEgos) << c.name;
        }
    }
}

TEST(EgoAdjuster, EachQuarterSecondTheRateRisesWithTheStepsToFifty)
{
    TestControl control({0, 0, 0, 99}, 3);
    EgoAdjuster adjuster;
    adjuster.onAxis(-1.0f, control);
    ASSERT_EQ(control.mSlot.mEgos[3], 98u);
    // Each row's value comes from the rate of the row before. The push left 98 at rate -1, so the
    // first quarter gives 97 and sets -2, the next gives 95 and sets -5, then comes 90. At 17 with
    // rate -27 the ego stops at 0 rather than passing below it, while the rate goes on growing to
    // -50.
    const struct {
        uint32_t value;
        int32_t rate;
    } quarters[] = {
        {97, -2}, {95, -5}, {90, -8}, {82, -11}, {71, -14}, {57, -18}, {39, -22}, {17, -27},
        {0, -31}, {0, -36}, {0, -41}, {0, -46}, {0, -50}, {0, -50},
    };
    uint32_t steps = 1;
    for (const auto& quarter : quarters) {
        adjuster.adjust(0.25f, control);
        EXPECT_EQ(control.mSlot.mEgos[3], quarter.value) << "step " << steps;
        EXPECT_EQ(adjuster.getRate(), quarter.rate) << "step " << steps;
        EXPECT_EQ(adjuster.getSteps(), ++steps);
    }
    // Only the adjusted ego moves.
    EXPECT_EQ(control.mSlot.mEgos, (Egos{0, 0, 0, 0}));
    EXPECT_EQ(egoSettingsFor(control.mSlot.mUser), control.mSlot.mEgos);
}

TEST(EgoAdjuster, AHeldStickMovesByOnePerQuarterSecondAtFirst)
{
    TestControl control({40, 40, 40, 40}, 1);
    EgoAdjuster adjuster;
    adjuster.onAxis(1.0f, control);
    // The timer made by the push joins the component's frames after the first of them.
    const struct {
        int frames;
        uint32_t value;
        int32_t rate;
    } checks[] = {
        {1, 41, 1}, {15, 41, 1}, {16, 42, 2}, {23, 42, 2}, {24, 43, 2}, {31, 44, 5},
    };
    int played = 0;
    // Frame 1 does not run the timer, so 15 ticks, a quarter second, are reached at frame 16: 41
    // becomes 42 and the rate 2. Two steps now share a quarter second, 7.5 ticks apart, so 43
    // comes on the 8th tick, frame 24, and 44 on the 15th, frame 31.
    for (const auto& check : checks) {
        control.frames(check.frames - played);
        played = check.frames;
        EXPECT_EQ(control.mSlot.mEgos[1], check.value) << "frame " << check.frames;
        EXPECT_EQ(adjuster.getRate(), check.rate) << "frame " << check.frames;
    }
    EXPECT_EQ(control.mSounds, (std::vector<int32_t>{42, 42, 42, 42}));
    // The push refreshed once, then every frame that ran the timer.
    EXPECT_EQ(control.mRefreshes, 1 + (played - 1));
}

TEST(EgoAdjuster, AHeldStickStopsAtTheEndsOfTheRange)
{
    const struct {
        const char* name;
        float x;
        Egos start;
        Egos end;
    } cases[] = {
        {"98 up", 1.0f, {98, 98, 98, 98}, {99, 98, 98, 98}},
        {"1 down", -1.0f, {1, 1, 1, 1}, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        TestControl control(c.start);
        EgoAdjuster adjuster;
        adjuster.onAxis(c.x, control);
        // Three seconds, far longer than the one step to the end needs. Reaching the end does not
        // end the adjustment, as the stick is still held.
        control.frames(180);
        EXPECT_EQ(control.mSlot.mEgos, c.end) << c.name;
        EXPECT_TRUE(adjuster.isAdjusting()) << c.name;
    }
}

TEST(EgoAdjuster, InAllEgosModeEveryEgoMovesWithinTheRange)
{
    TestControl control({10, 50, 99, 0}, EgoAdjuster::kAllEgos);
    EgoAdjuster adjuster;
    adjuster.onAxis(1.0f, control);
    EXPECT_EQ(control.mSlot.mEgos, (Egos{11, 51, 99, 1}));
    adjuster.adjust(0.25f, control);
    adjuster.adjust(0.25f, control);
    // Quarters at rate 1 and then 2 add 3: 11 to 14, 51 to 54, 1 to 4. The ego at 99 stays, and
    // does not hold the others back.
    EXPECT_EQ(control.mSlot.mEgos, (Egos{14, 54, 99, 4}));
    EXPECT_EQ(egoSettingsFor(control.mSlot.mUser), control.mSlot.mEgos);
}

TEST(EgoAdjuster, TheSameDirectionIsIgnoredAndTheOtherStartsAgain)
{
    TestControl control({50, 50, 50, 50});
    EgoAdjuster adjuster;
    adjuster.onAxis(1.0f, control);
    adjuster.adjust(0.25f, control);
    ASSERT_EQ(adjuster.getRate(), 2);
    // A weaker push the same way, still past 0.8, must not step again or set the rate back to 1.
    adjuster.onAxis(0.9f, control);
    EXPECT_EQ(control.mSlot.mEgos[0], 52u);
    EXPECT_EQ(adjuster.getRate(), 2);
    EXPECT_EQ(control.timers(), 1u);

    // From 52 the reversal steps at once to 51 and counts from one again. The timer count stays at
    // 1, so the old timer is not left running beside a new one.
    adjuster.onAxis(-1.0f, control);
    EXPECT_EQ(control.mSlot.mEgos[0], 51u);
    EXPECT_EQ(adjuster.getRate(), -1);
    EXPECT_EQ(adjuster.getSteps(), 1u);
    EXPECT_EQ(control.mSounds, (std::vector<int32_t>{42, 42, 43}));
    EXPECT_EQ(control.mUp.colours(), kUnlit);
    EXPECT_EQ(control.mDown.colours(), kLit);
    EXPECT_EQ(control.timers(), 1u);
}

TEST(EgoAdjuster, ReleasingTheStickStopsTheTimerAndUnlightsTheArrows)
{
    TestControl control({50, 50, 50, 50});
    EgoAdjuster adjuster;
    adjuster.onAxis(1.0f, control);
    // 10 frames are 9 ticks of the timer, less than a quarter second, so the ego is still at the
    // 51 of the push.
    control.frames(10);
    adjuster.onRelease(control);
    EXPECT_FALSE(adjuster.isAdjusting());
    EXPECT_EQ(adjuster.getRate(), 0);
    EXPECT_EQ(adjuster.getSteps(), 0u);
    EXPECT_EQ(control.timers(), 0u);
    EXPECT_EQ(control.mUp.colours(), kUnlit);
    EXPECT_EQ(control.mDown.colours(), kUnlit);
    control.frames(60);
    EXPECT_EQ(control.mSlot.mEgos[0], 51u);

    // A new push starts from the first step again.
    adjuster.onAxis(1.0f, control);
    EXPECT_EQ(control.mSlot.mEgos[0], 52u);
    EXPECT_EQ(adjuster.getRate(), 1);

    // Released while not adjusting: nothing is touched.
    adjuster.reset(control);
    // Black is neither the lit nor the unlit colour, so a release that touched the arrow would
    // show.
    control.mUp.window().setProperty("ImageColours", "ff000000");
    adjuster.onRelease(control);
    EXPECT_EQ(control.mUp.colours(), (std::array<CEGUI::argb_t, 4>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}));
}

TEST(EgoAdjuster, AControlThatLosesItsSlotStopsAdjusting)
{
    TestControl control({50, 50, 50, 50});
    EgoAdjuster adjuster;
    adjuster.onAxis(1.0f, control);
    // No release is sent: the running timer has to find the slot gone by itself, stop and unlight
    // the arrow.
    control.mActive = false;
    control.frames(20);
    EXPECT_FALSE(adjuster.isAdjusting());
    EXPECT_EQ(control.timers(), 0u);
    EXPECT_EQ(control.mUp.colours(), kUnlit);
    EXPECT_EQ(control.mSlot.mEgos[0], 51u);
}

TEST(EgoAdjuster, AnAdjusterThatGoesTakesItsTimerAlong)
{
    TestControl control({50, 50, 50, 50});
    {
        auto adjuster = std::make_unique<EgoAdjuster>();
        adjuster->onAxis(1.0f, control);
        ASSERT_EQ(control.timers(), 1u);
    }
    // The destructor must take the timer out, since a later tick would otherwise call into a
    // destroyed adjuster.
    EXPECT_EQ(control.timers(), 0u);
    control.frames(30);
    EXPECT_EQ(control.mSlot.mEgos[0], 51u);
}

} // namespace
} // namespace Vornak::dov
