/*
 * Checks how an appearance is filled from save rows and single entries, where a team's atlas cells
 * lie, how the eyelashes turn, and how the catalogue groups its choices. The FreshSave tests query
 * a save made from the template and compare the result with fixed rows or with a direct SELECT,
 * while the plain tests build their input by hand through attribute() and optionRows(). Entries
 * are read back by kind, with text going through attributeText() so that unset text compares as
 * empty. Catalogue lists are found by index, so those checks also pin the order in which lists are
 * added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/characters/appearance/AtlasCells.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/appearance/EyeLashUpdater.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;
using Vornak::Game::DbQueryResult;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;

namespace {

struct TemplatePlayer {
    int32_t configuration;
    int32_t player;
    const char* body;
    const char* head;
    const char* hair;
    const char* facialHair;
    const char* firstName;
    const char* lastName;
    // Skin tone, hair colour, eye colour, disposition, eye configuration, jersey, outfit.
    int32_t values[7];
};

// Rows of the template's team configurations 1 and 7.
const TemplatePlayer kTemplatePlayers[] = {
    {1, 1, "body_athletic", "head_broad", "hair_shaggy_4", "facial_clean_4", "Hank", "Lindqvist", {1, 3, 2, 2, 2, 13, 1}},
    {1, 3, "body_tall", "head_square", "hair_cropped_2", "facial_stubble_2", "Vic", "Iverson", {3, 1, 1, 4, 1, 39, 1}},
    {7, 120, "body_lean", "head_round", "hair_cropped_1", "facial_clean_1", "Abel", "Crane", {0, 0, 0, 1, 1, 75, 7}},
};

TEST_F(FreshSave, TheRecordHoldsEveryEntryOfATemplateRow)
{
    for (const TemplatePlayer& expected : kTemplatePlayers) {
        const DbQueryResult row = run(playerAppearanceQuery(expected.configuration, expected.player));
        // Stops the test here if the row is missing, since everything below reads row 0.
        ASSERT_EQ(row.getRowCount(), 1u) << expected.player;
        CharacterAppearance appearance;
        appearance.loadAppearance(row, 0);
        struct Mesh {
            AppearanceKind kind;
            const char* name;
        };
        // These four kinds carry their text in mMeshName and leave mName null; the first and last
        // names further down use mName instead.
        for (const Mesh& mesh : {Mesh{AppearanceKind::Body, expected.body}, Mesh{AppearanceKind::Head, expected.head},
                                 Mesh{AppearanceKind::Hair, expected.hair},
                                 Mesh{AppearanceKind::FacialHair, expected.facialHair}}) {
            EXPECT_EQ(std::string(attributeText(appearance.getEntry(mesh.kind).mMeshName)), mesh.name) << expected.player;
            EXPECT_TRUE(appearance.getEntry(mesh.kind).mName.getText() == nullptr);
        }
        // The expected ids come from the queried row itself, as the table above lists only the
        // names.
        EXPECT_EQ(appearance.getEntry(AppearanceKind::Body).mValue, row.getValue(0, "bodyID").getInt64());
        EXPECT_EQ(appearance.getEntry(AppearanceKind::FacialHair).mValue, row.getValue(0, "facialHairID").getInt64());
        // Has to keep the order of TemplatePlayer::values, because the loop pairs the two by
        // index: for Hank Lindqvist, index 5 pairs JerseyNumber with 13.
        const AppearanceKind valueKinds[] = {AppearanceKind::SkinTone,    AppearanceKind::HairColor,
                                             AppearanceKind::EyeColor,    AppearanceKind::Disposition,
                                             AppearanceKind::EyeConfiguration, AppearanceKind::JerseyNumber,
                                             AppearanceKind::Outfit};
        for (uint32_t i = 0; i < std::size(valueKinds); ++i) {
            EXPECT_EQ(appearance.getEntry(valueKinds[i]).mValue, expected.values[i]) << expected.player << " kind "
                                                                                     << int(valueKinds[i]);
            EXPECT_TRUE(appearance.getEntry(valueKinds[i]).mMeshName.getText() == nullptr);
        }
        // The reserved kinds are expected to hold 1 after a load, not 0.
        for (const AppearanceKind reserved : {AppearanceKind::Reserved9, AppearanceKind::Reserved10})
            EXPECT_EQ(appearance.getEntry(reserved).mValue, 1);
        // Relies on the seven animation kinds being numbered 11 to 17 in column order: i = 6
        // compares kind 17 with the column uniqueAnim6. Renumbering the enum would break this
        // pairing.
        for (int32_t i = 0; i < 7; ++i)
            EXPECT_EQ(appearance.getEntry(AppearanceKind(11 + i)).mValue,
                      row.getValue(0, ("uniqueAnim" + std::to_string(i)).c_str()).getInt64());
        EXPECT_EQ(std::string(attributeText(appearance.getEntry(AppearanceKind::FirstName).mName)), expected.firstName);
        EXPECT_EQ(std::string(attributeText(appearance.getEntry(AppearanceKind::LastName).mName)), expected.lastName);
        EXPECT_EQ(appearance.getEntry(AppearanceKind::LastName).mValue, 0);
    }
}

TEST_F(FreshSave, AnUmpireRowWithoutAnOutfitWearsTheFirst)
{
    const DbQueryResult row = run(umpireAppearanceQuery(1));
    ASSERT_EQ(row.getRowCount(), 1u);
    CharacterAppearance appearance;
    appearance.loadAppearance(row, 0);
    // The row gives no outfit, so the value has to come from the loader's default; the body check
    // below shows that the rest of the row was still read.
    EXPECT_EQ(appearance.getEntry(AppearanceKind::Outfit).mValue, CharacterAppearance::kDefaultOutfit);
    EXPECT_EQ(std::string(attributeText(appearance.getEntry(AppearanceKind::Body).mMeshName)), "body_umpire");
}

AppearanceAttribute attribute(AppearanceKind kind, int32_t value, const char* name, const char* meshName)
{
    // Sets both texts even when one is empty, so callers pass "" for the text their kind does not
    // use.
    AppearanceAttribute made;
    made.mKind = kind;
    made.mValue = value;
    made.mName.set(name);
    made.mMeshName.set(meshName);
    return made;
}

TEST(CharacterAppearance, AnEntryReplacesOnlyItsOwnKind)
{
    CharacterAppearance appearance;
    appearance.setAppearanceEntry(attribute(AppearanceKind::Hair, 5, "", "hair_shaggy_2"));
    appearance.setAppearanceEntry(attribute(AppearanceKind::FirstName, 0, "Milo", ""));
    // The kind count is no valid kind, so this entry has to be ignored; the checks below confirm
    // that the entries set before it survive.
    appearance.setAppearanceEntry(attribute(AppearanceKind(kAppearanceKindCount), 9, "", "nothing"));
    EXPECT_EQ(appearance.getEntry(AppearanceKind::Hair).mValue, 5);
    EXPECT_EQ(std::string(attributeText(appearance.getEntry(AppearanceKind::Hair).mMeshName)), "hair_shaggy_2");
    EXPECT_EQ(std::string(attributeText(appearance.getEntry(AppearanceKind::FirstName).mName)), "Milo");
    // No head was ever set: its text reads as empty, yet the entry already carries its own kind,
    // so a reader can rely on mKind before any load.
    EXPECT_EQ(std::string(attributeText(appearance.getEntry(AppearanceKind::Head).mMeshName)), "");
    EXPECT_EQ(appearance.getEntry(AppearanceKind::Head).mKind, AppearanceKind::Head);
}

TEST(AtlasCells, TeamsFillTheirTexturesColumnByColumn)
{
    struct Case {
        uint32_t team;
        AtlasCell names;
        AtlasCell logos;
    };
    // Name cells stand six to a column and logo cells four, both filled downwards from the highest
    // V. Team 7 has index 6, so its name is in column 1, row 0 (U 0.5) and its logo in column 1,
    // row 2 (U 0.25, V 0.75 - 2 * 0.25 = 0.25). Name rows overlap by 0.001953125, so each step
    // down is 0.1640625 rather than the full cell height, and team 12, in row 5, starts at V
    // 0.013671875.
    const Case cases[] = {
        {1, {0.0f, 0.833984375f, 0.5f, 0.166015625f}, {0.0f, 0.75f, 0.25f, 0.25f}},
        {2, {0.0f, 0.833984375f - 0.166015625f + 0.001953125f, 0.5f, 0.166015625f}, {0.0f, 0.5f, 0.25f, 0.25f}},
        {7, {0.5f, 0.833984375f, 0.5f, 0.166015625f}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {12, {0.5f, 0.833984375f - 5 * 0.166015625f + 5 * 0.001953125f, 0.5f, 0.166015625f}, {0.5f, 0.0f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        const AtlasCell names = teamNameAtlasCell(c.team);
        const AtlasCell logos = teamLogoAtlasCell(c.team);
        for (const auto& [actual, expected] : {std::pair{names, c.names}, std::pair{logos, c.logos}}) {
            EXPECT_FLOAT_EQ(actual.mUOffset, expected.mUOffset) << c.team;
            EXPECT_FLOAT_EQ(actual.mVOffset, expected.mVOffset) << c.team;
            EXPECT_FLOAT_EQ(actual.mUScale, expected.mUScale) << c.team;
            EXPECT_FLOAT_EQ(actual.mVScale, expected.mVScale) << c.team;
        }
    }
}

TEST(EyeLashUpdater, LashesTurnWithTheEyelidTheSecondMirrored)
{
    struct Case {
        float eyelid;
        float angle;
    };
    // The angle falls evenly as the eyelid value rises: 0.1 radians at 100, and a further eighth
    // of a turn (0.785) at 0. The value 50 lies halfway, at 0.1 + 0.393.
    for (const Case c : {Case{100.0f, 0.1f}, Case{0.0f, 0.1f + 0.785398163f}, Case{50.0f, 0.1f + 0.392699082f}}) {
        // Starts with an offset of (1, 2, 3), so that the column 3 checks below can show the turn
        // keeps the joint's position.
        Plinth::PMatrix4 first(Matrix4(Vectormath::Scalar::Aos::Matrix3(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), Vector3(1.0f, 2.0f, 3.0f)));
        Plinth::PMatrix4 second(Matrix4::identity());
        EyeLashUpdater updater;
        // The joints have to be set before the value, because setValue() is the call that turns
        // them.
        updater.setJoints(&first, &second);
        // Only x carries the eyelid value; the other components are left at 0.
        Vector4 value(c.eyelid, 0.0f, 0.0f, 0.0f);
        updater.setValue(&value);
        EXPECT_NEAR(EyeLashUpdater::lashAngle(c.eyelid), c.angle, 1e-6f);
        const Matrix4 turned = first.toMatrix4();
        const Matrix4 mirrored = second.toMatrix4();
        // Column y of a turn about x is (0, cos a, sin a).
        EXPECT_NEAR(turned.getCol(1).getY(), std::cos(c.angle), 1e-6f) << c.eyelid;
        EXPECT_NEAR(turned.getCol(1).getZ(), std::sin(c.angle), 1e-6f) << c.eyelid;
        EXPECT_FLOAT_EQ(turned.getCol(3).getX(), 1.0f);
        EXPECT_FLOAT_EQ(turned.getCol(3).getZ(), 3.0f);
        // The mirror flips the x axis only. Column z of a plain turn about x is (0, -sin a, cos
        // a), so the -sin a expected on the next line shows that the second lash turns by the same
        // angle in the same direction.
        EXPECT_FLOAT_EQ(mirrored.getCol(0).getX(), -1.0f);
        EXPECT_NEAR(mirrored.getCol(2).getY(), -std::sin(c.angle), 1e-6f) << c.eyelid;
    }
}

// The catalogue over a save made from the template: eight heads, each with its own hair (a bald
// choice among it) and facial-hair lists as the save files them, the men's and women's bodies and
// the seven dispositions.
TEST_F(FreshSave, TheCatalogueOffersTheTemplatesChoicesWithHairUnderItsHead)
{
    AppearanceCatalogue catalogue;
    // Asserted, because the lists are indexed without further checks below.
    ASSERT_EQ(catalogue.load(connection), Plinth::PE_OK);
    // Heads, eight hair lists, eight facial-hair lists, bodies, dispositions.
    ASSERT_EQ(catalogue.getLists().size(), 19u);
    // The load order fixes the indices: heads at 0, hair at 1 to 8, facial hair at 9 to 16, bodies
    // at 17 and dispositions at 18.
    const AppearanceOptionList& heads = *catalogue.getLists()[0];
    ASSERT_EQ(heads.mOptions.size(), 8u);
    EXPECT_EQ(std::string(attributeText(heads.mOptions[7].mMeshName)), "head_jaw");
    EXPECT_EQ(heads.mOptions[7].mValue, 8);
    // Wraps each mesh name in a row of one column, the form in which answerOf() returns a SELECT
    // of one column, so that the two compare whole, order included.
    const auto names = [](const AppearanceOptionList& list) {
        Vornak::Game::Testing::Answer out;
        for (const AppearanceAttribute& option : list.mOptions)
            out.push_back({std::string(attributeText(option.mMeshName))});
        return out;
    };
    const AppearanceOptionList& bodies = *catalogue.getLists()[17];
    EXPECT_EQ(bodies.mOptions[0].mKind, AppearanceKind::Body);
    EXPECT_EQ(names(bodies), answerOf(connection, "SELECT name FROM character_bodies WHERE typeID = 1 ORDER BY ID"));
    // The men's and women's bodies share one list; index 4 is already a woman's.
    EXPECT_EQ(std::string(attributeText(bodies.mOptions[4].mMeshName)), "Female_lean");
    EXPECT_EQ(names(*catalogue.getLists()[18]), answerOf(connection, "SELECT name FROM character_dispositions ORDER BY ID"));
    for (const auto& [kind, table] : {std::pair{AppearanceKind::Hair, "hair_head"}, std::pair{AppearanceKind::FacialHair,
                                                                                            "hair_facial"}}) {
        const AppearanceChildTable* children = heads.findChildTable(kind);
        ASSERT_NE(children, nullptr);
        // Slots run parallel to the head options, so a slot is found by the head's position and
        // not by its id: slot 7 belongs to the head whose mValue is 8. The SELECT below therefore
        // takes its headID from mValue.
        ASSERT_EQ(children->mSlots.size(), 8u);
        for (size_t head = 0; head < heads.mOptions.size(); ++head) {
            SCOPED_TRACE(std::string(table) + " of head " + std::to_string(head));
            // A head without a list would leave its slot empty, and the next line dereferences it.
            ASSERT_TRUE(children->mSlots[head]);
            EXPECT_EQ(children->mSlots[head]->mOptions[0].mKind, kind);
            const std::string rows = "SELECT name FROM " + std::string(table) +
                                     " WHERE headID = " + std::to_string(heads.mOptions[head].mValue) + " ORDER BY ID";
            EXPECT_EQ(names(*children->mSlots[head]), answerOf(connection, rows.c_str()));
        }
    }
    for (const auto& slot : heads.findChildTable(AppearanceKind::Hair)->mSlots) {
        const Vornak::Game::Testing::Answer hairs = names(*slot);
        // Counted rather than searched for, so a head that offers the bald choice twice fails just
        // as one that lacks it.
        EXPECT_EQ(std::count(hairs.begin(), hairs.end(), std::vector<std::string>{"Bald"}), 1);
    }
}

// Rows of (ID, headID, name) as an option select answers them.
DbQueryResult optionRows(std::initializer_list<std::tuple<uint32_t, uint32_t, const char*>> rows)
{
    DbQueryResult result;
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
    // cannot be used in a function that returns a result.
    EXPECT_EQ(result.mColumnNames.resize(3), Plinth::PE_OK);
    result.mColumnNames[0].set("ID");
    result.mColumnNames[1].set("headID");
    result.mColumnNames[2].set("name");
    for (const auto& [id, head, name] : rows) {
        Vornak::Game::DbRow row;
        // Every row needs as many values as there are column names, in the same order: ID, headID,
        // name.
        EXPECT_EQ(row.resizeDiscardingContents(3), Plinth::PE_OK);
        row[0] = Vornak::Game::DbValue(id);
        row[1] = Vornak::Game::DbValue(head);
        row[2] = Vornak::Game::DbValue(name);
        EXPECT_EQ(result.appendRow(row), Plinth::PE_OK);
    }
    return result;
}

TEST(AppearanceCatalogue, GroupsFollowRunsOfRowsAndAStrayGroupFallsUnderTheFirstHead)
{
    AppearanceCatalogue catalogue;
    // The heads have to be loaded before the hair, since each hair group is hung under an option
    // of this list. The head with ID 2 is the second option, so its slot is index 1.
    catalogue.loadFlatOptions(optionRows({{1, 0, "head_round"}, {2, 0, "head_square"}}), AppearanceKind::Head);
    // Head 2's rows come in two runs; head 9 does not exist.
    catalogue.loadGroupedOptions(optionRows({{1, 2, "a"}, {2, 9, "b"}, {3, 2, "c"}, {4, 2, "d"}}), AppearanceKind::Hair,
                                 "headID", AppearanceKind::Head);
    // One list of heads and one for each run of equal headID: "a" for head 2, "b" for head 9, then
    // "c" and "d" together for head 2 again. Grouping by distinct headID would give only three.
    ASSERT_EQ(catalogue.getLists().size(), 4u);
    const AppearanceChildTable* hair = catalogue.getLists()[0]->findChildTable(AppearanceKind::Hair);
    ASSERT_NE(hair, nullptr);
    // The group of head 9 finds no parent option and lands in slot 0, the first head's.
    EXPECT_EQ(hair->mSlots[0], catalogue.getLists()[2]);
    // The second run replaces the first in head 2's slot; both stay in the catalogue.
    EXPECT_EQ(hair->mSlots[1], catalogue.getLists()[3]);
    // The replaced list is still reachable by index, though no slot points to it any more.
    EXPECT_EQ(std::string(attributeText(catalogue.getLists()[1]->mOptions[0].mMeshName)), "a");
    EXPECT_EQ(catalogue.getLists()[3]->mOptions.size(), 2u);

    // An empty answer gives an empty flat list and no grouped list.
    catalogue.loadFlatOptions(optionRows({}), AppearanceKind::Body);
    catalogue.loadGroupedOptions(optionRows({}), AppearanceKind::FacialHair, "headID", AppearanceKind::Head);
    // Four lists from before plus the empty list of bodies; the empty facial-hair answer adds
    // none.
    ASSERT_EQ(catalogue.getLists().size(), 5u);
    EXPECT_TRUE(catalogue.getLists()[4]->mOptions.empty());
    // With no group to hang, the heads do not even get a child table for the kind, so a caller has
    // to check for null before reading slots.
    EXPECT_EQ(catalogue.getLists()[0]->findChildTable(AppearanceKind::FacialHair), nullptr);
}

} // namespace
