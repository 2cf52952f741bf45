/*
 * Loads a team's hired staff and candidate pool, changes them in memory and builds the script that
 * writes the hired staff back. Both kinds of load go through beginLoad, loadQuery and the same
 * four answer methods, so the step numbers, kLoadAnswers and the order of answers must agree. The
 * first answer resets the load result, each later one may record a failure, and the last raises
 * the loaded event. Hiring and firing touch only mHired, mFiredIDs and the pool; hiredSaveScript
 * turns the first two into SQL without changing them.
 */
#include "game/season/advancement/StaffSystem.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffScript.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

// The inner joins give one row per modifier join, so a member with three modifiers comes back as
// three rows and a member with none does not come back at all.
constexpr const char* kHiredSelect =
    " SELECT modifiers_staff.*, modifiers_ranks.[ID] as modifierRankID, modifiers_staff_modifiers_join.ID AS"
    " modifiersStaffModifiersJoinID, modifiers_staff_modifiers_join.modifiersUnlockedSlotBaseballPlayerJoinID "
    " FROM modifiers_staff, modifiers_staff_modifiers_join, modifiers, modifiers_ranks "
    " WHERE modifiers_staff_modifiers_join.[modifiersStaffID] = modifiers_staff.[ID] "
    " AND   modifiers_staff_modifiers_join.[modifierRankID] = modifiers_ranks.[ID] "
    " AND   modifiers_ranks.[modifierID] = modifiers.ID "
    " AND   modifiers_staff.[teamConfigurationID] = :1 ";
constexpr const char* kForHireSelect =
    " SELECT modifiers_staff_pool.*, modifiers_ranks.[ID] as modifierRankID"
    " FROM modifiers_staff_pool, modifiers_staff_pool_modifiers_join, modifiers, modifiers_ranks"
    " WHERE modifiers_staff_pool_modifiers_join.[modifiersStaffPoolID] = modifiers_staff_pool.[ID]"
    " AND   modifiers_staff_pool_modifiers_join.[modifierRankID] = modifiers_ranks.[ID]"
    " AND   modifiers_ranks.[modifierID] = modifiers.ID"
    " AND   modifiers_staff_pool.[teamConfigurationID] = :1";
constexpr const char* kPoolStateSelect =
    "SELECT staffReplenishmentFactor, lastPermuteSeed FROM team_configurations WHERE ID = :1";
constexpr const char* kUnlockedSelect =
    "SELECT COUNT(*) as unlockedModifiers FROM modifiers_ranks WHERE levelRequired <= :1";

// The new row's ID is parked in _Variables at once, because each join insert that follows changes
// last_insert_rowid().
constexpr const char* kInsertMember =
    " INSERT INTO modifiers_staff (FirstName, LastName, teamConfigurationID, hiredAtSeed, contractLength)"
    " VALUES (:1, :2, :3, :4, :5);"
    "UPDATE _Variables SET IntegerValue=last_insert_rowid() WHERE Name = 'newStaffID';";
constexpr const char* kInsertAssignedJoin =
    "INSERT INTO modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID,"
    " modifiersUnlockedSlotBaseballPlayerJoinID) VALUES ((SELECT IntegerValue FROM _Variables WHERE Name ="
    " 'newStaffID'), :1, :2);";
constexpr const char* kInsertJoin =
    "INSERT INTO modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID) VALUES ((SELECT IntegerValue"
    " FROM _Variables WHERE Name = 'newStaffID'), :1);";
constexpr const char* kAssignJoin =
    "UPDATE modifiers_staff_modifiers_join SET modifiersUnlockedSlotBaseballPlayerJoinID=:1 WHERE ID=:2;";
constexpr const char* kUnassignJoin =
    "UPDATE modifiers_staff_modifiers_join SET modifiersUnlockedSlotBaseballPlayerJoinID=NULL WHERE ID=:1;";
constexpr const char* kDeleteMember = " DELETE FROM modifiers_staff WHERE ID=:1; ";
constexpr const char* kCloseScript = "DROP TABLE _Variables;END TRANSACTION;";

