/*
 * Checks the modifier ranks read from a save, the texts and images made from them, and the
 * loadouts that place them in player slots. ModifierSave fills the one shared ModifierSystem from
 * a fresh save, ranks before modifiers. LoadoutSave adds slots and staff and then reads loadouts,
 * which look their ranks up in that system, so the system has to be loaded first. A filled slot
 * adds to the sums once its effect has been refreshed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::DbQuery;
using Vornak::dov::db::Testing::FreshSave;

namespace {

struct ModifierSave : FreshSave {
    // Called after a test has changed its rows, because the system holds what it last read and
    // does not follow the save.
    void loadSystem()
    {
        system.onRanksLoaded(run(ModifierSystem::ranksQuery()));
        system.onModifiersLoaded(run(ModifierSystem::modifiersQuery()));
    }
    void exec(const char* sql) { ASSERT_EQ(connection.exec(sql), Plinth::PE_OK) << sql; }

    // One instance for the whole process: ranks loaded by one test are still there in the next,
    // until it loads again or clears them.
    ModifierSystem& system = ModifierSystem::instance();
};

uint32_t lowestLevel(const ModifierGroup& group)
{
    // A group without ranks keeps this largest value, so it compares as the last in the order by
    // level.
    uint32_t lowest = 0xFFFFFFFFu;
    for (const ModifierRank* rank : group)
        lowest = std::min(lowest, rank->mLevelRequired);
    return lowest;
}

ModifierRank rankWith(std::initializer_list<std::pair<Skill, float>> effects, int32_t number = 1)
{
    ModifierRank rank;
    rank.mRank = number;
    rank.mIconName = "mod_x";
    for (const auto& [skill, value] : effects)
        rank.mEffects[uint32_t(skill)] = value;
    return rank;
}

} // namespace

TEST_F(ModifierSave, TheTemplateGivesItsRanksScaledInGroupsOrderedByTheirLowestLevel)
{
    loadSystem();
    ASSERT_EQ(system.ranks().size(), 36u);
    ASSERT_EQ(system.groups().size(), 12u);
    // Groups with the same lowest level may stand in either order, so equality is allowed.
    for (size_t i = 1; i < system.groups().size(); ++i)
        EXPECT_LE(lowestLevel(system.groups()[i - 1]), lowestLevel(system.groups()[i]));
    for (const ModifierGroup& group : system.groups()) {
        ASSERT_EQ(group.size(), 3u);
        EXPECT_EQ(group[0]->mModifierID, group[2]->mModifierID);
        EXPECT_LT(group[0]->mLevelRequired, group[1]->mLevelRequired);
    }
    // Featherweight Spikes II: a stored 0.2 of speed reads 0.068.
    const ModifierRank* spikes = system.findRank(8);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->mName, "Featherweight Spikes II");
    EXPECT_EQ(spikes->mRank, 2);
    EXPECT_EQ(spikes->mCategoryID, kGearCategory);
    // The scale is 0.068 / 0.2 = 0.34, applied while reading; effects held in memory are already
    // scaled.
    EXPECT_FLOAT_EQ(spikes->mEffects[uint32_t(Skill::Speed)], 0.068f);
    // The sum runs over all skills of the rank, so getting the speed value back shows the others
    // add nothing.
    EXPECT_FLOAT_EQ(sumModifierEffects(&spikes, 1), 0.068f);
    // The category lists hold every rank once, each in ascending level.
    size_t listed = 0;
    for (int32_t category = 1; category <= kModifierCategoryCount; ++category) {
        const auto& ranks = system.ranksOfCategory(category);
        listed += ranks.size();
        for (size_t i = 1; i < ranks.size(); ++i)
            EXPECT_LE(ranks[i - 1]->mLevelRequired, ranks[i]->mLevelRequired);
    }
    // Together with the ascending order in each list, the total of 36 shows that no rank was
    // dropped between the categories.
    EXPECT_EQ(listed, 36u);
    // A category past the last gives an empty list, so callers can loop over it without a check.
    EXPECT_TRUE(system.ranksOfCategory(5).empty());
}

TEST_F(ModifierSave, AModifierWithALowerFirstRankComesFirstAndOneWithoutRanksLast)
{
    exec("insert into modifiers (ID, categoryID) values (13, 2), (14, 3), (15, 1);"
         "insert into modifiers_ranks (ID, modifierID, rank, levelRequired, name, description, iconName) values "
         "(40, 13, 1, 5, 'Late', '', 'late_1'), (41, 14, 1, 2, 'Early', '', 'early_1');"
         "update modifiers_ranks set levelRequired = levelRequired + 10 where modifierID <= 12;");
    loadSystem();
    const auto& groups = system.groups();
    // The twelve of the template and the three added. The template's ranks are raised by 10, which
    // puts them all behind levels 2 and 5.
    ASSERT_EQ(groups.size(), 15u);
    ASSERT_EQ(groups[0].size(), 1u);
    // Rank 41 was inserted after rank 40 but needs level 2 against 5, so the order comes from the
    // level and not from the IDs.
    EXPECT_EQ(groups[0][0]->mModifierRankID, 41);
    EXPECT_EQ(groups[1][0]->mModifierRankID, 40);
    // Modifier 15 has no ranks, yet it keeps a group. Code taking a group's first rank has to
    // allow for an empty one.
    EXPECT_TRUE(groups.back().empty());
}

TEST_F(ModifierSave, ARankNamingAConditionNoActivationDefinesAppliesUnconditionally)
{
    exec("update modifiers set isOnOff = 1, conditionalFunction = 'whenTrailing' where ID = 1;");
    loadSystem();
    const ModifierRank* bat = system.findRank(1);
    ASSERT_NE(bat, nullptr);
    EXPECT_TRUE(bat->mIsOnOff);
    // The unknown name is dropped to null while mIsOnOff stays set, so the flag alone does not say
    // that there is a condition to ask.
    EXPECT_EQ(bat->mConditionalFunction, nullptr);
    ModifierEffect effect;
    effect.mRank = bat;
    // With no condition to ask, refresh puts the effect in play and copies the rank's values.
    effect.refresh();
    EXPECT_TRUE(effect.mInEffect);
    EXPECT_EQ(effect.mEffects, bat->mEffects);
}

TEST_F(ModifierSave, AReloadOfTheSameRanksKeepsTheReferencesTakenBefore)
{
    loadSystem();
    const ModifierRank* before = system.findRank(20);
    loadSystem();
    // Slots keep plain pointers to ranks, so a reload that moved the ranks would leave them
    // dangling.
    EXPECT_EQ(system.findRank(20), before);
    EXPECT_EQ(before->mModifierRankID, 20);
}

// Once the ranks are held a load asks nothing: a second load on a save nothing reads would empty
// the system.
TEST_F(ModifierSave, ALoadWhileTheRanksAreHeldAsksNothing)
{
    // Ranks left by an earlier test would make the first load below ask nothing, and the test
    // would prove nothing.
    system.clear();
    connection.close();
    Vornak::Game::DatabaseThread thread;
    ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
    Vornak::Game::DbComponent database;
    database.setDatabaseThread(&thread);
    const Vornak::Game::Testing::DatabaseAt save(path);
    system.load(database, save);
    // load only queues its queries; the ranks are there after the answers have been dispatched.
    Vornak::Game::Testing::settle(thread);
    ASSERT_EQ(system.ranks().size(), 36u);
    const ModifierRank* first = &system.ranks()[0];

    const Vornak::Game::Testing::DatabaseAt unreadable(folder / "unreadable");
    // A directory stands where the database file should be, so it cannot be opened. Had the second
    // load asked anything, its failed answers would show in the counts below.
    std::filesystem::create_directory(unreadable.getDatabasePath());
    system.load(database, unreadable);
    Vornak::Game::Testing::settle(thread);
    EXPECT_EQ(system.ranks().size(), 36u);
    EXPECT_EQ(system.groups().size(), 12u);
    // The same address as well as the same count: the ranks were left in place, not read again
    // into new storage.
    EXPECT_EQ(&system.ranks()[0], first);
    EXPECT_EQ(thread.stop(), Plinth::PE_OK);
}

TEST(ModifierTexts, EffectsListLargestFirstWithColourNameAndRoundedPercent)
{
    // Worked through: 0.5 * 0.34 is 0.17, shown as +17, and 0.145 is rounded up to +15. Gains and
    // losses differ in colour. Mojo at 0.0001 makes no whole percent and is left out, even when no
    // numbers are shown. Without any effect the leading space remains.
    const struct {
        ModifierRank rank;
        bool withNumbers;
        bool shortNames;
        const char* text;
    } cases[] = {
        {rankWith({{Skill::Power, 0.5f * kStoredEffectScale}}), true, false, " [colour='FF00FF00'] power+17"},
        {rankWith({{Skill::Speed, -0.02f}, {Skill::Power, 0.03f}}), true, false,
         " [colour='FF00FF00'] power+3[colour='FFFF0000'] speed-2"},
        {rankWith({{Skill::Mojo, 0.0001f}, {Skill::Velocity, 0.105f}, {Skill::Junk, 0.2f}}), false, true,
         " [colour='FF00FF00'] jnk[colour='FF00FF00'] vel"},
        {rankWith({{Skill::Accuracy, 0.145f}}), true, true, " [colour='FF00FF00'] acc+15"},
        {rankWith({}), true, false, " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rank.effectsText(c.withNumbers, c.shortNames), c.text);
}

TEST(ModifierTexts, IconsByRankAndStateAndTheCategoriesTables)
{
    // Small icons take their set from the rank, 1 to 3, and ignore the active state; rank 4 has no
    // small set and gives an empty text. Large icons take their set from the state and accept any
    // of these ranks.
    const struct {
        int32_t rank;
        bool active;
        bool small;
        const char* image;
    } icons[] = {
        {1, true, true, "set:Modifiers_Micro_Bronze image:mod_x"},
        {2, false, true, "set:Modifiers_Micro_Silver image:mod_x"},
        {3, true, true, "set:Modifiers_Micro_Gold image:mod_x"},
        {4, true, true, ""},
        {4, true, false, "set:Modifiers image:mod_x"},
        {1, false, false, "set:ModifiersInactive image:mod_x"},
    };
    for (const auto& c : icons)
        EXPECT_EQ(rankWith({}, c.rank).iconImage(c.active, c.small), c.image) << c.rank;
    EXPECT_EQ(rankWith({}, 3).starsImage(), "set:ModifiersCommon image:Star3");

    // Categories 0 and 5 lie outside the table and get the title of category 4, whereas
    // modifierCategory gives null for both, so its result needs a check before use.
    const char* titles[] = {"Stylist", "Gear Broker", "Trainer", "Coach", "Stylist", "Stylist"};
    for (int32_t category = 0; category <= 5; ++category)
        EXPECT_STREQ(staffCategoryTitle(category), titles[category]);
    EXPECT_EQ(modifierCategory(0), nullptr);
    EXPECT_EQ(modifierCategory(5), nullptr);
    EXPECT_STREQ(modifierCategory(kStylingCategory)->mEmptySlotImage, "set:Modifiers image:EmptySlotVanity");
    EXPECT_STREQ(effectName(8), "accuracy");
    EXPECT_STREQ(effectShortName(5), "moj");
    // Past the nine skills, 0 to 8, the name is an empty string and not null, so it can be printed
    // as it is.
    EXPECT_STREQ(effectName(9), "");
}

namespace {

// Player 14 of team 1 with three slots: a gear slot filled by the built-in configuration's staff,
// a training slot filled by the user's configuration 13, and an empty gear slot.
struct LoadoutSave : ModifierSave {
    void SetUp() override
    {
        ModifierSave::SetUp();
        exec(db::Testing::kUserConfigurations);
        // Staff 1 also has rank 8 with no slot: a modifier held but not assigned, which must not
        // show in any loadout. Slot 4 belongs to player 15, so it must stay out of player 14's.
        exec("insert into modifiers_unlocked_slot_baseball_player_join (ID, baseballPlayerID, modifiersCategoryID) "
             "values (1, 14, 1), (2, 14, 2), (3, 14, 1), (4, 15, 3);"
             "insert into modifiers_staff (ID, FirstName, LastName, teamConfigurationID, hiredAtSeed, contractLength) "
             "values (1, 'Ada', 'Broker', 1, 0, 5), (2, 'Ben', 'Trainer', 13, 0, 5);"
             "insert into modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID, "
             "modifiersUnlockedSlotBaseballPlayerJoinID) values (1, 7, 1), (1, 8, NULL), (2, 15, 2);");
        // Loaded here so that the loadout reads in the tests can find their ranks.
        loadSystem();
    }

    PlayerModifierLoadout loadoutOf(int32_t configurationID, int32_t playerID, Plinth::PResult expected = Plinth::PE_OK)
    {
        PlayerModifierLoadout loadout;
        EXPECT_EQ(loadout.onLoaded(run(PlayerModifierLoadout::query(configurationID, playerID)), system), expected);
        return loadout;
    }
};

// A slot reduced to four numbers, with rank 0 for an empty one. The defaulted comparison lets
// whole loadouts be compared at once.
struct SlotView {
    int32_t category;
    int32_t slot;
    int32_t rank;
    int32_t staff;
    bool operator==(const SlotView&) const = default;
};

std::vector<SlotView> viewOf(const PlayerModifierLoadout& loadout)
{
    std::vector<SlotView> view;
    // Keeps the loadout's order, so comparing two views checks the order of the slots as well as
    // their contents.
    for (const ModifierSlot& slot : loadout.slots())
        view.push_back({slot.mModifiersCategoryID, slot.mSlotJoinID,
                        slot.mEffect.mRank ? slot.mEffect.mRank->mModifierRankID : 0, slot.mEffect.mStaffID});
    return view;
}

} // namespace

TEST_F(LoadoutSave, EachSlotReadsTheRankOfTheAskedConfigurationsStaffAndOthersStaffReadsEmpty)
{
    // Filled slots first, then the empty ones.
    EXPECT_EQ(viewOf(loadoutOf(1, 14)), (std::vector<SlotView>{{1, 1, 7, 1}, {2, 2, 0, 0}, {1, 3, 0, 0}}));
    // The same slots for the other configuration: slot 2 is now filled and comes first, while slot
    // 1 still exists but hides the rank that configuration 1 put there.
    EXPECT_EQ(viewOf(loadoutOf(13, 14)), (std::vector<SlotView>{{2, 2, 15, 2}, {1, 1, 0, 0}, {1, 3, 0, 0}}));
    // A player without slots is no error: the read succeeds with an empty loadout.
    EXPECT_TRUE(loadoutOf(1, 16).slots().empty());
    // The effects are in play once refreshed, as the skills are recomputed.
    PlayerModifierLoadout loadout = loadoutOf(1, 14);
    // Without the refresh the slots know their ranks but their effects are not yet in play, and
    // the sum below would miss them.
    for (ModifierSlot& slot : loadout.slots())
        slot.mEffect.refresh();
    const EffectSet sum = sumLoadoutEffects(loadout);
    // Rank 7 is the one rank in play; the two empty slots add nothing to any skill.
    for (uint32_t i = 0; i < kEffectCount; ++i)
        EXPECT_FLOAT_EQ(sum[i], i == uint32_t(Skill::Speed) ? 0.034f : 0.0f) << i;
}

TEST_F(LoadoutSave, TheRosterReadGivesEachPlayerWhatHisOwnReadGives)
{
    const Vornak::Game::DbQueryResult roster = run(PlayerModifierLoadout::rosterQuery(1, 1));
    // Three slots, one empty slot and none at all: from the one answer each player must take his
    // own rows and no others.
    for (const int32_t player : {14, 15, 16}) {
        PlayerModifierLoadout fromRoster;
        ASSERT_EQ(fromRoster.onRosterLoaded(roster, player, system), Plinth::PE_OK);
        EXPECT_EQ(viewOf(fromRoster), viewOf(loadoutOf(1, player))) << player;
    }
}

TEST_F(LoadoutSave, ARankTheSaveLacksIsReportedOnceAndLeavesItsSlotEmpty)
{
    // A rank the modifier system does not hold, as when it was read from another save.
    exec("insert into modifiers_ranks (ID, modifierID, rank, levelRequired, name, description, iconName) values "
         "(999, 1, 1, 1, 'Stray', '', 'stray_1');"
         "insert into modifiers_unlocked_slot_baseball_player_join (ID, baseballPlayerID, modifiersCategoryID) "
         "values (5, 14, 3);"
         "insert into modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID, "
         "modifiersUnlockedSlotBaseballPlayerJoinID) values (1, 999, 3), (1, 999, 5);");
    // Rank 999 was inserted after the system had been loaded, so the save knows it and the system
    // does not.
    Plinth::Testing::CapturingSink sink;
    const PlayerModifierLoadout loadout = loadoutOf(1, 14, Plinth::PE_NOT_FOUND);
    // Slots 3 and 5 come before slot 2 although all three read empty: the order follows the
    // assignment stored in the save, not whether its rank was found. Their staff reads 0 too.
    EXPECT_EQ(viewOf(loadout),
              (std::vector<SlotView>{{1, 1, 7, 1}, {1, 3, 0, 0}, {3, 5, 0, 0}, {2, 2, 0, 0}}));
    // Two slots name rank 999, but a single line is reported, so a rank used by many slots does
    // not fill the log.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "modifier rank 999 not found\n");
}
