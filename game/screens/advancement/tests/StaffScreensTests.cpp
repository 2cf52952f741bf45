// The staff screens on their own layouts (the game's files, their widgets as the menu tests' own
// types) over CEGUI's null renderer, with a team whose staff is made here: every window the
// screens fill exists, the dismissal writes its texts and goes on to its consequences only when
// candidates walk, which then leave the pool; the hire screen opens on its first-time help or the
// view used last; the staff button refuses with its notice when there is nobody to hire.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <CEGUI/Window.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/advancement/StaffScreenOpeners.h"
#include "game/screens/advancement/TeamAdvancementAssignStaff.h"
#include "game/screens/advancement/TeamAdvancementFireStaff.h"
#include "game/screens/advancement/TeamAdvancementHireStaff.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::MenuEntity;

// The game's layout file with its widgets as the menu tests' types: lists stay lists, buttons
// buttons with their glyph, tab bars get their parts, the player bar and the detail panels are the game's own, every other look is a plain panel; only areas, visibility
// and texts are kept of the properties.
std::string testLayout(const char* file)
{
    // The scheme and the two game looks are loaded first, because the layout text returned below
    // names their types and can be built into windows only once those exist.
    Testing::loadMenuTestsScheme();
    Testing::loadGameLooks({"Harvo/PlayerBar", "Harvo/StaffDetailsPanel"});
    // A file that cannot be opened gives an empty text, which the check after the read reports
    // with the file's name. The check does not stop the test, so a failure there is the one to
    // look at before those that follow.
    std::ifstream in(std::string(HARVO_MEDIA_SOURCE "/harvo/gui/advancement/") + file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << file;
    // The look-ahead tests just the beginning of a name, so a property whose name starts with
    // Area, Visible or Text is kept whatever follows. It matches the short form, with name and
    // value in that order on a closed tag; a property written otherwise stays in the text.
    text = std::regex_replace(text, std::regex(R"(<Property name="(?!Area|Visible|Text)[A-Za-z]+" value="[^"]*"/>)"),
                              "");
    // Lists and buttons are replaced before the general rule further down, which would otherwise
    // turn them into panels.
    text = std::regex_replace(text, std::regex(R"(Harvo/MultiColumnList)"), "MenuTests/List");
    // The button's image is put in as its first child, right after the opening tag. The pattern
    // wants a tag with type and name alone and a name made of letters; a button written otherwise
    // falls through to the general rule and becomes a panel.
    text = std::regex_replace(text, std::regex(R"((<Window type=")Harvo/GlyphButton(" name="[A-Za-z]+">))"),
                              R"($1MenuTests/Button$2<Window type="DefaultWindow" name="__auto_buttonimage"/>)");
    // This takes the looks that are left, apart from the two loaded from the game, which must keep
    // their names to be found.
    text = std::regex_replace(text, std::regex(R"(Harvo/(?!PlayerBar|StaffDetailsPanel)[A-Za-z]+)"), "MenuTests/Panel");
    // The tab bar's other parts are added as siblings of its label template. The replacement
    // closes the template at once and leaves the last added window open, so that the closing tag
    // already in the file ends that one and the nesting stays balanced.
    text = std::regex_replace(
        text, std::regex(R"(name="_auto_labeltemplate">)"),
        R"(name="_auto_labeltemplate"></Window><Window type="MenuTests/Panel" name="__auto_selection"></Window>)"
        R"(<Window type="DefaultWindow" name="__auto_background"></Window>)"
        R"(<Window type="DefaultWindow" name="__auto_container"></Window><Window type="DefaultWindow" name="__auto_fence">)");
    return text;
}

// A fixture is built anew for each test, so team, pool and staff never carry over. Settings kept
// on the screen classes themselves do, which is why the tests that change one put it back at the
// end.
class StaffScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pad 0 joins first, as the tests open their screens for the user of that pad.
        world.joinPads({0});
        host.attach(&world);
        // Three gear ranks with the IDs 10 to 12, shared by the candidates and by the member that
        // hire() makes.
        for (uint32_t i = 0; i < 3; ++i) {
            ranks[i].mModifierRankID = 10 + int32_t(i);
            ranks[i].mCategoryID = kGearCategory;
            ranks[i].mName = "Spikes";
        }
        // Ten candidates with the IDs 101 to 110. The dismissal tests count the pool against this
        // number, so changing it here means changing it there.
        for (int32_t id = 1; id <= 10; ++id) {
            StaffMemberForHireRef candidate(new StaffMemberForHire);
            candidate->mID = 100 + id;
            candidate->mRanks = {&ranks[0], &ranks[1], &ranks[2]};
            staff().getPool().mForHire.push_back(candidate);
        }
    }

    // The staff belongs to the team the screens are opened on, so the tests and the screens work
    // on the same lists.
    StaffSystem& staff() { return team->mStaff.getStaff(); }

    // The start of the contract is left at its default, so the whole length is still to run when a
    // screen opens: 20 gives a member under contract, 0 one whose contract is over. The local
    // reference ends with the call, so the result relies on the staff list holding the member and
    // should not be used once he is dismissed.
    StaffMemberHired& hire(uint32_t contract)
    {
        StaffMemberHiredRef member(new StaffMemberHired);
        member->mID = 7;
        member->mFirstName = "Ada";
        member->mLastName = "Vole";
        member->mRanks = {&ranks[0], &ranks[1], &ranks[2]};
        member->mContractLength = contract;
        staff().addHired(member);
        return *member;
    }

    // Gives an empty text when the layout, the window or its text is not there, so a wrong name
    // shows up as a failed comparison and not as a crash. For the same reason an expected empty
    // text would not prove that the window exists.
    const char* text(MenuEntity& entity, const char* layout, const char* window)
    {
        Gui::Layout* found = entity.layout(layout);
        Gui::Window* wrapper = found ? found->getWindow(window) : nullptr;
        return wrapper && wrapper->getText() ? wrapper->getText() : "";
    }
    // A layout or window that is not found counts as not visible.
    bool visible(MenuEntity& entity, const char* layout, const char* window)
    {
        Gui::Layout* found = entity.layout(layout);
        Gui::Window* wrapper = found ? found->getWindow(window) : nullptr;
        return wrapper && wrapper->getWindow()->isVisible();
    }

    // The host is given the world's address, so the world comes first and is destroyed last. In
    // the same way the ranks come before the team whose members point at them.
    Input::Testing::InputTestWorld world;
    Testing::MenuTestHost host;
    ModifierRank ranks[3];
    CustomizeTeamInfoRef team{new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 1, 1)};
    // Stands for the screen from which the tested one is opened; the set-up calls take its entity.
    MenuEntity caller{"TeamAdvancementMyTeam"};
};

