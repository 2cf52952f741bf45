// The customise-team screen driven by its owner's pad and keys over a copy of the template
// database: the listing with its 'default' configurations, the buttons following the selection,
// creating a configuration by name, the names refused, a failing clone, the deletions, and the
// ways out. After every message the screen hears its owner again.
#include <gtest/gtest.h>

#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <optional>
#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/testsupport/CarouselMarkup.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/customize/CustomizeTeamMenu.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/customize/OpenCustomizeTeamMenu.h"
#include "game/screens/testsupport/CustomizeTeamRig.h"
#include "game/season/teams/TeamConfigurations.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using namespace Testing;
using Game::Testing::Answer;

constexpr const char* kLayout = CustomizeTeamMenu::kLayoutName;
// The label naming the centre team's selected entry, which the tests compare with "default", "new"
// or a configuration's own name.
constexpr const char* kConfigurationName = "CustomizeTeam/Background/TeamSelection/__auto_TeamConfigName";

TEST(CustomizeTeamMenu, AFreshSaveListsEveryTeamWithItsDefaultAndTheButtonsFollowTheSelection)
{
    CustomizeRig rig;
    rig.open();
    // Opening the screen is what gives each of the twelve teams its 'default'. The isBuiltIn
    // filter leaves out the configurations the teams come with, which the list does not show
    // either.
    EXPECT_EQ(rig.sql("select count(*) from team_configurations where isBuiltIn = 0 and name = 'default'"),
              (Answer{{"12"}}));
    ASSERT_EQ(rig.menu.getListedTeams().size(), 12u);
    for (const TeamSelectionControl::Item& item : rig.menu.getListedTeams()) {
        ASSERT_EQ(item.mConfigurations.size(), 2u) << item.mName;
        EXPECT_EQ(item.mConfigurations[0].mName, "default");
        // ID 0 marks the "new" entry, which stands for no row in the database and comes last in
        // each team's list.
        EXPECT_EQ(item.mConfigurations[1].mID, 0);
        EXPECT_EQ(item.mConfigurations[1].mName, "new");
    }
    EXPECT_EQ(rig.centre().mTeamID, 4);
    // The top bar names the owner.
    EXPECT_EQ(std::string(rig.entity.layout(kLayout)
                              ->getWindow(CustomizeTeamMenu::kPlayerBar)
                              ->getWindow()
                              ->getProperty("CentreText")
                              .c_str()),
              rig.input.userOfPad(0)->mName.getText());

    // The steps run in order on one rig, each starting where the one before ended. With two
    // entries, two steps right come back to "default", and one step left from there wraps to
    // "new". Team 5 then opens on its own "default", while team 4 still has "new" selected on the
    // return. A step with neither button nor key just looks at the screen as opened.
    const struct {
        const char* step;
        uint32_t pad;
        const char* button;
        const char* key;
        int32_t team;
        const char* configuration;
        const char* label;
        bool deletable;
    } steps[] = {
        {"on entering", 0, nullptr, nullptr, 4, "default", "customize", true},
        {"the alternate right to the new entry", 0, nullptr, "Key_C", 4, "new", "create", false},
        {"and round to default", 0, nullptr, "Key_C", 4, "default", "customize", true},
        {"the alternate left back round", 0, nullptr, "Key_Z", 4, "new", "create", false},
        {"right scrolls to the next team, on its first entry", 0, "Button_Right", nullptr, 5, "default", "customize", true},
        {"left scrolls back, its selection kept", 0, "Button_Left", nullptr, 4, "new", "create", false},
        {"another pad is not heard", 1, "Button_Right", nullptr, 4, "new", "create", false},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.step);
        if (c.button)
            rig.press(c.pad, c.button);
        if (c.key)
            rig.key(c.key);
        // Thirty frames let the carousel finish its scroll, so the centre team is settled before
        // it is read.
        rig.frames(30);
        EXPECT_EQ(rig.centre().mTeamID, c.team);
        EXPECT_EQ(rig.text(kConfigurationName), c.configuration);
        EXPECT_EQ(rig.customizeLabel(), c.label);
        EXPECT_EQ(rig.deleteEnabled(), c.deletable);
    }
}

