// The ego dialogs: the season's ego adjustment (the modes at open, the trophy warning, a cancel
// putting back the egos at open) and the co-op join (the free slot it takes, the user it takes out
// again, the warning of a season side, the answer heard once); both switch the ego mode with the
// X prompt, carrying a changed single ego over, and step the disciplines left and right.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "base/Connection.h"
#include "game/gui/Window.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/screens/shared/session/JoinCoopGameDialog.h"
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/EgoDialogLayout.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {
namespace {

using Testing::MenuEntity;

// Pad 1 opens each dialog that the rig shows and is the pad that press() uses. Pad 0 stays free to
// stand for a third user.
constexpr int32_t kOwnerPad = 1;
constexpr int32_t kOtherPad = 2;

// The expected text is compared as a whole string, so a change of wording in the dialog has to be
// made here too. The join text below is worded differently and has its own builder.
std::string seasonWarning(int seasonEgo, int ego)
{
    return "warning: season is currently being played at ego " + std::to_string(seasonEgo) + ". Changing ego to " +
           std::to_string(ego) +
           " will lower the average ego of the season and may prevent the unlocking of the DOV Master Trophy!";
}

std::string joinWarning(int seasonEgo, int ego)
{
    return "warning: season is currently being played at ego " + std::to_string(seasonEgo) + ". Joining at ego " +
           std::to_string(ego) +
           " will lower the season average ego and may prevent the unlocking of the DOV Master Trophy!";
}


// Keeps the answers in the order they arrive, with null for a cancel. As it is a list, comparing
// it with a one-element vector also catches a second answer.
struct Outcomes {
    void onOutcome(Input::InputOwner* user) { users.push_back(user); }
    std::vector<const Input::InputOwner*> users;
};

// The dialog on its entity with half-second stories, pads 0 to 2 joined, and a calling entity;
// the side's record has the owner (pad 1) in its first slot for the ego adjustment and pad 2 there
// for the co-op join.
template <class Dialog>
struct EgoDialogRig {
    // The name of the layout's root window, cut from the accept window's path at the first slash:
    // "A/B/C" gives "A". A path without a slash comes back whole, as substr then runs to the end.
    static std::string root()
    {
        const std::string accept = Dialog::kDescription.mAcceptWindow;
        return accept.substr(0, accept.find('/'));
    }

    EgoDialogRig()
    {
        const EgoSlotDialog::Description& names = Dialog::kDescription;
        for (const char* story : {names.mOpenStory, names.mAcceptStory, names.mCancelStory})
            dialogEntity.addTimedStory(story, (root() + "/Content").c_str(), 0.5f);
        // The entity has to listen on the router that the world's pads feed, or the presses of the
        // tests would not reach the dialog.
        dialogEntity.input().setRouter(&world.input.router());
        dialogEntity.start(dialog);
        // The ego adjustment edits a slot the owner already has, while the join needs the owner
        // absent from the record. Pad 2 therefore sits in slot 0 for the join, which leaves slot 1
        // free.
        const bool adjusting = std::is_same_v<Dialog, SeasonModeEgoAdjustOverlay>;
        record->mSlots[0].mUser = slotUserWord(world.user(adjusting ? kOwnerPad : kOtherPad));
    }
    // Shown for the owner on the record; the ego adjustment in a season played at that ego, the
    // co-op join with the ego the dialog has.
    void show(uint32_t seasonEgo = 0, Outcomes* to = nullptr)
    {
        // Without a listener of its own, a test reads the answers from the rig's outcomes. The two
        // show() calls differ in their parameters, so the choice has to be made at compile time;
        // seasonEgo is dropped for the join, which gets it through setSeasonEgo().
        Outcomes* heard = to ? to : &outcomes;
        if constexpr (std::is_same_v<Dialog, SeasonModeEgoAdjustOverlay>)
            dialog.show(outcome, &Outcomes::onOutcome, heard, owner(), &caller.entity.entity(), record, seasonEgo);
        else
            dialog.show(&Outcomes::onOutcome, heard, owner(), &caller.entity.entity(), record);
    }
    // The open story ends and the dialog's input is live, its navigation from the next input frame
    // on, as the router takes new sticks.
    void opened()
    {
        // The tests count on 40 frames outlasting a half-second story, both here and when they
        // wait for a dialog to close. Longer stories in the constructor would need more frames.
        frames(40);
        world.input.frame();
    }
    void frames(int count) { Testing::playFrames(count, {&dialogEntity}); }
    // Presses as the owner. A test of another user's input goes through world.press() with that
    // pad.
    void press(const char* button) { world.press(button, kOwnerPad); }
    Input::InputOwner* owner() const { return world.user(kOwnerPad); }
    // The warning's text while its box shows, empty while it is hidden.
    std::string warning()
    {
        // The first getWindow() finds the box in the layout, the second gives the CEGUI window
        // behind it, which has the visibility and the label.
        const CEGUI::Window* box =
            dialogEntity.layout(Dialog::kDescription.mLayout)->getWindow(Dialog::kDescription.mWarningBox)->getWindow();
        return box->isVisible() ? box->getChild("WarningLabel")->getText().c_str() : "";
    }
    // The slot the dialog is changing, or null once it has closed. For the join this is the slot
    // taken, so it need not be slot 0.
    const UserSlot* edited() { return dialog.editedSlot(); }

    // Members are built in this order and destroyed in reverse. The world comes first because the
    // constructor takes its router and users, and it goes last, after the dialog and its entity.
    Testing::DialogWorld world;
    Testing::EgoControlLooks looks;
    MenuEntity dialogEntity{Dialog::kEntityName,
                            {{std::string(Dialog::kDescription.mLayout) + ".layout", Testing::egoDialogLayout(root())}}};
    Dialog dialog;
    Testing::CallerEntity caller;
    Outcomes outcomes;
    Event::ConnectionHandle outcome;
    // The rig holds one reference. A count of 2 therefore means an open dialog holds the record
    // too, and a count of 1 means it was let go or not taken.
    MatchTeamRef record{new MatchTeam()};
};

using SeasonRig = EgoDialogRig<SeasonModeEgoAdjustOverlay>;
using JoinRig = EgoDialogRig<JoinCoopGameDialog>;

// Two conditions meet here: the season's ego is at least 80 and the slot's smallest ego is under
// 80. Season 85 with egos of 80 stays quiet until one press of down makes an ego 79; season 79
// stays quiet even at 47.
TEST(SeasonModeEgoAdjustOverlay, TheWarningShowsWhileTheSlotIsBelowTheTrophyEgoInASeasonPlayedAtIt)
{
    const struct {
        const char* name;
        Egos egos;
        uint32_t seasonEgo;
        // Presses of down before the warning is read.
        int downs;
        std::string warning;
    } cases[] = {
        {"below it", {50, 90, 90, 90}, 85, 0, seasonWarning(85, 50)},
        {"a season below it", {50, 90, 90, 90}, 79, 3, ""},
        {"at it", {80, 80, 80, 80}, 85, 0, ""},
        {"lowered below it", {80, 80, 80, 80}, 85, 1, seasonWarning(85, 79)},
        {"a season at it", {79, 79, 79, 79}, 80, 0, seasonWarning(80, 79)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonRig rig;
        // The egos have to be in the slot before show(), which takes from them both the mode
        // values and the egos a cancel puts back.
        rig.record->mSlots[0].mEgos = c.egos;
        rig.show(c.seasonEgo);
        // The single mode starts from the smallest ego, the split one from the four.
        const EgoModeRecord& modes = rig.dialog.getEgoModes();
        // For {50, 90, 90, 90} this is 50, so the single mode's entry, mValues[0], holds four 50s
        // while the split entry, mValues[1], keeps the slot's own values.
        const uint32_t smallest = smallestEgo(c.egos);
        EXPECT_FALSE(modes.mCarryOver);
        EXPECT_EQ(modes.mValues[0], (Egos{smallest, smallest, smallest, smallest}));
        EXPECT_EQ(modes.mValues[1], c.egos);
        EXPECT_EQ(rig.dialog.getEgosAtOpen(), c.egos);
        EXPECT_EQ(rig.edited(), &rig.record->mSlots[0]);
        // Until the open story has ended the box is hidden, even in the cases whose egos already
        // call for the warning.
        EXPECT_EQ(rig.warning(), "");
        // Every "NAVUD" event refreshes it, the first one included.
        rig.opened();
        for (int down = 0; down < c.downs; ++down)
            rig.press("Button_Down");
        EXPECT_EQ(rig.warning(), c.warning);
    }
}

TEST(SeasonModeEgoAdjustOverlay, ACancelPutsBackTheEgosAtOpenAndAnAcceptKeepsTheChange)
{
    const struct {
        const char* name;
        const char* answer;
        bool accepted;
        Egos egos;
    } cases[] = {
        {"accepted", "Button_Cross", true, {52, 90, 90, 90}},
        {"cancelled", "Button_Circle", false, {50, 90, 90, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonRig rig;
        UserSlot& slot = rig.record->mSlots[0];
        slot.mEgos = {50, 90, 90, 90};
        Input::InputOwner* owner = rig.owner();
        rig.show(85);
        // One reference is the rig's, the other the open dialog's.
        EXPECT_EQ(rig.record->mReferenceCount, 2);
        rig.opened();
        // Split, the batting ego beside the arrows moves.
        rig.press("Button_Up");
        rig.press("Button_Up");
        // The presses write straight into the record, 50 to 52, before any answer is given. That
        // is why a cancel has something to undo.
        EXPECT_EQ(slot.mEgos, (Egos{52, 90, 90, 90}));
        rig.press(c.answer);
        // The answer is heard at the press, before the closing story has played: the owner for an
        // accept, null for a cancel.
        EXPECT_EQ(rig.outcomes.users, std::vector<const Input::InputOwner*>{c.accepted ? owner : nullptr});
        EXPECT_EQ(slot.mEgos, c.egos);
        // The user's remembered egos follow.
        EXPECT_EQ(egoSettingsFor(slot.mUser), c.egos);
        // The slot is settled at the answer, but the record and the caller's input are given back
        // when the closing story ends.
        rig.frames(40);
        EXPECT_EQ(rig.edited(), nullptr);
        EXPECT_EQ(rig.record->mReferenceCount, 1);
        EXPECT_TRUE(rig.caller.hearsInput());
        EXPECT_EQ(slot.mEgos, c.egos);
    }
}

TEST(SeasonModeEgoAdjustOverlay, OnlyTheOwnerDrivesIt)
{
    SeasonRig rig;
    rig.record->mSlots[0].mEgos = {50, 60, 70, 80};
    rig.show(85);
    rig.opened();
    // Each button would show up in a check below: up and square in the egos, right in the selected
    // discipline, cross in the outcomes. Square would turn the four egos into 50s.
    for (const char* button : {"Button_Up", "Button_Right", "Button_Square", "Button_Cross"})
        rig.world.press(button, kOtherPad);
    EXPECT_EQ(rig.record->mSlots[0].mEgos, (Egos{50, 60, 70, 80}));
    EXPECT_EQ(rig.dialog.getEgoControl().mSelectedDiscipline, 0u);
    EXPECT_TRUE(rig.outcomes.users.empty());
}

// The fixture is empty; it is there so that the typed tests run once for each dialog, with the rig
// built inside the test from TypeParam.
template <class Dialog>
class EgoDialogs : public ::testing::Test {};
using EgoDialogTypes = ::testing::Types<SeasonModeEgoAdjustOverlay, JoinCoopGameDialog>;
TYPED_TEST_SUITE(EgoDialogs, EgoDialogTypes);

TYPED_TEST(EgoDialogs, TheEgoModeGivesBackTheEgosOfEachModeUnlessTheSingleEgoChanged)
{
    const struct {
        const char* name;
        // Presses of up while the control shows one ego.
        int ups;
        Egos split;
    } cases[] = {
        {"switched twice", 0, {50, 90, 90, 90}},
        {"the single ego changed", 2, {52, 52, 52, 52}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EgoDialogRig<TypeParam> rig;
        // The join copies these egos into the slot it takes, so both dialogs start from the same
        // four values. The checks go through edited() because the slots differ.
        rig.record->mSlots[0].mEgos = {50, 90, 90, 90};
        rig.show();
        rig.opened();
        const EgoControl& control = rig.dialog.getEgoControl();
        // Four different egos open the control split. The steps below count on it, as the first
        // press of square has to lead to the single mode.
        ASSERT_TRUE(control.mSplitMode);
        rig.press("Button_Square");
        EXPECT_FALSE(control.mSplitMode);
        EXPECT_EQ(rig.edited()->mEgos, (Egos{50, 50, 50, 50}));
        for (int up = 0; up < c.ups; ++up)
            rig.press("Button_Up");
        rig.press("Button_Square");
        EXPECT_TRUE(control.mSplitMode);
        // Without a change in between, the four old egos return. After two presses of up the
        // single ego is 52, and switching back carries it into all four, so the 90s are gone.
        EXPECT_EQ(rig.edited()->mEgos, c.split);
    }
}

TYPED_TEST(EgoDialogs, LeftAndRightMoveTheHighlightedDiscipline)
{
    EgoDialogRig<TypeParam> rig;
    // Four different values show which discipline a press has moved.
    rig.record->mSlots[0].mEgos = {10, 20, 30, 40};
    rig.show();
    rig.opened();
    const EgoControl& control = rig.dialog.getEgoControl();
    EXPECT_EQ(control.mSelectedDiscipline, 0u);
    rig.press("Button_Right");
    rig.press("Button_Right");
    EXPECT_EQ(control.mSelectedDiscipline, 2u);
    rig.press("Button_Left");
    EXPECT_EQ(control.mSelectedDiscipline, 1u);
    // The highlight went 0, 1, 2 and back to 1, so up has to raise the second ego, 20 to 21, and
    // leave the others.
    rig.press("Button_Up");
    EXPECT_EQ(rig.edited()->mEgos, (Egos{10, 21, 30, 40}));
}

TEST(JoinCoopGameDialog, TheJoiningUserTakesTheFirstFreeSlotWithTheFirstPlayersEgos)
{
    const struct {
        const char* name;
        bool firstTaken;
        bool secondTaken;
        // -1: nothing opens.
        int32_t slot;
    } cases[] = {
        {"the first taken", true, false, 1},
        {"none taken", false, false, 0},
        {"the second taken", false, true, 0},
        {"both taken", true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoinRig rig;
        // These differ from the 20s in slot 1, so a joiner who kept the egos already in that slot
        // would fail the check below.
        const Egos first{40, 50, 60, 70};
        // A user word of 0 marks a free slot. The egos are set either way, as a slot without a
        // user still has them.
        rig.record->mSlots[0] = UserSlot{c.firstTaken ? slotUserWord(rig.world.user(kOtherPad)) : 0, first};
        const UserSlot second{c.secondTaken ? slotUserWord(rig.world.user(0)) : 0, {20, 20, 20, 20}};
        rig.record->mSlots[1] = second;
        rig.show();
        // With both slots taken show() changes nothing: the dialog stays inactive, the caller
        // keeps its input and no reference is taken.
        if (c.slot < 0) {
            EXPECT_FALSE(rig.dialogEntity.activateable().isActive());
            EXPECT_TRUE(rig.caller.hearsInput());
            EXPECT_EQ(rig.record->mReferenceCount, 1);
            EXPECT_EQ(rig.record->mSlots[1].mUser, second.mUser);
            continue;
        }
        const UserSlot& joined = rig.record->mSlots[uint32_t(c.slot)];
        EXPECT_EQ(rig.dialog.getSlotIndex(), uint32_t(c.slot));
        // The user is in the slot as soon as the dialog is shown, before the accept. The accept
        // leaves it there, and a cancel has to take it out.
        EXPECT_EQ(joined.mUser, slotUserWord(rig.owner()));
        EXPECT_EQ(joined.mEgos, first);
        EXPECT_EQ(rig.edited(), &joined);
        EXPECT_EQ(rig.record->mReferenceCount, 2);
        EXPECT_FALSE(rig.caller.hearsInput());
        // Any other slot stays as it was.
        if (c.slot == 0) {
            EXPECT_EQ(rig.record->mSlots[1].mUser, second.mUser);
        }
        rig.opened();
        rig.press("Button_Cross");
        EXPECT_EQ(rig.outcomes.users, std::vector<const Input::InputOwner*>{rig.owner()});
        rig.frames(40);
        EXPECT_EQ(joined.mUser, slotUserWord(rig.owner()));
        EXPECT_EQ(rig.record->mReferenceCount, 1);
    }
}

TEST(JoinCoopGameDialog, ACancelOrTheJoinersLeavingTakesTheUserOutAndLeavesTheEgos)
{
    // Null stands for unplugging the joiner's pad instead of pressing a button. The cast gives
    // both list entries the type const char*, which the braced list needs.
    for (const char* answer : {"Button_Circle", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(answer ? answer : "the joiner left");
        JoinRig rig;
        const UserSlot first = rig.record->mSlots[0] = UserSlot{rig.record->mSlots[0].mUser, {50, 90, 90, 90}};
        rig.show();
        rig.opened();
        rig.press("Button_Up");
        if (answer)
            rig.press(answer);
        else
            rig.world.unplug(kOwnerPad);
        EXPECT_EQ(rig.outcomes.users, std::vector<const Input::InputOwner*>{nullptr});
        EXPECT_EQ(rig.record->mSlots[1].mUser, 0u);
        // Unlike the ego adjustment, a cancelled join does not put back the egos: the 51 from the
        // press of up stays in the freed slot, and slot 0 keeps its 50.
        EXPECT_EQ(rig.record->mSlots[1].mEgos, (Egos{51, 90, 90, 90}));
        EXPECT_EQ(rig.record->mSlots[0].mUser, first.mUser);
        EXPECT_EQ(rig.record->mSlots[0].mEgos, first.mEgos);
        rig.frames(40);
        EXPECT_EQ(rig.record->mReferenceCount, 1);
        EXPECT_TRUE(rig.caller.hearsInput());
    }
}

// The join compares the joiner's smallest ego with the season's, not with 80: season 81 and egos
// of 80 bring the warning, where the ego adjustment is quiet at season 85 with the same egos. A
// season at 79 brings none, however low the joiner is.
TEST(JoinCoopGameDialog, TheWarningNeedsASeasonSideAndASeasonEgoAboveTheJoinersAndAtTheTrophyEgo)
{
    const struct {
        const char* name;
        bool seasonSide;
        uint32_t seasonEgo;
        Egos egos;
        std::string warning;
    } cases[] = {
        {"below the season", true, 85, {50, 90, 90, 90}, joinWarning(85, 50)},
        {"both at the trophy ego", true, 80, {80, 80, 80, 80}, ""},
        {"one below", true, 81, {80, 80, 80, 80}, joinWarning(81, 80)},
        {"a season below the trophy ego", true, 79, {50, 50, 50, 50}, ""},
        {"not a season side", false, 85, {50, 90, 90, 90}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoinRig rig;
        rig.record->mSeasonSide = c.seasonSide;
        // The joiner takes over the egos of slot 0, so setting them here sets the ego the warning
        // is about.
        rig.record->mSlots[0].mEgos = c.egos;
        // Set before show(), since the rig's show() passes no season ego to the join.
        rig.dialog.setSeasonEgo(c.seasonEgo);
        rig.show();
        rig.opened();
        EXPECT_EQ(rig.warning(), c.warning);
    }
}

TEST(JoinCoopGameDialog, EachCallerHearsItsAnswerOnce)
{
    JoinRig rig;
    Outcomes first;
    Outcomes second;
    rig.show(0, &first);
    rig.opened();
    rig.press("Button_Cross");
    rig.frames(40);
    // The accepted join left the owner in slot 1. Unless it is emptied, both slots are taken and
    // the second show() would open nothing.
    rig.record->mSlots[1] = UserSlot{};
    rig.show(0, &second);
    rig.opened();
    rig.press("Button_Circle");
    rig.frames(40);
    // Both lists are read at the end, so a second answer that went to the first caller as well
    // would be found.
    EXPECT_EQ(first.users, std::vector<const Input::InputOwner*>{rig.owner()});
    EXPECT_EQ(second.users, std::vector<const Input::InputOwner*>{nullptr});
}

TEST(EgoDialogs, AMissingDialogIsReported)
{
    // No dialog entity is started in this world, so the lookup by name fails for both types.
    Testing::DialogWorld world;
    Gui::Testing::ErrorSink errors;
    Outcomes outcomes;
    MatchTeamRef record(new MatchTeam());
    Event::ConnectionHandle outcome;
    EXPECT_EQ(showNamedDialog<SeasonModeEgoAdjustOverlay>(outcome, &Outcomes::onOutcome, &outcomes, world.user(0),
                                                          nullptr, record, 85u),
              Plinth::PE_NOT_FOUND);
    EXPECT_EQ(showNamedDialog<JoinCoopGameDialog>(&Outcomes::onOutcome, &outcomes, world.user(1), nullptr, record),
              Plinth::PE_NOT_FOUND);
    EXPECT_EQ(errors.errorLines(), (std::vector<std::string>{"Unable to find screen SeasonModeEgoAdjustOverlay\n",
                                                             "Unable to find screen JoinCoopGameDialog\n"}));
    // A failed lookup leaves no trace with the caller: the handle stays unconnected and the record
    // has just the reference made here.
    EXPECT_FALSE(outcome);
    EXPECT_EQ(record->mReferenceCount, 1);
}

} // namespace
} // namespace Vornak::dov
