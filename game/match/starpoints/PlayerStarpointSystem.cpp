/*
 * Turns the match's rulings into star points. Most handlers check that the side concerned has a
 * human, let a chooser from StarPointTypes pick the award, and pass it through award, which finds
 * the role's owner, to awardPlayerScore, which updates his record and posts the result. Flags for
 * the current play and a streak for the current at-bat link handlers that see different events of
 * the same action. Game bonuses take another path: the end of the game stores only their types,
 * and their worth is computed from the records whenever points are asked for.
 */
#include "game/match/starpoints/PlayerStarpointSystem.h"

#include <cmath>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/input/InputOwner.h"
#include "game/input/InputOwnerList.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/HumanSides.h"
#include "game/match/state/MatchRules.h"
#include "game/match/state/RoleOwners.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/teams/SideScore.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPlayerStarpointSystemClass,
                        Plinth::PCompiledClassDescriptor<PlayerStarpointSystem, Game::SimulationLogic>(
                            PlayerStarpointSystem::kEntityName));

namespace {

// The fourth ball is a walk, which earns Patience, so it must not earn Good Eye as well.
constexpr int32_t kWalkBalls = 4;

UserRole roleOf(StarPointRecipient recipient)
{
    switch (recipient) {
    case StarPointRecipient::Batter:
        return UserRole::Batting;
    case StarPointRecipient::Runner:
        return UserRole::Baserunning;
    case StarPointRecipient::Pitcher:
        return UserRole::Pitching;
    case StarPointRecipient::Fielder:
        break;
    }
    // Fielder and any value outside the enumeration end here, so every path returns a role.
    return UserRole::Fielding;
}

// The side of the match set-up whose slots hold the user, and his slot there.
const MatchTeam* sideHolding(uint32_t user, uint32_t& slot)
{
    const MatchSetup& setup = getMatchSetup();
    // The home side is searched first and wins if both sides hold the user. The slot is written
    // only on success, and the returned pointer is borrowed from the match set-up.
    for (const MatchTeamRef* side : {&setup.mHomeTeam, &setup.mAwayTeam}) {
        if (!*side)
            continue;
        const int32_t found = (*side)->findSlot(user);
        if (found >= 0) {
            slot = uint32_t(found);
            return side->get();
        }
    }
    return nullptr;
}

const GameStateTeamRecord& teamRecord(const GameStateTeams& teams, uint32_t team)
{
    // Every number other than the home team's gives the away record.
    return team == kHomeTeam ? teams.getHome() : teams.getAway();
}

} // namespace

void PlayerStarpointSystem::initialise()
{
    Game::SimulationComponent& component = *getOwner();
    component.subscribe(&PlayerStarpointSystem::onAtBatStarting, this);
    component.subscribe(&PlayerStarpointSystem::onHitPredictionAvailable, this);
    component.subscribe(&PlayerStarpointSystem::onFoulBallRuled, this);
    component.subscribe(&PlayerStarpointSystem::onHitRuled, this);
    component.subscribe(&PlayerStarpointSystem::onBallCaughtForOut, this);
    component.subscribe(&PlayerStarpointSystem::onDivingCatchMade, this);
    component.subscribe(&PlayerStarpointSystem::onHomerunRuled, this);
    component.subscribe(&PlayerStarpointSystem::onStrikeoutRuled, this);
    component.subscribe(&PlayerStarpointSystem::onBaseOnBallsRuled, this);
    component.subscribe(&PlayerStarpointSystem::onHitByPitchRuled, this);
    component.subscribe(&PlayerStarpointSystem::onRunScoredRuled, this);
    component.subscribe(&PlayerStarpointSystem::onStolenBaseRuled, this);
    component.subscribe(&PlayerStarpointSystem::onStrikeRuled, this);
    component.subscribe(&PlayerStarpointSystem::onBallRuled, this);
    component.subscribe(&PlayerStarpointSystem::onOutRuled, this);
    component.subscribe(&PlayerStarpointSystem::onPlayStarting, this);
    component.subscribe(&PlayerStarpointSystem::onGameEnding, this);
    component.subscribe(&PlayerStarpointSystem::onDebugStarPointEvent, this);
}