TEST(CustomizeTeamMenu, CreateClonesTheTeamsBuiltInConfigurationUnderTheTypedNameAndOpensItsTeamScreen)
{
    CustomizeRig rig;
    rig.open();
    // One step right from "default" selects "new", the entry on which the customise button
    // creates.
    rig.key("Key_C");
    // The sink has to be in place before the creation, because opening the team screen at its end
    // is what makes the report counted below.
    Gui::Testing::ErrorSink errors;
    rig.create(U"Late Shift");
    EXPECT_EQ(std::string(rig.keyboardEntity.layout("SteamKBInput")->getWindow(SteamKeyboardEntryDialog::kPromptWindow)->getText()),
              "Enter the team configuration's name (up to 16 characters):");

    const Answer made = rig.sql("select ID, teamID, isBuiltIn from team_configurations where name = 'Late Shift'");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0][1], "4");
    EXPECT_EQ(made[0][2], "0");
    // The clone takes the lineup along: nine player rows belong to the new configuration's ID, not
    // just the row that carries its name.
    EXPECT_EQ(rig.sql(("select count(*) from lineup_team_configuration_baseballplayer_join where teamConfigurationID = " +
                       made[0][0]).c_str()),
              (Answer{{"9"}}));
    // The new configuration goes in before "new", which stays last.
    EXPECT_EQ(rig.centreNames(), (std::vector<std::string>{"default", "Late Shift", "new"}));
    // The team screen gets the new configuration; until it is in the game it is reported missing
    // and this screen hears its owner again.
    ASSERT_TRUE(getSharedMenuData());
    EXPECT_EQ(getSharedMenuData()->mLineup.getConfigurationID(), std::stoi(made[0][0]));
    EXPECT_EQ(getSharedMenuData()->mLineup.getTeamID(), 4);
    EXPECT_EQ(errors.count("Unable to find screen TeamAdvancementMyTeam\n"), 1u);
    EXPECT_TRUE(rig.hearsOwner());

    // Customise on a custom configuration opens the team screen for it without a name.
    setSharedMenuData({});
    // Three entries now: two steps left from "new" at index 2 reach "default" at index 0.
    rig.key("Key_Z");
    rig.key("Key_Z");
    ASSERT_EQ(rig.text(kConfigurationName), "default");
    rig.press(0, "Button_Cross");
    EXPECT_FALSE(rig.keyboardShown());
    ASSERT_TRUE(getSharedMenuData());
    EXPECT_EQ(getSharedMenuData()->mLineup.getConfigurationID(), rig.centre().mConfigurations[0].mID);
}

