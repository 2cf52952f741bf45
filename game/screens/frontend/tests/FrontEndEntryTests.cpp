// The front end's entry dispatch: every return value ends on the main menu, the screens that have
// not joined the game and the unknown values reported; the users of the set-up's sides stop being
// claimed; and the music request's three cases on the one music record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/frontend/WindowOrPlaceholder.h"
#include "game/screens/frontend/tests/FrontEndLayouts.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {
namespace {

// A world with just the loading transition and the main menu, the two entities openMainMenu looks
// up by name. Both are started in the constructor body, once every member exists, and the host is
// declared first so that it outlives them.
struct EntryRig {
    EntryRig()
    {
        transitionEntity.start(transition);
        mainMenuEntity.start(mainMenu);
        // The match set-up is shared by the whole process, so it is reset on the way in and again
        // on the way out; slots filled by one test would otherwise reach the next.
        resetMatchSetup();
    }
    ~EntryRig() { resetMatchSetup(); }

    Testing::MenuTestHost host;
    Testing::MenuEntity transitionEntity{
        LoadingTransition::kEntityName,
        {{"LoadingTransition.layout", Testing::layoutFile(Testing::window("LoadingTransition"))}}};
    LoadingTransition transition;
    Testing::MenuEntity mainMenuEntity{MainMenu::kEntityName, {{"MainMenu.layout", Testing::mainMenuLayout()}}};
    MainMenu mainMenu;
};

// The rig has no my-team, season or editor entity, so 2 to 5 each fail to open their own screen
// and fall back; 0 and 9 match no row of the table at all.
TEST(FrontEndEntry, EveryValueEndsOnTheMainMenuAndWhatCannotOpenIsReported)
{
    const struct {
        uint32_t value;
        const char* report;
    } cases[] = {
        {1, nullptr},
        {2, "Unable to find screen TeamAdvancementMyTeam\n"},
        {3, "Unable to find screen SeasonProgressMenu\n"},
        {4, "Unable to find screen TeamAdvancementMyTeam\n"},
        {5, "Unable to find screen CharacterEditorMenu\n"},
        {0, "Unknown front end entry 0: opening the main menu\n"},
        {9, "Unknown front end entry 9: opening the main menu\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A new rig for each value starts with the main menu inactive, so the activity checked
        // below comes from this call alone.
        EntryRig rig;
        // Made after the rig, so it holds only what is reported from the entry call on.
        Gui::Testing::ErrorSink reports;
        // The result is that of the main menu standing in, so a missing screen still gives PE_OK.
        EXPECT_EQ(openFrontEndEntry(FrontEndReturn(c.value)), Plinth::PE_OK);
        // The call only starts the transition; both entities need stepping before the menu is
        // active and its layout shown.
        Testing::runFrames(2, {&rig.transitionEntity, &rig.mainMenuEntity});
        EXPECT_TRUE(rig.mainMenuEntity.activateable().isActive());
        EXPECT_TRUE(rig.mainMenuEntity.isShown(MainMenu::kLayoutName));
        // Comparing the whole list also proves that there is one report at most, and none about
        // the main menu.
        EXPECT_EQ(reports.errorLines(), c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
}

// Value 1 stands for the rows that release the sides' users, and 5 is the one row that does not.
TEST(FrontEndEntry, TheSidesUsersStopBeingClaimedExceptOnTheWayToTheCharacterEditor)
{
    for (const uint32_t value : {1u, 5u}) {
        SCOPED_TRACE(value);
        EntryRig rig;
        Input::InputOwner& home = rig.host.addUser(0);
        Input::InputOwner& away = rig.host.addUser(1);
        // This user sits in no slot of either side, so the release must leave the claim alone for
        // both values.
        Input::InputOwner& watching = rig.host.addUser(2);
        for (Input::InputOwner* user : {&home, &away, &watching})
            setMenuClaimed(*user, true);
        // The two users take different slots, 0 and 1, so a release that looked only at each
        // side's first slot would fail here.
        getMatchSetup().mHomeTeam->mSlots[0].mUser = slotUserWord(&home);
        getMatchSetup().mAwayTeam->mSlots[1].mUser = slotUserWord(&away);
        openFrontEndEntry(FrontEndReturn(value));
        // With 5 the editor is missing and the main menu opens instead, yet the claims stay: the
        // table's row decides, not the screen that finally opens.
        EXPECT_EQ(isMenuClaimed(home), value == 5);
        EXPECT_EQ(isMenuClaimed(away), value == 5);
        EXPECT_TRUE(isMenuClaimed(watching));
    }
}

// Once the locker room has loaded, 5 fades through black into the character editor's entity.
TEST(FrontEndEntry, TheCharacterEditorComesInThroughAFadeThroughBlack)
{
    EntryRig rig;
    Testing::MenuEntity blackEntity{BlackScreenTransition::kEntityName,
                                    {{"BlackTransition.layout", Testing::layoutFile(Testing::window("BlackTransition"))}}};
    BlackScreenTransition black;
    blackEntity.start(black);
    Testing::MenuEntity editorEntity{"CharacterEditorMenu"};
    // A plain logic is enough, since the dispatch finds the editor by entity name and casts it to
    // no screen class.
    Game::SimulationLogic editor;
    editorEntity.start(editor);
    Gui::Testing::ErrorSink reports;
    EXPECT_EQ(openFrontEndEntry(FrontEndReturn::CharacterEditor), Plinth::PE_OK);
    // PE_OK means that the fade has begun; the editor itself is not on yet.
    EXPECT_FALSE(editorEntity.activateable().isActive());
    // The editor comes on at the fade's darkest point, half-way through its half second.
    for (int frame = 0; frame < 20; ++frame)
        blackEntity.step();
    EXPECT_TRUE(editorEntity.activateable().isActive());
    // The main menu could have opened in this rig, so its staying off shows that the fallback was
    // not taken.
    EXPECT_FALSE(rig.mainMenuEntity.activateable().isActive());
    EXPECT_TRUE(reports.errorLines().empty());
}

// The value is a known one, so the only report is the failed lookup, whose PE_NOT_FOUND comes back
// through the dispatch unchanged.
TEST(FrontEndEntry, WithoutTheMainMenuTheEntryReportsIt)
{
    Testing::MenuTestHost host;
    Gui::Testing::ErrorSink reports;
    EXPECT_EQ(openFrontEndEntry(FrontEndReturn::MainMenu), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(reports.errorLines(), std::vector<std::string>{"Unable to find screen MainMenu\n"});
}

TEST(WindowOrPlaceholder, AMissingWindowOrLayoutIsReportedAndAnsweredWithThePlaceholder)
{
    Testing::MenuEntity entity{"Windows", {{"Windows.layout", Testing::screenLayout("Windows", Testing::window("Here"))}}};
    Gui::Layout* layout = entity.layout("Windows");
    Gui::Testing::ErrorSink reports;
    // The addresses are compared, so the answer must be the layout's own window and not a copy.
    EXPECT_EQ(&findWindowOrPlaceholder(layout, "Windows/Here"), layout->findWindow("Windows/Here"));
    EXPECT_TRUE(reports.errorLines().empty());
    // One pass has a layout without the window, the other no layout at all. The cast gives both
    // list elements one type, which the range loop needs.
    for (Gui::Layout* from : {layout, static_cast<Gui::Layout*>(nullptr)}) {
        Gui::Window& placeholder = findWindowOrPlaceholder(from, "Windows/Gone");
        EXPECT_EQ(&placeholder, &getErrorWindow());
        EXPECT_STREQ(placeholder.getName(), "errorWindow");
        // The placeholder has no window behind it, so this call must do nothing rather than reach
        // through a null.
        placeholder.setText("nothing");
        EXPECT_EQ(placeholder.getWindow(), nullptr);
    }
    // One report for each pass; the successful lookup above added none.
    EXPECT_EQ(reports.count("Error getting window Windows/Gone\n"), 2u);
}

} // namespace
} // namespace Vornak::dov
