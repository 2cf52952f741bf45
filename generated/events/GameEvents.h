/*
 * Declares what each match event carries and binds it to its name. A payload aggregate and a
 * "dov::" text go into the DovEvent template, so two events can share one aggregate and still be
 * different classes, because the name is part of the type. GameEventCatalogue then lists the
 * aliases, and both the start-up registration of translations and getGameEventNames walk that
 * list. An alias left out of the list still compiles, but gets no translation from it and does not
 * appear among the names.
 */
#pragma once
// The 86 game events of a match, with their fields in order. An event with fields takes them in
// that order in its value constructor; every default-constructed event is all zero.
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"
#include "events/DovEvent.h"
#include "events/PlayerKey.h"

namespace Vornak::Game {
class DbConnection;
} // namespace Vornak::Game

namespace Vornak::dov {

// Match objects that events point to; the events never own them.
class BallFlightPath;
// Events hold only pointers to these types, so declaring them is enough here. Copying an event
// copies the address, so the object has to outlive every queued copy whose handler follows the
// pointer.
class BaseballPlayerSim;
struct LineupEntry;
struct HitPrediction;
struct PitchPrediction;
struct ThrowPrediction;

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector4;

// Two 32-bit words handed to the AI as they are.
struct WordPair {
    uint32_t first;
    uint32_t second;
};

// The payload of PlayerScoreUpdated; `awardName` is a constant text of the award table.
struct StarPointAward {
    int32_t points;
    int32_t totalPoints;
    int32_t multiplier;
    // Only the pointer travels with the event, so the text must outlive it. A default event
    // carries null here, which a handler has to check before printing.
    const char* awardName;
};

// Who comes in and who leaves, in SubstitutionMade.
struct SubstitutionChange {
    PlayerKey incoming;
    PlayerKey outgoing;
    // These pointers have no initialisers of their own. They become null in a default event
    // because DovEvent value-initialises its aggregate with Fields{}; a plain local
    // SubstitutionChange without braces leaves them unset.
    BaseballPlayerSim* incomingSim;
    BaseballPlayerSim* outgoingSim;
};

// Fields shared by several events.
struct CinematicFields {
    // A CinematicKind as an int. The flag after it goes with isDuringPlay of that kind: HomeRun is
    // 7 and lies within 3 to 9, so true; GameEnd is 10, so false.
    int32_t kind;
    bool duringPlay;
};
struct HalfInningFields {
    int32_t inning;
    bool top;
};
struct BaserunnerFields {
    // Held by value, so the player can still be identified without following `runnerSim`.
    PlayerKey runner;
    BaseballPlayerSim* runnerSim;
};
// With a single field the event's constructor is explicit: an int never turns into a FairSignaled
// unasked, and the call has to be written as FairSignaled(slot).
struct UmpireSignalFields {
    int32_t umpireSlot;
};
struct UmpireCallFields {
    int32_t umpireSlot;
    float strength;
};
struct BaseSelectionFields {
    int32_t base;
};
struct FieldedFields {
    int32_t position;
};
// Same layout as PlayerKeyFields but another field name: a handler of CaughtStealingRuled reads
// `runner`, one of StolenBaseRuled reads `player`.
struct RunnerKeyFields {
    PlayerKey runner;
};
struct PlayerKeyFields {
    PlayerKey player;
};

// In catalogue order: the order in which their translations are registered.
using GameStarting = DovEvent<NoFields, "dov::GameStarting">;
using GameEnding = DovEvent<NoFields, "dov::GameEnding">;
using HalfInningStarting = DovEvent<HalfInningFields, "dov::HalfInningStarting">;
using HalfInningEnding = DovEvent<HalfInningFields, "dov::HalfInningEnding">;
struct AtBatStartingFields {
    // PlayerKey has no ==, so handlers compare with denotesSamePlayer. A default event's key is
    // {0, 0, false}, which still matches another key with player id 0 in scope 0.
    PlayerKey batter;
};
using AtBatStarting = DovEvent<AtBatStartingFields, "dov::AtBatStarting">;
struct AtBatEndingFields {
    PlayerKey batter;
    bool advanceBattingOrder;
};
using AtBatEnding = DovEvent<AtBatEndingFields, "dov::AtBatEnding">;
using PlayStarting = DovEvent<NoFields, "dov::PlayStarting">;
using PlayStarted = DovEvent<NoFields, "dov::PlayStarted">;
using PlayEndScheduled = DovEvent<NoFields, "dov::PlayEndScheduled">;
using PlayEnding = DovEvent<NoFields, "dov::PlayEnding">;
struct FireworksFields {
    int32_t show;
};
using FireworksStarting = DovEvent<FireworksFields, "dov::FireworksStarting">;
using FireworksEnding = DovEvent<FireworksFields, "dov::FireworksEnding">;
using CinematicScheduled = DovEvent<CinematicFields, "dov::CinematicScheduled">;
using CinematicStarting = DovEvent<CinematicFields, "dov::CinematicStarting">;
using CinematicEnding = DovEvent<CinematicFields, "dov::CinematicEnding">;
using CinematicSkipped = DovEvent<NoFields, "dov::CinematicSkipped">;
// Here `player` is the key and `runner` the match object, whereas in BaserunnerFields `runner` is
// the key. Check the type before copying handler code between these events.
struct RunnerStealingFields {
    PlayerKey player;
    BaseballPlayerSim* runner;
    int32_t base;
};
using RunnerStealing = DovEvent<RunnerStealingFields, "dov::RunnerStealing">;
struct RunnerIntentionChangedFields {
    BaseballPlayerSim* runner;
    int32_t base;
};
using RunnerIntentionChanged = DovEvent<RunnerIntentionChangedFields, "dov::RunnerIntentionChanged">;
using BaserunnerAdded = DovEvent<BaserunnerFields, "dov::BaserunnerAdded">;
using BaserunnerRemoved = DovEvent<BaserunnerFields, "dov::BaserunnerRemoved">;
using BatterSteppedIn = DovEvent<NoFields, "dov::BatterSteppedIn">;
using BatterSteppedOut = DovEvent<NoFields, "dov::BatterSteppedOut">;
struct PitchStartedFields {
    float timeToRelease;
};
using PitchStarted = DovEvent<PitchStartedFields, "dov::PitchStarted">;
struct BallPitchedFields {
    Vector4 velocity;
};
using BallPitched = DovEvent<BallPitchedFields, "dov::BallPitched">;
using BatterSwung = DovEvent<NoFields, "dov::BatterSwung">;
struct BallHitFields {
    bool bunt;
};
using BallHit = DovEvent<BallHitFields, "dov::BallHit">;
// The constructor fills the fields by position alone, so swapped flags compile silently:
// PlayAfterPitch(true, false) means after a strikeout.
struct PlayAfterPitchFields {
    bool afterStrikeout;
    bool afterWalk;
};
using PlayAfterPitch = DovEvent<PlayAfterPitchFields, "dov::PlayAfterPitch">;
using NoActionOnPitch = DovEvent<NoFields, "dov::NoActionOnPitch">;
using PitchHitBatter = DovEvent<NoFields, "dov::PitchHitBatter">;
using CatcherBlockedPitch = DovEvent<NoFields, "dov::CatcherBlockedPitch">;
struct BallFlightPathAvailableFields {
    // Each handler gets its own copy of the event but the same address, so a change made through
    // this pointer is seen by later handlers, unlike a change to the event's own fields.
    BallFlightPath* path;
    float duration;
};
using BallFlightPathAvailable = DovEvent<BallFlightPathAvailableFields, "dov::BallFlightPathAvailable">;
struct HitPredictionAvailableFields {
    HitPrediction* prediction;
};
using HitPredictionAvailable = DovEvent<HitPredictionAvailableFields, "dov::HitPredictionAvailable">;
struct PitchPredictionAvailableFields {
    PitchPrediction* prediction;
};
using PitchPredictionAvailable = DovEvent<PitchPredictionAvailableFields, "dov::PitchPredictionAvailable">;
struct ThrowPredictionAvailableFields {
    ThrowPrediction* prediction;
};
using ThrowPredictionAvailable = DovEvent<ThrowPredictionAvailableFields, "dov::ThrowPredictionAvailable">;
using BallFielded = DovEvent<FieldedFields, "dov::BallFielded">;
struct DivingCatchMadeFields {
    int32_t position;
    // Comes from divingCatchKindOfMove: move 5 gives 2, move 7 gives 3. Moves 0 and 1, and those
    // outside the table, give -1 and post no event, so posted values run from 0 to 3.
    int32_t catchKind;
};
using DivingCatchMade = DovEvent<DivingCatchMadeFields, "dov::DivingCatchMade">;
struct CatchMissedFields {
    // The players' names for the two: the ball reached the glove and was lost; 0 a clear miss,
    // 1 within reach, 2 near.
    bool deflected() const { return error; }
    int32_t missKind() const { return errorCode; }

