/*
 * Keeps the record of the team being managed and loads its staff once for whoever asks. A request
 * either announces the loaded staff at once or starts the sequence, whose end comes back through
 * onStaffReady. The record holds a reference to itself from the start of the loading until
 * onStaffSettled, so it outlives its other holders while answers are due. The shared record at the
 * end is a single reference that the screens replace.
 */
#include "game/screens/shared/CustomizeTeamInfo.h"

#include <utility>

#include "game/menus/framework/MenuHost.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/season/advancement/XPDbInteraction.h"

namespace Vornak::dov {

namespace {

CustomizeTeamInfoRef& sharedMenuData()
{
    static CustomizeTeamInfoRef data;
    return data;
}

} // namespace

CustomizeTeamInfo::CustomizeTeamInfo(MatchTeamRef team, uint32_t userIndex, int32_t configurationID, int32_t teamID)
    : mTeam(std::move(team)), mMode(kModeConfiguration)
{
    mLineup.setConfiguration(userIndex, configurationID, teamID);
}

CustomizeTeamInfo::CustomizeTeamInfo(MatchTeamRef team, MatchTeamRef seasonSide)
    : mTeam(std::move(team)), mSeasonSide(std::move(seasonSide)), mMode(kModeSeason)
{
    // The parameter has been moved from by now, so the member is tested. A null side leaves the
    // line-up without a configuration.
    if (mSeasonSide)
        mLineup.setConfiguration(mSeasonSide->getUserIndex(), mSeasonSide->getTeamConfigurationID(),
                                 mSeasonSide->getTeamID());
}

void CustomizeTeamInfo::requestStaff(Game::DbComponent& database)
{
    if (mStaff.isLoaded()) {
        mStaffReadySource.raise(this);
        return;
    }
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    // One sequence at a time; without a save there is nothing to read yet.
    if (!save || !mStaff.isIdle())
        return;
    // All of this is set before the request, because onStaffReady and onStaffSettled depend on it.
    mStaffReady = mStaff.getReadySource().connect(&CustomizeTeamInfo::onStaffReady, this);
    mSelfWhileLoading = this;
    mStaffDatabase = &database;
    mStaffSave = save;
    mStaff.request(*save, database, findExperienceRecord(), mLineup);
}

const ActorXP* CustomizeTeamInfo::findExperienceRecord()
{
    // Every local user shares the platform's user index, so the first record is the user's.
    const XPDbInteraction* experience = findExperience();
    return experience ? experience->findActorXP(nullptr) : nullptr;
}

uint32_t CustomizeTeamInfo::experienceLevel()
{
    const ActorXP* record = findExperienceRecord();
    return record ? record->mLevel : 1;
}

uint32_t CustomizeTeamInfo::experienceSeed()
{
    const ActorXP* record = findExperienceRecord();
    return record ? record->mSeed : 0;
}

bool CustomizeTeamInfo::showsFirstTimeStaffHelp() const
{
    return mStaff.getStaffMemberCount() == 0 && mStaff.getStaff().getHired().empty() && !mStaffHelpSeen;
}

void CustomizeTeamInfo::onStaffReady(StaffLoadSequence*)
{
    mStaffReady = {};
    // The barrier goes into the queue before the listeners are told. The self reference lasts
    // until its answer, so a listener that drops the record does not destroy it during the raise.
    mStaffDatabase->query(*mStaffSave, Lineup::barrierQuery(), &CustomizeTeamInfo::onStaffSettled, this);
    mStaffReadySource.raise(this);
}

void CustomizeTeamInfo::onStaffSettled(const Game::DbQueryResult*)
{
    // May be the record's last holder: nothing of the record is touched after it.
    mSelfWhileLoading = CustomizeTeamInfoRef();
}

const CustomizeTeamInfoRef& getSharedMenuData() { return sharedMenuData(); }

void setSharedMenuData(CustomizeTeamInfoRef data) { sharedMenuData() = std::move(data); }

StaffSystem* findLoadedSharedStaff()
{
    CustomizeTeamInfo* record = sharedMenuData().get();
    // The pointer is borrowed from the record and ends with it.
    return record && record->mStaff.isLoaded() ? &record->mStaff.getStaff() : nullptr;
}

} // namespace Vornak::dov
