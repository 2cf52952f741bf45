// The staff screens' texts and choices from small members, ranks and slots made here.
#include <gtest/gtest.h>

#include "game/screens/advancement/StaffScreenTexts.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"

namespace Vornak::dov {
namespace {

// The ID is derived from the rank's number, so number 3 gives 103 and ranks with different numbers
// differ in ID too. The category decides most of the wording in these tests; the number shows up
// as the stars.
ModifierRank rankOf(int32_t category, const char* name, int32_t number = 1)
{
    ModifierRank rank;
    rank.mModifierRankID = 100 + number;
    rank.mRank = number;
    rank.mCategoryID = category;
    rank.mName = name;
    rank.mDescription = std::string(name) + " described";
    rank.mIconName = "Spikes";
    rank.mEffects[uint32_t(0)] = 0.05f;
    return rank;
}

// With the default values the contract runs from 10 to 15, so the tests pass 12 for three games
// left and 15 for a contract that has just ended. The member keeps the address of the rank passed
// in, three times over: the rank must be a variable that outlives the member, never a temporary.
StaffMemberHired member(const ModifierRank& rank, const char* first, const char* last, uint32_t hiredAt = 10,
                        uint32_t length = 5)
{
    StaffMemberHired hired;
    hired.mID = 7;
    hired.mFirstName = first;
    hired.mLastName = last;
    hired.mRanks = {&rank, &rank, &rank};
    hired.mHiredAtSeed = hiredAt;
    hired.mContractLength = length;
    return hired;
}

// A filled slot names staff ID 7, the ID that member() gives, and an open slot names 0. The join
// ID tells two slots apart, so tests with a source and a target pass different ones.
ModifierSlot slotOf(int32_t category, const ModifierRank* rank = nullptr, int32_t joinID = 1)
{
    ModifierSlot slot;
    slot.mModifiersCategoryID = category;
    slot.mSlotJoinID = joinID;
    slot.mEffect.mRank = rank;
    slot.mEffect.mStaffID = rank ? 7 : 0;
    return slot;
}

// Hired at 10 for 5 games and asked at 12, the member has 10 + 5 - 12 = 3 games left, the number
// in the warning. The pronoun comes from the category, which is gear here, not from the name.
TEST(StaffScreenTexts, DismissalUnderContractWarnsAndFiresWithTheCategorysPronoun)
{
    const ModifierRank gear = rankOf(kGearCategory, "Spikes");
    const StaffMemberHired broker = member(gear, "Ada", "Vole");
    const DismissalTexts texts = dismissalTexts(broker, 12);
    EXPECT_STREQ(texts.mWarningColours, "tl:BBcd0000 tr:BBcd0000 bl:BB780401 br:BB780401");
    EXPECT_EQ(texts.mWarning, "Warning: Ada Vole's contract lasts for another 3 games. You can fire her, but it will "
                              "scare away potential staff members for a while!");
    EXPECT_STREQ(texts.mButtonLabel, "Fire!");
    EXPECT_EQ(texts.mTitle, "Fire Ada Vole?");
    EXPECT_STREQ(texts.mDescription, "See the impact of firing this staff member");
}

// At 15 exactly nothing is left of the contract, so the end itself already counts as completed.
// The same name is used for both categories, which shows that "her" and "his" follow the category
// alone.
TEST(StaffScreenTexts, DismissalAfterTheContractHasNoConsequences)
{
    struct Case {
        int32_t category;
        const char* note;
    };
    const Case cases[] = {
        {kGearCategory,
         "\"Ada Vole\" has completed her contract. She can be let go without any additional consequences."},
        {kTrainingCategory,
         "\"Ada Vole\" has completed his contract. He can be let go without any additional consequences."},
    };
    for (const Case& c : cases) {
        const ModifierRank rank = rankOf(c.category, "Drill");
        const DismissalTexts texts = dismissalTexts(member(rank, "Ada", "Vole"), 15);
        EXPECT_STREQ(texts.mWarningColours, "00000000");
        EXPECT_EQ(texts.mWarning, c.note);
        EXPECT_STREQ(texts.mButtonLabel, "dismiss");
        EXPECT_EQ(texts.mTitle, "Dismiss Ada Vole?");
        EXPECT_STREQ(texts.mDescription, "See the impact of dismissing this staff member");
    }
}

// The expected texts are indexed by category, starting with 0, for which the text is empty. The
// loop includes kModifierCategoryCount itself, so a new category needs a new entry here or the
// loop reads past the array.
TEST(StaffScreenTexts, NobodyUsingLabelByCategoryWithEscapedNames)
{
    const char* expected[] = {
        "",
        "Nobody is currently using the awesome gear provided by Ada Vole...",
        "The training provided by Ada Vole is currently going to waste...",
        "Coach Ada Vole is idle, he is not assigned to be coaching anyone!",
        "Nobody is currently enjoying the services provided by Ada Vole...",
    };
    for (int32_t category = 0; category <= kModifierCategoryCount; ++category) {
        // Made anew in each round, and alive until the round's check is done, because the member
        // built from it holds its address.
        const ModifierRank rank = rankOf(category, "Any");
        EXPECT_EQ(nobodyUsingText(member(rank, "Ada", "Vole")), expected[category]) << category;
    }
    const ModifierRank coaching = rankOf(kCoachingCategory, "Any");
    // CEGUI reads an opening square bracket as the start of a formatting tag, so it gets a
    // backslash in front to be shown as typed. The closing bracket and the apostrophe stay as they
    // are. The doubled backslash in the literal is a single one in the text.
    EXPECT_EQ(nobodyUsingText(member(coaching, "[b]O'Neil", "Vole")),
              "Coach \\[b]O'Neil Vole is idle, he is not assigned to be coaching anyone!");
    EXPECT_EQ(firedTitle(member(coaching, "O'Neil", "Vole")), "Fired O'Neil Vole!");
    EXPECT_EQ(contractLengthText(20), "Total Contract length: 20");
    EXPECT_EQ(remainingContractText(0), "Remaining contract length: 0");
}

// The list and the contract decide between the labels "Fire!" and "dismiss". The two screens
// differ by an exclamation mark: the list button says "dismiss!", the assign screen's says
// "dismiss".
TEST(StaffScreenTexts, ActionButtonsFollowTheListsAndContracts)
{
    struct HireCase {
        bool empty;
        uint32_t level;
        uint32_t hired;
        bool enabled;
    };
    // At level 10 there is room with 8 members hired and none with 9; at level 1 there is none
    // even with 0 hired. An empty list disables the button although the level would allow a hire.
    // The label stays the same in all four cases.
    for (const HireCase& c : {HireCase{false, 10, 8, true}, HireCase{false, 10, 9, false},
                              HireCase{true, 10, 0, false}, HireCase{false, 1, 0, false}}) {
        const ButtonState state = hireButtonState(c.empty, c.level, c.hired);
        EXPECT_STREQ(state.mLabel, "Hire!");
        EXPECT_EQ(state.mEnabled, c.enabled) << c.level << " " << c.hired;
    }
    const ModifierRank rank = rankOf(kTrainingCategory, "Drill");
    const StaffMemberHired trainer = member(rank, "Ada", "Vole");
    // With an empty list there is no member to pass, so null has to be accepted and gives a
    // disabled button. The assign screen's function below takes null the same way.
    EXPECT_FALSE(dismissListButtonState(true, nullptr, 12).mEnabled);
    EXPECT_STREQ(dismissListButtonState(false, &trainer, 12).mLabel, "Fire!");
    EXPECT_STREQ(dismissListButtonState(false, &trainer, 15).mLabel, "dismiss!");
    EXPECT_FALSE(assignScreenDismissState(nullptr, 12).mEnabled);
    // These two calls sit on either side of the contract's end: at 14 one game is left, at 15
    // none.
    EXPECT_STREQ(assignScreenDismissState(&trainer, 14).mLabel, "Fire!");
    EXPECT_STREQ(assignScreenDismissState(&trainer, 15).mLabel, "dismiss");
}

// The three panels are told apart by the slot pointer and its rank: a slot with a rank, a slot
// without one, and null for a locked slot.
TEST(StaffScreenTexts, SlotDetailsForARankAnOpenSlotAndALockedOne)
{
    const ModifierRank spikes = rankOf(kGearCategory, "Featherweight Spikes", 2);
    const ModifierSlot filled = slotOf(kGearCategory, &spikes);
    const ModifierDetails rankPanel = slotDetails(&filled, true);
    // The expected panel comes from rankDetails itself, so this part checks that slotDetails
    // passes the rank on with the same flag. It does not pin the wording of a rank's panel.
    const ModifierDetails shortNamed = rankDetails(spikes, true);
    EXPECT_EQ(rankPanel.mTitle, shortNamed.mTitle);
    EXPECT_EQ(rankPanel.mDescription, shortNamed.mDescription);
    EXPECT_EQ(rankPanel.mEffects, shortNamed.mEffects);
    EXPECT_EQ(rankPanel.mStars, shortNamed.mStars);

    const ModifierSlot open = slotOf(kTrainingCategory);
    const ModifierDetails openPanel = slotDetails(&open, true);
    EXPECT_EQ(openPanel.mTitle, "Training");
    EXPECT_EQ(openPanel.mDescription, "Open Training slot");
    EXPECT_EQ(openPanel.mEffects, "");
    EXPECT_EQ(openPanel.mIcon, "set:Modifiers image:EmptySlotTraining");
    EXPECT_EQ(openPanel.mStars, "");

    // There is no slot to take a category from, so the icon is the plain empty slot, without a
    // category at its end as in the open slot above.
    const ModifierDetails locked = slotDetails(nullptr, false);
    EXPECT_EQ(locked.mTitle, "Locked slot");
    EXPECT_EQ(locked.mDescription, "Slot locked. play more season games to unlock additional slots.");
    EXPECT_EQ(locked.mIcon, "set:Modifiers image:EmptySlot");
}

// One gear member is previewed over a training slot, a filled gear slot and an open gear slot, in
// that order. The category settles the first case, and the slot's content settles the other two.
TEST(StaffScreenTexts, AssignPreviewMarksAnIncompatibleSlotAndNamesWhatItReplaces)
{
    const ModifierRank spikes = rankOf(kGearCategory, "Featherweight Spikes");
    const ModifierRank bat = rankOf(kGearCategory, "Heavy Bat", 3);
    const StaffMemberHired broker = member(spikes, "Ada", "Vole");

    const AssignPreviewTexts incompatible = assignPreview(broker, slotOf(kTrainingCategory));
    EXPECT_TRUE(incompatible.mIncompatible);
    EXPECT_STREQ(incompatible.mLabel, "incompatible");

    const AssignPreviewTexts replaces = assignPreview(broker, slotOf(kGearCategory, &bat));
    EXPECT_FALSE(replaces.mIncompatible);
    EXPECT_STREQ(replaces.mLabel, "replaces");
    // The panel describes the rank already in the slot, the heavy bat, not the one the member
    // would bring. It is built with the flag off, unlike the slot panel in the test above, and its
    // description is left blank.
    const ModifierDetails fullNamed = rankDetails(bat, false);
    EXPECT_EQ(replaces.mPanel.mTitle, fullNamed.mTitle);
    EXPECT_EQ(replaces.mPanel.mEffects, fullNamed.mEffects);
    EXPECT_EQ(replaces.mPanel.mIcon, fullNamed.mIcon);
    EXPECT_EQ(replaces.mPanel.mDescription, "");

    const AssignPreviewTexts assign = assignPreview(broker, slotOf(kGearCategory));
    EXPECT_STREQ(assign.mLabel, "assign");
    EXPECT_EQ(assign.mPanel.mTitle, "");
    EXPECT_EQ(assign.mPanel.mEffects, "nothing assigned to this slot yet!");
    EXPECT_EQ(assign.mPanel.mIcon, "set:Modifiers image:EmptySlotGear");
}

// The flags tell movePreview whether the target is the source itself and whether both slots belong
// to the same player. The four outcomes covered are the slot itself, another category, a filled
// target and an open one.
TEST(StaffScreenTexts, MovePreviewByTarget)
{
    const ModifierRank spikes = rankOf(kGearCategory, "Featherweight Spikes");
    const ModifierRank bat = rankOf(kGearCategory, "Heavy Bat", 3);
    const ModifierSlot source = slotOf(kGearCategory, &spikes, 1);

    const MovePreviewTexts itself = movePreview(source, source, true, true);
    EXPECT_EQ(itself.mKind, MovePreviewTexts::Kind::ItSelf);
    EXPECT_STREQ(itself.mButtonLabel, "replace");
    EXPECT_FALSE(itself.mButtonEnabled);
    EXPECT_EQ(itself.mPanel.mEffects, "Can not move to itself!");
    // The panel still shows the stars of the source's own rank, which is number 1 here; the
    // effects line is what carries the refusal.
    EXPECT_EQ(itself.mPanel.mStars, "set:ModifiersCommon image:Star1");

    // A coaching slot cannot take a gear rank, so there is nothing to preview, even though the
    // target is open.
    EXPECT_EQ(movePreview(source, slotOf(kCoachingCategory, nullptr, 2), false, false).mKind,
              MovePreviewTexts::Kind::Nothing);

    const MovePreviewTexts replaces = movePreview(source, slotOf(kGearCategory, &bat, 2), false, false);
    EXPECT_EQ(replaces.mKind, MovePreviewTexts::Kind::Move);
    EXPECT_STREQ(replaces.mLabel, "replaces");
    // The button label is a null pointer here, not an empty text, so code that uses it has to
    // check before reading it.
    EXPECT_EQ(replaces.mButtonLabel, nullptr);
    EXPECT_EQ(replaces.mPanel.mTitle, rankDetails(bat, false).mTitle);
    EXPECT_TRUE(replaces.mShowsRows);

    for (const bool samePlayer : {true, false}) {
        const MovePreviewTexts move = movePreview(source, slotOf(kGearCategory, nullptr, 2), false, samePlayer);
        EXPECT_STREQ(move.mLabel, "move");
        EXPECT_STREQ(move.mButtonLabel, "move");
        EXPECT_TRUE(move.mButtonEnabled);
        EXPECT_EQ(move.mPanel.mEffects, "nothing assigned to this slot yet!");
        // The rows are shown when the move goes to another player and left out when both slots
        // belong to the same one.
        EXPECT_EQ(move.mShowsRows, !samePlayer);
    }
}

// One staff system is taken through its states in order: nobody at all, one candidate, one
// candidate and one hired member, then the hired member alone. The last two give the same choice,
// so once somebody is hired the pool no longer matters.
TEST(StaffScreenTexts, StaffButtonsThreeCases)
{
    const ModifierRank rank = rankOf(kGearCategory, "Spikes");
    StaffSystem staff;
    EXPECT_EQ(staffButtonChoice(staff), StaffButtonChoice::CannotHire);
    staff.getPool().mForHire.push_back(StaffMemberForHireRef(new StaffMemberForHire));
    EXPECT_EQ(staffButtonChoice(staff), StaffButtonChoice::AssignThenHire);
    // The helper returns a member by value, so a copy is made on the heap for the staff list to
    // hold. The rank was declared before the staff and is destroyed after it.
    staff.addHired(StaffMemberHiredRef(new StaffMemberHired(member(rank, "Ada", "Vole"))));
    EXPECT_EQ(staffButtonChoice(staff), StaffButtonChoice::Assign);
    staff.getPool().mForHire.clear();
    EXPECT_EQ(staffButtonChoice(staff), StaffButtonChoice::Assign);
}

} // namespace
} // namespace Vornak::dov