// New contracts from level 8 on: one at each multiple of 3 or 10.
bool addsLateContract(uint32_t level) { return level % 10 == 0 || level % 3 == 0; }

constexpr float kLongContract = 32.0f;
constexpr float kWalkAwayScale = 0.15f;
constexpr float kRemainingWeight = 0.5f;

} // namespace

uint32_t staffContractLimit(uint32_t level)
{
    uint32_t limit = 0;
    // Level 7 gives 2 + 5 = 7, level 8 adds nothing, 9 and 10 add one each for 9, and 12 makes it
    // 10. Level 30 is a multiple of both 3 and 10 but still adds only one.
    for (uint32_t i = 2; i <= level; ++i) {
        if (i == 2)
            limit += 2;
        else if (i <= 7 || addsLateContract(i))
            limit += 1;
    }
    return limit;
}

uint32_t contractsAvailable(uint32_t level, uint32_t hiredCount)
{
    const uint32_t limit = staffContractLimit(level);
    // Compared before subtracting, since the unsigned difference would wrap if more staff were
    // held than the level allows.
    return limit > hiredCount ? limit - hiredCount : 0;
}

// Two losses are weighed: the contract's length, full from 32 seeds on, and the part of it still
// to run. Their weights add up to 0.5, so a seed within the contract keeps at least half. Length
// 32, hired at 100, dismissed at 116 with draw 0.5: the weights are 0.075 and 0.425, the remaining
// part is 16 / 32 = 0.5, and the result is 1 - (0.075 + 0.2125) = 0.7125.
float dismissalKeepShare(uint32_t length, uint32_t hiredAt, uint32_t seed, float draw)
{
    const float lengthShare = std::clamp(float(length) / kLongContract, 0.0f, 1.0f);
    const float walkAway = kWalkAwayScale * draw;
    const float remainingWeight = kRemainingWeight - walkAway;
    // Unsigned arithmetic: the seed must not lie past hiredAt + length, which fire ensures by
    // returning earlier for contracts that are up.
    const float remaining = float(hiredAt + length - seed) / float(length);
    return 1.0f - (lengthShare * walkAway + remaining * remainingWeight);
}

Game::DbQuery StaffSystem::hiredQuery(int32_t teamConfigurationID)
{
    return Game::DbQuery(kHiredSelect, teamConfigurationID);
}

Game::DbQuery StaffSystem::forHireQuery(int32_t teamConfigurationID)
{
    return Game::DbQuery(kForHireSelect, teamConfigurationID);
}

Game::DbQuery StaffSystem::poolStateQuery(int32_t teamConfigurationID)
{
    return Game::DbQuery(kPoolStateSelect, teamConfigurationID);
}

Game::DbQuery StaffSystem::unlockedQuery(uint32_t level) { return Game::DbQuery(kUnlockedSelect, level); }

Game::DbQuery StaffSystem::loadQuery(uint32_t step, int32_t teamConfigurationID, uint32_t level)
{
    // The cases must stay in the order of kLoadAnswers, as the step number picks both the query
    // and the method that reads its rows.
    switch (step) {
    case 0: return hiredQuery(teamConfigurationID);
    case 1: return forHireQuery(teamConfigurationID);
    case 2: return poolStateQuery(teamConfigurationID);
    default: return unlockedQuery(level);
    }
}

void StaffSystem::load(const Game::DbDescriptor& save, Game::DbComponent& database, int32_t teamConfigurationID,
                       uint32_t level)
{
    issueReads(save, database, teamConfigurationID, level);
}

void StaffSystem::beginLoad(int32_t teamConfigurationID, uint32_t level)
{
    // Loads on a connection are numbered too, so that issued and answered counts stay comparable.
    ++mLoadsIssued;
    mTeamConfigurationID = teamConfigurationID;
    mLevel = level;
    mPool.mLevel = level;
}