// Adds the dismissal screen, started on an entity of its own with the adapted layout, to the
// shared team and pool.
class FireStaffScreen : public StaffScreens {
protected:
    // The order matters: the router and the start come before the set-up, the set-up names the
    // member before activation shows him, and the frames let the opening finish. A failed
    // assertion leaves this helper alone, and the calling test goes on.
    void open(StaffMemberHired& member)
    {
        entity.input().setRouter(&world.router());
        entity.start(menu);
        ActivationCondition* condition = nullptr;
        ASSERT_EQ(menu.setUpForMember(*team, member, &caller.entity(), world.userOfPad(0), condition), Plinth::PE_OK);
        ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        Testing::playFrames(30, {&entity});
        // Sounds made while opening are thrown away, so the next call returns those of the tested
        // action alone.
        host.takeSounds();
    }
    // This name hides the base class's function of the same name, so the call has to name the base
    // class.
    const char* text(const char* window) { return StaffScreens::text(entity, kLayout, window); }

    static constexpr const char* kLayout = TeamAdvancementFireStaff::kLayoutName;
    // Declared before the entity, so it is there when the entity is given its layout and outlives
    // both the entity and the menu.
    Gui::Testing::ErrorSink errors;
    MenuEntity entity{TeamAdvancementFireStaff::kEntityName,
                      {{"TeamAdvancementFireStaff.layout", testLayout("TeamAdvancementFireStaff.layout")}}};
    TeamAdvancementFireStaff menu;
};

