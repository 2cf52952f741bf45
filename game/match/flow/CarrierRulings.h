#pragma once
// The rulings a fielder makes while he carries the ball, checked every frame before he does
// anything else: standing on a base puts out the runner forced there or due back there, touching a
// runner between bases tags him out, and stepping onto a base a runner has just reached has that
// base's umpire call him safe. The rulings go through the situation's out ruling (the umpires
// answer its OutSignaled) or post SafeSignaled themselves; strengths near 1 mark a close play.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

class GameStateRoot;

// What the rulings see of the carrier; the player code fills it each frame.
struct CarrierPose {
    // Where his controller stands.
    Vectormath::Scalar::Aos::Vector2 mPosition{0.0f, 0.0f};
    // The ground point of his ball-hand joint.
    Vectormath::Scalar::Aos::Vector2 mBallHand{0.0f, 0.0f};
    // He reaches out with the ball to tag: the tag reach doubles.
    bool mExtendedReach = false;
    // A move of his is under way (a throw, a tag): arriving on a base then checks for no safe call;
    // the move asks for it through `pendingSafeCheck` when it ends.
    bool mMoving = false;
};

class CarrierRulings {
public:
    // Within this of a base's centre he stands on it.
    static constexpr float kOnBaseRadius = 1.0f;
    // Runners farther than this from him are not looked at for a tag.
    static constexpr float kTagSearchRadius = 8.0f;
    static constexpr float kTagReach = 1.3f;
    static constexpr float kExtendedTagReach = 2.6f;
    // A runner who beat the carrier by less than this is a close play, called safe; the same
    // margin makes a force or due-at-base out close.
    static constexpr float kCloseCall_s = 1.5f;
    // One carrier's safe calls come at least this far apart.
    static constexpr float kSafeSignalSpacing_s = 0.8f;

    // A fresh carry: on no base yet (so a base he holds at the catch counts as just reached), tags
    // allowed, no safe check pending. The last safe call's time stays: the spacing holds across
    // his carries of one play.
    void startCarrying();

    // While the play is open: a force or due-at-base out at the base he stands on (true, nothing
    // more this frame); else a tag of the first runner off his base within reach (the runner's
    // line is marked tagged out); else the safe checks of a base he has just reached or that a
    // finished move asked for. False but for a force or due-at-base out.
    bool checkOutsByCarrier(GameStateRoot& root, const CarrierPose& carrier);
    // Safe signalled for the runner who reached `base` less than kCloseCall_s ago, or at home for
    // the last run scored as recently; true when it posted SafeSignaled.
    bool checkSafeAtBase(GameStateRoot& root, BaseId base);

    // The base he stood on at the previous check (None for none).
    BaseId lastBase = BaseId::None;
    // The play time of his last SafeSignaled; none yet lets the first call come at once.
    float lastSafeSignalTime = -kSafeSignalSpacing_s;
    bool canTag = true;
    // One safe check at the base he stands on at the next check.
    bool pendingSafeCheck = false;

private:
    // The base whose centre lies within kOnBaseRadius of the point (the last of first, second,
    // third, home), else None.
    static BaseId baseAt(const Vectormath::Scalar::Aos::Vector2& point);
    bool ruleOutAtBase(GameStateRoot& root, BaseId base);
    // True when it tagged a runner.
    bool tagRunner(GameStateRoot& root, const CarrierPose& carrier);
};

} // namespace Vornak::dov
