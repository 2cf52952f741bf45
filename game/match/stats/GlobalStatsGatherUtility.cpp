/*
 * Credits plays to two fixed users by comparing a play's controller with two stored keys.
 * initialise() takes the keys from one team's first two slots after checking that the game
 * qualifies, and the subscribed plays then reach count() through countCommonPlay. Controllers
 * matching neither key are dropped.
 */
#include "game/match/stats/GlobalStatsGatherUtility.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/HumanSides.h"
#include "game/match/stats/CommonStatPlays.h"
#include "game/season/records/SeasonGameSetup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGlobalStatsGatherUtilityClass,
                        Plinth::PCompiledClassDescriptor<GlobalStatsGatherUtility, Game::SimulationLogic>(
                            kGlobalStatsGatherUtilityName));

namespace {

constexpr CommonStatCounters<GlobalStatsGatherUtility::Counter> kCommonCounters{
    GlobalStatsGatherUtility::kHits, GlobalStatsGatherUtility::kHomeRuns, GlobalStatsGatherUtility::kStrikeouts,
    GlobalStatsGatherUtility::kDivingCatches};

} // namespace

void GlobalStatsGatherUtility::initialise()
{
    mUserA = {};
    mUserB = {};
    mUserAKey = 0;
    mUserBKey = 0;
    const MatchSetup& setup = getMatchSetup();
    if (!teamControlFlagsCheck(setup, getSeasonGameContext().mIsSeasonGame))
        return;
    Game::SimulationComponent& component = *getOwner();
    subscribeCommonPlays(component, this);
    // When both teams have users, the away team is the one taken.
    const MatchTeam& human = setup.mAwayTeam && setup.mAwayTeam->hasUser() ? *setup.mAwayTeam : *setup.mHomeTeam;
    mUserAKey = human.mSlots[0].mUser;
    mUserBKey = human.mSlots[1].mUser;
}

void GlobalStatsGatherUtility::count(uint32_t controller, Counter counter)
{
    // A key of 0 stands for no user. Without this test a play with controller 0 would be credited
    // to a user whose key is 0.
    if (controller == 0)
        return;
    if (controller == mUserAKey)
        ++mUserA[counter];
    else if (controller == mUserBKey)
        ++mUserB[counter];
}

template <typename Play>
void GlobalStatsGatherUtility::onCommonPlay(Play play)
{
    countCommonPlay(kCommonCounters, play, [this](uint32_t controller, Counter counter) { count(controller, counter); });
}

} // namespace Vornak::dov