// The handler runs twice: the first call dismisses the member, and the second, in the consequences
// state, plays the part of Next and removes the walkers from the pool.
TEST_F(FireStaffScreen, AMemberUnderContractIsWarnedAboutAndHisWalkAwaysLeaveThePoolAfterNext)
{
    // With a contract of 20 and no game played since, the total and the remaining length are both
    // 20.
    open(hire(20));
    EXPECT_EQ(errors.count("could not be found"), 0u) << errors.all();
    EXPECT_STREQ(text("FireStaff/Background/TOP_BAR/Title"), "Fire Ada Vole?");
    EXPECT_STREQ(text("FireStaff/Background/TOP_BAR/Description1"), "See the impact of firing this staff member");
    EXPECT_STREQ(text("FireStaff/Background/ContractInfo/ContractLengthLabel"), "Total Contract length: 20");
    EXPECT_STREQ(text("FireStaff/Background/ContractInfo/RemainingContractLabel"), "Remaining contract length: 20");
    EXPECT_STREQ(text("FireStaff/Background/AffectedPlayersGrid/NoPlayersUsingLabel"),
                 "Nobody is currently using the awesome gear provided by Ada Vole...");
    // A gear rank gives the pronoun "her". The exact warning is checked in the text tests, so a
    // part of it is enough to show that the screen wrote it.
    EXPECT_NE(std::string(text("FireStaff/Background/ContractInfo/WarningBox/WarningLabel")).find("fire her"),
              std::string::npos);

    menu.onFire(nullptr);
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{TeamAdvancementFireStaff::kFiredSound});
    EXPECT_STREQ(text("FireStaff/Background/TOP_BAR/Title"), "Fired Ada Vole!");
    EXPECT_TRUE(staff().getHired().empty());
    // A copy, because the list is needed after the walkers have left the pool, to compare the
    // pool's size and to look up their IDs.
    const std::vector<StaffMemberForHireRef> walkers = menu.getWalkedAway();
    // How many walk is not fixed here. At least one is required, or the consequences state would
    // not be reached and the checks on the pool would prove nothing.
    ASSERT_FALSE(walkers.empty());
    // The state change takes some frames, so the state is looked at after they have been played.
    Testing::playFrames(60, {&entity});
    ASSERT_EQ(menu.getCurrentState(), &menu.getConsequencesState());
    EXPECT_TRUE(visible(entity, kLayout, "FireStaff/Background/StaffMemberWalkedAway/StaffWalkAwayLabel"));
    EXPECT_FALSE(visible(entity, kLayout, "FireStaff/LowerBox_Container/ButtonCancel"));
    EXPECT_NE(std::string(text("FireStaff/Background/StaffMemberWalkedAway/StaffAttractionPercentageLabel")).find("now"),
              std::string::npos);
    // Still in the pool until Next: the dismissal's consequences send them away, hiring none.
    EXPECT_EQ(staff().getPool().mForHire.size(), 10u);

    menu.onFire(nullptr);
    EXPECT_EQ(staff().getPool().mForHire.size(), 10u - walkers.size());
    for (const StaffMemberForHireRef& walker : walkers)
        EXPECT_EQ(staff().getPool().findCandidate(walker->mID), nullptr);
    EXPECT_TRUE(staff().getHired().empty());
    EXPECT_EQ(errors.count("could not be found"), 0u) << errors.all();
}

// A contract of length 0 is over at once. The same handler then dismisses the member, nobody
// walks, the pool keeps its ten, and the consequences state is never entered.
TEST_F(FireStaffScreen, AMemberWhoseContractIsUpIsDismissedWithoutConsequences)
{
    open(hire(0));
    EXPECT_STREQ(text("FireStaff/Background/TOP_BAR/Title"), "Dismiss Ada Vole?");
    EXPECT_STREQ(text("FireStaff/Background/ContractInfo/WarningBox/WarningLabel"),
                 "\"Ada Vole\" has completed her contract. She can be let go without any additional consequences.");
    menu.onFire(nullptr);
    Testing::playFrames(60, {&entity});
    EXPECT_TRUE(menu.getWalkedAway().empty());
    EXPECT_NE(menu.getCurrentState(), &menu.getConsequencesState());
    EXPECT_EQ(staff().getPool().mForHire.size(), 10u);
}

