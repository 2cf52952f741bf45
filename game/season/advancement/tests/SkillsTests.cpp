/*
 * Checks how a player's skills are worked out, from numbers set in memory up to a lineup read from
 * a save. The first tests fill a SkillState by hand, call recomputeSkills and look at two results:
 * mBaseSkills, with the loadout and the variation in it, and mCurrentSkills, where place, pressure
 * and fatigue show. The preview test turns such a state into a shown number and a colour. The last
 * test loads one team before and after staff rows are written and compares the skills player by
 * player, filling the process-wide ModifierSystem ahead of both loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/SkillPreview.h"
#include "game/season/teams/Lineup.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vornak::dov::db::Testing::FreshSave;

namespace {

constexpr uint32_t at(Skill skill) { return uint32_t(skill); }

// Mojo is written last because the fill would overwrite it. Everything else keeps its default, and
// the loadout test relies on those defaults leaving Contact at 0.3.
SkillState stateOf(float game, float mojo)
{
    SkillState state;
    state.mGameSkills.fill(game);
    state.mGameSkills[at(Skill::Mojo)] = mojo;
    return state;
}

// Sets one effect and leaves the others at their default, which the tests count on when they
// expect Contact to be untouched. Slots hold a pointer to the rank, so a rank has to live as long
// as the state that uses it.
ModifierRank rankOf(Skill skill, float effect)
{
    ModifierRank rank;
    rank.mEffects[at(skill)] = effect;
    return rank;
}

// Gives every slot the same rank, including slots that were there before the resize. With the
// default null the slots exist but add no effect, so the variation test can change the slot count
// alone.
void fillSlots(SkillState& state, uint32_t count, const ModifierRank* rank = nullptr)
{
    state.mLoadout.slots().resize(count);
    for (ModifierSlot& slot : state.mLoadout.slots())
        slot.mEffect.mRank = rank;
}

} // namespace

// Each row starts from the same base, mojo at 0.5 and the other skills at 0.4, so a difference
// comes only from the row's own inputs. Misplacement 1 takes one skill from 0.4 to 0.2 and mojo to
// 0.4, while the pitcher at misplacement 2 loses only mojo, down to 0.1. Full fatigue brings the
// pitcher's last three skills to 0, yet half fatigue costs them just 0.05 to 0.06, so the loss is
// not linear.
TEST(Skills, PlacePressureAndFatigueChangeTheSkillsAfterTheBase)
{
    const struct {
        const char* what;
        int32_t position;
        uint32_t misplacement;
        float pressure;
        float fatigue;
        SkillSet expected;
    } cases[] = {
        {"natural place, neutral pressure", 4, 0, 0.5f, 0.0f, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.4f, 0.4f, 0.4f}},
        {"secondary place", 4, 1, 0.0f, 0.0f, {0.4f, 0.4f, 0.4f, 0.2f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}},
        {"pitcher far from his role", kPitcherPosition, 2, 0.0f, 0.0f,
         {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.1f, 0.4f, 0.4f, 0.4f}},
        {"full pressure on middling mojo", 4, 0, 1.0f, 0.0f, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.4f, 0.4f, 0.4f}},
        {"spent pitcher", kPitcherPosition, 0, 0.0f, 1.0f, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.0f, 0.0f, 0.0f}},
        {"half-spent pitcher", kPitcherPosition, 0, 0.0f, 0.5f,
         {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.34f, 0.35f, 0.345f}},
    };
    for (const auto& c : cases) {
        // Game skills 0.3 with half the reach toward the full rating (0.5) give 0.4.
        SkillState state = stateOf(0.3f, 0.5f);
        // Mojo starts at 0.5 already, so the reach leaves it there, and that middling value is why
        // full pressure changes nothing in its row.
        state.mRatingReach = 0.5f;
        state.mFatigue = c.fatigue;
        // Variation on, but without slots it never applies.
        state.mVarianceEnabled = true;
        state.mVarianceScale = 1.0f;
        state.recomputeSkills(c.position, c.misplacement, c.pressure);
        for (uint32_t i = 0; i < kSkillCount; ++i)
            EXPECT_NEAR(state.mCurrentSkills[i], c.expected[i], 1e-5f) << c.what << ", skill " << i;
        // The base is before place and fatigue.
        EXPECT_NEAR(state.mBaseSkills[at(Skill::Fielding)], 0.4f, 1e-5f) << c.what;
    }
}

TEST(Skills, FullPressureFollowsMojo)
{
    SkillState state = stateOf(0.5f, 1.0f);
    state.recomputeSkills(4, 0, 1.0f);
    EXPECT_NEAR(state.mCurrentSkills[at(Skill::Power)], 0.9f, 1e-5f);
    state.mGameSkills[at(Skill::Mojo)] = 0.0f;
    // The same state is computed again on purpose: the result starts from the game skills, not
    // from the 0.9 of the call before.
    state.recomputeSkills(4, 0, 0.75f);
    EXPECT_NEAR(state.mCurrentSkills[at(Skill::Power)], 0.3f, 1e-5f);
}

TEST(Skills, TheLoadoutsRanksAddTheirEffectsWithinZeroToOne)
{
    const ModifierRank spikes = rankOf(Skill::Speed, 0.102f);
    const ModifierRank huge = rankOf(Skill::Power, 0.9f);
    SkillState state = stateOf(0.3f, 0.5f);
    fillSlots(state, 3, &spikes);
    // Slot 1 trades the spikes for the huge rank and slot 2 is emptied, so the spikes count once:
    // 0.3 + 0.102 = 0.402. Power would reach 0.3 + 0.9 = 1.2 and is held at 1, and the null rank
    // adds nothing.
    state.mLoadout.slots()[1].mEffect.mRank = &huge;
    state.mLoadout.slots()[2].mEffect.mRank = nullptr;
    state.recomputeSkills(4, 0, 0.0f);
    EXPECT_NEAR(state.mBaseSkills[at(Skill::Speed)], 0.402f, 1e-5f);
    EXPECT_FLOAT_EQ(state.mBaseSkills[at(Skill::Power)], 1.0f);
    EXPECT_FLOAT_EQ(state.mBaseSkills[at(Skill::Contact)], 0.3f);
}

TEST(Skills, TheVariationGrowsWithTheSlotsAndRepeatsForThePlayer)
{
    // The slots carry no ranks and the pressure is 0, so the variation is the only thing that can
    // move the base away from the game skills.
    const auto varied = [](uint32_t slots, uint32_t seed, bool enabled) {
        SkillState state = stateOf(0.3f, 0.5f);
        fillSlots(state, slots);
        state.mVarianceEnabled = enabled;
        state.mVarianceScale = 1.0f;
        state.mVarianceSeed = seed;
        state.recomputeSkills(4, 0, 0.0f);
        return state.mBaseSkills;
    };
    // Eleven slots at full scale: every skill but mojo gains 0.034 to 0.544.
    const SkillSet full = varied(11, 14, true);
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        if (i == at(Skill::Mojo))
            continue;
        EXPECT_GE(full[i], 0.3f + 0.034f - 1e-6f) << i;
        EXPECT_LE(full[i], 0.3f + 0.544f + 1e-6f) << i;
    }
    // The same seed has to give identical floats, hence exact equality and no tolerance. A
    // neighbouring seed must differ somewhere in the set.
    EXPECT_EQ(varied(11, 14, true), full);
    EXPECT_NE(varied(11, 15, true), full);
    // A side without variation, and a player without slots, keep the game skills.
    EXPECT_EQ(varied(11, 14, false), stateOf(0.3f, 0.5f).mGameSkills);
    EXPECT_EQ(varied(0, 14, true), stateOf(0.3f, 0.5f).mGameSkills);
}

TEST(SkillPreviews, AModifierPreviewShowsTheNumberItWouldGiveInItsColour)
{
    const ModifierRank power = rankOf(Skill::Power, 0.05f);
    const ModifierRank smaller = rankOf(Skill::Power, 0.02f);
    const ModifierRank bigger = rankOf(Skill::Power, 0.08f);
    SkillState state = stateOf(0.62f, 0.5f);
    fillSlots(state, 1, &bigger);
    // The loadout's effects count once in play.
    state.mLoadout.slots()[0].mEffect.refresh();
    // The loadout already adds 0.08, so power stands at 0.70 before the preview. Adding 0.05 shows
    // 75, replacing 0.02 shows 73, replacing 0.08 shows 67 and taking 0.05 off shows 65. Ignoring
    // the replaced rank keeps the number at 67 but turns the colour green, as only the colour
    // leaves the replaced effect out.
    const struct {
        const char* what;
        const ModifierRank* replaced;
        bool ignoreReplaced;
        bool remove;
        int32_t shown;
        PreviewColour colour;
    } cases[] = {
        {"added", nullptr, false, false, 75, PreviewColour::Green},
        {"over a smaller one", &smaller, false, false, 73, PreviewColour::Green},
        {"over a bigger one", &bigger, false, false, 67, PreviewColour::Red},
        {"over a bigger one, ignored", &bigger, true, false, 67, PreviewColour::Green},
        {"taken off", nullptr, false, true, 65, PreviewColour::Red},
    };
    for (const auto& c : cases) {
        const SkillPreview preview = previewModifier(state, power, c.replaced, c.ignoreReplaced, c.remove);
        EXPECT_EQ(preview[at(Skill::Power)].mShown, c.shown) << c.what;
        EXPECT_EQ(previewColour(preview[at(Skill::Power)]), c.colour) << c.what;
        // Contact has no effect in these ranks, so it must keep 62 and stay white in every row.
        EXPECT_EQ(preview[at(Skill::Contact)].mShown, 62) << c.what;
        EXPECT_EQ(previewColour(preview[at(Skill::Contact)]), PreviewColour::White) << c.what;
    }
    // Without a loadout: +0.05 power at 0.62 shows 67.
    const SkillPreview plain = previewModifier(stateOf(0.62f, 0.5f), power, nullptr, false, false);
    EXPECT_EQ(plain[at(Skill::Power)].mShown, 67);
    EXPECT_EQ(previewColour(plain[at(Skill::Power)]), PreviewColour::Green);
    // A half rounds up: 62.5 becomes 63.
    EXPECT_EQ(skillNumber(0.625f), 63);
}

namespace {

// Team 1 played from its built-in configuration: a Gear Broker's three Featherweight Spikes ranks
// in three batters' gear slots and a Trainer's Bullpen Sessions III in the day's starter's training
// slot.
struct StaffedSave : FreshSave {
    void exec(const std::string& sql) { ASSERT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK) << sql; }
    // Fills the shared modifier system with ranks, then modifiers, and only then loads the lineup
    // that uses them. The checks are EXPECT because ASSERT returns without a value and cannot
    // stand in a function that returns a Lineup.
    Lineup loaded()
    {
        ModifierSystem& system = ModifierSystem::instance();
        system.onRanksLoaded(run(ModifierSystem::ranksQuery()));
        system.onModifiersLoaded(run(ModifierSystem::modifiersQuery()));
        Lineup lineup;
        lineup.setConfiguration(0, 1, 1);
        EXPECT_EQ(lineup.load(connection, 0, {}, true), Plinth::PE_OK);
        EXPECT_EQ(lineup.getLoadoutResult(), Plinth::PE_OK);
        return lineup;
    }
    // The reference points into the lineup's entries, so the lineup must outlive it; a temporary
    // would not do. An unknown player fails the test and yields the first entry, just so there is
    // something to return.
    static const LineupEntry& entryOf(const Lineup& lineup, int32_t playerID)
    {
        for (const LineupEntry& entry : lineup.getEntries())
            if (entry.mPlayerID == playerID)
                return entry;
        ADD_FAILURE() << playerID;
        return lineup.getEntries().front();
    }
};

} // namespace

TEST_F(StaffedSave, TheLineupPlaysWithTheModifiersItsConfigurationsStaffAssigned)
{
    // Loaded before any slot or staff row is written, as the baseline for the gains below.
    const Lineup plain = loaded();
    std::vector<int32_t> batters;
    for (const LineupEntry& entry : plain.getEntries())
        if (entry.mBattingOrder >= 1 && entry.mBattingOrder <= 3)
            batters.push_back(entry.mPlayerID);
    ASSERT_EQ(batters.size(), 3u);
    Lineup copy = plain;
    const LineupEntry* starter = copy.findAtPosition(kPitcherPosition);
    ASSERT_NE(starter, nullptr);
    const int32_t pitcher = starter->mPlayerID;

    // The slot IDs are set explicitly because the staff joins further down refer to them by
    // number: 1 to 3 for the batters, 4 and 5 for the pitcher.
    std::string sql = "insert into modifiers_unlocked_slot_baseball_player_join (ID, baseballPlayerID, "
                      "modifiersCategoryID) values ";
    for (uint32_t i = 0; i < 3; ++i)
        sql += "(" + std::to_string(i + 1) + ", " + std::to_string(batters[i]) + ", 1), ";
    sql += "(4, " + std::to_string(pitcher) + ", 2), (5, " + std::to_string(pitcher) + ", 1);";
    exec(sql);
    exec("insert into modifiers_staff (ID, FirstName, LastName, teamConfigurationID, hiredAtSeed, contractLength) "
         "values (1, 'Gia', 'Broker', 1, 0, 5), (2, 'Tom', 'Trainer', 1, 0, 5);"
         "insert into modifiers_staff_modifiers_join (modifiersStaffID, modifierRankID, "
         "modifiersUnlockedSlotBaseballPlayerJoinID) values (1, 7, 1), (1, 8, 2), (1, 9, 3), (2, 15, 4), (2, 13, NULL), "
         "(2, 14, NULL);");
    const Lineup staffed = loaded();
    for (uint32_t i = 0; i < 3; ++i) {
        // Ranks 7, 8 and 9 sit in slots 1, 2 and 3, so the gains are 0.034, 0.068 and 0.102.
        // Comparing with the plain lineup keeps the players' own skills out of the expected
        // numbers.
        const float gain = entryOf(staffed, batters[i]).skill(Skill::Speed) - entryOf(plain, batters[i]).skill(Skill::Speed);
        EXPECT_NEAR(gain, 0.034f * float(i + 1), 1e-5f) << batters[i];
    }
    const LineupEntry& staffedStarter = entryOf(staffed, pitcher);
    EXPECT_EQ(staffedStarter.mPosition, kPitcherPosition);
    // Slot 5 counts although no rank is in it. Only rank 15 is assigned, so velocity gains 0.102
    // while ranks 13 and 14, joined to NULL, add nothing, and the empty slot leaves speed as it
    // was.
    EXPECT_EQ(staffedStarter.mSkills.mLoadout.slots().size(), 2u);
    EXPECT_NEAR(staffedStarter.skill(Skill::Velocity) - entryOf(plain, pitcher).skill(Skill::Velocity), 0.102f, 1e-5f);
    EXPECT_FLOAT_EQ(staffedStarter.skill(Skill::Speed), entryOf(plain, pitcher).skill(Skill::Speed));

    // A user's configuration of the team reads the same slots empty.
    exec(db::Testing::kUserConfigurations);
    // Gives configuration 13 the same player attributes as configuration 1, so the staff is the
    // difference left between the two.
    exec("insert into team_configuration_character_attribute_joins (teamConfigurationID, baseballPlayerID, "
         "characterAttributesID) select 13, baseballPlayerID, characterAttributesID from "
         "team_configuration_character_attribute_joins where teamConfigurationID = 1;");
    Lineup mine;
    mine.setConfiguration(0, 13, 1);
    ASSERT_EQ(mine.load(connection, 0, {}, false), Plinth::PE_OK);
    // The third batter had the largest gain, 0.102, so a modifier leaking in from configuration 1
    // would show most clearly here.
    EXPECT_FLOAT_EQ(entryOf(mine, batters[2]).skill(Skill::Speed), entryOf(plain, batters[2]).skill(Skill::Speed));
}
