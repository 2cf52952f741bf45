#pragma once
// The base of the season's logics: each reaches the save through the database component of its own
// entity, found when the logic is initialised, and issues the statements that the season's builders
// give it, keeping the first failing write's code. The save is the owner's to give.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationLogic.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

class SeasonDatabaseLogic : public Game::SimulationLogic {
public:
    // The save of the local user whose season this is; a logic without one, or without a
    // component, issues nothing.
    void setSave(const Game::DbDescriptor& save) { mSave = &save; }

    // Finds the entity's database component.
    void initialise() override;

    // The first failing write's code since the last operation began to write.
    Plinth::PResult getWriteResult() const { return mWriteResult; }

protected:
    Game::DbComponent* getDatabase() const { return mDatabase; }
    const Game::DbDescriptor* getSave() const { return mSave; }
    // False, and nothing issued, while the logic has no component or no save.
    template <class Owner, class Declarer>
    bool query(const Game::DbQuery& query, void (Declarer::*answer)(const Game::DbQueryResult*), Owner* owner);
    // A fresh write result, then every statement in order, queued together; a failure does not stop
    // the later ones.
    // Without a component or a save each counts as PE_NOT_INITIALISED.
    void issueWrites(std::span<const Game::DbQuery> writes);
    // The queries issued from the one to the other are queued together (DbComponent::beginGroup);
    // nothing without a component.
    void beginQueryGroup();
    void endQueryGroup();

private:
    void onWriteAnswer(const Game::DbQueryResult* answer);

    Game::DbComponent* mDatabase = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
    Plinth::PResult mWriteResult = Plinth::PE_OK;
};

// The descriptor of a season logic, so that a simulation component creates it by its class name; its
// members own heap storage, so each is built by its constructor.
template <class Logic>
using SeasonLogicClassDescriptor =
    Plinth::PCompiledClassDescriptor<Logic, Game::SimulationLogic, Plinth::PClassDescriptorConstructedInPlace>;

template <class Owner, class Declarer>
bool SeasonDatabaseLogic::query(const Game::DbQuery& query, void (Declarer::*answer)(const Game::DbQueryResult*),
                                Owner* owner)
{
    if (!mDatabase || !mSave)
        return false;
    mDatabase->query(*mSave, query, answer, owner);
    return true;
}

} // namespace Vornak::dov
