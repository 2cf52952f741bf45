// A player the character editor changed, met in the match: his team's configuration cloned under a
// new name and his row written by the editor's own update, then the match built on that
// configuration dresses him from the stored row.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "game/characters/appearance/CharacterAppearance.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/appearance/CharacterEditorModel.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/teams/TeamConfigurations.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

// Side 0, the same index by which DefenseTests.cpp finds the home team's fielders.
constexpr uint32_t kHome = 0;
// These two counts are the modulus when the test picks a new value, so they have to match the
// number of choices the game offers.
constexpr uint32_t kSkinToneCount = 6;
constexpr uint32_t kHairColourCount = 8;

// The template's heads by ID from 1, and the hair and facial hair IDs of a head: each head's "Bald"
// follows the 24 styles, the facial hair comes two to a head.
constexpr const char* kHeadNames[] = {"head_round",  "head_square", "head_long",  "head_broad",
                                      "head_narrow", "head_oval",   "head_heart", "head_jaw"};
// Head 1 gives 25 and head 8 gives 32.
int32_t baldOf(int32_t head) { return 24 + head; }
// Head 1 gives 1, head 3 gives 5; the second of the pair is the ID after it.
int32_t firstFacialHairOf(int32_t head) { return (head - 1) * 2 + 1; }

class EditedLooksInMatch : public Testing::PlayerMatchWorld {
protected:
    // Does its work before the players exist: the row must be stored before the side is loaded,
    // because the match takes his looks from there. A failed assertion in here leaves only this
    // function, not the test.
    void prepareWorld() override
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(mSave.getDatabasePath()), Plinth::PE_OK);
        // Editing a clone leaves the team's own configuration as it was, and the new ID is what
        // ties the edited row to this match.
        const CloneResult clone =
            readCloneResult(runQuery(connection, cloneConfigurationQuery(kHomeTeamID, "Edited")));
        ASSERT_TRUE(clone.mSuccess);
        mConfigurationID = clone.mNewTeamConfigurationID;
        const Game::DbQueryResult players = runQuery(connection, teamPlayersQuery(kHomeTeamID));
        ASSERT_GT(players.getRowCount(), 0u);
        mPlayerID = int32_t(players.getValueAt(0, 0).getInt64());

        const Game::DbQueryResult row = runQuery(connection, playerAppearanceQuery(mConfigurationID, mPlayerID));
        ASSERT_EQ(row.getRowCount(), 1u);
        // Captures the row by reference, so it may be used only while the result is in scope.
        // Columns are found by name, not by order.
        const auto value = [&row](const char* column) { return int32_t(row.getValue(0, column).getInt64()); };
        // The update carries the whole row, so the columns the test does not change are copied
        // across first.
        mUpdate.mCharacterAttributesID = value("characterAttributesID");
        mUpdate.mDispositionID = value("dispositionID");
        mUpdate.mEyeColour = value("eyeColor");
        mUpdate.mBodyID = value("bodyID");
        mUpdate.mEyeConfiguration = value("eyeConfigurationID");
        // The temporary name lives until the end of the full statement, which is long enough for
        // the lookup.
        for (uint32_t i = 0; i < CharacterPart::kUniqueAnimationCount; ++i)
            mUpdate.mUniqueAnimations[i] = value(("uniqueAnim" + std::to_string(i)).c_str());
        mUpdate.mLastName = row.getValue(0, "lastName").getText();
        // Moves to the next head and wraps within 1 to 8: 3 becomes 4 and 8 becomes 1. The result
        // always differs from a stored ID in that range, so an unedited row cannot pass.
        mUpdate.mHeadID = value("headID") % int32_t(std::size(kHeadNames)) + 1;
        // Hair and facial hair IDs belong to a head, so both are derived from the new head and
        // have to be set after it.
        mUpdate.mHairID = baldOf(mUpdate.mHeadID);
        mUpdate.mFacialHairID = firstFacialHairOf(mUpdate.mHeadID);
        // Counts from 0, unlike the heads: with six tones, 5 wraps to 0.
        mUpdate.mSkinTone = (value("skinTone") + 1) % int32_t(kSkinToneCount);
        mUpdate.mHairColour = (value("hairColor") + 1) % int32_t(kHairColourCount);
        // Yields 0 to 98, and a different number from the stored one: 12 becomes 13 and 98 becomes
        // 0.
        mUpdate.mJerseyNumber = (value("playerJerseyNumber") + 1) % 99;
        mUpdate.mFirstName = "Jon";
        ASSERT_EQ(runQuery(connection, mUpdate.save()).mResult, Plinth::PE_OK);
        ASSERT_EQ(connection.close(), Plinth::PE_OK);
        // Replaces the home side in the setup by one on the clone; the visitors are left alone.
        loadSide(*getMatchSetup().mHomeTeam, kHomeTeamID, mConfigurationID);
    }

    // Matches the side as well as the ID. If he is not found the failure is recorded and the first
    // player is returned, only so that there is a valid reference to give back.
    BaseballPlayerSim& editedPlayer() const
    {
        for (BaseballPlayerSim* player : mPlayers)
            if (player->side() == kHome && player->rosterEntry().mPlayerID == mPlayerID)
                return *player;
        ADD_FAILURE() << "player " << mPlayerID << " is not in the match";
        return *mPlayers.front();
    }

    int32_t mConfigurationID = 0;
    int32_t mPlayerID = 0;
    // Kept after saving, since the test compares the player with exactly what was written.
    CharacterAttributesUpdate mUpdate;
};

