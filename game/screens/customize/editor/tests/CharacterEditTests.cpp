// Whole edits of a preview player in the players' animation world, dressed from the template
// save's row of the first player of configuration 1, over the catalogue the template's option
// rows and the model's ranges make: where every part starts, the editing pose, what every change
// writes and offers, the head's hair lists, the change test, the undo, and the row written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/appearance/AppearanceCatalogue.h"
#include "game/characters/parts/EditablePart.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/screens/customize/editor/CharacterEditInProgress.h"
#include "game/screens/customize/editor/CharacterEditorEditablePart.h"
#include "game/screens/customize/editor/CharacterEditorStringEditablePart.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/season/records/QueryRunner.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Game::Testing::Answer;

// The kinds of every entry offered, in order.
class RecordingPart final : public EditablePart {
public:
    // Keeps only the kind and answers 0. Values are read back through entry() instead, so a test
    // can check order and number of offers apart from what was written.
    int32_t apply(const AppearanceAttribute& entry) override
    {
        mKinds.push_back(int32_t(entry.mKind));
        return 0;
    }
    std::vector<int32_t> mKinds;
};

// Keeps the flags themselves, so one comparison checks both how often the edit reported and what
// it said.
struct ChangeCount {
    void onChanged(bool changed) { mChanges.push_back(changed); }
    std::vector<bool> mChanges;
};

// Kinds in ascending order from 0. Comparing the recorder with this list demands one offer of each
// kind, in that order, with none repeated.
std::vector<int32_t> everyKind()
{
    std::vector<int32_t> kinds;
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        kinds.push_back(int32_t(kind));
    return kinds;
}

// Each test gets a new save, preview, catalogue and edit, and calls begin() itself. Members are
// destroyed in reverse order, so the connection handle goes before the listener and the edit it
// joins.
class CharacterEdit : public Testing::PlayerAnimationWorld {
protected:
    void SetUp() override
    {
        // The base class prepares first, since the save's path and the services used below are
        // inherited from it.
        PlayerAnimationWorld::SetUp();
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs
        // with a null preview or a closed connection.
        ASSERT_EQ(mConnection.open(mSave.mPath.c_str()), Plinth::PE_OK);
        mPreview = createPlayerPreviewActor(services(), nullptr, nullptr);
        ASSERT_NE(mPreview, nullptr);
        const Game::DbQueryResult row = runQuery(mConnection, playerAppearanceQuery(1, 1));
        // The preview takes its attributes from an answer of exactly one row, so the count is
        // settled before the row is handed over.
        ASSERT_EQ(row.getRowCount(), 1u);
        mPreview->onAttributes(&row);
        ASSERT_EQ(mCatalogue.load(mConnection), Plinth::PE_OK);
        // These counts fix the lengths of the colour lists. Five skin tones give the values 0 to
        // 4, which is why the skin step below wraps modulo 5.
        mCatalogue.addRanges({.mHairColours = 5, .mIrisColours = 5, .mSkinTones = 5, .mGloveColours = 3, .mBatColours = 3});
        // Registered only after onAttributes has dressed the character, so the dressing is not in
        // the record and whatever it holds comes from the test itself.
        mPreview->editableParts().registerPart(mRecorder);
    }
    void TearDown() override
    {
        mConnection.close();
        PlayerAnimationWorld::TearDown();
    }

    // Left out of SetUp because the moment matters: one test seeds the random state before it, and
    // the test of refused answers needs no edit at all. The handle is kept in a member so that it
    // lasts as long as the fixture.
    void begin() { mConnectionToEdit = mEdit.begin(*mPreview, mCatalogue, &ChangeCount::onChanged, &mChanges, nullptr); }
    // Reads what the character wears, not what the edit's part has chosen, so comparing the two
    // shows that a choice reached him. It returns a reference: copy the value if it is to be
    // compared after a change.
    const AppearanceAttribute& entry(AppearanceKind kind) const { return mPreview->appearance().getEntry(kind); }
    // Answers rows of text, so numbers are compared through std::to_string.
    Answer sql(const std::string& text) { return Game::Testing::answerOf(mConnection, text.c_str()); }

