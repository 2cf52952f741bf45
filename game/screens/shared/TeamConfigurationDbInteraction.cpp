/*
 * Drives a team listing as a chain: each query's answer is fed to the listing, which then yields
 * the next query or, when none is left, the finished teams. Cloning runs beside that chain with
 * its own query and its own event.
 */
#include "game/screens/shared/TeamConfigurationDbInteraction.h"

#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

TeamConfigurationDbInteraction::TeamConfigurationDbInteraction(Input::InputOwner* user, Game::DbComponent& database,
                                                               const Game::DbDescriptor& save)
    : mUser(user), mDatabase(database), mSave(save)
{
}

void TeamConfigurationDbInteraction::startListing()
{
    mCloneFailures.clear();
    mListing.start();
    issueNext();
}

void TeamConfigurationDbInteraction::issueNext()
{
    if (const Game::DbQuery* query = mListing.nextQuery()) {
        mDatabase.query(mSave, *query, &TeamConfigurationDbInteraction::onAnswer, this);
        return;
    }
    // The list is a local, so listeners must copy whatever they keep beyond the call.
    const Teams teams = mListing.takeTeams();
    mTeamsReady.raise(&teams);
}

// Each answer may queue the next steps (a clone, a second select), so the next query is issued
// only once this one is in.
void TeamConfigurationDbInteraction::onAnswer(const Game::DbQueryResult* result)
{
    // A null result is passed on as a PE_NOT_FOUND answer, so the listing still gets a reply for
    // its step and the chain goes on.
    Game::DbQueryResult failed;
    failed.mResult = Plinth::PE_NOT_FOUND;
    mListing.answer(result ? *result : failed, mCloneFailures);
    issueNext();
}

void TeamConfigurationDbInteraction::cloneConfiguration(int32_t sourceConfigurationID, const char* name)
{
    mDatabase.query(mSave, cloneConfigurationQuery(sourceConfigurationID, name ? name : ""),
                    &TeamConfigurationDbInteraction::onCloneDone, this);
}

void TeamConfigurationDbInteraction::onCloneDone(const Game::DbQueryResult* result)
{
    // Listeners get a default CloneResult instead of null when no result came.
    const CloneResult clone = result ? readCloneResult(*result) : CloneResult();
    mCloneDone.raise(&clone);
}

} // namespace Vornak::dov