void StaffSystem::issueReads(const Game::DbDescriptor& save, Game::DbComponent& database,
                             int32_t teamConfigurationID, uint32_t level)
{
    beginLoad(teamConfigurationID, level);
    for (uint32_t step = 0; step < kLoadReads; ++step)
        database.query(save, loadQuery(step, teamConfigurationID, level), kLoadAnswers[step], this);
}

Plinth::PResult StaffSystem::load(Game::DbConnection& connection, int32_t teamConfigurationID, uint32_t level)
{
    beginLoad(teamConfigurationID, level);
    // Runs the same answer methods as the queued load, so the loaded event is raised here as well,
    // before the result is returned.
    runSteps(
        connection, kLoadReads, [&](uint32_t step) { return loadQuery(step, teamConfigurationID, level); },
        [this](uint32_t step, const Game::DbQueryResult& result) { (this->*kLoadAnswers[step])(&result); });
    return mLoadResult;
}

void StaffSystem::keepLoadResult(Plinth::PResult result)
{
    // Only the first failure is kept; a later reader that succeeds cannot hide it.
    if (mLoadResult == Plinth::PE_OK)
        mLoadResult = result;
}

void StaffSystem::onHiredLoaded(const Game::DbQueryResult* result)
{
    // The hired rows are the first answer of a load, so the previous load's result is dropped here
    // and nowhere else.
    mLoadResult = Plinth::PE_OK;
    // Remembered separately from the last requested configuration: hiredSaveScript files new
    // members under the one this list was read for.
    mHiredTeamConfigurationID = mTeamConfigurationID;
    keepLoadResult(readStaffRows(*result, ModifierSystem::instance(), mHired));
}

void StaffSystem::onForHireLoaded(const Game::DbQueryResult* result)
{
    mPool.mTeamConfigurationID = mTeamConfigurationID;
    keepLoadResult(mPool.readCandidates(*result, ModifierSystem::instance()));
}

void StaffSystem::onPoolStateLoaded(const Game::DbQueryResult* result) { keepLoadResult(mPool.readState(*result)); }

void StaffSystem::onUnlockedLoaded(const Game::DbQueryResult* result)
{
    keepLoadResult(mPool.readUnlockedModifiers(*result));
    ++mLoadsAnswered;
    // If load 1 was issued without a handler and load 2 with one, mHandlerLoad is 2: the first
    // raise finds the handler still suspended, and the second resumes it.
    const bool handlersLoad = mLoadedConnection && mLoadsAnswered == mHandlerLoad;
    if (handlersLoad)
        mLoadedConnection->resume();
    // The handler may load again, connecting its next one: this one is let go first.
    const Event::ConnectionHandle once = handlersLoad ? std::move(mLoadedConnection) : Event::ConnectionHandle();
    // The local handle lives until the method returns, so the handler is still connected during
    // this raise and is released after it.
    mLoaded.raise(this);
}

StaffMemberHiredRef StaffSystem::findHired(int32_t id) const
{
    for (const StaffMemberHiredRef& member : mHired) {
        if (member->mID == id)
            return member;
    }
    return {};
}

void StaffSystem::addHired(StaffMemberHiredRef member) { mHired.push_back(std::move(member)); }

void StaffSystem::removeHired(const StaffMemberHiredRef& member, Lineup& lineup)
{
    for (LineupEntry& entry : lineup.getEntries()) {
        for (ModifierSlot& slot : entry.mSkills.mLoadout.slots()) {
            // Slots are matched by staff ID, and the rank is tested first so that empty slots are
            // passed over.
            if (slot.mEffect.mRank && slot.mEffect.mStaffID == member->mID)
                member->unassignSlot(slot);
        }
    }
    // Must follow the unassigning, or the skills would still include the member's modifiers.
    lineup.recomputeSkills();
    // A member hired since the last load has no row to delete; dropping it from the list is
    // enough.
    if (!member->mIsNew)
        mFiredIDs.push_back(member->mID);
    const auto found = std::find(mHired.begin(), mHired.end(), member);
    if (found != mHired.end())
        mHired.erase(found);
}