    Game::DbConnection mConnection;
    BaseballPlayerPreview* mPreview = nullptr;
    AppearanceCatalogue mCatalogue;
    RecordingPart mRecorder;
    CharacterEditInProgress mEdit;
    ChangeCount mChanges;
    Event::ConnectionHandle mConnectionToEdit;
};

TEST_F(CharacterEdit, EveryPartStartsAtTheCharactersValueWithTheCharacterInTheEditingPose)
{
    // Seeded before begin(), which draws from this state for the look. With the counter at 41 the
    // outcome below can be computed exactly.
    resetGlobalRandomState(41);
    begin();
    for (uint32_t i = 0; i < kAppearanceKindCount; ++i) {
        const auto kind = AppearanceKind(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(mEdit.getStartingEntry(kind).mValue, entry(kind).mValue);
        const CharacterEditInProgress::CharacterEditorEditablePart* part = mEdit.getPart(kind);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getKind(), kind);
        // For these two kinds only the part and its kind are checked, not a current choice.
        if (kind == AppearanceKind::Reserved9 || kind == AppearanceKind::Reserved10)
            continue;
        ASSERT_NE(part->getCurrent(), nullptr);
        EXPECT_EQ(part->getCurrent()->mValue, entry(kind).mValue);
    }
    // The names' one entry holds the name and its key; the hair's list is the head's own.
    const struct {
        AppearanceKind kind;
        const char* name;
        const char* key;
    } names[] = {{AppearanceKind::FirstName, "Hank", "firstName"}, {AppearanceKind::LastName, "Lindqvist", "lastName"}};
    for (const auto& n : names) {
        // The later tests static_cast the name parts to the string part, which is valid only while
        // this holds.
        EXPECT_NE(dynamic_cast<const CharacterEditInProgress::CharacterEditorStringEditablePart*>(mEdit.getPart(n.kind)),
                  nullptr);
        EXPECT_STREQ(attributeText(mEdit.getPart(n.kind)->getCurrent()->mName), n.name);
        EXPECT_STREQ(attributeText(mEdit.getPart(n.kind)->getCurrent()->mMeshName), n.key);
    }
    const CharacterEditInProgress::CharacterEditorEditablePart& head = *mEdit.getPart(AppearanceKind::Head);
    for (const AppearanceKind dependant : {AppearanceKind::Hair, AppearanceKind::FacialHair}) {
        // The head's child table has one slot for each head, picked by the head's index in its
        // list and not by its value. The lists are shared pointers, so the comparison below asks
        // for the very same list, not an equal one.
        const AppearanceChildTable* table = head.getChoices()->findChildTable(dependant);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(mEdit.getPart(dependant)->getChoices(), table->mSlots[head.getIndex()]);
    }
    EXPECT_FALSE(mEdit.hasChanged());

    const PlayerStateMachineData& nodes = *mPreview->animation();
    EXPECT_EQ(nodes.relaxedIdleStates->mActiveStateIndex, int32_t(CharacterEditInProgress::kEditingIdleState));
    ASSERT_NE(nodes.lookAt, nullptr);
    EXPECT_TRUE(nodes.lookAt->mActive);
    // The interval is the amount by which the ramp changes the weight, so 1 here is a look fading
    // in. After an undo the start and the interval add up to 0.
    EXPECT_FLOAT_EQ(nodes.lookAt->mWeightRamp.mInterval, 1.0f);
    // The counter moves on before it is used: from 41 the draw is made with 42. The check after
    // this one finds it still at 42, so begin() draws exactly once.
    EXPECT_FLOAT_EQ(nodes.lookAt->mAimWeight, 0.4f + 0.3f * counterFloat01(42));
    EXPECT_EQ(getGlobalRandomState().mCounter, 42u);
    // Nothing is offered until something changes.
    EXPECT_TRUE(mRecorder.mKinds.empty());
    EXPECT_TRUE(mChanges.mChanges.empty());
}

