#pragma once
// The referee of the game flow. It listens to the flow events (game, half-inning, at-bat and play
// starting and ending, cinematics ending) and to the rulings, keeps the count, outs, runs and
// inning of the game situation, and posts the next step of the flow:
// GameStarting -> cinematic 0 -> HalfInningStarting -> cinematic 1 -> AtBatStarting -> cinematic 2
// -> PlayStarting -> ... -> PlayEnding -> PlayStarting again, or AtBatEnding -> AtBatStarting, or
// HalfInningEnding -> HalfInningStarting, or GameEnding -> cinematic 10.
// A match whose teams could not be read never starts.
#include <cstdint>

#include "events/GameEventCodes.h"
#include "events/GameEvents.h"
#include "game/match/flow/BaseballGameBase.h"

namespace Vornak::dov {

class BaseballGameSim : public BaseballGameBase {
public:
    PLINTH_REFLECTED_CLASS(BaseballGameSim);

    // Builds the match, then subscribes the 25 flow handlers.
    void loadResources() override;
    // Posts GameStarting, unless the match could not be built.
    void initialise() override;

private:
    // During a play for the kinds that close one.
    void postCinematic(CinematicKind kind);
    // The batter out on a caught ball, signalled by the umpire nearest to the ball.
    void ruleBatterOut(int32_t outKind);
    PlayerKey currentBatter() const;

    void onGameStarting(GameStarting event);
    void onGameEnding(GameEnding event);
    void onHalfInningStarting(HalfInningStarting event);
    void onHalfInningEnding(HalfInningEnding event);
    void onAtBatStarting(AtBatStarting event);
    void onAtBatEnding(AtBatEnding event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    void onBallRuled(BallRuled event);
    void onStrikeRuled(StrikeRuled event);
    void onFoulBallRuled(FoulBallRuled event);
    void onBallCaughtForOut(BallCaughtForOut event);
    void onFairBallRuled(FairBallRuled event);
    // A hit, an error or a fielder's choice puts the batter on base.
    template <class E>
    void onBatterReached(E event);
    void onOutRuled(OutRuled event);
    void onStrikeoutRuled(StrikeoutRuled event);
    void onBaseOnBallsRuled(BaseOnBallsRuled event);
    // A hit batter, a ground-rule double or a ball out of play: the at-bat is over and its
    // cinematic closes the play.
    template <class E, CinematicKind Kind>
    void onBatterAwarded(E event);
    void onHomerunRuled(HomerunRuled event);
};

} // namespace Vornak::dov
