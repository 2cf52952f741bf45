/*
 * Loads a configuration's staff in a chain of database answers. A request asks for the ranks,
 * staff, staff count and line-up; the last line-up answer replenishes and saves the pool and saves
 * the hired staff. The answer to that save starts a reload, whose end raises mReady.
 */
#include "game/season/advancement/StaffLoadSequence.h"

#include "game/season/advancement/AdvancementDraws.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr const char* kStaffCount = "SELECT COUNT(*) as StaffMemberCount FROM modifiers_staff";

} // namespace

Game::DbQuery StaffLoadSequence::staffCountQuery() { return Game::DbQuery(kStaffCount); }

uint32_t StaffLoadSequence::level() const { return mRecord ? mRecord->mLevel : 1; }

uint32_t StaffLoadSequence::seed() const { return mRecord ? mRecord->mSeed : 0; }

bool StaffLoadSequence::request(const Game::DbDescriptor& save, Game::DbComponent& database, const ActorXP* record,
                                Lineup& lineup)
{
    if (mLoaded)
        return false;
    // The pointers are used again in later answers, so what they point to must live until
    // onStaffReloaded.
    mSave = &save;
    mDatabase = &database;
    mRecord = record;
    mLineup = &lineup;
    const int32_t configurationID = lineup.getConfigurationID();
    mTeamCounter = teamCounter(configurationID, record ? record->mXp : 0);

    // Asked first, so that the system holds its ranks when onLineupReady passes it to the pool.
    ModifierSystem::instance().load(database, save);
    mStaff.load(save, database, configurationID, level());
    database.query(save, staffCountQuery(), &StaffLoadSequence::onStaffMemberCount, this);
    // The configuration's own line-up: the built-in one is a computer side's.
    lineup.beginLoad(0, OpponentContext{});
    mLineupStep = 0;
    for (uint32_t step = 0; step < Lineup::kLoadSteps; ++step)
        database.query(save, lineup.loadQuery(step, false), &StaffLoadSequence::onLineupAnswer, this);
    return true;
}

void StaffLoadSequence::onStaffMemberCount(const Game::DbQueryResult* result)
{
    // An answer without exactly one row leaves the count at 0.
    mStaffMemberCount = 0;
    if (result->getRowCount() == 1)
        mStaffMemberCount = uint32_t(result->getValue(0, "StaffMemberCount").getInt64());
}

void StaffLoadSequence::onLineupAnswer(const Game::DbQueryResult* result)
{
    // An answer does not say which step it belongs to; the count does, so answers must arrive in
    // the order asked.
    const uint32_t step = mLineupStep++;
    mLineup->onLoadAnswer(step, *result);
    if (mLineupStep == Lineup::kLoadSteps)
        onLineupReady();
}

void StaffLoadSequence::onLineupReady()
{
    mLoaded = true;
    mStaff.getPool().replenish(mTeamCounter, seed(), ModifierSystem::instance());
    mStaff.getPool().save(*mSave, *mDatabase);
    mStaff.saveHired(*mSave, *mDatabase, &StaffLoadSequence::onStaffSaved, this);
    mStaff.load(*mSave, *mDatabase, mStaff.getTeamConfigurationID(), mStaff.getLevel());
}

void StaffLoadSequence::onStaffSaved(const Game::DbQueryResult*)
{
    // Asked once the save is answered, so the staff is read back as stored.
    mStaff.load(*mSave, *mDatabase, mStaff.getTeamConfigurationID(), level(), &StaffLoadSequence::onStaffReloaded,
                this);
}

void StaffLoadSequence::onStaffReloaded(const StaffSystem*)
{
    // Dropped before mReady is raised, so listeners run after the sequence has let go of the
    // database.
    mDatabase = nullptr;
    mReady.raise(this);
}

} // namespace Vornak::dov
