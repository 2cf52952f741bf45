#pragma once
// One behaviour state of a player. The player owns one object of each state and hands every game
// event, by value, to the one that is current; a state overrides only the handlers it needs, and
// every base handler does nothing. `enter` and `exit` run inside the player's `changeState`.
#include "events/GameEvents.h"
#include "game/match/PlayerStateId.h"
#include "game/players/StateEntryParams.h"

namespace Vornak::dov {

class BaseballPlayerSim;
class DebugTextSink;

class PlayerState {
public:
    PlayerState() = default;
    virtual ~PlayerState() = default;
    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;

    // Once, in id order, after the player set `player`.
    virtual void initialise() {}
    virtual void enter(PlayerStateId previous, const StateEntryParams& params) = 0;
    virtual void exit(PlayerStateId next) = 0;
    // On the new state of a player who took over `other`'s state in a substitution.
    virtual void onPlayerChanged(BaseballPlayerSim& other) { (void)other; }
    virtual bool isDefense() const { return false; }
    virtual bool isBacking() const { return false; }

    virtual void onSubstitutionMade(SubstitutionMade) {}
    virtual void onCinematicStarting(CinematicStarting) {}
    virtual void onCinematicEnding(CinematicEnding) {}
    virtual void onCameraAngleChanged(CameraAngleChanged) {}
    virtual void onAtBatStarting(AtBatStarting) {}
    virtual void onAtBatEnding(AtBatEnding) {}
    virtual void onPlayStarting(PlayStarting) {}
    virtual void onPlayEnding(PlayEnding) {}
    virtual void onPitchStarted(PitchStarted) {}
    virtual void onRunnerStealing(RunnerStealing) {}
    virtual void onBallPitched(BallPitched) {}
    virtual void onPitchPredictionAvailable(PitchPredictionAvailable) {}
    virtual void onHitPredictionAvailable(HitPredictionAvailable) {}
    virtual void onThrowPredictionAvailable(ThrowPredictionAvailable) {}
    virtual void onFoulBallRuled(FoulBallRuled) {}
    virtual void onFairBallRuled(FairBallRuled) {}
    virtual void onBallCaughtForOut(BallCaughtForOut) {}
    virtual void onInfieldFlyRuled(InfieldFlyRuled) {}
    virtual void onOutRuled(OutRuled) {}
    virtual void onHomerunRuled(HomerunRuled) {}
    virtual void onGroundRuleDoubleRuled(GroundRuleDoubleRuled) {}
    virtual void onOutOfPlayRuled(OutOfPlayRuled) {}
    virtual void onWalkOffRunRuled(WalkOffRunRuled) {}
    virtual void onBallHit(BallHit) {}
    virtual void onPlayAfterPitch(PlayAfterPitch) {}
    virtual void onBallFielded(BallFielded) {}
    virtual void onCatchMissed(CatchMissed) {}
    virtual void onBallThrown(BallThrown) {}
    virtual void onStrikeoutRuled(StrikeoutRuled) {}
    virtual void onBaseOnBallsRuled(BaseOnBallsRuled) {}
    virtual void onHitByPitchRuled(HitByPitchRuled) {}
    virtual void onHitRuled(HitRuled) {}
    virtual void onSendRunnerToBase(SendRunnerToBase) {}
    virtual void onCommonRunnerCommand(CommonRunnerCommand) {}

    // The per-frame step while the player takes part in a play or a cinematic.
    virtual void updateMotion(float timeStep_s) { (void)timeStep_s; }
    // Appends the state's lines to the player's debug text.
    virtual void writeDebugText(DebugTextSink& sink) const { (void)sink; }

    // The owning player; null until his initialise sets it.
    BaseballPlayerSim* mPlayer = nullptr;
    // Set while the state is the player's current one and entered.
    bool mActive = false;
};

} // namespace Vornak::dov