void PlayerStarpointSystem::awardPlayerScore(uint32_t type, const UserSlot& participant)
{
    const StarPointType* row = findStarPointType(type);
    // Game bonuses are refused because getBonusStarPoints values them on request; adding them here
    // would also distort the raw points from which their shares are taken. The type comparison
    // rejects a table row standing at the wrong index.
    if (participant.isEmpty() || !row || row->mType != type || row->mScope == StarPointScope::GameBonus)
        return;
    uint32_t slot = MatchTeam::kSlotCount;
    const MatchTeam* side = sideHolding(participant.mUser, slot);
    // The side score is rounded to a whole multiplier. With a score of 2.6, Epic Contact adds 40
    // raw points and 40 * 3 = 120 star points; a score below 0.5 would still add the raw points
    // but no star points.
    const int32_t multiplier = side ? int32_t(std::round(computeSideScore(*side, slot, row->mCategory))) : 1;
    UserScoreRecord& record = findOrAddEntry(mParticipants, participant);
    record.mPoints += row->mPoints;
    record.mScoredPoints += row->mPoints * uint32_t(multiplier);
    // The record is already updated here, so without a game state only the notice is lost, not the
    // points.
    if (const GameStateRoot* root = getGameStateRoot())
        root->post(PlayerScoreUpdated(StarPointAward{int32_t(row->mPoints) * multiplier,
                                                     int32_t(record.mScoredPoints), multiplier, row->mName}));
}

int32_t PlayerStarpointSystem::getParticipantStarPoints(bool includePlay, bool includeBonuses,
                                                        const LineupHolder& holder, uint32_t slot) const
{
    const UserScoreRecord* own = findRecordOf(holder, slot);
    // A user who was never awarded anything has no record and gets 0 here, and 0 from each bonus
    // too.
    int32_t points = includePlay && own ? int32_t(own->mScoredPoints) : 0;
    if (includeBonuses)
        for (const uint32_t type : mGameBonuses)
            points += getBonusStarPoints(type, holder, slot);
    return points;
}

int32_t PlayerStarpointSystem::getBonusStarPoints(uint32_t type, const LineupHolder& holder, uint32_t slot) const
{
    const UserScoreRecord* own = findRecordOf(holder, slot);
    const StarPointType* row = findStarPointType(type);
    if (!own || !row)
        return 0;
    uint32_t allRawPoints = 0;
    for (const UserScoreRecord& record : mParticipants)
        allRawPoints += record.mPoints;
    // Raw points are used so that the side score weighs in only once, in bonusValue. Two users
    // with 300 and 100 raw points get shares of 0.75 and 0.25. The zero test avoids dividing 0 by
    // 0.
    const float share = allRawPoints == 0 ? 0.0f : float(own->mPoints) / float(allRawPoints);
    return bonusValue(*row, computeSideScore(holder, slot, row->mCategory), share, mInningsPlayed);
}

const UserScoreRecord* PlayerStarpointSystem::findRecordOf(const LineupHolder& holder, uint32_t slot) const
{
    // The range test must come first, since the slot indexes the holder's array.
    if (slot >= MatchTeam::kSlotCount || holder.mSlots[slot].isEmpty())
        return nullptr;
    // Only the user word is compared, so a record is found even if the rest of its slot differs
    // from the holder's, as it can for a record made by a stolen base.
    for (const UserScoreRecord& record : mParticipants)
        if (record.mSlot.mUser == holder.mSlots[slot].mUser)
            return &record;
    return nullptr;
}

int32_t PlayerStarpointSystem::getSideStarPoints(const LineupHolder& holder) const
{
    int32_t points = 0;
    // The sum goes by slot, not by user: a user standing in two slots of the holder would be
    // counted twice.
    for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot)
        if (!holder.mSlots[slot].isEmpty())
            points += getSlotStarPoints(holder, slot);
    return points;
}

void PlayerStarpointSystem::award(StarPoint type, StarPointRecipient recipient)
{
    // The role's owner is looked up at the time of the call. A delayed award therefore goes to
    // whoever owns the role when the timer fires, not when the ruling came.
    if (const GameStateRoot* root = getGameStateRoot())
        awardPlayerScore(uint32_t(type), root->getTeams().getSlot(roleOf(recipient)));
}

void PlayerStarpointSystem::onAtBatStarting(AtBatStarting) { mBallStreak = 0; }

void PlayerStarpointSystem::onHitPredictionAvailable(HitPredictionAvailable event)
{
    if (!isBattingSideHuman() || !event.prediction)
        return;
    if (const std::optional<StarPoint> contact = contactAward(event.prediction->quality))
        award(*contact, StarPointRecipient::Batter);
}

