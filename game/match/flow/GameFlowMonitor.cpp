/*
 * Checks each flow event against a stack of open contexts. An opening event is checked before its
 * context is pushed and a closing one before the pop, so the expected depth is the one the event
 * finds, not the one it leaves. Two flags beside the stack remember what the current play has
 * held, and the handlers for play after the pitch and for cinematics test each other's flag.
 */
#include "game/match/flow/GameFlowMonitor.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/diagnostics/PError.h"
#include "game/SimulationComponent.h"
#include "events/GameEventCodes.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGameFlowMonitorClass,
                        Plinth::PCompiledClassDescriptor<GameFlowMonitor, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("GameFlowMonitor"));

namespace {

void report(const char* text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    Plinth::PError::report(Plinth::PChannel::Error, "%s", text);
}

} // namespace

// The fold makes one subscription for each listed type, each with its own instance of onInPlay.
template <class... Events>
void GameFlowMonitor::subscribeInPlay()
{
    (getOwner()->subscribe(&GameFlowMonitor::onInPlay<Events>, this), ...);
}

void GameFlowMonitor::initialise()
{
    mStack.clear();
    // Events in the right order nest four deep; the rest is room for stray opening events before
    // the vector has to grow.
    mStack.reserve(8);
    Game::SimulationComponent& owner = *getOwner();
    owner.subscribe(&GameFlowMonitor::onGameStarting, this);
    owner.subscribe(&GameFlowMonitor::onGameEnding, this);
    owner.subscribe(&GameFlowMonitor::onHalfInningStarting, this);
    owner.subscribe(&GameFlowMonitor::onHalfInningEnding, this);
    owner.subscribe(&GameFlowMonitor::onAtBatStarting, this);
    owner.subscribe(&GameFlowMonitor::onAtBatEnding, this);
    owner.subscribe(&GameFlowMonitor::onPlayStarting, this);
    owner.subscribe(&GameFlowMonitor::onPlayEnding, this);
    owner.subscribe(&GameFlowMonitor::onPlayAfterPitch, this);
    owner.subscribe(&GameFlowMonitor::onCinematicStarting, this);
    owner.subscribe(&GameFlowMonitor::onCinematicEnding, this);
    // An in-play event is checked only if its type is listed here.
    subscribeInPlay<RunnerStealing, PitchStarted, BallPitched, BatterSwung, BallHit, PitchPredictionAvailable,
                    HitPredictionAvailable, BallRuled, StrikeRuled, UncaughtThirdStrikeRuled, FoulBallRuled,
                    FairBallRuled, OrdinaryEffortCatchRuled, InfieldFlyRuled, HitRuled, BallCaughtForOut,
                    GroundRuleDoubleRuled, HomerunRuled, OutRuled, StrikeoutRuled, BaseOnBallsRuled, HitByPitchRuled,
                    RunScoredRuled>();
}

void GameFlowMonitor::expect(const Game::GameEvent& event, uint32_t count, Context top) const
{
    // The top is compared only when the depth fits, so one event gives at most one report here.
    // After GameStarting and a stray AtBatStarting the stack is {1, 3}: the next AtBatStarting
    // finds the depth of 2 it expects, but 3 on top instead of 2. With a count of 0, `top` is
    // ignored.
    if (mStack.size() != count)
        Plinth::PError::report(Plinth::PChannel::Error,
                               "%s event occurred in unexpected context (GameFlowMonitor stack size)\n",
                               event.getName());
    else if (count != 0 && mStack.back() != top)
        Plinth::PError::report(Plinth::PChannel::Error,
                               "%s event occurred in unexpected context (GameFlowMonitor stack top)\n",
                               event.getName());
}

void GameFlowMonitor::expectCinematic(const Game::GameEvent& event, int32_t kind) const
{
    // Start and end of a cinematic share this table, so the context must be the same at both. The
    // game-start cinematic belongs after GameStarting has pushed kGame, the game-end one after
    // GameEnding has popped it. A kind without its own case needs an open play.
    switch (CinematicKind(kind)) {
    case CinematicKind::GameStart:
        return expect(event, 1, kGame);
    case CinematicKind::HalfInningStart:
        return expect(event, 2, kHalfInning);
    case CinematicKind::NewBatter:
        return expect(event, 3, kAtBat);
    case CinematicKind::GameEnd:
        return expect(event, 0, kGame);
    default:
        return expect(event, 4, kPlay);
    }
}

void GameFlowMonitor::onGameStarting(GameStarting event)
{
    expect(event, 0, kGame);
    push(kGame);
}

void GameFlowMonitor::onGameEnding(GameEnding event)
{
    expect(event, 1, kGame);
    pop();
}

void GameFlowMonitor::onHalfInningStarting(HalfInningStarting event)
{
    expect(event, 1, kGame);
    push(kHalfInning);
}

void GameFlowMonitor::onHalfInningEnding(HalfInningEnding event)
{
    expect(event, 2, kHalfInning);
    pop();
}

void GameFlowMonitor::onAtBatStarting(AtBatStarting event)
{
    expect(event, 2, kHalfInning);
    push(kAtBat);
}

void GameFlowMonitor::onAtBatEnding(AtBatEnding event)
{
    expect(event, 3, kAtBat);
    pop();
}

void GameFlowMonitor::onPlayStarting(PlayStarting event)
{
    expect(event, 3, kAtBat);
    push(kPlay);
    // The flags keep the last play's values until here; left set, they would make this play look
    // mixed.
    mCinematicDuringPlay = false;
    mPlayAfterPitchSeen = false;
}

void GameFlowMonitor::onPlayEnding(PlayEnding event)
{
    expect(event, 4, kPlay);
    pop();
    // Whichever of the two came second has already been reported; this adds one report for the
    // play as a whole.
    if (mCinematicDuringPlay && mPlayAfterPitchSeen)
        report("PlayAfterPitch and CinematicStarting occurred on the same play\n");
}

void GameFlowMonitor::onPlayAfterPitch(PlayAfterPitch event)
{
    expect(event, 4, kPlay);
    mPlayAfterPitchSeen = true;
    if (mCinematicDuringPlay)
        report("PlayAfterPitch occurred during a play which also had a CinematicStarting\n");
}

void GameFlowMonitor::onCinematicStarting(CinematicStarting event)
{
    expectCinematic(event, event.kind);
    // A cinematic outside a play must not set the flag, which would count against the play.
    if (!event.duringPlay)
        return;
    mCinematicDuringPlay = true;
    if (mPlayAfterPitchSeen)
        report("CinematicStarting occurred during a play which also had a PlayAfterPitch\n");
}

void GameFlowMonitor::onCinematicEnding(CinematicEnding event)
{
    expectCinematic(event, event.kind);
    // A PlayAfterPitch that arrived while the cinematic ran is caught here as well.
    if (event.duringPlay && mPlayAfterPitchSeen)
        report("CinematicEnding occurred during a play which also had a PlayAfterPitch\n");
}

} // namespace Vornak::dov
