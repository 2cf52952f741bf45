#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/appearance/CharacterEditorModel.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::DbQueryResult;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;

TEST_F(FreshSave, AppearanceSelectsFindPlayersUmpiresAndCrews)
{
    // The configuration binds both of its places: configuration 7 does not join player 12.
    EXPECT_EQ(playerAppearanceQuery(7, 12).getValues().getCount(), 2u);
    EXPECT_EQ(run(playerAppearanceQuery(7, 12)).getRowCount(), 0u);
    // The same player under configuration 1 is found, so it was the configuration that emptied the
    // answer above.
    const DbQueryResult player = run(playerAppearanceQuery(1, 12));
    ASSERT_EQ(player.getRowCount(), 1u);
    for (const char* column : {"outfitID", "bodyMeshName", "headMeshName", "hairMeshName", "facialHairMeshName",
                               "genderID", "characterAttributesID", "firstName", "uniqueAnim6"})
        EXPECT_FALSE(player.getValue(0, column).isNull()) << column;

    const DbQueryResult umpire = run(umpireAppearanceQuery(1));
    ASSERT_EQ(umpire.getRowCount(), 1u);
    EXPECT_FALSE(umpire.getValue(0, "umpirePositionID").isNull());
    for (int32_t crew = 1; crew <= 3; ++crew) {
        const DbQueryResult umpires = run(umpireCrewQuery(crew));
        // Without this an empty answer would pass, since the loop below would check nothing.
        ASSERT_GT(umpires.getRowCount(), 0u) << crew;
        for (uint32_t row = 0; row < umpires.getRowCount(); ++row)
            EXPECT_EQ(umpires.getValue(row, "umpireTeamID").getInt64(), crew);
    }
    EXPECT_EQ(run(teamPlayersQuery(4)).getRowCount(), 18u);
}

namespace {

// The renderer's material sets by name, noting what it was asked.
struct MaterialSets : MaterialSetSource {
    // Only the full path, prefix and set name together, matches. A set asked for by a wrong name
    // counts 0 and so shows up in the test's expected counts.
    uint32_t getEntryCount(const char* setName) const override
    {
        mAsked.push_back(setName);
        const std::string name = setName;
        const std::string prefix = "harvo/media/maps/indexed_material_sets.ags#";
        for (const auto& [set, count] : mCounts)
            if (name == prefix + set)
                return count;
        return 0;
    }

    // The five counts all differ, so two sets mixed up with each other cannot go unnoticed.
    std::vector<std::pair<std::string, uint32_t>> mCounts = {
        {"IMS_HairColors_Simple", 3}, {"CM_IrisColors", 4}, {"CM_SkinTones", 5}, {"CM_GloveColors", 2}, {"CM_BatColors", 6}};
    // Mutable because the overridden method is const yet has to note each request.
    mutable std::vector<std::string> mAsked;
};

} // namespace

TEST(CharacterEditorModel, EachColourPartCountsItsOwnSetAndTheRangesTakeThoseCounts)
{
    const MaterialSets renderer;
    const MaterialSetCounts counts = countMaterialSets(renderer);
    // Five requests that yield five different counts mean each set was asked for exactly once.
    EXPECT_EQ(renderer.mAsked.size(), 5u);
    EXPECT_EQ((std::vector<uint32_t>{counts.mHairColours, counts.mIrisColours, counts.mSkinTones, counts.mGloveColours,
                                     counts.mBatColours}),
              (std::vector<uint32_t>{3, 4, 5, 2, 6}));
    // The 99 of the jersey number equals no set's count above, so that range does not come from a
    // material set.
    const struct {
        uint32_t part;
        uint32_t count;
    } ranges[] = {
        {CharacterPart::kHairColour, 3}, {CharacterPart::kSkinTone, 5},     {CharacterPart::kEyeConfiguration, 3},
        {CharacterPart::kBatColour, 6},  {CharacterPart::kJerseyNumber, 99}, {CharacterPart::kFurtherChoice, 5},
    };
    for (const auto& r : ranges) {
        const auto range = std::find_if(std::begin(kChoiceRanges), std::end(kChoiceRanges),
                                        [&r](const ChoiceRange& range) { return range.mPart == r.part; });
        // Must hold before the range is used, since the end of the table cannot be dereferenced.
        ASSERT_NE(range, std::end(kChoiceRanges)) << r.part;
        EXPECT_EQ(range->count(counts), r.count) << r.part;
    }
}