// One menu is opened twice. The first time the team has not seen the help, so it comes up first;
// the second time the flag is set and the view used last decides.
TEST_F(StaffScreens, TheHireScreenOpensOnItsHelpUntilDismissedThenOnTheViewUsedLast)
{
    Gui::Testing::ErrorSink errors;
    MenuEntity entity{TeamAdvancementHireStaff::kEntityName,
                      {{"TeamAdvancementHireStaffGrid.layout", testLayout("TeamAdvancementHireStaffGrid.layout")},
                       {"TeamAdvancementManageStaff.layout", testLayout("TeamAdvancementManageStaff.layout")},
                       {"TeamAdvancementFirstTimeHelp.layout", testLayout("TeamAdvancementFirstTimeHelp.layout")}}};
    entity.input().setRouter(&world.router());
    TeamAdvancementHireStaff menu;
    entity.start(menu);
    // Both openings go through the same steps on the same menu and entity, so the second differs
    // from the first just by what the team and the class remember.
    const auto openScreen = [&] {
        ActivationCondition* condition = nullptr;
        EXPECT_EQ(menu.setUpForTeam(*team, &caller.entity(), world.userOfPad(0), condition), Plinth::PE_OK);
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        Testing::playFrames(30, {&entity});
    };
    openScreen();
    EXPECT_EQ(menu.getCurrentState(), &menu.getHelpState());
    // Closing the help sets the flag on the team, not on the menu, and leads to the hire view.
    menu.getHelpState().onGotIt(nullptr);
    Testing::playFrames(60, {&entity});
    EXPECT_TRUE(team->mStaffHelpSeen);
    ASSERT_EQ(menu.getCurrentState(), &menu.getHireState());
    EXPECT_EQ(TeamAdvancementHireStaff::getRememberedView(), TeamAdvancementHireStaff::kHireView);
    EXPECT_STREQ(text(entity, "TeamAdvancementHireStaffGrid",
                      "StaffSelection/Background/TOP_BAR/StaffAttractionRateLabel"),
                 "Your team regularly receives enthusiastic applicants! (attraction rate: 100%)");
    // Level 1 without an experience record: no contract open.
    Gui::Layout* hireLayout = entity.layout("TeamAdvancementHireStaffGrid");
    ASSERT_NE(hireLayout, nullptr);
    EXPECT_TRUE(hireLayout->isVisible());
    EXPECT_STREQ(hireLayout->getWindow("StaffSelection/Background/StaffListRenderWindow/StaffList/Contracts/NumberOfHireables")
                     ->getText(),
                 "0x");
    // The pool has ten candidates, so it is the lack of an open contract that disables the button,
    // not an empty list.
    EXPECT_TRUE(menu.getHireButton().mWindow->getWindow()->isDisabled());

    // A tab change builds the lists again without the view-change story; the switch to the manage
    // view plays it.
    Gui::AnimationStoryInstance& viewChange =
        entity.addStory(TeamAdvancementHireStaff::HireStaffStateGrid::kViewChangeStory,
                        {{"StaffSelection/Background/StaffListRenderWindow", "Fade", 0.0f, 0.3f}});
    viewChange.setLayout(hireLayout);
    // The tab step has to be tried first: once the toggle has started the story, an inactive story
    // could no longer be expected.
    menu.getHireState().onTabStep(false);
    EXPECT_FALSE(viewChange.isActive());
    menu.onToggleView(nullptr);
    EXPECT_TRUE(viewChange.isActive());
    Testing::playFrames(60, {&entity});
    EXPECT_EQ(menu.getCurrentState(), &menu.getManageState());
    EXPECT_EQ(TeamAdvancementHireStaff::getRememberedView(), TeamAdvancementHireStaff::kManageView);
    // The screen is closed and opened again without touching the remembered view, so the manage
    // state that follows can come from that memory alone.
    entity.activateable().deactivate();
    openScreen();
    EXPECT_EQ(menu.getCurrentState(), &menu.getManageState());
    EXPECT_EQ(errors.count("could not be found"), 0u) << errors.all();
    // The remembered view belongs to the class and outlives this menu, so it is set back for the
    // tests that run later in the same process.
    TeamAdvancementHireStaff::setRememberedView(TeamAdvancementHireStaff::kHireView);
}

