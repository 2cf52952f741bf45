/*
 * Finds the database component once, in initialise, and sends later writes through query, which
 * refuses while something is missing. mWriteResult collects both kinds of failure: refusals noted
 * while issueWrites runs and the codes that onWriteAnswer receives.
 */
#include "game/season/records/SeasonDatabaseLogic.h"

#include "engine/core/world/PEntity.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

void SeasonDatabaseLogic::initialise()
{
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    if (entity)
        mDatabase = Game::findComponent<Game::DbComponent>(*entity);
}

void SeasonDatabaseLogic::issueWrites(std::span<const Game::DbQuery> writes)
{
    // Cleared before the loop, since a refused query records its failure there. A PE_OK read later
    // means only that no failure has been reported so far.
    mWriteResult = Plinth::PE_OK;
    // Queued together, so that the worker runs them in one batch on one opening of the save.
    beginQueryGroup();
    for (const Game::DbQuery& write : writes) {
        if (!query(write, &SeasonDatabaseLogic::onWriteAnswer, this))
            keepFirstFailure(mWriteResult, Plinth::PE_NOT_INITIALISED);
    }
    endQueryGroup();
}

void SeasonDatabaseLogic::beginQueryGroup()
{
    if (mDatabase)
        mDatabase->beginGroup();
}

void SeasonDatabaseLogic::endQueryGroup()
{
    if (mDatabase)
        mDatabase->endGroup();
}

void SeasonDatabaseLogic::onWriteAnswer(const Game::DbQueryResult* answer)
{
    keepFirstFailure(mWriteResult, answer->mResult);
}

} // namespace Vornak::dov
