#pragma once
// The staff of a managed team made ready for its screens: the staff read, the count of every
// configuration's staff, the team's line-up with its loadouts, then once per experience seed the
// pool replenished, both saves written and the staff read again, so the screens show rows with
// their own IDs. The database thread answers in issue order, which the steps rely on. Once done,
// the data in memory answers every later request at once.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "base/ImmediateSource.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

class ActorXP;
class Lineup;

class StaffLoadSequence {
public:
    static Game::DbQuery staffCountQuery();

    // False when the staff is ready already (nothing issued). Else starts the sequence for the
    // line-up's configuration with the record's level, experience and seed (level 1, nothing
    // earned without a record); an empty modifier system is loaded first.
    bool request(const Game::DbDescriptor& save, Game::DbComponent& database, const ActorXP* record, Lineup& lineup);

    bool isLoaded() const { return mLoaded; }
    // Not idle while a sequence runs.
    bool isIdle() const { return mDatabase == nullptr; }
    StaffSystem& getStaff() { return mStaff; }
    const StaffSystem& getStaff() const { return mStaff; }
    // Rows of modifiers_staff over all configurations; 0 until read.
    uint32_t getStaffMemberCount() const { return mStaffMemberCount; }
    const RandomState& getTeamCounter() const { return mTeamCounter; }
    // Raised when the last reload is in.
    Event::ImmediateSource<StaffLoadSequence*>& getReadySource() { return mReady; }

    void onStaffMemberCount(const Game::DbQueryResult* result);
    void onLineupAnswer(const Game::DbQueryResult* result);
    void onLineupReady();
    void onStaffSaved(const Game::DbQueryResult* result);
    void onStaffReloaded(const StaffSystem* staff);

private:
    uint32_t level() const;
    uint32_t seed() const;

    bool mLoaded = false;
    // The team's draws for its pool; restarts at configuration x experience with each sequence.
    RandomState mTeamCounter;
    StaffSystem mStaff;
    uint32_t mStaffMemberCount = 0;
    const Game::DbDescriptor* mSave = nullptr;
    Game::DbComponent* mDatabase = nullptr;
    const ActorXP* mRecord = nullptr;
    Lineup* mLineup = nullptr;
    uint32_t mLineupStep = 0;
    Event::ImmediateSource<StaffLoadSequence*> mReady;
};

} // namespace Vornak::dov