// Nobody is hired, though the pool is full. The list shows its warning, the button for firing is
// disabled, and asking to assign leaves the screen in its browse state.
TEST_F(StaffScreens, TheAssignScreenShowsItsWarningWithoutHiredStaff)
{
    Gui::Testing::ErrorSink errors;
    MenuEntity entity{TeamAdvancementAssignStaff::kEntityName,
                      {{"TeamAdvancementAssignStaffGrid.layout", testLayout("TeamAdvancementAssignStaffGrid.layout")}}};
    entity.input().setRouter(&world.router());
    TeamAdvancementAssignStaff menu;
    entity.start(menu);
    ActivationCondition* condition = nullptr;
    ASSERT_EQ(menu.setUpForTeam(*team, &caller.entity(), world.userOfPad(0), condition), Plinth::PE_OK);
    ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    Testing::playFrames(30, {&entity});
    EXPECT_EQ(menu.getCurrentState(), &menu.getBrowseState());
    EXPECT_TRUE(entity.layout(TeamAdvancementAssignStaff::kLayoutName)->isVisible());
    EXPECT_TRUE(visible(entity, TeamAdvancementAssignStaff::kLayoutName,
                        "AssignStaff/Background/StaffListRenderWindow/StaffList/WarningLabel"));
    EXPECT_TRUE(menu.getFireStaffButton().mWindow->getWindow()->isDisabled());
    host.takeSounds();
    // The handler is called directly with no member selected, so it has to cope with that case
    // itself.
    menu.getBrowseState().onAssign();
    EXPECT_EQ(menu.getCurrentState(), &menu.getBrowseState());
    EXPECT_EQ(errors.count("could not be found"), 0u) << errors.all();
}