    // Member functions leave this an aggregate, so values still go in field order: CatchMissed(6,
    // false, 2) sets position 6, and then deflected() is false and missKind() is 2, near.
    int32_t position;
    bool error;
    int32_t errorCode;
};
using CatchMissed = DovEvent<CatchMissedFields, "dov::CatchMissed">;
struct BallThrownFields {
    float distance;
};
using BallThrown = DovEvent<BallThrownFields, "dov::BallThrown">;
using SafeSignaled = DovEvent<UmpireCallFields, "dov::SafeSignaled">;
using OutSignaled = DovEvent<UmpireCallFields, "dov::OutSignaled">;
using FairSignaled = DovEvent<UmpireSignalFields, "dov::FairSignaled">;
using FoulSignaled = DovEvent<UmpireSignalFields, "dov::FoulSignaled">;
using SharpFoulBall = DovEvent<NoFields, "dov::SharpFoulBall">;
struct PresentMojoResponseFields {
    int32_t team;
    PlayerKey player;
    float mojoChange;
};
using PresentMojoResponse = DovEvent<PresentMojoResponseFields, "dov::PresentMojoResponse">;
struct BallRuledFields {
    int32_t balls;
};
using BallRuled = DovEvent<BallRuledFields, "dov::BallRuled">;
struct StrikeRuledFields {
    int32_t strikes;
    // A StrikeKind as an int. The enum is scoped and does not convert by itself, so callers cast:
    // StrikeRuled(2, int32_t(StrikeKind::Foul)) stores 2 and 2.
    int32_t kind;
};
using StrikeRuled = DovEvent<StrikeRuledFields, "dov::StrikeRuled">;
using UncaughtThirdStrikeRuled = DovEvent<NoFields, "dov::UncaughtThirdStrikeRuled">;
using FoulBallRuled = DovEvent<NoFields, "dov::FoulBallRuled">;
using FairBallRuled = DovEvent<NoFields, "dov::FairBallRuled">;
struct OrdinaryEffortCatchRuledFields {
    int32_t position;
    Vector2 catchPoint;
};
using OrdinaryEffortCatchRuled = DovEvent<OrdinaryEffortCatchRuledFields, "dov::OrdinaryEffortCatchRuled">;
using InfieldFlyRuled = DovEvent<NoFields, "dov::InfieldFlyRuled">;
struct HitRuledFields {
    // A HitBases as an int, which starts at 1 so that the value is the number of bases: 3 is a
    // triple. Zero is no hit kind and appears in a default event. Trailing values may be left out,
    // and HitRuled(1) has both flags false.
    int32_t bases;
    bool runOut;
    bool firstHitOfPlay;
};
using HitRuled = DovEvent<HitRuledFields, "dov::HitRuled">;
using ReachedOnErrorRuled = DovEvent<NoFields, "dov::ReachedOnErrorRuled">;
using ReachedOnFieldersChoiceRuled = DovEvent<NoFields, "dov::ReachedOnFieldersChoiceRuled">;
using BallCaughtForOut = DovEvent<NoFields, "dov::BallCaughtForOut">;
using GroundRuleDoubleRuled = DovEvent<NoFields, "dov::GroundRuleDoubleRuled">;
struct HomerunRuledFields {
    int32_t runs;
    // Values pass through the braces of Fields{values...}, where int to float or double to float
    // counts as narrowing. Write HomerunRuled(4, 410.0f), not HomerunRuled(4, 410).
    float distance;
};
using HomerunRuled = DovEvent<HomerunRuledFields, "dov::HomerunRuled">;
using OutOfPlayRuled = DovEvent<NoFields, "dov::OutOfPlayRuled">;
struct OutRuledFields {
    PlayerKey player;
    // Three ints in a row, which the compiler cannot tell apart: in OutRuled(key, 2, 1, 5) there
    // are 2 outs, 1 of them on the play, and the kind is InfieldFly.
    int32_t outs;
    int32_t outsOnPlay;
    int32_t kind;
};
using OutRuled = DovEvent<OutRuledFields, "dov::OutRuled">;
struct StrikeoutRuledFields {
    // A StrikeKind, not an OutKind: a called strikeout has 0 here, while the OutRuled kind for a
    // strikeout is 3.
    int32_t kind;
};
using StrikeoutRuled = DovEvent<StrikeoutRuledFields, "dov::StrikeoutRuled">;
using BaseOnBallsRuled = DovEvent<NoFields, "dov::BaseOnBallsRuled">;
using HitByPitchRuled = DovEvent<NoFields, "dov::HitByPitchRuled">;
struct RunScoredRuledFields {
    PlayerKey player;
    int32_t score;
    int32_t battingTeam;
};
using RunScoredRuled = DovEvent<RunScoredRuledFields, "dov::RunScoredRuled">;
using WalkOffRunRuled = DovEvent<NoFields, "dov::WalkOffRunRuled">;
using StolenBaseRuled = DovEvent<PlayerKeyFields, "dov::StolenBaseRuled">;
using CaughtStealingRuled = DovEvent<RunnerKeyFields, "dov::CaughtStealingRuled">;
struct RunnerSelectedFields {
    BaseballPlayerSim* runner;
    bool selected;
};
using RunnerSelected = DovEvent<RunnerSelectedFields, "dov::RunnerSelected">;
struct SendRunnerToBaseFields {
    BaseballPlayerSim* runner;
    // A RunnerBase as an int: 3 is third, 4 is home. Since 0 releases a base command, a default
    // event reads as a release with a null runner.
    int32_t base;
};
using SendRunnerToBase = DovEvent<SendRunnerToBaseFields, "dov::SendRunnerToBase">;
struct CommonRunnerCommandFields {
    // A set of bits, to be tested with & and not compared whole: sending is 1, holding is 2, both
    // held together give 3, and 0 is neither.
    int32_t command;
};
using CommonRunnerCommand = DovEvent<CommonRunnerCommandFields, "dov::CommonRunnerCommand">;
using DefenseBaseSelected = DovEvent<BaseSelectionFields, "dov::DefenseBaseSelected">;
using OffenseBaseSelected = DovEvent<BaseSelectionFields, "dov::OffenseBaseSelected">;
struct CameraAngleChangedFields {
    int32_t angle;
};
using CameraAngleChanged = DovEvent<CameraAngleChangedFields, "dov::CameraAngleChanged">;
struct PlayerScoreUpdatedFields {
    // The award is one value, not four: PlayerScoreUpdated(StarPointAward{10, 30, 2, name}), read
    // back as event.award.points.
    StarPointAward award;
};
using PlayerScoreUpdated = DovEvent<PlayerScoreUpdatedFields, "dov::PlayerScoreUpdated">;
struct ShowThrowPowerFields {
    float power;
    int32_t target;
};
using ShowThrowPower = DovEvent<ShowThrowPowerFields, "dov::ShowThrowPower">;
using HideThrowPower = DovEvent<NoFields, "dov::HideThrowPower">;
struct FielderSelectedFields {
    BaseballPlayerSim* fielder;
    bool selected;
};
using FielderSelected = DovEvent<FielderSelectedFields, "dov::FielderSelected">;
struct ShowBattingPowerFields {
    float power;
    Point3 location;
};
using ShowBattingPower = DovEvent<ShowBattingPowerFields, "dov::ShowBattingPower">;
struct PitchingMinigameCompleteFields {
    float accuracy;
    int32_t grade;
    Point3 target;
};
using PitchingMinigameComplete = DovEvent<PitchingMinigameCompleteFields, "dov::PitchingMinigameComplete">;
struct AIBatterAnticipationDeterminedFields {
    int32_t anticipation;
};
using AIBatterAnticipationDetermined =
    DovEvent<AIBatterAnticipationDeterminedFields, "dov::AIBatterAnticipationDetermined">;
struct ShowTransitionFields {
    // A TransitionStyle as an int. Zero is BlackFade, so a default event is a black fade of zero
    // duration, not an absent transition.
    int32_t style;
    float duration;
};
using ShowTransition = DovEvent<ShowTransitionFields, "dov::ShowTransition">;
// Names the two players by lineup entry only. A handler that needs a PlayerKey cannot take it from
// this event directly, as it can from SubstitutionMade.
struct AISubstitutionFields {
    int32_t team;
    LineupEntry* incoming;
    LineupEntry* outgoing;
};
using AISubstitution = DovEvent<AISubstitutionFields, "dov::AISubstitution">;
struct SubstitutionMadeFields {
    int32_t team;
    int32_t role;
    // Passed as one SubstitutionChange between `role` and `onField`; its two keys are copied with
    // the event, its two sims are only pointed to.
    SubstitutionChange change;
    bool onField;
};
using SubstitutionMade = DovEvent<SubstitutionMadeFields, "dov::SubstitutionMade">;
struct PlayoffsStartingFields {
    Game::DbConnection* database;
    int32_t teamId;
    int32_t seasonId;
    bool madePlayoffs;
};
using PlayoffsStarting = DovEvent<PlayoffsStartingFields, "dov::PlayoffsStarting">;
struct OverridePitchingAIFields {
    // Each pair is one constructor value: OverridePitchingAI(WordPair{1, 2}, WordPair{3, 4}) puts
    // 3 in secondPair.first.
    WordPair firstPair;
    WordPair secondPair;
};
using OverridePitchingAI = DovEvent<OverridePitchingAIFields, "dov::OverridePitchingAI">;
struct OverrideBattingAIFields {
    int32_t firstValue;
    int32_t secondValue;
    WordPair valuePair;
};
using OverrideBattingAI = DovEvent<OverrideBattingAIFields, "dov::OverrideBattingAI">;
struct DebugStarPointEventFields {
    // An int, unlike the StarPointAward structure that PlayerScoreUpdated carries under the same
    // field name.
    int32_t award;
};
using DebugStarPointEvent = DovEvent<DebugStarPointEventFields, "dov::DebugStarPointEvent">;

using GameEventCatalogue = EventList<
    GameStarting, GameEnding, HalfInningStarting, HalfInningEnding, AtBatStarting, AtBatEnding, PlayStarting,
    PlayStarted, PlayEndScheduled, PlayEnding, FireworksStarting, FireworksEnding, CinematicScheduled,
    CinematicStarting, CinematicEnding, CinematicSkipped, RunnerStealing, RunnerIntentionChanged, BaserunnerAdded,
    BaserunnerRemoved, BatterSteppedIn, BatterSteppedOut, PitchStarted, BallPitched, BatterSwung, BallHit,
    PlayAfterPitch, NoActionOnPitch, PitchHitBatter, CatcherBlockedPitch, BallFlightPathAvailable,
    HitPredictionAvailable, PitchPredictionAvailable, ThrowPredictionAvailable, BallFielded, DivingCatchMade,
    CatchMissed, BallThrown, SafeSignaled, OutSignaled, FairSignaled, FoulSignaled, SharpFoulBall,
    PresentMojoResponse, BallRuled, StrikeRuled, UncaughtThirdStrikeRuled, FoulBallRuled, FairBallRuled,
    OrdinaryEffortCatchRuled, InfieldFlyRuled, HitRuled, ReachedOnErrorRuled, ReachedOnFieldersChoiceRuled,
    BallCaughtForOut, GroundRuleDoubleRuled, HomerunRuled, OutOfPlayRuled, OutRuled, StrikeoutRuled,
    BaseOnBallsRuled, HitByPitchRuled, RunScoredRuled, WalkOffRunRuled, StolenBaseRuled, CaughtStealingRuled,
    RunnerSelected, SendRunnerToBase, CommonRunnerCommand, DefenseBaseSelected, OffenseBaseSelected,
    CameraAngleChanged, PlayerScoreUpdated, ShowThrowPower, HideThrowPower, FielderSelected, ShowBattingPower,
    PitchingMinigameComplete, AIBatterAnticipationDetermined, ShowTransition, AISubstitution, SubstitutionMade,
    PlayoffsStarting, OverridePitchingAI, OverrideBattingAI, DebugStarPointEvent>;

// Stops an entry from being added or dropped unnoticed. It counts only, so a duplicate in place of
// another event passes here. Change it together with the counts in the catalogue test.
static_assert(GameEventCatalogue::kCount == 86);

// The catalogue's names in its order, each the one text object of its event.
std::span<const char* const> getGameEventNames();

} // namespace Vornak::dov
