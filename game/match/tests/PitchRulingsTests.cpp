// The pitch's rulings by the batter's phase: which phases are swings, and which fouls count.
#include <gtest/gtest.h>

#include "game/match/flow/PitchRulings.h"

using namespace Vornak::dov;

// Swung, ContactEvaluated and BuntMissed count as swings and give a swinging strike, whether the
// pitch was outside or not. In the other phases listed the zone decides: through it is a called
// strike, outside it a ball. A checked swing, a squared or pulled-back bunt and a dodge are
// therefore ruled like a take.
TEST(PitchRulings, ASwingIsAStrikeWhereverThePitchWentAndATakeIsCalledByTheZone)
{
    struct Case {
        const char* name;
        BatterPhase phase;
        bool throughZone;
        PitchCall call;
    };
    const Case cases[] = {
        {"a swing at a pitch outside", BatterPhase::Swung, false, PitchCall::SwingingStrike},
        {"a swing whose contact missed", BatterPhase::ContactEvaluated, true, PitchCall::SwingingStrike},
        {"a missed bunt outside", BatterPhase::BuntMissed, false, PitchCall::SwingingStrike},
        {"a take through the zone", BatterPhase::Taking, true, PitchCall::CalledStrike},
        {"a take outside", BatterPhase::Taking, false, PitchCall::Ball},
        {"a checked swing outside", BatterPhase::CheckedSwing, false, PitchCall::Ball},
        {"a checked swing through the zone", BatterPhase::CheckedSwing, true, PitchCall::CalledStrike},
        {"a bunt pulled back outside", BatterPhase::BuntPulledBack, false, PitchCall::Ball},
        {"a squared bunt through the zone", BatterPhase::BuntSquared, true, PitchCall::CalledStrike},
        {"a dodge of a pitch outside", BatterPhase::Dodged, false, PitchCall::Ball},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callPitch(c.phase, c.throughZone), c.call);
    }
}

// Below two strikes the phase makes no difference and a foul counts. At two, a foul from a full
// swing adds nothing, so the at-bat goes on, while a bunt fouled off is still a strike and so the
// third one.
TEST(PitchRulings, AFoulIsAStrikeBeforeTheSecondOrForABuntThatMadeContact)
{
    struct Case {
        uint32_t strikes;
        BatterPhase phase;
        bool strike;
    };
    const Case cases[] = {
        {0, BatterPhase::ContactEvaluated, true}, {1, BatterPhase::ContactEvaluated, true},
        {2, BatterPhase::ContactEvaluated, false}, {2, BatterPhase::BuntContact, true},
        {1, BatterPhase::BuntContact, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strikes << " strikes, phase " << int32_t(c.phase));
        EXPECT_EQ(isFoulAStrike(c.strikes, c.phase), c.strike);
    }
}