// An unknown ID returns an empty list with no penalty and no random draw. Otherwise the member is
// removed first, and the pool pays only if the contract was still running.
std::vector<StaffMemberForHireRef> StaffSystem::fire(int32_t staffID, Lineup& lineup, uint32_t seed, bool& penalty)
{
    penalty = false;
    std::vector<StaffMemberForHireRef> walking;
    const StaffMemberHiredRef member = findHired(staffID);
    if (!member)
        return walking;
    const uint32_t length = member->mContractLength;
    const uint32_t hiredAt = member->mHiredAtSeed;
    removeHired(member, lineup);
    // Hired at 100 for 32 seeds, a member can go without penalty from seed 132 on.
    if (seed >= hiredAt + length)
        return walking;

    penalty = true;
    RandomState& shared = getGlobalRandomState();
    const float keep = dismissalKeepShare(length, hiredAt, seed, randomFloat01(shared));
    // The number who stay is truncated, so fractions count as leaving: 10 candidates at a share of
    // 0.7125 keep 7 and lose 3.
    const auto candidates = uint32_t(mPool.mForHire.size());
    // A seed before the hire (a damaged save) cannot send more than everyone away.
    const uint32_t leave = candidates - uint32_t(float(candidates) * std::clamp(keep, 0.0f, 1.0f));
    // Drawing from a bag of indices and removing each one drawn keeps a candidate from being
    // picked twice. As leave never exceeds the candidate count, the bag is not empty when the
    // modulus is taken.
    std::vector<uint32_t> bag(candidates);
    for (uint32_t i = 0; i < candidates; ++i)
        bag[i] = i;
    for (uint32_t i = 0; i < leave; ++i) {
        const uint32_t drawn = randomUint32(shared) % uint32_t(bag.size());
        walking.push_back(mPool.mForHire[bag[drawn]]);
        bag.erase(bag.begin() + drawn);
    }
    // A factor of 0.8 with a share of 0.7125 falls to 0.57.
    mPool.mReplenishmentFactor = std::clamp(mPool.mReplenishmentFactor * keep, 0.0f, 1.0f);
    return walking;
}

Game::DbQuery StaffSystem::hiredSaveScript() const
{
    StaffScript script;
    for (const StaffMemberHiredRef& member : mHired) {
        if (!member->mIsNew)
            continue;
        script.append(kInsertMember);
        script.addText(member->mFirstName);
        script.addText(member->mLastName);
        // Values are bound by position, so these calls must keep the column order of
        // kInsertMember.
        script.addInteger(mHiredTeamConfigurationID);
        script.addInteger(member->mHiredAtSeed);
        script.addInteger(member->mContractLength);
        for (uint32_t k = 0; k < StaffMemberBase::kRankCount; ++k) {
            if (!member->mRanks[k])
                continue;
            // A slot join ID of 0 means the modifier is not assigned to a player.
            const bool assigned = member->mSlotJoinIDs[k] != 0;
            script.append(assigned ? kInsertAssignedJoin : kInsertJoin);
            script.addInteger(member->mRanks[k]->mModifierRankID);
            if (assigned)
                script.addInteger(member->mSlotJoinIDs[k]);
        }
    }
    for (const StaffMemberHiredRef& member : mHired) {
        if (member->mIsNew)
            continue;
        // Joins are rewritten whether or not they changed, so an assignment taken off in memory
        // becomes NULL in the save.
        for (uint32_t k = 0; k < StaffMemberBase::kRankCount; ++k) {
            const bool assigned = member->mSlotJoinIDs[k] != 0;
            script.append(assigned ? kAssignJoin : kUnassignJoin);
            // The assigning statement takes the slot as :1 and the join ID as :2, while the
            // clearing one takes the join ID alone; hence the slot is added first, and only when
            // assigned.
            if (assigned)
                script.addInteger(member->mSlotJoinIDs[k]);
            script.addInteger(member->mJoinIDs[k]);
        }
    }
    for (const int32_t id : mFiredIDs) {
        script.append(kDeleteMember);
        script.addInteger(id);
    }
    return script.finish(kCloseScript);
}

} // namespace Vornak::dov