TEST_F(FreshSave, AnEditedPlayerIsWrittenToHisOwnRow)
{
    // The attributes row belongs to a player within a configuration, so its ID is found through
    // the join. Each at(0) throws on an empty answer instead of reading past it.
    const std::string id = answerOf(connection, "select characterAttributesID from "
                                                "team_configuration_character_attribute_joins where "
                                                "teamConfigurationID = 1 and baseballPlayerID = 1")
                               .at(0)
                               .at(0);
    // The expected values further down are listed in this same order; a column added here needs
    // its value there.
    const std::string columns = "dispositionID, skinTone, hairColor, eyeColor, bodyID, headID, hairID, facialHairID, "
                                "eyeConfigurationID, uniqueAnim0, uniqueAnim1, uniqueAnim2, uniqueAnim3, uniqueAnim4, "
                                "uniqueAnim5, uniqueAnim6, playerJerseyNumber, firstName, lastName";
    const auto row = [&](const std::string& attributesID) {
        return answerOf(connection, ("select " + columns + " from character_attributes where ID = " + attributesID).c_str())
            .at(0);
    };
    const std::vector<std::string> before = row(id);
    // Player 2 of the same configuration is the control: an update that reached more than the one
    // row would change his too.
    const std::string other = answerOf(connection, "select characterAttributesID from "
                                                   "team_configuration_character_attribute_joins where "
                                                   "teamConfigurationID = 1 and baseballPlayerID = 2")
                                  .at(0)
                                  .at(0);
    const std::vector<std::string> otherBefore = row(other);
    // Takes IDs that exist in the save. The hair with the highest ID also supplies the head, so
    // the two belong together.
    const std::vector<std::string> ids = answerOf(connection,
                                                  "select (select max(ID) from character_dispositions), (select max(ID) "
                                                  "from character_bodies), hair_head.headID, hair_head.ID, (select "
                                                  "max(ID) from hair_facial) from hair_head order by ID desc limit 1")
                                             .at(0);
    CharacterAttributesUpdate edit;
    edit.mDispositionID = std::stoi(ids[0]);
    edit.mSkinTone = 2;
    edit.mHairColour = 3;
    edit.mEyeColour = 1;
    edit.mBodyID = std::stoi(ids[1]);
    edit.mHeadID = std::stoi(ids[2]);
    edit.mHairID = std::stoi(ids[3]);
    edit.mFacialHairID = std::stoi(ids[4]);
    edit.mEyeConfiguration = 2;
    // Neighbouring slots hold different values, so animations written one column off would be
    // caught.
    edit.mUniqueAnimations = {1, 2, 3, 0, 1, 2, 3};
    edit.mJerseyNumber = 98;
    edit.mFirstName = "Zed";
    // The apostrophe would end a quoted SQL literal early, so this name checks that names reach
    // the row intact.
    edit.mLastName = "O'Hara";
    edit.mCharacterAttributesID = std::stoi(id);
    // The 19 columns listed above and the ID of the row to update.
    ASSERT_EQ(edit.save().getValues().getCount(), 20u);
    run(edit.save());
    EXPECT_EQ(row(id), (std::vector<std::string>{ids[0], "2", "3", "1", ids[1], ids[2], ids[3], ids[4], "2", "1", "2",
                                                 "3", "0", "1", "2", "3", "98", "Zed", "O'Hara"}));
    // Shows the edit really changed something; had the row held these values already, the
    // comparison above would prove nothing.
    EXPECT_NE(before, row(id));
    EXPECT_EQ(row(other), otherBefore);
}