TEST_F(CharacterEdit, EveryChangeWritesAndOffersAllTwentyTwoEntriesAndAChangeUndoneIsNoChange)
{
    begin();
    // Copied out, since the entry itself changes with the step.
    const int32_t skin = entry(AppearanceKind::SkinTone).mValue;
    mEdit.step(AppearanceKind::SkinTone, true, nullptr);
    // The tones' values equal their indices, so a character with tone 4 goes to (4 + 1) % 5 = 0.
    EXPECT_EQ(entry(AppearanceKind::SkinTone).mValue, (skin + 1) % 5);
    // One step on a single kind still offers the whole appearance, yet the listener below hears
    // only one report.
    EXPECT_EQ(mRecorder.mKinds, everyKind());
    EXPECT_EQ(mChanges.mChanges, std::vector<bool>{true});
    EXPECT_TRUE(mEdit.hasChanged());

    mEdit.step(AppearanceKind::SkinTone, false, nullptr);
    EXPECT_EQ(entry(AppearanceKind::SkinTone).mValue, skin);
    // The recorder is not cleared in between, so it holds two full rounds: 22 entries for each
    // step.
    EXPECT_EQ(mRecorder.mKinds.size(), 2 * kAppearanceKindCount);
    // The verdict comes from comparing with the starting values, not from remembering that a step
    // was made.
    EXPECT_FALSE(mEdit.hasChanged());

    // A typed name is a change; the same name typed back is none.
    auto& firstName = static_cast<CharacterEditInProgress::CharacterEditorStringEditablePart&>(
        *mEdit.getPart(AppearanceKind::FirstName));
    // The width of 0.05 is under both name limits, 0.1 and 0.087, so width plays no part in this
    // test.
    firstName.acceptTypedName("Zed", 0.05f);
    EXPECT_STREQ(attributeText(entry(AppearanceKind::FirstName).mName), "Zed");
    EXPECT_TRUE(mEdit.hasChanged());
    firstName.acceptTypedName("Hank", 0.05f);
    EXPECT_FALSE(mEdit.hasChanged());
}

TEST_F(CharacterEdit, AHeadStepGivesHairAndFacialHairTheNewHeadsOwnLists)
{
    begin();
    const CharacterEditInProgress::CharacterEditorEditablePart& head = *mEdit.getPart(AppearanceKind::Head);
    const size_t heads = head.getChoices()->mOptions.size();
    // With a single head a step would wrap onto the same one, and the hair lists would never be
    // exchanged.
    ASSERT_GT(heads, 1u);
    // As many steps as there are heads visit each head once, and the last step wraps back to the
    // one he started with.
    for (size_t step = 0; step < heads; ++step) {
        mEdit.step(AppearanceKind::Head, true, nullptr);
        SCOPED_TRACE(head.getIndex());
        EXPECT_EQ(entry(AppearanceKind::Head).mValue, head.getCurrent()->mValue);
        for (const AppearanceKind dependant : {AppearanceKind::Hair, AppearanceKind::FacialHair}) {
            const auto& slots = head.getChoices()->findChildTable(dependant)->mSlots;
            const CharacterEditInProgress::CharacterEditorEditablePart& part = *mEdit.getPart(dependant);
            // Must hold before going on, because the checks below compare against this list's
            // current option.
            ASSERT_EQ(part.getChoices(), slots[head.getIndex()]);
            // The character wears a style of the new head.
            EXPECT_EQ(entry(dependant).mValue, part.getCurrent()->mValue);
            EXPECT_STREQ(attributeText(entry(dependant).mMeshName), attributeText(part.getCurrent()->mMeshName));
        }
        // Hair steps stay within the head's styles.
        const auto& styles = mEdit.getPart(AppearanceKind::Hair)->getChoices()->mOptions;
        // The index is taken before the hair moves. The list is fetched anew in every round, since
        // a head step gives the hair part another one.
        const size_t style = mEdit.getPart(AppearanceKind::Hair)->getIndex();
        mEdit.step(AppearanceKind::Hair, false, nullptr);
        // Adding the size before taking 1 away keeps the unsigned index from running below zero:
        // style 0 of 3 gives (0 + 3 - 1) % 3 = 2.
        EXPECT_EQ(entry(AppearanceKind::Hair).mValue, styles[(style + styles.size() - 1) % styles.size()].mValue);
        mEdit.step(AppearanceKind::Hair, true, nullptr);
        EXPECT_EQ(entry(AppearanceKind::Hair).mValue, styles[style].mValue);
    }
}

