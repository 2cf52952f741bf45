/*
 * Checks that hired staff and the pool of candidates survive the trip to the save and back. Tests
 * change a StaffSystem in memory, build its pool script and hired script, run them and then read
 * the tables or load again. Other cases compare the order of the statements without running them,
 * feed in broken rows, or use a save upgraded from an older version. The last fixture drives
 * StaffLoadSequence through a real database thread, so its results arrive only after the thread
 * has settled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/db/SaveDatabaseUpgrade.h"
#include "game/season/advancement/StaffLoadSequence.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/advancement/StaffTexts.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/advancement/tests/StaffFixtures.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/DbTestSupport.h"

using namespace Vornak::dov;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::Answer;
using Vornak::dov::Testing::memberOf;

namespace {

// Each statement of a script up to its values (or its variable's name), blanks trimmed.
std::vector<std::string> statementHeads(const std::string& sql)
{
    // Each statement has to end in ';', because the next start is the position after it. When
    // neither marker is found, both searches give npos and the whole statement stays, as with
    // "DROP TABLE _Variables". " WHERE ID" is kept on purpose, so updates and deletes can be told
    // apart by their parameters.
    std::vector<std::string> heads;
    for (size_t start = 0; sql.find_first_not_of(' ', start) != std::string::npos;) {
        const size_t end = sql.find(';', start);
        std::string statement = sql.substr(start, end - start);
        statement.erase(0, statement.find_first_not_of(' '));
        heads.push_back(statement.substr(0, std::min(statement.find(" VALUES"), statement.find(" WHERE Name"))));
        start = end + 1;
    }
    return heads;
}

// Staff rows of the template's configuration 1: a member's three modifiers, each a join row.
class StaffSaveTest : public Testing::StaffSave {
protected:
    // The staff row and its joins, the first of them on the slot when one is given.
    void storeMember(int32_t id, int32_t configurationID, std::vector<int32_t> ranks, int32_t slotJoinID = 0)
    {
        // Hired at seed 2 with a contract of 9, so the contract runs out at seed 11; the test that
        // asks at seed 5 expects 6 remaining.
        exec("insert into modifiers_staff (ID, FirstName, LastName, teamConfigurationID, hiredAtSeed, "
             "contractLength) values (" + std::to_string(id) + ", 'Ann', 'Lee', " + std::to_string(configurationID) +
             ", 2, 9);");
        for (size_t k = 0; k < ranks.size(); ++k)
            exec("insert into modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID, "
                 "modifiersUnlockedSlotBaseballPlayerJoinID) values (" + std::to_string(id) + ", " +
                 std::to_string(ranks[k]) + ", " + (k == 0 && slotJoinID ? std::to_string(slotJoinID) : "NULL") +
                 ");");
    }
    // Returns the ID the database gave the new row, read back as the highest one, so it must be
    // asked for before another slot is inserted.
    int32_t storeSlot(int32_t playerID, int32_t category)
    {
        exec("insert into modifiers_unlocked_slot_baseball_player_join (baseballPlayerID, modifiersCategoryID) values (" +
             std::to_string(playerID) + ", " + std::to_string(category) + ");");
        return std::stoi(rows("select max(ID) from modifiers_unlocked_slot_baseball_player_join")[0][0]);
    }
    void run(const DbQuery& script) { EXPECT_EQ(runQuery(connection, script).mResult, Plinth::PE_OK) << script.getSql(); }
    // The ID 900 is only a placeholder: the pool's insert names no ID column, so the database
    // picks the real one. The ranks come from the ModifierSystem, which must be loaded first and
    // must not be cleared while the candidate is in use.
    StaffMemberForHireRef newCandidate(const char* first, const char* last, uint32_t seed)
    {
        StaffMemberForHireRef made = memberOf<StaffMemberForHire>(900, ModifierSystem::instance().findRank(1), 11);
        made->mFirstName = first;
        made->mLastName = last;
        made->mRanks = {ModifierSystem::instance().findRank(1), ModifierSystem::instance().findRank(2),
                        ModifierSystem::instance().findRank(4)};
        // mIsNew marks a candidate that has no row yet; candidates read from the save come back
        // with it false.
        made->mSeed = seed;
        made->mIsNew = true;
        return made;
    }

    // The test framework builds a new fixture for each test, so no staff carries over from one to
    // the next.
    StaffSystem staff;
};

// Members 1 and 2 have three joins each and member 3 has one, seven rows in all, so the last group
// is incomplete. The load reports it and still keeps the two whole members. Configuration 99 has
// no row at all, which gives another result and no members.
TEST_F(StaffSaveTest, BadStaffAnswersAreReportedAndTheRestStillReads)
{
    storeMember(1, 1, {1, 2, 4});
    storeMember(2, 1, {10, 11, 13});
    storeMember(3, 1, {16});
    const struct {
        int32_t configurationID;
        Plinth::PResult result;
        const char* report;
        size_t members;
    } rows[] = {
        {1, Plinth::PE_CORRUPT_DATA, "staff rows not in threes\n", 2},
        {99, Plinth::PE_NOT_FOUND, "no pool state row for configuration 99\n", 0},
    };
    for (const auto& row : rows) {
        // Set before each load so that the check after the loop can tell whether the failing load
        // of configuration 99 left the factor alone.
        staff.getPool().mReplenishmentFactor = 0.75f;
        // A new sink for each row, so that exactly one report is expected each time.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(staff.load(connection, row.configurationID, 10), row.result);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].text, row.report);
        EXPECT_EQ(staff.getHired().size(), row.members);
        // The unlocked count still arrives: ranks of levels 1, 3, 5, 7 and 9.
        EXPECT_EQ(staff.getPool().mUnlockedModifiers, 5u);
    }
    EXPECT_FLOAT_EQ(staff.getPool().mReplenishmentFactor, 0.75f);
    // The result is ignored because the incomplete member is still stored and the load reports it
    // again; the test only wants the members that were read.
    staff.load(connection, 1, 10);
    const StaffMemberHiredRef second = staff.findHired(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getCategoryID(), 2);
    EXPECT_EQ(second->mRanks[2]->mModifierRankID, 13);
    EXPECT_EQ(second->contractRemaining(5), 6u);
    EXPECT_FALSE(second->mIsNew);
}

TEST_F(StaffSaveTest, TheHiredScriptWritesItsStatementsInOrder)
{
    const int32_t slot = storeSlot(1, 1);
    storeMember(5, 1, {1, 2, 4}, slot);
    storeMember(6, 1, {10, 11, 13});
    staff.load(connection, 1, 10);
    // Member 5 now has the slot on its first and second modifier and none on the third. This gives
    // both forms of the rewrite below: two with a bound slot and one with NULL.
    staff.findHired(5)->mSlotJoinIDs[1] = slot;
    StaffMemberHiredRef fresh = staff.getPool().hire(newCandidate("Ida", "Moss", 1), 3);
    fresh->mSlotJoinIDs[0] = slot;
    staff.addHired(fresh);
    bool penalty = false;
    Lineup lineup;
    // Member 6 came from the save, so firing it must give a DELETE and no rewrites of its joins.
    staff.fire(6, lineup, 40, penalty);

    const std::vector<std::string> heads = statementHeads(staff.hiredSaveScript().getSql());
    const std::string sql = staff.hiredSaveScript().getSql();
    const std::string join = "INSERT INTO modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID";
    // A stored member who stays has all three joins rewritten, whether changed or not. New members
    // are inserted before these rewrites, and the fired are deleted after them.
    const std::string rewrite = "UPDATE modifiers_staff_modifiers_join SET modifiersUnlockedSlotBaseballPlayerJoinID=";
    // The text of the temporary table is cut from the script itself, so the test pins the
    // statement's place but not its columns. Of the new member's joins only the first names the
    // slot column, as the other two have no slot. The staff insert is followed by storing
    // last_insert_rowid(), which has to happen before the join inserts change it.
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "BEGIN TRANSACTION",
                         sql.substr(sql.find("CREATE TEMP"), sql.find(')', sql.find("CREATE TEMP")) + 1 -
                                                                 sql.find("CREATE TEMP")),
                         "INSERT INTO _Variables (Name, IntegerValue)",
                         "INSERT INTO modifiers_staff (FirstName, LastName, teamConfigurationID, hiredAtSeed, "
                         "contractLength)",
                         "UPDATE _Variables SET IntegerValue=last_insert_rowid()",
                         join + ", modifiersUnlockedSlotBaseballPlayerJoinID)",
                         join + ")",
                         join + ")",
                         rewrite + ":1 WHERE ID=:2",
                         rewrite + ":1 WHERE ID=:2",
                         rewrite + "NULL WHERE ID=:1",
                         "DELETE FROM modifiers_staff WHERE ID=:1",
                         "DROP TABLE _Variables",
                         "END TRANSACTION",
                     }));
    // Building the script, here twice, does not use up the list of the fired.
    EXPECT_TRUE(staff.getFiredIDs().size() == 1);

    StaffPool& pool = staff.getPool();
    // Both lists are assigned outright, so nothing the hire above may have left in them counts.
    // The departed are deleted before the new candidate is inserted, and the two configuration
    // updates come last.
    pool.mDepartedIDs = {31, 32};
    pool.mNewCandidates = {newCandidate("Kim", "Park", 3)};
    EXPECT_EQ(statementHeads(pool.saveScript().getSql()),
              (std::vector<std::string>{
                  "BEGIN TRANSACTION",
                  heads[1],
                  "INSERT INTO _Variables (Name, IntegerValue)",
                  "DELETE FROM modifiers_staff_pool WHERE ID=:1",
                  "DELETE FROM modifiers_staff_pool WHERE ID=:1",
                  "INSERT INTO modifiers_staff_pool (FirstName, LastName, teamConfigurationID, seed, contractLength)",
                  "UPDATE _Variables SET IntegerValue=last_insert_rowid()",
                  "INSERT INTO modifiers_staff_pool_modifiers_join (modifiersStaffPoolID, modifierRankID)",
                  "INSERT INTO modifiers_staff_pool_modifiers_join (modifiersStaffPoolID, modifierRankID)",
                  "INSERT INTO modifiers_staff_pool_modifiers_join (modifiersStaffPoolID, modifierRankID)",
                  "DROP TABLE _Variables",
                  "UPDATE team_configurations SET staffReplenishmentFactor=:1 WHERE ID = :2",
                  "UPDATE team_configurations SET lastPermuteSeed=:1 WHERE ID = :2",
                  "END TRANSACTION",
              }));
}

TEST(StaffUpgradedSave, ASaveUpgradedFromVersion26RunsTheStaffScriptsLikeAFreshOne)
{
    Vornak::Game::Testing::DatabaseFolder folder;
    const std::string path = folder / "old.sqlite";
    db::Testing::makeSaveOfVersion(path, 26);
    // The upgrade works on the path and is finished before this test opens its own connection to
    // the file.
    ASSERT_EQ(db::upgradeSaveDatabase(path.c_str()), Plinth::PE_OK);
    Vornak::Game::DbConnection connection;
    ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    Testing::loadModifierSystem(connection);
    StaffSystem staff;
    // The user's configuration of team 1.
    ASSERT_EQ(staff.load(connection, 13, 20), Plinth::PE_OK);
    Vornak::RandomState team{99};
    staff.getPool().replenish(team, 1, ModifierSystem::instance());
    // Without a candidate the rest of the test would prove nothing, so it stops here.
    ASSERT_FALSE(staff.getPool().mNewCandidates.empty());
    // The count is taken before forgetSavedChanges, after which the list no longer holds the saved
    // candidates.
    const size_t candidates = staff.getPool().mNewCandidates.size();
    EXPECT_EQ(runQuery(connection, staff.getPool().saveScript()).mResult, Plinth::PE_OK);
    staff.getPool().forgetSavedChanges();
    ASSERT_EQ(staff.load(connection, 13, 20), Plinth::PE_OK);
    ASSERT_EQ(staff.getPool().mForHire.size(), candidates);
    // Hiring touches both tables: the pool script removes the candidate's row and the hired script
    // adds the staff row. Both have to run, or the reload would find the person in both places or
    // in neither.
    hireCandidate(staff, *staff.getPool().mForHire[0], 1);
    EXPECT_EQ(runQuery(connection, staff.getPool().saveScript()).mResult, Plinth::PE_OK);
    EXPECT_EQ(runQuery(connection, staff.hiredSaveScript()).mResult, Plinth::PE_OK);
    ASSERT_EQ(staff.load(connection, 13, 20), Plinth::PE_OK);
    EXPECT_EQ(staff.getHired().size(), 1u);
    EXPECT_EQ(staff.getPool().mForHire.size(), candidates - 1);
}

TEST_F(StaffSaveTest, HiringAssigningAndFiringReachTheSaveWithNamesAsTheyAre)
{
    // Starts from values other than the 0.25 and 4 written below, so that reading those back
    // proves the script stored them.
    exec("update team_configurations set staffReplenishmentFactor = 0.5, lastPermuteSeed = 0 where ID = 1;");
    staff.load(connection, 1, 10);
    StaffPool& pool = staff.getPool();
    // Names go in as bound values: a quote is stored as it is.
    StaffMemberForHireRef candidate = newCandidate("Pat", "O'Neil", 4);
    // The candidate goes on both lists: mNewCandidates is what the script inserts from, and
    // mForHire is the list a hire picks from.
    pool.mNewCandidates.push_back(candidate);
    pool.mForHire.push_back(candidate);
    pool.mReplenishmentFactor = 0.25f;
    pool.mLastPermuteSeed = 4;
    run(pool.saveScript());
    // Comes after the script has run, because the script is built from the very changes this
    // forgets.
    pool.forgetSavedChanges();
    EXPECT_EQ(rows("select FirstName, LastName, teamConfigurationID, seed, contractLength from modifiers_staff_pool"),
              (Answer{{"Pat", "O'Neil", "1", "4", "11"}}));
    EXPECT_EQ(rows("select staffReplenishmentFactor, lastPermuteSeed from team_configurations where ID = 1"),
              (Answer{{"0.250000", "4"}}));

    staff.load(connection, 1, 10);
    ASSERT_EQ(pool.mForHire.size(), 1u);
    EXPECT_FALSE(pool.mForHire[0]->mIsNew);
    EXPECT_EQ(pool.mForHire[0]->mRanks, candidate->mRanks);
    // Hired at seed 5, the member keeps the candidate's contract of 11; hiredAtSeed stores the
    // time of hiring, not the candidate's seed of 4.
    hireCandidate(staff, *pool.mForHire[0], 5);
    const int32_t slot = storeSlot(1, 1);
    // Index 2 is the third modifier, rank 4, so the slot must turn up in the third join row when
    // they are ordered by ID.
    staff.getHired()[0]->mSlotJoinIDs[2] = slot;
    run(pool.saveScript());
    run(staff.hiredSaveScript());
    EXPECT_EQ(rows("select count(*) from modifiers_staff_pool"), (Answer{{"0"}}));
    EXPECT_EQ(rows("select FirstName, LastName, hiredAtSeed, contractLength from modifiers_staff"),
              (Answer{{"Pat", "O'Neil", "5", "11"}}));
    EXPECT_EQ(rows("select modifierRankID, modifiersUnlockedSlotBaseballPlayerJoinID from "
                   "modifiers_staff_modifiers_join order by ID"),
              (Answer{{"1", "NULL"}, {"2", "NULL"}, {"4", std::to_string(slot)}}));

    staff.load(connection, 1, 10);
    ASSERT_EQ(staff.getHired().size(), 1u);
    const StaffMemberHiredRef member = staff.getHired()[0];
    EXPECT_EQ(member->mLastName, "O'Neil");
    EXPECT_TRUE(member->isModifierAssigned(2));
    // Moves the slot from the third modifier to the first. The old row has to return to NULL as
    // well, which works because the script rewrites all three joins.
    member->mSlotJoinIDs[2] = 0;
    member->mSlotJoinIDs[0] = slot;
    run(staff.hiredSaveScript());
    EXPECT_EQ(rows("select modifierRankID, modifiersUnlockedSlotBaseballPlayerJoinID from "
                   "modifiers_staff_modifiers_join order by ID"),
              (Answer{{"1", std::to_string(slot)}, {"2", "NULL"}, {"4", "NULL"}}));

    bool penalty = false;
    Lineup lineup;
    // The script's only delete for a fired member is on modifiers_staff, so the database itself
    // must remove the join rows.
    staff.fire(member->mID, lineup, 100, penalty);
    run(staff.hiredSaveScript());
    // The member's joins go with it; the slot stays.
    EXPECT_EQ(rows("select count(*) from modifiers_staff_modifiers_join"), (Answer{{"0"}}));
    EXPECT_EQ(rows("select count(*) from modifiers_unlocked_slot_baseball_player_join"), (Answer{{"1"}}));
}

// The sequence through the game's database thread, on configuration 1 with two staff of another
// configuration in the save.
class StaffSequenceTest : public StaffSaveTest {
protected:
    // Rows are stored first, while the fixture's connection is open, and it is closed at the end
    // so that the sequence works through the thread alone. The modifier system is emptied so that
    // the sequence has to load the ranks itself.
    void SetUp() override
    {
        StaffSaveTest::SetUp();
        storeMember(1, 2, {1, 2, 4});
        storeMember(2, 3, {10, 11, 13});
        ModifierSystem::instance().clear();
        ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
        database.setDatabaseThread(&thread);
        lineup.setConfiguration(0, 1, 1);
        connection.close();
    }
    void TearDown() override { EXPECT_EQ(thread.stop(), Plinth::PE_OK); }

    void settle() { Vornak::Game::Testing::settle(thread); }

public:
    // Public because the test bodies are derived classes that name this handler through
    // StaffSequenceTest, and C++ does not allow that for a protected member.
    void onReady(StaffLoadSequence* ready) { readied.push_back(ready); }

protected:
    Vornak::Game::DatabaseThread thread;
    Vornak::Game::DbComponent database;
    Vornak::Game::Testing::DatabaseAt save{path};
    Lineup lineup;
    std::vector<StaffLoadSequence*> readied;
};

TEST_F(StaffSequenceTest, ARequestReadsReplenishesSavesAndReadsAgainThenAnswersAtOnce)
{
    // Level 10 ends with two candidates and level 1 with none. The second row shows that the seed
    // is saved even when there is nobody to insert.
    const struct {
        uint32_t level;
        size_t candidates;
    } rows[] = {{10, 2}, {1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        StaffLoadSequence fresh;
        ActorXP record(nullptr);
        record.mLevel = row.level;
        record.mXp = 5000;
        record.mSeed = 3;
        // Connected before the request so that the ready signal cannot be missed. The list is
        // cleared since both rows share the fixture.
        const auto connection = fresh.getReadySource().connect(&StaffSequenceTest::onReady, this);
        readied.clear();
        ASSERT_TRUE(fresh.request(save, database, &record, lineup));
        EXPECT_FALSE(fresh.isIdle());
        settle();
        // One signal for the whole request, although the staff is read twice.
        EXPECT_EQ(readied, std::vector<StaffLoadSequence*>{&fresh});
        EXPECT_TRUE(fresh.isLoaded());
        EXPECT_TRUE(fresh.isIdle());
        // Counts the staff of configurations 2 and 3, though configuration 1 has hired nobody.
        EXPECT_EQ(fresh.getStaffMemberCount(), 2u);
        EXPECT_NE(lineup.getEntries().front().mPlayerID, 0);
        const StaffPool& pool = fresh.getStaff().getPool();
        // Capacity 6 for the five ranks unlocked by level 10, at the configuration's stored rate of 0.4.
        ASSERT_EQ(pool.mForHire.size(), row.candidates);
        // A replenished candidate starts out new, so a false flag here shows that the list comes
        // from the second read.
        for (const StaffMemberForHireRef& candidate : pool.mForHire)
            EXPECT_FALSE(candidate->mIsNew);
        EXPECT_TRUE(pool.mNewCandidates.empty());
        EXPECT_EQ(pool.mLastPermuteSeed, 3u);

        // Answered from memory: nothing is queued.
        EXPECT_FALSE(fresh.request(save, database, &record, lineup));
        EXPECT_TRUE(fresh.isIdle());
        // A separate connection sees what was really written to the file, not what the sequence
        // holds in memory. With no rows max(seed) is NULL, hence the second expectation.
        Vornak::Game::DbConnection reader;
        ASSERT_EQ(reader.open(path.c_str()), Plinth::PE_OK);
        EXPECT_EQ(Vornak::Game::Testing::answerOf(reader, "select count(*), max(seed) from modifiers_staff_pool"),
                  (Answer{{std::to_string(row.candidates), row.candidates ? "3" : "NULL"}}));
        EXPECT_EQ(Vornak::Game::Testing::answerOf(reader, "select lastPermuteSeed from team_configurations where ID = 1"),
                  (Answer{{"3"}}));
        // Puts the save back for the next row: otherwise level 1 would find the two candidates of
        // level 10 and a permute seed already at 3.
        reader.exec("delete from modifiers_staff_pool; update team_configurations set lastPermuteSeed = 0;");
    }
}

} // namespace