TEST_F(EditedLooksInMatch, ThePlayerWearsTheStoredRowsMeshesColoursNameAndNumber)
{
    BaseballPlayerSim& player = editedPlayer();
    // Checked first: on another configuration, every difference below would be a consequence of
    // that.
    EXPECT_EQ(player.team().mTeam->getTeamConfigurationID(), mConfigurationID);
    const CharacterAppearance& looks = player.appearance();
    // A null mesh name means that only the stored value is compared for that kind.
    const struct {
        AppearanceKind mKind;
        int32_t mValue;
        const char* mMeshName;
    } expected[] = {
        {AppearanceKind::Head, mUpdate.mHeadID, kHeadNames[mUpdate.mHeadID - 1]},
        {AppearanceKind::Hair, mUpdate.mHairID, "Bald"},
        {AppearanceKind::FacialHair, mUpdate.mFacialHairID, nullptr},
        {AppearanceKind::Body, mUpdate.mBodyID, nullptr},
        {AppearanceKind::SkinTone, mUpdate.mSkinTone, nullptr},
        {AppearanceKind::HairColor, mUpdate.mHairColour, nullptr},
        {AppearanceKind::JerseyNumber, mUpdate.mJerseyNumber, nullptr},
    };
    for (const auto& entry : expected) {
        SCOPED_TRACE(int32_t(entry.mKind));
        EXPECT_EQ(looks.getEntry(entry.mKind).mValue, entry.mValue);
        if (entry.mMeshName) {
            // Compares the text, since the two names are different pointers.
            EXPECT_STREQ(attributeText(looks.getEntry(entry.mKind).mMeshName), entry.mMeshName);
        }
    }
    // His parts applied the new head and its "Bald".
    EXPECT_STREQ(player.editableParts().head().headName(), kHeadNames[mUpdate.mHeadID - 1]);
    EXPECT_STREQ(player.editableParts().hair().hairName(), "Bald");
    EXPECT_EQ(player.editableParts().hair().lastHairEntry().mValue, mUpdate.mHairID);
    EXPECT_STREQ(attributeText(looks.getEntry(AppearanceKind::FirstName).mName), "Jon");
    // The first name reaches the player by two ways, his looks and his roster entry, and both must
    // show the edit.
    EXPECT_EQ(player.rosterEntry().mFirstName, "Jon");
    EXPECT_EQ(player.rosterEntry().mJerseyNumber, mUpdate.mJerseyNumber);
}

} // namespace
} // namespace Vornak::dov
