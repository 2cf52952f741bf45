/*
 * Checks the experience curve, the arithmetic of an award and a record's way through the save.
 * Most tests use an ActorXP directly, with ExperienceSave running its queries on an open
 * connection; the last goes through the "XPDb" entity, whose queries a database thread answers. A
 * record has to read players, then slots, then its xp row, because the slots held decide whether
 * the save is new. Slots unlocked in memory reach a later read once their script has been run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/input/InputOwner.h"
#include "game/season/SeasonClassRegistration.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/QueryRunner.h"
#include "game/testsupport/QueryingEntities.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::dov::db::Testing::FreshSave;

TEST(LevelCurve, TheExperienceOfEachLevelAndTheSlotsItUnlocks)
{
    const struct {
        uint32_t level;
        uint32_t experience;
    } experience[] = {{1, 0},        {2, 10041},       {3, 20238},        {5, 41664},
                      {10, 109534},  {50, 11659309},   {99, 348750234},   {100, 367439601}};
    for (const auto& e : experience)
        EXPECT_EQ(experienceForLevel(e.level), e.experience) << e.level;
    // Slots per team, added up to the level: level 2 brings 25 - 22 = 3 and level 3 none. The
    // count ends at 126, seven slots for each of 18 players, and stays there for levels past the
    // top.
    const struct {
        uint32_t level;
        uint32_t slots;
    } slots[] = {{0, 0}, {1, 22}, {2, 25}, {3, 25}, {10, 37}, {68, 124}, {70, 126}, {99, 126}, {120, 126}};
    for (const auto& s : slots)
        EXPECT_EQ(modifierSlotsForLevel(s.level), s.slots) << s.level;
}

TEST(LevelCurve, StarPointsCountInFullAtTheLevelsEgoAndLessAwayFromIt)
{
    for (const uint32_t level : {1u, 37u, 50u, 99u})
        EXPECT_EQ(experienceMultiplier(level, level), 1.0f) << level;
    // The fall is steeper below the level than above it: at level 50 an ego ten lower keeps 0.43
    // of the points, one ten higher 0.78.
    const struct {
        uint32_t ego;
        uint32_t level;
        float share;
    } shares[] = {{40, 50, 0.43f}, {30, 50, 0.047f}, {60, 50, 0.78f}, {99, 1, 0.19f}};
    for (const auto& s : shares)
        EXPECT_NEAR(experienceMultiplier(s.ego, s.level), s.share, 0.005f) << s.ego << " at " << s.level;
}

TEST(ActorExperience, AnAwardRaisesTheLevelByOneAtMostAndKeepsTheShareReached)
{
    ActorXP record(nullptr);
    // A quarter into level 2, then enough for two further levels.
    record.mLevel = 2;
    // 10041 + 10197 / 4 in whole numbers is 12590, which is 2549 points into the level and a share
    // just under 0.25.
    record.mXp = experienceForLevel(2) + (experienceForLevel(3) - experienceForLevel(2)) / 4;
    EXPECT_NEAR(record.getLevelProgress(), 0.25f, 1e-4f);
    // The award is 41664 - 10041 = 31623 and makes 44213, past the start of level 5. The level
    // still goes up by one, and the surplus is cut until a quarter of level 3 is reached.
    record.addExperience(experienceForLevel(5) - experienceForLevel(2));
    EXPECT_EQ(record.mLevel, 3u);
    EXPECT_EQ(record.mLevelsGained, (std::vector<uint32_t>{3}));
    // The share is rebuilt in whole points of a level of different length, hence the wider
    // tolerance.
    EXPECT_NEAR(record.getLevelProgress(), 0.25f, 1e-3f);
    EXPECT_LT(record.mXp, experienceForLevel(4));
    // Below the next boundary nothing changes but the total.
    const uint32_t before = record.mXp;
    record.addExperience(10);
    EXPECT_EQ(record.mXp, before + 10);
    EXPECT_EQ(record.mLevel, 3u);

    ActorXP top(nullptr);
    top.mLevel = kMaxLevel;
    top.mXp = experienceForLevel(kMaxLevel);
    // At the top level the total goes on growing uncut, while the level and the list of levels
    // gained stay as they are.
    top.addExperience(experienceForLevel(100));
    EXPECT_EQ(top.mLevel, kMaxLevel);
    EXPECT_TRUE(top.mLevelsGained.empty());
    EXPECT_EQ(top.mXp, experienceForLevel(kMaxLevel) + experienceForLevel(100));
}

namespace {

struct ExperienceSave : FreshSave {
    // ASSERT_EQ leaves only this helper when it fails; the calling test is marked failed but runs
    // on.
    void exec(const std::string& sql) { ASSERT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK) << sql; }
    // A record read as the "XPDb" logic reads it: the unlocker's two selects, then the row.
    Plinth::PResult read(ActorXP& record, RandomState& random)
    {
        EXPECT_EQ(record.mSlotUnlocker.onPlayersLoaded(run(ModifierPlayerSlotUnlocker::playersQuery())), Plinth::PE_OK);
        EXPECT_EQ(record.mSlotUnlocker.onSlotsLoaded(run(ModifierPlayerSlotUnlocker::slotsQuery())), Plinth::PE_OK);
        // Has to come last: with no slots read yet, a level 1 record would take a used save for a
        // new one and unlock the first slots again.
        return record.onXpLoaded(run(ActorXP::loadQuery()), random);
    }
    int64_t storedSlots() { return run(DbQuery("select count(*) from modifiers_unlocked_slot_baseball_player_join")).getValueAt(0, 0).getInt64(); }
};

} // namespace

TEST_F(ExperienceSave, ANewSaveUnlocksTheFirstLevelsSlotsOnEveryTeamAndOneWithSlotsNone)
{
    ActorXP record(nullptr);
    RandomState random{0};
    ASSERT_EQ(read(record, random), Plinth::PE_OK);
    EXPECT_EQ(record.mLevel, 1u);
    // The first argument picks a team, 0 meaning all; the second picks the level that unlocked the
    // slots.
    EXPECT_EQ(record.mSlotUnlocker.collectSlots(0, 1).size(), 12u * 22u);
    Vornak::Game::DbQuery script;
    ASSERT_TRUE(record.mSlotUnlocker.newSlotsScript(script));
    exec(script.getSql());
    EXPECT_EQ(storedSlots(), 12 * 22);

    ActorXP again(nullptr);
    ASSERT_EQ(read(again, random), Plinth::PE_OK);
    // Slots read from the save do not count as new, so this record has nothing to write and a
    // second load does not double the rows.
    EXPECT_TRUE(again.mSlotUnlocker.collectSlots(0, 0).empty());
    // The count covers the first team alone: 22, although 264 rows are stored.
    EXPECT_EQ(again.mSlotUnlocker.countUnlockedSlots(), 22u);
}

TEST_F(ExperienceSave, TheAfterGameWritesAreReadBackAndAMissingRowKeepsWhatIsHeld)
{
    ActorXP record(nullptr);
    RandomState random{0};
    ASSERT_EQ(read(record, random), Plinth::PE_OK);
    Vornak::Game::DbQuery script;
    ASSERT_TRUE(record.mSlotUnlocker.newSlotsScript(script));
    exec(script.getSql());
    // A game's award takes the record to level 2 and its slots are unlocked and written.
    record.addExperience(experienceForLevel(2) + 5);
    // Counted by hand, because addExperience leaves the number of awarded games alone.
    ++record.mSeed;
    ASSERT_EQ(record.mLevelsGained, (std::vector<uint32_t>{2}));
    // A fresh unlocker reads the first slots as stored, so its script holds level 2's slots and
    // does not insert those of level 1 again.
    ModifierPlayerSlotUnlocker postGame;
    ASSERT_EQ(postGame.onPlayersLoaded(run(ModifierPlayerSlotUnlocker::playersQuery())), Plinth::PE_OK);
    ASSERT_EQ(postGame.onSlotsLoaded(run(ModifierPlayerSlotUnlocker::slotsQuery())), Plinth::PE_OK);
    // All teams receive the 25 - 22 = 3 slots, but the return value lists those of the team asked
    // for, here team 1.
    EXPECT_EQ(postGame.unlockSlots(1, 2, modifierSlotsForLevel(2) - modifierSlotsForLevel(1), random).size(), 3u);
    ASSERT_TRUE(postGame.newSlotsScript(script));
    run(script);
    run(record.saveQuery());

    ActorXP reloaded(nullptr);
    ASSERT_EQ(read(reloaded, random), Plinth::PE_OK);
    EXPECT_EQ(reloaded.mLevel, 2u);
    EXPECT_EQ(reloaded.mXp, record.mXp);
    EXPECT_EQ(reloaded.mSeed, 1u);
    EXPECT_EQ(reloaded.mSlotUnlocker.countUnlockedSlots(), 25u);
    EXPECT_TRUE(reloaded.mLevelsGained.empty());

    // Without the row the values held stay, reported.
    exec("delete from xp;");
    // Has to exist before the read to catch the line it reports.
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(reloaded.onXpLoaded(run(ActorXP::loadQuery()), random), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(reloaded.mLevel, 2u);
    EXPECT_EQ(reloaded.mSeed, 1u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "no xp row\n");
}

namespace {

// The path pointer is good while mPath stays unchanged, so SetUp fills it before a logic is given
// the save. As a fixture member it outlives the test body, where records keep a pointer to the
// descriptor.
struct SaveDescriptor : Vornak::Game::DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

class ExperienceLogic : public Vornak::Game::Testing::QueryingEntitiesTest {
protected:
    void SetUp() override
    {
        QueryingEntitiesTest::SetUp();
        ASSERT_TRUE(registerSeasonClasses());
        Plinth::PNamespace::initialiseClasses();
        ASSERT_EQ(mThread.start(mFolder.path().c_str()), Plinth::PE_OK);
        mSave.mPath = mFolder / "save.sqlite";
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, mSave.mPath);
    }
    void TearDown() override
    {
        // The worker stops before the base class tears down its entities, so no query is still
        // running for them.
        EXPECT_EQ(mThread.stop(), Plinth::PE_OK);
        QueryingEntitiesTest::TearDown();
    }
    // One answer can ask for more, as the xp row of a new save leads to the write of its first
    // slots. So it waits and dispatches in rounds until nothing is pending; the limit of 100 turns
    // an endless wait into a failure.
    void answerAll(const Vornak::Game::SimulationComponent& simulation)
    {
        for (int update = 0; update < 100 && simulation.getPendingWork() > 0; ++update) {
            ASSERT_EQ(mThread.waitUntilIdle(), Plinth::PE_OK);
            ASSERT_EQ(mThread.dispatchFinished(), Plinth::PE_OK);
        }
        EXPECT_EQ(simulation.getPendingWork(), 0);
    }

    Vornak::Game::DatabaseThread mThread;
    Vornak::Game::Testing::DatabaseFolder mFolder;
    SaveDescriptor mSave;
};

} // namespace

TEST_F(ExperienceLogic, TheXPDbLogicMakesOneRecordPerUserAndWritesTheFirstSlots)
{
    {
        // The scope closes this connection before the logic reads the file. Level 1 keeps the save
        // new, while 7 and 3 are values a record does not start with, so finding them proves the
        // row was read.
        Vornak::Game::DbConnection connection;
        ASSERT_EQ(connection.open(mSave.mPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec("update xp set level = 1, xp = 7, seed = 3;"), Plinth::PE_OK);
    }
    auto& made = makeEntity("XPDb", mThread, "XPDbInteraction");
    made.simulation.tryInitialise();
    auto* logic = dynamic_cast<XPDbInteraction*>(made.simulation.getLogic());
    ASSERT_NE(logic, nullptr);
    logic->setSave(mSave);
    EXPECT_EQ(logic->findActorXP(nullptr), nullptr);
    EXPECT_EQ(levelFraction(logic, nullptr), 0.0f);

    Vornak::Input::InputOwner user;
    logic->onActorAdded(&user);
    logic->onActorAdded(&user);
    answerAll(made.simulation);
    ActorXP* record = logic->findActorXP(&user);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mXp, 7u);
    EXPECT_EQ(record->mSeed, 3u);
    EXPECT_FLOAT_EQ(levelFraction(logic, &user), 1.0f / 99.0f);

    Vornak::Game::DbConnection connection;
    ASSERT_EQ(connection.open(mSave.mPath.c_str()), Plinth::PE_OK);
    DbQueryResult count;
    ASSERT_EQ(connection.runQuery(DbQuery("select count(*) from modifiers_unlocked_slot_baseball_player_join"), count),
              Plinth::PE_OK);
    // The test runs no script itself: the load wrote these 264 rows through the component.
    EXPECT_EQ(count.getValueAt(0, 0).getInt64(), 12 * 22);
}
