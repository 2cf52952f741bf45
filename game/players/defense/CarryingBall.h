#pragma once
// A fielder who holds the ball. Every frame he recomputes his ball-to-base options and decides
// what to do with the ball: for the computer, the best-scored play against the runners (see
// CarryingDecisions); for a human, the base or cutoff man asked for. A play is a throw (the throw
// plan filled and ThrowingBall entered), a run with the ball to a bag, a run at a runner or
// standing still, and is re-decided every frame until a throw is committed. Meanwhile he swipes a
// tag at any runner who comes within reach and looks at the nearest runner ahead of him.
#include <array>
#include <cstdint>
#include <vector>

#include "game/match/field/BaseId.h"
#include "game/match/field/BaseOption.h"
#include "game/match/flow/CarrierRulings.h"
#include "game/players/computer/CarryingDecisions.h"
#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class BaseballPlayerSim;

class CarryingBall : public Defense {
public:
    static constexpr float kMinActionDelay_s = 0.001f;
    static constexpr float kHoldPoseDelay_s = 0.08f;
    // After a play he carried out, the human's free movement waits this long.
    static constexpr float kMoveAllowedDelay_s = 0.2f;
    static constexpr float kSwipeLength_s = 0.5772754f;
    static constexpr uint32_t kTagSound = 209;

    CarryingBall();

    // The entry's `speed` is the delay before he may act.
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void updateFielding(float timeStep_s) override;
    void writeDebugText(DebugTextSink& sink) const override;

    // Carries out the option of `base`: a throw to its coverer (now, or once he is there), or a
    // run to the bag.
    void actOnBase(BaseId base);
    // A throw to the cutoff man at `position`, or to the one nearest the ball for 0.
    void throwToCutoff(int32_t position);

    float getActionDelay() const { return mActionDelay_s; }
    bool isDecided() const { return mDecided; }
    bool isTagReady() const { return mTagReady; }
    bool isSwiping() const { return mSwiping; }
    const std::array<BaseOption, 4>& getOptions() const { return mOptions; }
    const std::vector<PlayCandidate>& getCandidates() const { return mCandidates; }

private:
    float handSign() const;
    float arm() const;
    void computeOptions(float addedTime, float releaseDelay);
    void publishOptions();
    // A throw to the receiver with the plan's target, after `delay_s` (0 for the next timer step).
    void commitThrow(int32_t baseCode, int32_t receiver, const Vectormath::Scalar::Aos::Vector3& target);
    void ballToBase(BaseId base);
    void lobIntoInfield();
    void decide();
    void carryOut(const PlayCandidate& play);
    void humanRequest();
    // No base asked for: the human runs the carrier by his move input.
    void moveFreely();
    void afterMovement();
    void markFieldersChoice(BaseId base);

    void tagStep();
    void startSwipe(BaseballPlayerSim& runner);
    void aimTag();
    void lookAtRunners();
    // The match's out check for him holding the ball: a force at a bag, a tag on a runner within
    // reach; true when it ruled a force or due-at-base out.
    bool runOutCheck();
    // A catch move of his still plays.
    bool catchMoveBusy() const;

    void onHoldPose(float elapsed_s);
    void onMoveAllowed(float elapsed_s);
    void onSwipeFinished(float elapsed_s);
    void onThrowDue(float elapsed_s);

    bool mMoveAllowed = true;
    float mActionDelay_s = kMinActionDelay_s;
    std::array<BaseOption, 4> mOptions{};
    std::vector<PlayCandidate> mCandidates;
    bool mDecided = false;
    bool mTagReady = false;
    bool mHoldPoseSet = false;
    float mSpeedDraw = 0.0f;
    float mReactionDraw = 0.0f;
    // The swipe tag: the runner it goes at, whether it swings now and whether it aims at him.
    BaseballPlayerSim* mTagRunner = nullptr;
    bool mSwiping = false;
    CarrierRulings mRulings;
    bool mTagAiming = false;
};

} // namespace Vornak::dov