TEST_F(CharacterEdit, UndoPutsEveryStartingValueBackNamesAndNumberIncluded)
{
    begin();
    // Whole records are copied here, names included, so the later steps cannot alter what the undo
    // is compared with.
    std::vector<AppearanceAttribute> before;
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        before.push_back(entry(AppearanceKind(kind)));
    for (const AppearanceKind kind : {AppearanceKind::Head, AppearanceKind::Body, AppearanceKind::JerseyNumber,
                                      AppearanceKind::Disposition, AppearanceKind::EyeConfiguration})
        mEdit.step(kind, true, nullptr);
    static_cast<CharacterEditInProgress::CharacterEditorStringEditablePart&>(*mEdit.getPart(AppearanceKind::LastName))
        .acceptTypedName("O'Hara", 0.05f);
    ASSERT_TRUE(mEdit.hasChanged());
    EXPECT_STREQ(attributeText(entry(AppearanceKind::LastName).mName), "O'Hara");
    // The records were gathered in order of kind, and 19 is the jersey number's. Adding 1 holds
    // only for a starting number below 98, where the list ends.
    EXPECT_EQ(entry(AppearanceKind::JerseyNumber).mValue, before[19].mValue + 1);

    // Cleared so that the record below holds the undo's offers alone. One round is expected,
    // though six parts were changed.
    mRecorder.mKinds.clear();
    mEdit.undo();
    EXPECT_FALSE(mEdit.hasChanged());
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(entry(AppearanceKind(kind)).mValue, before[kind].mValue);
        EXPECT_STREQ(attributeText(entry(AppearanceKind(kind)).mName), attributeText(before[kind].mName));
        EXPECT_STREQ(attributeText(entry(AppearanceKind(kind)).mMeshName), attributeText(before[kind].mMeshName));
    }
    EXPECT_EQ(mRecorder.mKinds, everyKind());
    // Back in the relaxed idle, the look fading out and his hands empty.
    const PlayerStateMachineData& nodes = *mPreview->animation();
    // State indices are looked up by id, so the check does not depend on the order of the states
    // in their node.
    EXPECT_EQ(nodes.topStates->mActiveStateIndex, nodes.topStates->findStateIndexById(AnimationId::kRelaxedIdleTop));
    EXPECT_EQ(nodes.relaxedIdle->mActiveStateIndex,
              nodes.relaxedIdle->findStateIndexById(AnimationId::kRelaxedIdleStates));
    // Where the ramp ends is its start plus its interval: from a weight of 1, for example, the
    // interval has to be -1.
    EXPECT_FLOAT_EQ(nodes.lookAt->mWeightRamp.mStartingValue + nodes.lookAt->mWeightRamp.mInterval, 0.0f);
    EXPECT_FALSE(mPreview->outfit().mGloveShown);
    EXPECT_FALSE(mPreview->outfit().mMittShown);
}

TEST_F(CharacterEdit, ACopySharesTheCharacterThePartsAndTheStartingValues)
{
    begin();
    mEdit.step(AppearanceKind::SkinTone, true, nullptr);
    // Made empty and then assigned, so it is the assignment that is tested and not the copy
    // constructor.
    CharacterEditInProgress copy;
    copy = mEdit;
    EXPECT_EQ(copy.getCharacter(), mPreview);
    // Compares addresses: both edits hold the same part objects, so a step through one is seen
    // through the other.
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        EXPECT_EQ(copy.getPart(AppearanceKind(kind)), mEdit.getPart(AppearanceKind(kind))) << kind;
    EXPECT_TRUE(copy.hasChanged());
    copy.undo();
    // The undo ran on the copy, yet the original also finds its parts back at their starting
    // values.
    EXPECT_FALSE(mEdit.hasChanged());
    // The copy's steps move the shared parts; the original's listener hears them.
    copy.step(AppearanceKind::JerseyNumber, true, nullptr);
    // The first report is the skin step made before the copy, the second is the copy's jersey
    // step. The undo between them adds none.
    EXPECT_EQ(mChanges.mChanges, (std::vector<bool>{true, true}));
    EXPECT_TRUE(mEdit.hasChanged());
}

