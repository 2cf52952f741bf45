// Four local players, two a side, each on a pad of his own, with the four human controllers the
// match makes: the same stick on every pad, pushed one pad at a time, moves only what the pad's
// user owns.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/testsupport/PitchingDuel.h"

namespace Vornak::dov {
namespace {

using Testing::MatchInput;
using Testing::PitchingDuel;

constexpr uint32_t kCounter = 4400;
constexpr uint32_t kPads = 4;
constexpr uint32_t kPushFrames = 8;

class FourLocalPlayers : public PitchingDuel {
public:
    FourLocalPlayers() : PitchingDuel({"HumanPitching", "HumanFielding", "HumanBatting", "HumanBaserunning"}) {}

    // Pads 0 and 1 for the home side, 2 and 3 for the visitors, a runner on second, and the play
    // started: each role's owner by his pad.
    void seatFour()
    {
        for (uint32_t pad = 0; pad < kPads; ++pad)
            ASSERT_NE(mInput.seat(pad < 2 ? kFielding : kBatting, int32_t(pad)), nullptr);
        batter(kBatting, 4).changeState(PlayerStateId::Baserunning, StateEntryParams(BaseId::Second));
        startAtBat(kCounter);
        post(PlayStarting());
        for (uint32_t role = 0; role < kUserRoleCount; ++role) {
            const Input::InputOwner* owner = mRoot->getTeams().findRoleOwner(UserRole(role));
            ASSERT_NE(owner, nullptr) << role;
            mOwnerPad[role] = owner->mPadIndex;
        }
    }
    // The pad's left stick pushed right and up for a few frames; `seen()` read before it is let go.
    template <class Seen>
    void pushLeftStick(uint32_t pad, Seen&& seen)
    {
        playInput(kPushFrames, [pad](uint32_t, MatchInput& input) {
            input.devices().moveAxis(pad, "XAxis_0", 1.0f);
            input.devices().moveAxis(pad, "YAxis_0", -1.0f);
        });
        seen();
        playInput(2, [pad](uint32_t, MatchInput& input) {
            input.devices().moveAxis(pad, "XAxis_0", 0.0f);
            input.devices().moveAxis(pad, "YAxis_0", 0.0f);
        });
    }
    int32_t ownerPad(UserRole role) const { return mOwnerPad[uint32_t(role)]; }

private:
    std::array<int32_t, kUserRoleCount> mOwnerPad{};
};

TEST_F(FourLocalPlayers, APadsStickMovesOnlyWhatItsUsersRolesOwn)
{
    seatFour();
    // Each side's two players share its roles out, one each.
    EXPECT_NE(ownerPad(UserRole::Pitching), ownerPad(UserRole::Fielding));
    EXPECT_NE(ownerPad(UserRole::Batting), ownerPad(UserRole::Baserunning));
    advance(20);

    // Before the pitch the left stick aims the pitch and the swing.
    for (uint32_t pad = 0; pad < kPads; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        const float pitchTarget = controls().mPitchTarget[0];
        const float swingTarget = controls().mSwingTarget[0];
        pushLeftStick(pad, [&] {
            EXPECT_EQ(controls().mPitchTarget[0] != pitchTarget, int32_t(pad) == ownerPad(UserRole::Pitching));
            EXPECT_EQ(controls().mSwingTarget[0] != swingTarget, int32_t(pad) == ownerPad(UserRole::Batting));
        });
    }

    // After it the same stick steers the fielder the ball went to and points the runner out.
    post(PlayAfterPitch());
    post(BallFielded(2));
    mLog.take();
    for (uint32_t pad = 0; pad < kPads; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        pushLeftStick(pad, [&] {
            const bool steered = controls().mMoveInput[0] != 0.0f || controls().mMoveInput[1] != 0.0f;
            EXPECT_EQ(steered, int32_t(pad) == ownerPad(UserRole::Fielding));
            EXPECT_EQ(entriesStartingWith({"RunnerSelected on"}).size(),
                      int32_t(pad) == ownerPad(UserRole::Baserunning) ? 1u : 0u);
        });
        mLog.take();
    }
}

} // namespace
} // namespace Vornak::dov
