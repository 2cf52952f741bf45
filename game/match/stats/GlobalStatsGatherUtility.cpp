#include "game/match/stats/GlobalStatsGatherUtility.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/HumanSides.h"
#include "game/season/SeasonGameSetup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGlobalStatsGatherUtilityClass,
                        Plinth::PCompiledClassDescriptor<GlobalStatsGatherUtility, Game::SimulationLogic>(
                            kGlobalStatsGatherUtilityName));

namespace {

constexpr int32_t kHomeRunBases = 4;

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
    component.subscribe(&GlobalStatsGatherUtility::onHitRuled, this);
    component.subscribe(&GlobalStatsGatherUtility::onStrikeoutRuled, this);
    component.subscribe(&GlobalStatsGatherUtility::onDivingCatchMade, this);
    const MatchTeam& human = setup.mAwayTeam && setup.mAwayTeam->hasUser() ? *setup.mAwayTeam : *setup.mHomeTeam;
    mUserAKey = human.mSlots[0].mUser;
    mUserBKey = human.mSlots[1].mUser;
}

void GlobalStatsGatherUtility::count(uint32_t controller, Counter counter)
{
    if (controller == 0)
        return;
    if (controller == mUserAKey)
        ++mUserA[counter];
    else if (controller == mUserBKey)
        ++mUserB[counter];
}

void GlobalStatsGatherUtility::onHitRuled(HitRuled event)
{
    if (!isBattingSideHuman())
        return;
    if (event.firstHitOfPlay)
        count(batterController(), kHits);
    if (event.bases == kHomeRunBases)
        count(batterController(), kHomeRuns);
}

void GlobalStatsGatherUtility::onStrikeoutRuled(StrikeoutRuled)
{
    if (isFieldingSideHuman())
        count(pitcherController(), kStrikeouts);
}

void GlobalStatsGatherUtility::onDivingCatchMade(DivingCatchMade)
{
    if (isFieldingSideHuman())
        count(fielderController(), kDivingCatches);
}

} // namespace Vornak::dov