void PlayerStarpointSystem::onFoulBallRuled(FoulBallRuled) { mFoulOnPlay = true; }

void PlayerStarpointSystem::onHitRuled(HitRuled event)
{
    // Later hit rulings of the same play are ignored, so one play pays for one hit at most.
    if (!event.firstHitOfPlay || !isBattingSideHuman())
        return;
    if (const std::optional<ChosenAward> hit = hitAward(event.bases))
        award(hit->mAward, hit->mRecipient);
}

void PlayerStarpointSystem::onBallCaughtForOut(BallCaughtForOut)
{
    // The wait lets a diving catch of the same play be ruled first, whichever of the two events
    // arrives earlier, so that awardGoodCatch can see its flag.
    if (isFieldingSideHuman())
        getOwner()->connectOnce(kDelayedAward_s, &PlayerStarpointSystem::awardGoodCatch, this, true);
}

void PlayerStarpointSystem::awardGoodCatch(float)
{
    // A diving catch of the same play earned more already.
    if (!mCatchAwarded)
        award(StarPoint::GoodCatch, StarPointRecipient::Fielder);
}

void PlayerStarpointSystem::onDivingCatchMade(DivingCatchMade event)
{
    // After a foul the dive earns nothing and the catch flag stays clear, so a foul caught for an
    // out can still earn the plain Good Catch.
    if (!isFieldingSideHuman() || mFoulOnPlay)
        return;
    award(divingCatchAward(event.catchKind), StarPointRecipient::Fielder);
    mCatchAwarded = true;
}

void PlayerStarpointSystem::onHomerunRuled(HomerunRuled event)
{
    if (isBattingSideHuman())
        award(homerunAward(event.distance), StarPointRecipient::Batter);
}

void PlayerStarpointSystem::onStrikeoutRuled(StrikeoutRuled event)
{
    if (isFieldingSideHuman())
        award(strikeoutAward(event.kind), StarPointRecipient::Pitcher);
}

void PlayerStarpointSystem::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    if (isBattingSideHuman())
        award(StarPoint::Patience, StarPointRecipient::Batter);
}

void PlayerStarpointSystem::onHitByPitchRuled(HitByPitchRuled)
{
    if (isBattingSideHuman())
        award(StarPoint::TakinOneForTheTeam, StarPointRecipient::Batter);
}

void PlayerStarpointSystem::onRunScoredRuled(RunScoredRuled)
{
    // The run pays the owner of the batting role, not the runner who scored.
    if (isBattingSideHuman())
        award(StarPoint::CashingOneIn, StarPointRecipient::Batter);
}

void PlayerStarpointSystem::onStolenBaseRuled(StolenBaseRuled)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !isBattingSideHuman())
        return;
    // The runner's record is made with a new slot's egos; his side score is still his slot's.
    UserSlot runner;
    runner.mUser = root->getTeams().getSlot(UserRole::Baserunning).mUser;
    awardPlayerScore(uint32_t(StarPoint::BaseThievery), runner);
}

void PlayerStarpointSystem::onStrikeRuled(StrikeRuled) { mBallStreak = 0; }

void PlayerStarpointSystem::onBallRuled(BallRuled event)
{
    // Every second ball in a row pays. Four straight balls give streaks 1, 0, 1, 0: the second
    // earns Good Eye, the fourth is stopped by the walk test. With ball, strike, ball, ball, the
    // third ball pays. The streak is kept up even when no human bats.
    mBallStreak = (mBallStreak + 1) % 2;
    if (mBallStreak == 0 && event.balls < kWalkBalls && isBattingSideHuman())
        award(StarPoint::GoodEye, StarPointRecipient::Batter);
}

void PlayerStarpointSystem::onOutRuled(OutRuled event)
{
    // This test stands apart from the one below, because a double play can also end the
    // half-inning and then leads to both.
    if (isFieldingSideHuman())
        if (const std::optional<StarPoint> outs = multipleOutAward(event.outsOnPlay))
            award(*outs, StarPointRecipient::Fielder);
    const GameStateRoot* root = getGameStateRoot();
    if (root && uint32_t(event.outs) == kOutLimit) {
        // The batting side is read now and bound to the timer, since the situation may already
        // show the other half when the timer fires. The away team bats in the top half.
        const uint32_t battingTeam = root->getSituation().mTopHalf ? kAwayTeam : kHomeTeam;
        getOwner()->connectOnce(kDelayedAward_s, &PlayerStarpointSystem::awardHalfInning, this, true, battingTeam);
    }
}