TEST(CustomizeTeamMenu, RefusedNamesAndACancelChangeNothingAndTheOwnerIsHeardAgain)
{
    // Names are compared without their outer blanks and without regard to case: "  night OWLS"
    // matches "Night Owls", and the message quotes the stored spelling. Three blanks count as an
    // empty name. A null message stands for the cancel, which shows none.
    const struct {
        const char* name;
        std::u32string typed;
        bool cancel;
        const char* message;
    } cases[] = {
        {"blank", U"   ", false, "invalid team configuration name, entered value was blank!"},
        {"reserved", U"New", false, "invalid team configuration name, 'new' is not a valid name!"},
        {"reserved with blanks", U" default ", false, "invalid team configuration name, 'default' is not a valid name!"},
        {"used in another case", U"  night OWLS", false, "invalid team configuration name, 'Night Owls' is already used!"},
        {"cancelled", U"Fine Name", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomizeRig rig;
        // The fourth team has a configuration of its own: the listing makes it no 'default'.
        Game::DbConnection connection;
        // The configuration is written and the connection closed before the screen opens, since
        // the listing is made on opening.
        ASSERT_EQ(connection.open(rig.save->path().c_str()), Plinth::PE_OK);
        Game::DbQueryResult cloned;
        ASSERT_EQ(connection.runQuery(cloneConfigurationQuery(4, "Night Owls"), cloned), Plinth::PE_OK);
        ASSERT_EQ(connection.close(), Plinth::PE_OK);
        rig.open();
        ASSERT_EQ(rig.centreNames(), (std::vector<std::string>{"Night Owls", "new"}));
        rig.key("Key_C");
        rig.create(c.typed, c.cancel ? "Button_Circle" : "Button_Cross");
        EXPECT_EQ(rig.dialogShown(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(rig.message(), c.message);
            rig.press(0, "Button_Cross");
            rig.frames(10);
        }
        // The two rows are the team's built-in configuration and "Night Owls"; a refused name adds
        // no third.
        EXPECT_EQ(rig.sql("select count(*) from team_configurations where teamID = 4"), (Answer{{"2"}}));
        EXPECT_EQ(rig.centreNames(), (std::vector<std::string>{"Night Owls", "new"}));
        // Empty shared data shows that the team screen was not asked for.
        EXPECT_FALSE(getSharedMenuData());
        EXPECT_TRUE(rig.hearsOwner());
    }
}

TEST(CustomizeTeamMenu, AFailingCloneShowsItsMessageAndCommitsNothing)
{
    CustomizeRig rig;
    // An edited save that refuses new configurations of the fourth team, its 'default' too.
    EXPECT_EQ(rig.sql("create trigger no_more before insert on team_configurations when new.teamID = 4 "
                      "begin select raise(abort, 'refused'); end"),
              Answer{});
    rig.open();
    ASSERT_EQ(rig.centreNames(), (std::vector<std::string>{"new"}));
    rig.create(U"Late Shift");
    ASSERT_TRUE(rig.dialogShown());
    EXPECT_EQ(rig.message(), "Failed to create the team configuration!");
    rig.press(0, "Button_Cross");
    rig.frames(10);
    // The one row left is the built-in configuration, which the trigger came too late to stop.
    EXPECT_EQ(rig.sql("select count(*) from team_configurations where teamID = 4"), (Answer{{"1"}}));
    // A clone also copies characters, and a copy names its source in cloneID. None remaining shows
    // that the failure left no half-made clone behind.
    EXPECT_EQ(rig.sql("select count(*) from character_attributes where cloneID is not null"), (Answer{{"0"}}));
    EXPECT_EQ(rig.centreNames(), (std::vector<std::string>{"new"}));
    EXPECT_FALSE(getSharedMenuData());
    EXPECT_TRUE(rig.hearsOwner());
}

TEST(CustomizeTeamMenu, DeleteRefusesTheNewEntryAsksForACustomOneAndIsRefusedForASeasonsConfiguration)
{
    {
        SCOPED_TRACE("the new entry only sounds the refusal");
        CustomizeRig rig;
        rig.open();
        rig.key("Key_C");
        // Clears the sounds made by moving to "new", so the next take holds the refusal alone.
        rig.host.takeSounds();
        rig.press(0, "Button_Triangle");
        EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{CustomizeTeamMenu::kRefusedSound});
        EXPECT_FALSE(rig.dialogShown());
    }
    // The question comes up in all three cases. Use by a season is found out only after the yes,
    // so that case answers yes and still keeps its row.
    const struct {
        const char* name;
        bool usedBySeason;
        const char* answer;
        bool deleted;
    } cases[] = {
        {"no keeps it", false, "Button_Circle", false},
        {"yes deletes it and saves", false, "Button_Cross", true},
        {"a season's configuration is refused", true, "Button_Cross", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomizeRig rig;
        rig.open();
        // Read before the deletion, as afterwards the first entry in the list is another one.
        const std::string id = std::to_string(rig.centre().mConfigurations[0].mID);
        if (c.usedBySeason) {
            // With foreign keys off the join row can be inserted without a season 1 in the
            // database.
            EXPECT_EQ(rig.sql(("pragma foreign_keys = off; insert into season_team_configuration_joins (seasonID, "
                               "teamConfigurationID) values (1, " + id + ")").c_str()),
                      Answer{});
        }
        rig.press(0, "Button_Triangle");
        ASSERT_TRUE(rig.dialogShown());
        EXPECT_EQ(rig.message(), CustomizeTeamMenu::kDeleteQuestion);
        rig.press(0, c.answer);
        // The save's queries are answered here by the test, and the frames after it let the screen
        // act on the answers before the database and the list are compared.
        rig.save->answerQueries();
        rig.frames(10);
        const std::string count = "select count(*) from team_configurations where ID = " + id;
        EXPECT_EQ(rig.sql(count.c_str()), (Answer{{c.deleted ? "0" : "1"}}));
        // A deleted 'default' is not made again while the screen is up: the team is left with
        // "new", and the button's label turns to "create" with it.
        EXPECT_EQ(rig.centreNames(), (c.deleted ? std::vector<std::string>{"new"}
                                                : std::vector<std::string>{"default", "new"}));
        EXPECT_EQ(rig.customizeLabel(), c.deleted ? "create" : "customize");
        if (c.usedBySeason) {
            ASSERT_TRUE(rig.dialogShown());
            EXPECT_EQ(rig.message(), "Cannot delete Team configuration, it is in use by Season mode!");
            rig.press(0, "Button_Cross");
            rig.frames(10);
        }
        // One save is requested for a deletion and none for a no or a refusal.
        EXPECT_EQ(rig.host.mSaveRequests, c.deleted ? 1 : 0);
        if (c.deleted) {
            // Deaf until the save is in.
            EXPECT_FALSE(rig.hearsOwner());
            // Raising the finished event stands in for the save's end. Until then the screen
            // ignores its owner, so input can't change the configurations during the save.
            rig.host.mSaveFinished.raise(true);
        }
        EXPECT_TRUE(rig.hearsOwner());
    }
}

TEST(CustomizeTeamMenu, BackReturnsToTheCallerOrToTheTitleAndUnlockablesAsksForTheOverview)
{
    const struct {
        const char* name;
        bool returnEntity;
        const char* button;
        const char* report;
    } cases[] = {
        {"back without a return screen goes to the title", false, "Button_Circle", "Unable to find screen TitleMenu\n"},
        {"back returns to the caller", true, "Button_Circle", nullptr},
        {"unlockables open the modifiers overview", false, "Button_Square",
         "Unable to find screen TeamAdvacementModifiersOverview\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomizeRig rig;
        // Declared after the rig and so destroyed before it; it has no layouts, because the test
        // needs it just as a place to return to.
        MenuEntity caller{"Caller", {}};
        rig.open(c.returnEntity ? &caller.entity() : nullptr);
        // Created after the opening, so the lines compared below come from the button press alone.
        Gui::Testing::ErrorSink errors;
        rig.press(0, c.button);
        rig.frames(30);
        // The whole list is compared, so any further error line would fail the case as well.
        EXPECT_EQ(errors.errorLines(), (c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}));
        // A screen reported missing leaves this one where it is.
        EXPECT_EQ(rig.entity.isShown(kLayout), c.report != nullptr);
    }
}

TEST(CustomizeTeamMenu, TheOpenerReportsAMissingScreenAndTheSetUpWantsAnOwner)
{
    Gui::Testing::ErrorSink errors;
    // No rig exists yet, so there is no screen to find: the opener returns an error and reports
    // the name it looked for.
    EXPECT_EQ(openCustomizeTeam(nullptr, nullptr, nullptr), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Unable to find screen CustomizeTeam\n"});
    CustomizeRig rig;
    // Started directly and not through the rig's open, so that setUp can be called here with no
    // owner.
    rig.entity.start(rig.menu);
    ActivationCondition* condition = nullptr;
    EXPECT_EQ(rig.menu.setUp(nullptr, nullptr, condition), Plinth::PE_INVALID_ARGUMENT);
    // A refused set-up leaves the caller's condition pointer as it was, so there is nothing to
    // wait on.
    EXPECT_EQ(condition, nullptr);
}

} // namespace
} // namespace Vornak::dov
