#pragma once
// The staff of one team configuration: the members it hired and its pool of candidates, read from
// the save by four selects and written back by two transaction scripts. Hiring, firing and
// assigning change memory at once; the next save writes them and the reload after it brings the
// rows' own IDs.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/season/advancement/StaffPool.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"

namespace Vornak::dov {

class Lineup;

// The staff a team may hold at a level: 0 at 1, 2 more at 2, 1 more at each of 3 to 7, then 1
// more at each multiple of 3 or 10.
uint32_t staffContractLimit(uint32_t level);
// The limit less the hired count, never below 0.
uint32_t contractsAvailable(uint32_t level, uint32_t hiredCount);
// The share of the pool that stays when a member whose contract of `length` seeds, hired at
// `hiredAt`, is dismissed at `seed` before it is up; `draw` is a uniform draw.
float dismissalKeepShare(uint32_t length, uint32_t hiredAt, uint32_t seed, float draw);

class StaffSystem {
public:
    // The four reads of a load, in issue order.
    static Game::DbQuery hiredQuery(int32_t teamConfigurationID);
    static Game::DbQuery forHireQuery(int32_t teamConfigurationID);
    static Game::DbQuery poolStateQuery(int32_t teamConfigurationID);
    static Game::DbQuery unlockedQuery(uint32_t level);
    static constexpr uint32_t kLoadReads = 4;
    static Game::DbQuery loadQuery(uint32_t step, int32_t teamConfigurationID, uint32_t level);

    // Issues the four reads; the last answer raises `loaded`. A handler given runs once, when the
    // answers of its own load are in (loads issued before it raise without it), and replaces a
    // handler still waiting.
    void load(const Game::DbDescriptor& save, Game::DbComponent& database, int32_t teamConfigurationID,
              uint32_t level);
    template <class Owner, class Declarer>
    void load(const Game::DbDescriptor& save, Game::DbComponent& database, int32_t teamConfigurationID,
              uint32_t level, void (Declarer::*handler)(const StaffSystem*), Owner* owner);
    // The four reads answered in order on one connection; the load's result.
    Plinth::PResult load(Game::DbConnection& connection, int32_t teamConfigurationID, uint32_t level);
    // Records a load's arguments: the answers that follow are read for them.
    void beginLoad(int32_t teamConfigurationID, uint32_t level);
    // The answers; each reader's code (see StaffPool's readers) is kept for the load's result.
    void onHiredLoaded(const Game::DbQueryResult* result);
    void onForHireLoaded(const Game::DbQueryResult* result);
    void onPoolStateLoaded(const Game::DbQueryResult* result);
    void onUnlockedLoaded(const Game::DbQueryResult* result);
    // The first failing reader's code of the last load.
    Plinth::PResult getLoadResult() const { return mLoadResult; }

    // The first hired member with that ID, or null.
    StaffMemberHiredRef findHired(int32_t id) const;
    void addHired(StaffMemberHiredRef member);
    // Takes the member's modifiers off every player of the line-up, recomputes their skills and
    // drops the member; a member read from the save is deleted by the next save.
    void removeHired(const StaffMemberHiredRef& member, Lineup& lineup);
    // Dismisses the member. Before the contract is up part of the pool walks away (drawn from the
    // process-wide counter) and the attraction rate falls by the share that stays; the candidates
    // who walk are returned and stay in the pool until the dismissal's consequences let them leave
    // (StaffPool::leave). `penalty` tells whether the contract ran on.
    std::vector<StaffMemberForHireRef> fire(int32_t staffID, Lineup& lineup, uint32_t seed, bool& penalty);

    // The new members with their modifier joins, the read members' joins rewritten, the fired
    // members deleted (their joins go with them), in one transaction with bound values.
    Game::DbQuery hiredSaveScript() const;
    // Issues the script with the handler and forgets the fired IDs.
    template <class Owner, class Declarer>
    void saveHired(const Game::DbDescriptor& save, Game::DbComponent& database,
                   void (Declarer::*handler)(const Game::DbQueryResult*), Owner* owner);
    // The pool, then the hired staff with the handler, then a reload of the last configuration.
    template <class Owner, class Declarer>
    void saveAll(const Game::DbDescriptor& save, Game::DbComponent& database,
                 void (Declarer::*handler)(const Game::DbQueryResult*), Owner* owner);

    const std::vector<StaffMemberHiredRef>& getHired() const { return mHired; }
    StaffPool& getPool() { return mPool; }
    const StaffPool& getPool() const { return mPool; }
    const std::vector<int32_t>& getFiredIDs() const { return mFiredIDs; }
    int32_t getTeamConfigurationID() const { return mTeamConfigurationID; }
    uint32_t getLevel() const { return mLevel; }
    Event::ImmediateSource<const StaffSystem*>& getLoadedSource() { return mLoaded; }

private:
    using LoadAnswer = void (StaffSystem::*)(const Game::DbQueryResult*);
    static constexpr LoadAnswer kLoadAnswers[kLoadReads] = {&StaffSystem::onHiredLoaded, &StaffSystem::onForHireLoaded,
                                                            &StaffSystem::onPoolStateLoaded,
                                                            &StaffSystem::onUnlockedLoaded};

    void issueReads(const Game::DbDescriptor& save, Game::DbComponent& database, int32_t teamConfigurationID,
                    uint32_t level);
    void keepLoadResult(Plinth::PResult result);

    int32_t mHiredTeamConfigurationID = 0;
    std::vector<StaffMemberHiredRef> mHired;
    // Members read from the save and fired since the last save.
    std::vector<int32_t> mFiredIDs;
    StaffPool mPool;
    uint32_t mLevel = 0;
    int32_t mTeamConfigurationID = 0;
    Plinth::PResult mLoadResult = Plinth::PE_OK;
    Event::ImmediateSource<const StaffSystem*> mLoaded;
    Event::ConnectionHandle mLoadedConnection;
    // Loads are answered in issue order: the handler's load is known by its number.
    uint32_t mLoadsIssued = 0;
    uint32_t mLoadsAnswered = 0;
    uint32_t mHandlerLoad = 0;
};

template <class Owner, class Declarer>
void StaffSystem::load(const Game::DbDescriptor& save, Game::DbComponent& database, int32_t teamConfigurationID,
                       uint32_t level, void (Declarer::*handler)(const StaffSystem*), Owner* owner)
{
    mLoadedConnection = mLoaded.connect(handler, owner);
    if (mLoadedConnection)
        mLoadedConnection->suspend();
    mHandlerLoad = mLoadsIssued + 1;
    issueReads(save, database, teamConfigurationID, level);
}

template <class Owner, class Declarer>
void StaffSystem::saveHired(const Game::DbDescriptor& save, Game::DbComponent& database,
                            void (Declarer::*handler)(const Game::DbQueryResult*), Owner* owner)
{
    database.query(save, hiredSaveScript(), handler, owner);
    mFiredIDs.clear();
}

template <class Owner, class Declarer>
void StaffSystem::saveAll(const Game::DbDescriptor& save, Game::DbComponent& database,
                          void (Declarer::*handler)(const Game::DbQueryResult*), Owner* owner)
{
    mPool.save(save, database);
    saveHired(save, database, handler, owner);
    load(save, database, mTeamConfigurationID, mLevel);
}

} // namespace Vornak::dov