// A gear broker chosen in the staff list over a player's training slot: the preview says
// "incompatible" over the cell in the incompatible colour and the assignment is refused with sound
// 4; over his gear slot, in the grid's own cell colour, it is made, with sound 44, and the screen
// browses again.
TEST_F(StaffScreens, AnAssignmentTakesASlotOfTheMembersKindOnly)
{
    // Hired before the screen is set up, so the list already has him. As the one hired member he
    // is the one selected when the screen opens.
    StaffMemberHired& broker = hire(20);
    LineupEntry& player = team->mLineup.getEntries()[0];
    player.mPlayerID = 31;
    player.mPosition = 8;
    player.mFirstName = "Bo";
    player.mLastName = "Reed";
    // The training slot goes in first, so it is slot 0 and the gear slot is slot 1. Both are added
    // before the grid is built, because its cells hold the slots' addresses and a later push_back
    // could move the slots.
    for (const auto& [category, join] : {std::pair{kTrainingCategory, 1}, std::pair{kGearCategory, 2}}) {
        ModifierSlot slot;
        slot.mModifiersCategoryID = category;
        slot.mSlotJoinID = join;
        player.mSkills.mLoadout.slots().push_back(slot);
    }
    MenuEntity entity{TeamAdvancementAssignStaff::kEntityName,
                      {{"TeamAdvancementAssignStaffGrid.layout", testLayout("TeamAdvancementAssignStaffGrid.layout")}}};
    entity.input().setRouter(&world.router());
    TeamAdvancementAssignStaff menu;
    entity.start(menu);
    // A setting of the class, switched off so that the incompatible training slot can be selected
    // beside the gear slot. The end of the test switches it on again.
    TeamAdvancementAssignStaff::setCompatibleOnly(false);
    ActivationCondition* condition = nullptr;
    ASSERT_EQ(menu.setUpForTeam(*team, &caller.entity(), world.userOfPad(0), condition), Plinth::PE_OK);
    ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    Testing::playFrames(30, {&entity});
    ASSERT_EQ(menu.selectedMember(), &broker);
    menu.getBrowseState().onAssign();
    Testing::playFrames(30, {&entity});
    ASSERT_EQ(menu.getCurrentState(), &menu.getStaffToPlayerState());

    // Finds the cell by the address of its slot, so the slot passed must be the one in the line-up
    // and not a copy. It returns false when no cell holds it, which the callers assert on.
    const auto selectSlot = [&](const ModifierSlot& slot) {
        TeamAvancementPlayerViewGrid& grid = menu.getPlayers();
        for (uint32_t row = 0; row < grid.getRowCount(); ++row)
            for (uint32_t column = 0; column < grid.getColumnCount(); ++column)
                if (const GridCellInfo* cell = grid.cellData(row, column); cell && cell->mData == &slot) {
                    grid.selectCell(row, column, true);
                    // The handler for a changed cell is called here directly, so the preview's
                    // label and the cell's colour are up to date when the test reads them.
                    menu.getStaffToPlayerState().onPlayerCellChanged();
                    return true;
                }
        return false;
    };
    // Reads one corner of the selection colours of the selected item. Without an item it returns a
    // default colour, so the comparison fails and no null pointer is followed.
    const auto selectedCellColour = [&] {
        TeamAvancementPlayerViewGrid& grid = menu.getPlayers();
        const CEGUI::ListboxItem* item =
            grid.getList()->getItemAtGridReference(CEGUI::MCLGridRef(grid.mSelectedRow, grid.mSelectedColumn));
        return item ? item->getSelectionColours().d_top_left : CEGUI::Colour();
    };
    host.takeSounds();
    ModifierSlot& training = player.mSkills.mLoadout.slots()[0];
    ModifierSlot& gear = player.mSkills.mLoadout.slots()[1];
    ASSERT_TRUE(selectSlot(training));
    EXPECT_STREQ(text(entity, TeamAdvancementAssignStaff::kLayoutName, "AssignStaff/Background/AssignmentDetails/Label"),
                 "incompatible");
    EXPECT_EQ(selectedCellColour(), TeamAdvancementGridBase::kIncompatibleColour);
    // The refusal leaves the slot empty and the screen in the same state, so the next selection
    // can go on without opening anything again.
    menu.getStaffToPlayerState().onAssign();
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{TeamAdvancementAssignStaff::kRefusedSound});
    EXPECT_EQ(training.mEffect.mRank, nullptr);

    ASSERT_TRUE(selectSlot(gear));
    EXPECT_STREQ(text(entity, TeamAdvancementAssignStaff::kLayoutName, "AssignStaff/Background/AssignmentDetails/Label"),
                 "assign");
    EXPECT_EQ(selectedCellColour(), menu.getPlayers().mCellColour);
    menu.getStaffToPlayerState().onAssign();
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{TeamAdvancementAssignStaff::kAssignedSound});
    // The rank is the first of the broker's three, since none of them was taken before.
    EXPECT_EQ(gear.mEffect.mRank, &ranks[0]);
    EXPECT_EQ(gear.mEffect.mStaffID, broker.mID);
    // Going back to browsing takes some frames, so the state is checked after them, while the slot
    // itself is filled at once.
    Testing::playFrames(30, {&entity});
    EXPECT_EQ(menu.getCurrentState(), &menu.getBrowseState());
    TeamAdvancementAssignStaff::setCompatibleOnly(true);
}

// The pool filled by the fixture is emptied and nobody is hired, which is the case where the staff
// button has no list to offer.
TEST_F(StaffScreens, TheStaffButtonWithNobodyToHireSoundsAndOpensNothing)
{
    staff().getPool().mForHire.clear();
    TeamAdvancementAssignStaff menu;
    Gui::Testing::ErrorSink errors;
    host.takeSounds();
    // No dialog in this world: the notice's screen is reported missing, nothing opens.
    EXPECT_EQ(onStaffButton(menu, *team, nullptr, world.userOfPad(0)), Plinth::PE_NOT_FOUND);
    // This is the same sound number as for a refused assignment, and it is made although the
    // notice itself could not be opened.
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{4});
    EXPECT_EQ(errors.count("Unable to find screen ConfirmationDialog"), 1u) << errors.all();
}

} // namespace
} // namespace Vornak::dov