TEST_F(CharacterEdit, TheEditedCharacterIsWrittenBackToHisOwnRowOnly)
{
    const std::string id = sql("select characterAttributesID from team_configuration_character_attribute_joins "
                               "where teamConfigurationID = 1 and baseballPlayerID = 1")
                               .at(0)
                               .at(0);
    // The character carries the ID of his own attributes row from the answer that dressed him. It
    // has to match the join table's for the update to reach the right row.
    EXPECT_EQ(std::to_string(mPreview->characterAttributesID()), id);
    // Counts the rows of everybody else with the new name. An update that did not keep to one ID
    // would make this more than 0.
    const std::string others = "select count(*) from character_attributes where ID != " + id +
                               " and firstName = 'Zed'";
    begin();
    for (const AppearanceKind kind : {AppearanceKind::Hair, AppearanceKind::SkinTone, AppearanceKind::JerseyNumber})
        mEdit.step(kind, true, nullptr);
    static_cast<CharacterEditInProgress::CharacterEditorStringEditablePart&>(*mEdit.getPart(AppearanceKind::FirstName))
        .acceptTypedName("Zed", 0.05f);
    // Making the update stores nothing yet. The row changes only when the query from save() is
    // run.
    const CharacterAttributesUpdate update = mEdit.makeUpdate();
    EXPECT_EQ(runQuery(mConnection, update.save()).mResult, Plinth::PE_OK);
    // The last name and the head were not edited. They are read too, to show that untouched
    // columns keep the values he wears.
    EXPECT_EQ(sql("select hairID, skinTone, playerJerseyNumber, firstName, lastName, headID from character_attributes "
                  "where ID = " + id),
              (Answer{{std::to_string(entry(AppearanceKind::Hair).mValue),
                       std::to_string(entry(AppearanceKind::SkinTone).mValue),
                       std::to_string(entry(AppearanceKind::JerseyNumber).mValue), "Zed", "Lindqvist",
                       std::to_string(entry(AppearanceKind::Head).mValue)}}));
    EXPECT_EQ(sql(others), (Answer{{"0"}}));
}

TEST_F(CharacterEdit, AnAppearanceAnswerOfNoRowOrOfTwoRowsLeavesTheCharacterAsHeWas)
{
    // The first condition matches no row. The second matches two players of configuration 1, so
    // neither answer names a single character.
    for (const char* where : {"1 = 0", "teamConfigurationID = 1 and baseballPlayerID in (1, 2)"}) {
        SCOPED_TRACE(where);
        // The joined text is a temporary that lasts until the end of this statement, long enough
        // for the query to be built from it and run.
        const Game::DbQueryResult rows = runQuery(
            mConnection, Game::DbQuery((std::string("select baseball_players.*, character_attributes.* from "
                                                    "team_configuration_character_attribute_joins joins join "
                                                    "baseball_players on baseball_players.ID = joins.baseballPlayerID "
                                                    "join character_attributes on character_attributes.ID = "
                                                    "joins.characterAttributesID where ") +
                                        where)
                                           .c_str()));
        // Cleared in every round, so the single line counted below comes from this call to
        // onAttributes.
        mReports.m_lines.clear();
        mPreview->onAttributes(&rows);
        // Hank is the name from the row given in SetUp, so nothing of the refused answer has been
        // taken over.
        EXPECT_STREQ(attributeText(entry(AppearanceKind::FirstName).mName), "Hank");
        ASSERT_EQ(mReports.m_lines.size(), 1u);
        EXPECT_EQ(mReports.m_lines[0].text, "Failed to execute database query to obtain BaseballPlayer attributes\n");
    }
}

} // namespace
} // namespace Vornak::dov