void PlayerStarpointSystem::awardHalfInning(float, uint32_t battingTeam)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateStatistics& statistics = root->getStatistics();
    const std::vector<LineScoreEntry>& lineScore = statistics.getLineScore();
    const GameStateTeams& teams = root->getTeams();
    // The facts are read when the timer fires, so the last line-score entry and the runner count
    // must still belong to the half that ended. The other side is found as 1 - battingTeam, which
    // needs the team numbers to be 0 and 1. An empty line score counts as no runs.
    const HalfInningFacts facts{
        .mBattingSideHuman = teamRecord(teams, battingTeam).hasUser(),
        .mFieldingSideHuman = teamRecord(teams, 1 - battingTeam).hasUser(),
        .mRuns = lineScore.empty() ? 0 : lineScore.back().mRuns,
        .mRunnersOnBase = root->getSituation().mRunnerCount,
        .mBattingAppearances = statistics.getBox(battingTeam).mPlateAppearances,
    };
    for (const ChosenAward& chosen : halfInningAwards(facts))
        award(chosen.mAward, chosen.mRecipient);
}

void PlayerStarpointSystem::onPlayStarting(PlayStarting)
{
    // Both flags cover a single play. They have to last until the delayed good catch has read
    // them.
    mFoulOnPlay = false;
    mCatchAwarded = false;
}

void PlayerStarpointSystem::onGameEnding(GameEnding)
{
    // Clearing first means that a repeated ending replaces the bonuses instead of doubling them.
    mGameBonuses.clear();
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateTeams& teams = root->getTeams();
    const GameStateSituation& situation = root->getSituation();
    // Stored before the early return below; getBonusStarPoints needs it to scale each bonus.
    mInningsPlayed = situation.mInning;
    if (!teams.getHome().hasUser() && !teams.getAway().hasUser())
        return;
    // With humans on both sides only the home side's game is judged, yet each user with a record
    // draws his share of the bonuses it earns.
    const uint32_t side = teams.getHome().hasUser() ? kHomeTeam : kAwayTeam;
    const int32_t homeRuns = int32_t(situation.mHomeRuns);
    const int32_t awayRuns = int32_t(situation.mAwayRuns);
    const SeasonGameContext& season = getSeasonGameContext();
    // The box is borrowed from the game state's statistics and is used only within this handler.
    // The playoff flag counts only in a season game.
    const GameBonusFacts facts{
        .mSide = side,
        .mOwnRuns = side == kHomeTeam ? homeRuns : awayRuns,
        .mOtherRuns = side == kHomeTeam ? awayRuns : homeRuns,
        .mBox = &root->getStatistics().getBox(side),
        .mIsPlayoffs = season.mIsSeasonGame && season.mIsPlayoffs,
        .mIsFinal = season.mSeries.mIsFinal,
        .mWinsSoFar = season.mSeries.mPlayerWins,
        .mSeriesLength = season.mSeries.mSeriesLength,
    };
    for (const StarPoint bonus : gameBonuses(facts))
        mGameBonuses.push_back(uint32_t(bonus));
}

void PlayerStarpointSystem::onDebugStarPointEvent(DebugStarPointEvent event)
{
    Input::InputOwnerList* users = findHostLocalUsers();
    Input::InputOwnerList::Users active;
    if (users)
        users->getActiveLocalUsers(active);
    // A missing user list leaves the array empty, so this one test covers both cases and guards
    // the access to the first user below.
    if (active.getCount() == 0) {
        Plinth::PError::report(Plinth::PChannel::Error, "%s\n", kNoDebugDevice);
        return;
    }
    UserSlot debugSlot;
    debugSlot.mUser = userWordOf(active[0]);
    awardPlayerScore(uint32_t(event.award), debugSlot);
    // The type is logged even when awardPlayerScore refused it, for instance a game bonus.
    mDebugAwards.push_back(uint32_t(event.award));
}

MatchTeamRef getHumanSideHolder()
{
    const MatchSetup& setup = getMatchSetup();
    if (setup.mHomeTeam && setup.mHomeTeam->hasUser())
        return setup.mHomeTeam;
    // The away holder is returned unchecked: it can be null or hold no user, so the caller has to
    // test it.
    return setup.mAwayTeam;
}

} // namespace Vornak::dov
