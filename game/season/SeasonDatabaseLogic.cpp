/*
 * Gives the season logics their access to the entity's database component and collects the outcome
 * of their writes in mWriteResult. Writes are issued without waiting; their codes join that result
 * as the answers arrive.
 */
#include "game/season/SeasonDatabaseLogic.h"

#include "engine/core/world/PEntity.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/season/QueryRunner.h"

namespace Vornak::dov {

// Without an owner or entity mDatabase keeps its value.
void SeasonDatabaseLogic::initialise()
{
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    if (entity)
        mDatabase = Game::findComponent<Game::DbComponent>(*entity);
}

void SeasonDatabaseLogic::issueWrites(std::span<const Game::DbQuery> writes)
{
    mWriteResult = Plinth::PE_OK;
    for (const Game::DbQuery& write : writes) {
        // A write that cannot be issued gets no answer, so its failure is recorded here.
        if (!query(write, &SeasonDatabaseLogic::onWriteAnswer, this))
            keepFirstFailure(mWriteResult, Plinth::PE_NOT_INITIALISED);
    }
}

// The group must open before the first write and close after the last for all of them to share the
// transaction.
void SeasonDatabaseLogic::issueTransaction(std::span<const Game::DbQuery> writes)
{
    beginQueryGroup();
    issueWrites(writes);
    endQueryGroup(true);
}

void SeasonDatabaseLogic::beginQueryGroup()
{
    if (mDatabase)
        mDatabase->beginGroup();
}

void SeasonDatabaseLogic::endQueryGroup(bool asTransaction)
{
    if (mDatabase)
        mDatabase->endGroup(asTransaction);
}

void SeasonDatabaseLogic::onWriteAnswer(const Game::DbQueryResult* answer)
{
    keepFirstFailure(mWriteResult, answer->mResult);
}

} // namespace Vornak::dov
