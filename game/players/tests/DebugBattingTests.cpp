// The debug batter against the computer's pitcher: switched on, it swings the batter so that the
// bat arrives as the pitch crosses the plate, and is off again after the swing.
#include <gtest/gtest.h>

#include <cmath>

#include "base/SimulationClock.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/players/offense/Batting.h"
#include "game/players/offense/BattingContact.h"
#include "game/players/testsupport/PitchingDuel.h"

namespace Vornak::dov {
namespace {

using Testing::MatchInput;
using Testing::PitchingDuel;

class DebugBatter : public PitchingDuel {
public:
    // The order of the names matters: the tests reach a controller by its index, so switchOf(1) is
    // the debug batter and 0 the computer's pitcher.
    DebugBatter() : PitchingDuel({"AIPitching", "DebugBatting"}) {}

    Game::ActivateableComponent& switchOf(size_t controllerIndex) const
    {
        auto* activateable = Game::findComponent<Game::ActivateableComponent>(
            *mControllers[controllerIndex]->getOwner()->getEntity());
        EXPECT_NE(activateable, nullptr);
        return *activateable;
    }
    const Batting* batting() const { return mRoot->getTeams().mCurrentBatting; }
};

TEST(DebugBatting, SwitchedOnItSwingsTheBatterToMeetThePitchAndSwitchesItselfOff)
{
    // The starting values fail the checks of the switched-on case, so a field that was never
    // filled in cannot pass for a good swing.
    struct Outcome {
        float swingEarly_s = 1.0f;
        float frame_s = 0.0f;
        size_t swings = 0;
        uint32_t swingKind = 9;
        float timingOffset = 9.0f;
        bool onAfterPitch = true;
    };
    // The second pass plays the same at-bat with the debug batter left off; its zero swings show
    // that nothing else in this world swings the bat.
    for (const bool switchedOn : {true, false}) {
        const Outcome outcome = PitchingDuel::playTwice<DebugBatter>([switchedOn](DebugBatter& world) {
            Outcome seen;
            const auto still = [](uint32_t, MatchInput&) {};
            world.startAtBat(4100);
            world.post(PlayStarting());
            if (switchedOn)
                world.switchOf(1).activate();
            // The plate time read next comes from the prediction, so the pitch must have been
            // predicted first.
            EXPECT_TRUE(world.playUntil(PitchingDuel::kPitchFrames, still,
                                        [&] { return world.logged("PitchPredictionAvailable") > 0; }));
            const float swingAt = world.pitch().plateTime - Batting::kSwingToContact_s;
            // The result goes unchecked because with the debug batter off no swing comes and the
            // wait runs to its frame limit.
            world.playUntil(PitchingDuel::kPitchFrames, still, [&] { return world.logged("BatterSwung") > 0; });
            // Positive is early, negative late: a swing due at 9.80 s and seen at 9.82 s gives
            // -0.02.
            seen.swingEarly_s = swingAt - world.now();
            seen.frame_s = SimulationClock::instance().getScaledTimeStep();
            seen.swings = world.logged("BatterSwung");
            seen.swingKind = world.controls().mSwingKind;
            // Without a current batting the offset stays 9, which the on-time limit of 0.7
            // rejects.
            if (const Batting* batting = world.batting())
                seen.timingOffset = batting->timingOffset();
            // The test posts no PlayEnding before this reading, so it does not switch the batter
            // off itself.
            seen.onAfterPitch = world.switchOf(1).isActive();
            return seen;
        });
        EXPECT_FALSE(outcome.onAfterPitch) << switchedOn;
        if (!switchedOn) {
            EXPECT_EQ(outcome.swings, 0u);
            continue;
        }
        EXPECT_EQ(outcome.swings, 1u);
        EXPECT_EQ(outcome.swingKind, 0u);
        // Timed to the frame, a frame or two of timers and events apart, and well within the on-time window.
        EXPECT_GE(outcome.swingEarly_s, -2.0f * outcome.frame_s);
        // With a step of 1/60 s the two bounds allow about 0.033 s late to 0.017 s early.
        EXPECT_LE(outcome.swingEarly_s, outcome.frame_s);
        EXPECT_EQ(timingCategoryOf(outcome.timingOffset), TimingCategory::OnTime) << outcome.timingOffset;
        EXPECT_LT(std::fabs(outcome.timingOffset), 0.7f);
    }
}

} // namespace
} // namespace Vornak::dov
