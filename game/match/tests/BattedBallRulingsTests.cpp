// The fair-or-foul calls the ball's own tests do not reach through its physics: the foul line's
// margin, the sharp foul's bound, a ball below the field, and the calls of a fielder's hands.
#include <gtest/gtest.h>

#include "game/match/flow/BattedBallRulings.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector3;

namespace {

using Verdict = FairFoulCall::Verdict;

// Landed and moving along, not stopped.
FairFoulCall rolling(float x, float y, float vx, float vy) { return callRolling({x, y, 0.1f}, {vx, vy, 0}, true, false); }

} // namespace

// Every row pairs a finished call with all it should carry, so a right verdict with the wrong
// reason or flags still fails. The stopped rows pass the same flags as a moving ball, which means
// the stop is read from the zero velocity alone.
TEST(BattedBallRulings, EachCallCarriesItsVerdictReasonAndWhatMayFollow)
{
    struct Case {
        const char* name;
        FairFoulCall call;
        Verdict verdict;
        const char* label;
        bool awardMayFollow;
        bool sharp;
    };
    // Several rows sit close on either side of a bound. By the line, y = -0.14 is still fair and
    // -0.15 foul. For the sharp foul only speed towards the lines counts: (-12, 3) is above 12 in
    // all yet gives no call, while (-9, -9) combines to about 12.7 and is foul. At the outfield's
    // edge 27.432 itself is not past it; 27.44 is, with y still at 10, so one coordinate is
    // enough.
    const Case cases[] = {
        {"stopped on the first-base line", rolling(10, -0.14f, 0, 0), Verdict::Fair, "FAIR: stopped in fair territory",
         false, false},
        {"stopped at the foul line's margin", rolling(10, -0.15f, 0, 0), Verdict::Foul,
         "FOUL: stopped in foul territory", false, false},
        {"foulward at the sharp foul's speed", rolling(10, 10, -12, 3), Verdict::None, nullptr, false, false},
        {"towards both lines, faster together than the bound", rolling(10, 10, -9, -9), Verdict::Foul,
         "FOUL: sharp foul", false, true},
        {"sharply foulward before any landing", callRolling({10, 10, 2}, {3, -13, 0}, false, false), Verdict::Foul,
         "FOUL: sharp foul", false, true},
        {"in the air, not landed", callRolling({10, 10, 2}, {3, 3, 0}, false, false), Verdict::None, nullptr, false,
         false},
        {"below the field, even rolling fair", callRolling({10, 10, -0.1f}, {5, 5, 0}, true, false), Verdict::Foul,
         "FOUL: fell below the field", false, false},
        {"heading foul out of play, not yet well foul", callRolling({-4, 10, 9}, {-5, 5, 5}, false, true),
         Verdict::None, nullptr, false, false},
        {"fielded in fair territory", callFielded(5, 0), Verdict::Fair, "FAIR: fielded in fair territory", false,
         false},
        {"fielded in foul territory", callFielded(-1, 5), Verdict::Foul, "FOUL: fielded in foul territory", false,
         false},
        {"touched by a fielder fair", callTouched(30, 30), Verdict::Fair,
         "FAIR: touched by a fielder in fair territory", true, false},
        {"touched by a fielder foul", callTouched(-3, 30), Verdict::Foul,
         "FOUL: touched by a fielder in foul territory", false, false},
        {"landing on the outfield's edge is still the infield's", callLanding(27.432f, 10, true), Verdict::None,
         nullptr, false, false},
        {"landing just past it", callLanding(27.44f, 10, true), Verdict::Fair, "FAIR: landed fair, in the outfield",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call.mVerdict, c.verdict);
        // Undecided rows expect a null label. EXPECT_STREQ takes two null pointers as equal and a
        // null against a text as a failure, where EXPECT_EQ would compare addresses.
        EXPECT_STREQ(c.call.mLabel, c.label);
        EXPECT_EQ(c.call.mAwardMayFollow, c.awardMayFollow);
        EXPECT_EQ(c.call.mSharp, c.sharp);
    }
}
