#pragma once
// The account's experience, level and award count, held per local user from the one-row xp table,
// and the logic on the "XPDb" entity that makes a record for every local user. A record's first
// load on a new save unlocks the 22 slots of level 1 on every team.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Connection.h"
#include "base/GlobalRandomState.h"
#include "game/season/advancement/ModifierSlots.h"
#include "game/season/records/SeasonDatabaseLogic.h"

namespace Vornak::Input {
class InputOwner;
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::dov {

class ActorXP {
public:
    explicit ActorXP(const Input::InputOwner* actor) : mActor(actor) {}
    ActorXP(const ActorXP&) = delete;
    ActorXP& operator=(const ActorXP&) = delete;

    // The slot unlocker's reads, then the xp row, through the component; the first unlocks of a
    // new save are written through it too.
    void load(Game::DbComponent& database, const Game::DbDescriptor& save);
    static Game::DbQuery loadQuery();
    // The row's level, xp and seed (without a row they stay as held: reported, PE_NOT_FOUND); then,
    // on a new save (level 1, no slot on the first team), the 22 slots of level 1 are unlocked on
    // every team from the random state. Empties the levels gained.
    Plinth::PResult onXpLoaded(const Game::DbQueryResult& result, RandomState& random);
    // Raises the level by at most one, keeping no more of the new level than was reached of the old.
    void addExperience(uint32_t amount);
    float getLevelProgress() const;
    // The update of the xp row with the record's values.
    Game::DbQuery saveQuery() const;

    uint32_t mLevel = 1;
    uint32_t mXp = 0;
    // Games whose experience was awarded.
    uint32_t mSeed = 0;
    // Since the row was last read, in order.
    std::vector<uint32_t> mLevelsGained;
    const Input::InputOwner* mActor;
    ModifierPlayerSlotUnlocker mSlotUnlocker;

private:
    void onXpAnswer(const Game::DbQueryResult* result);

    Game::DbComponent* mDatabase = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
};

using ActorXPRef = std::shared_ptr<ActorXP>;

class XPDbInteraction : public SeasonDatabaseLogic {
public:
    PLINTH_REFLECTED_CLASS(XPDbInteraction);
    static constexpr const char* kEntityName = "XPDb";

    ~XPDbInteraction() override;

    // Makes the modifier system.
    void loadResources() override;
    // A record for each user already named and each that joins from now on; the records load
    // through the entity's component from the save set on the logic.
    void watchUsers(Input::InputOwnerList& users);
    // The save and the watch, once: later calls change nothing.
    void attach(const Game::DbDescriptor& save, Input::InputOwnerList& users);
    // Creates and loads a record unless the actor has one.
    void onActorAdded(Input::InputOwner* actor);
    // The first record (every local user shares the platform user index 0); null when none.
    ActorXP* findActorXP(const Input::InputOwner* actor) const;
    // The record's row written with its values; the answer goes nowhere.
    void save(const ActorXP& record);

private:
    void onSaved(const Game::DbQueryResult* result);

    std::vector<ActorXPRef> mRecords;
    Event::ConnectionHandle mActorAdded;
};

// The level / 99 of the actor's record, 0 to 1; 0 without a logic, an actor or a record.
float levelFraction(const XPDbInteraction* logic, const Input::InputOwner* actor);

} // namespace Vornak::dov
