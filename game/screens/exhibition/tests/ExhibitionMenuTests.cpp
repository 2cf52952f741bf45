// The exhibition set-up driven as players drive it, by pad buttons and keys: the options and
// their limits kept for the run, the Ready label, the moves between the box and the sides, the
// team picks, users joining and leaving while it is open, both starts and the input it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/screens/shared/MatchEntry.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/ExhibitionRig.h"

namespace Vornak::dov {
namespace {

using Testing::ExhibitionRig;
using Sounds = std::vector<int32_t>;

constexpr const char* kSetup = ExhibitionMenu::kSetupLayout;
constexpr const char* kInnings = "Exhibition_Screen/Content/OptionsContainer/Innings";
constexpr const char* kPowerUps = "Exhibition_Screen/Content/OptionsContainer/PowerUps";
constexpr const char* kVenue = "Exhibition_Screen/Content/OptionsContainer/Venue";
constexpr const char* kInningsLabel = "Exhibition_Screen/Content/OptionsContainer/InningsLabel";
constexpr const char* kPowerUpsLabel = "Exhibition_Screen/Content/OptionsContainer/PowerUpsLabel";
constexpr const char* kVenueLabel = "Exhibition_Screen/Content/OptionsContainer/VenueLabel";
constexpr const char* kHelp = ExhibitionMenu::kContextHelp;

// Twelve teams of one configuration each, the fourth with a second one and the fifth's unnamed.
TeamConfigurationDbInteraction::Teams twelveTeams()
{
    TeamConfigurationDbInteraction::Teams teams(12);
    for (int32_t k = 0; k < 12; ++k) {
        teams[k].mID = k + 1;
        teams[k].mName = "Team " + std::to_string(k + 1);
        // The ids run from 100 to 111, so the 200 added to the fourth team below clashes with none
        // of them.
        teams[k].mConfigurations = {{100 + k, "default", 0}};
    }
    teams[3].mConfigurations.push_back({200, "Night Owls", 0});
    // The empty name is what the label test needs to see its "Default" text.
    teams[4].mConfigurations[0].mName.clear();
    return teams;
}

// The choices as a new run has them.
struct FreshChoices {
    // The choices outlive a screen and a test. Resetting at both ends keeps an earlier test's
    // values out and this test's values from reaching the next.
    FreshChoices() { getExhibitionChoices() = {}; }
    ~FreshChoices() { getExhibitionChoices() = {}; }
};

// Pad 0 seated at home (right from the box) and ready; the set-up page reached with Ready again.
void readyAtHome(ExhibitionRig& rig)
{
    // The first Cross marks the player ready, which turns the button to Next; the second one then
    // changes the page.
    rig.press(0, "Button_Right");
    rig.press(0, "Button_Cross");
    rig.press(0, "Button_Cross");
}

TEST(ExhibitionMenu, OptionsStepWithinTheirLimitsRoundTheRingAndKeepTheirValuesForTheRun)
{
    // Declared before the rig and so destroyed after it: the choices are reset once the screen is
    // gone.
    FreshChoices fresh;
    ExhibitionRig rig;
    rig.open();
    EXPECT_EQ(getExhibitionChoices().mVenueID, 1);
    readyAtHome(rig);
    ASSERT_EQ(rig.stateName(), "SetupState");
    EXPECT_EQ(rig.text(kSetup, kVenue), "Duzir Izaro");
    EXPECT_EQ(rig.text(kSetup, kInnings), "5");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "medium");
    // Drops the sounds made on the way here, so that the check on the steps below hears only its
    // own.
    rig.host.takeSounds();

    // Down walks stadium, innings, power-ups; the help shows on power-ups only; up goes back.
    const struct {
        const char* step;
        const char* key;
        const char* focused;
        bool help;
    } ring[] = {
        {"down to innings", "Key_Down", kInningsLabel, false},
        {"down to power-ups", "Key_Down", kPowerUpsLabel, true},
        {"down round to the stadium", "Key_Down", kVenueLabel, false},
        {"up round to power-ups", "Key_Up", kPowerUpsLabel, true},
        {"up to innings", "Key_Up", kInningsLabel, false},
    };
    // The focus starts on the stadium. The five steps end on innings, which the button presses
    // after this loop rely on.
    for (const auto& c : ring) {
        SCOPED_TRACE(c.step);
        rig.key(c.key);
        // Compares window pointers, so the focused label must be the very window of the layout and
        // not just one with the same text.
        EXPECT_EQ(rig.menu.getFocusedOptionLabel(), rig.entity.layout(kSetup)->findWindow(c.focused));
        EXPECT_EQ(rig.entity.layout(kSetup)->findWindow(kHelp)->getWindow()->isVisible(), c.help);
    }

    // Innings 1 to 9 and power-ups 0 to 3, no wrap: a step at a limit is silent and shows the value again.
    const struct {
        const char* step;
        const char* button;
        int times;
        const char* window;
        const char* shown;
        Sounds sounds;
    } steps[] = {
        {"innings up to 9", "Button_Right", 5, kInnings, "9", {8, 8, 8, 8}},
        {"innings down to 1", "Button_Left", 9, kInnings, "1", {7, 7, 7, 7, 7, 7, 7, 7}},
    };
    // From 5, five presses right give 6, 7, 8, 9 and one silent stop, hence four sounds. From 9,
    // nine presses left give eight steps down to 1 and again one silent stop.
    for (const auto& c : steps) {
        SCOPED_TRACE(c.step);
        for (int press = 0; press < c.times; ++press)
            rig.press(0, c.button);
        EXPECT_EQ(rig.text(kSetup, c.window), c.shown);
        Sounds heard;
        // Sounds 7 and 8 are the steps down and up; others heard during the presses do not matter
        // here.
        for (int32_t sound : rig.host.takeSounds())
            if (sound == 7 || sound == 8)
                heard.push_back(sound);
        EXPECT_EQ(heard, c.sounds);
    }
    // Moves from innings to power-ups, which stand on medium. Four presses left pass low, reach
    // none and then stop there twice, so a single press right must show low.
    rig.key("Key_Down");
    for (int press = 0; press < 4; ++press)
        rig.press(0, "Button_Left");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "none");
    rig.press(0, "Button_Right");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "low");
    rig.key("Key_Down");
    rig.press(0, "Button_Right");
    // The venue is stored only when the carousel stops, so the scroll needs frames to run to its
    // end before the check.
    rig.frames(60);
    EXPECT_EQ(rig.text(kSetup, kVenue), "Dirazi Zoriv");
    EXPECT_EQ(getExhibitionChoices().mVenueID, 2);

    // Leaving and opening again keeps all three.
    rig.close();
    rig.open();
    // The opened screen begins on the teams page with nobody seated, so the way to the options is
    // walked again.
    readyAtHome(rig);
    EXPECT_EQ(rig.text(kSetup, kInnings), "1");
    EXPECT_EQ(rig.text(kSetup, kPowerUps), "low");
    EXPECT_EQ(rig.text(kSetup, kVenue), "Dirazi Zoriv");
}

TEST(ExhibitionMenu, TheReadyButtonReadsJoinReadyAndNextAndHopsOnlyOnNext)
{
    ExhibitionRig rig;
    rig.open();
    // The rows share one rig and go on from each other. In the last one the player already sits at
    // home, so right leads away from the box: the seat is kept and only the ready mark goes.
    const struct {
        const char* step;
        const char* button;
        const char* label;
        bool hopping;
    } cases[] = {
        {"no player on a side", nullptr, "join", false},
        {"seated, not ready", "Button_Right", "Ready", false},
        {"the same player ready", "Button_Cross", "Next", true},
        {"a move clears the mark", "Button_Right", "Ready", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        if (c.button)
            rig.press(0, c.button);
        EXPECT_EQ(rig.readyLabel(), c.label);
        EXPECT_EQ(rig.menu.isReadyHopping(), c.hopping);
    }
    // The button read Next at one point but was not pressed then, so the page must not have
    // changed.
    EXPECT_EQ(rig.stateName(), "TeamsState");
}

// Where a pad's player ends up after the presses: side (-1 the box) and seat, ready or not.
struct Place {
    int32_t side;
    int32_t seat;
    bool readyOrUnseated;
};

TEST(ExhibitionMenu, TheMovesBetweenTheBoxAndTheSidesFollowTheTable)
{
    // A lastSound above 0 must be the last one heard; 0 and -1 leave the sounds unchecked. 74
    // belongs to a move to away, 75 to a move to home and 76 to a return to the box.
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, const char*>> presses;
        uint32_t pad;
        Place place;
        int32_t lastSound;
    } cases[] = {
        {"left from the box sits away", {{0, "Button_Left"}}, 0, {ExhibitionMenu::kAway, 0, false}, 74},
        {"right from the box sits home", {{0, "Button_Right"}}, 0, {ExhibitionMenu::kHome, 0, false}, 75},
        {"a second player right takes home seat 2", {{0, "Button_Right"}, {1, "Button_Right"}}, 1,
         {ExhibitionMenu::kHome, 1, false}, 75},
        {"a third player right stays in the box",
         {{0, "Button_Right"}, {1, "Button_Right"}, {2, "Button_Right"}}, 2, {ExhibitionMenu::kNoSide, -1, true}, 75},
        {"home and right again stays seated and loses the mark",
         {{0, "Button_Right"}, {0, "Button_Cross"}, {0, "Button_Right"}}, 0, {ExhibitionMenu::kHome, 0, false}, 0},
        {"home and left goes back to the box", {{0, "Button_Right"}, {0, "Button_Left"}}, 0,
         {ExhibitionMenu::kNoSide, -1, true}, 76},
        {"away and right goes back to the box", {{0, "Button_Left"}, {0, "Button_Right"}}, 0,
         {ExhibitionMenu::kNoSide, -1, true}, 76},
        {"ready in the box sits home", {{0, "Button_Cross"}}, 0, {ExhibitionMenu::kHome, 0, false}, 0},
        {"ready in the box with home full sits away",
         {{0, "Button_Right"}, {1, "Button_Right"}, {2, "Button_Cross"}}, 2, {ExhibitionMenu::kAway, 0, false}, 0},
        {"up and down clear the mark", {{0, "Button_Right"}, {0, "Button_Cross"}, {0, "Button_Up"}}, 0,
         {ExhibitionMenu::kHome, 0, false}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own rig with three pads, so no seat or mark carries over. Three are
        // needed to fill the two home seats and still have a player over.
        ExhibitionRig rig({0, 1, 2});
        rig.open();
        // Opening may make sounds of its own, which must not count as an answer to the presses.
        rig.host.takeSounds();
        for (const auto& [pad, button] : c.presses)
            rig.press(pad, button);
        const ExhibitionMenu::PlayerSlot& slot = rig.slotOf(int32_t(c.pad));
        EXPECT_EQ(slot.mSide, c.place.side);
        // The seat is asked of the co-op team itself, not of the slot, so the row also shows that
        // both agree on where the player is.
        const int32_t seat =
            slot.mSide == ExhibitionMenu::kNoSide ? -1 : rig.menu.getSide(slot.mSide).mCoop.findSeat(*slot.mUser);
        EXPECT_EQ(seat, c.place.seat);
        EXPECT_EQ(slot.mReadyOrUnseated, c.place.readyOrUnseated);
        const Sounds sounds = rig.host.takeSounds();
        if (c.lastSound > 0) {
            EXPECT_TRUE(!sounds.empty() && sounds.back() == c.lastSound) << ::testing::PrintToString(sounds);
        }
        // A seated player's box slot is blank; one in the box shows the name.
        EXPECT_EQ(rig.property(ExhibitionMenu::kTeamsLayout, ExhibitionMenu::kSlotWindows[&slot - rig.menu.getSlots().data()],
                               "CentreText"),
                  slot.mSide == ExhibitionMenu::kNoSide ? "Player" : "");
    }
}

// The centre teams of both sides, home first.
std::pair<int32_t, int32_t> centreTeams(ExhibitionRig& rig)
{
    return {rig.menu.getSide(ExhibitionMenu::kHome).mTeams.centreKey().mTeamID,
            rig.menu.getSide(ExhibitionMenu::kAway).mTeams.centreKey().mTeamID};
}

TEST(ExhibitionMenu, ATeamPickScrollsTheOwnSideAndAComputerPickOnlyASideWithoutHumans)
{
    ExhibitionRig rig;
    rig.open();
    const TeamConfigurationDbInteraction::Teams teams = twelveTeams();
    // The list is handed over directly, so this test needs neither a save nor answered queries.
    rig.menu.onTeamListLoaded(&teams);
    // Home starts on the tenth team, away on the sixth.
    EXPECT_EQ(centreTeams(rig), std::make_pair(10, 6));
    EXPECT_EQ(rig.text(ExhibitionMenu::kTeamsLayout,
                       "Exhibition_Screen/Content/TeamSelectionGroupBoxHome/__auto_TeamDescriptionLabel"),
              "Team 10");
    // The rows go on from each other, and the nameless last one completes the row before it: pad 1
    // sits down on the away side, then pad 0's R2 must leave that side on team 5.
    const struct {
        const char* step;
        uint32_t pad;
        const char* button;
        std::pair<int32_t, int32_t> centres;
    } cases[] = {
        {"a player in the box picks nothing", 0, "Button_R1", {10, 6}},
        {"the box player's computer pick moves home", 0, "Button_R2", {11, 6}},
        {"seated home, the own pick moves home", 0, "Button_Right", {11, 6}},
        {"R1 forward", 0, "Button_R1", {12, 6}},
        {"L1 back", 0, "Button_L1", {11, 6}},
        {"the computer pick moves away", 0, "Button_L2", {11, 5}},
        {"with a human away the computer pick does nothing", 1, "Button_Left", {11, 5}},
        {"", 0, "Button_R2", {11, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        rig.press(c.pad, c.button);
        // A pick only queues a scroll; the centre is compared after the carousel has had time to
        // stop.
        rig.frames(30);
        EXPECT_EQ(centreTeams(rig), c.centres);
    }
    // An own pick clears the ready mark; the configuration button wakes on a team with two.
    const auto configButtonEnabled = [&rig] {
        return !rig.entity.layout(ExhibitionMenu::kTeamsLayout)
                    ->findWindow(ExhibitionMenu::kTeamConfigButton)
                    ->getWindow()
                    ->isDisabled();
    };
    // Home stands on team 11 here. Cross marks the player ready, and the L1 that follows must
    // clear the mark as well as scroll.
    rig.press(0, "Button_Cross");
    ASSERT_TRUE(rig.slotOf(0).mReadyOrUnseated);
    rig.press(0, "Button_L1");
    EXPECT_FALSE(rig.slotOf(0).mReadyOrUnseated);
    EXPECT_FALSE(configButtonEnabled());
    // The L1 above leads from 11 to 10, and six more go through 9, 8, 7, 6 and 5 to 4, the team
    // with two configurations.
    for (int step = 0; step < 6; ++step) {
        rig.press(0, "Button_L1");
        rig.frames(20);
    }
    ASSERT_EQ(centreTeams(rig).first, 4);
    EXPECT_TRUE(configButtonEnabled());
    EXPECT_EQ(rig.text(ExhibitionMenu::kTeamsLayout, "Exhibition_Screen/Content/TeamSelectionGroupBoxHome/__auto_TeamConfigName"),
              "default");
    // The alternate stick's right (key C) steps to the next configuration, which the side plays.
    rig.key("Key_C");
    EXPECT_EQ(rig.text(ExhibitionMenu::kTeamsLayout, "Exhibition_Screen/Content/TeamSelectionGroupBoxHome/__auto_TeamConfigName"),
              "Night Owls");
    // The visible name is not enough: start hands this key to the match team, so the id must have
    // changed as well.
    EXPECT_EQ(rig.menu.getSide(ExhibitionMenu::kHome).mTeams.centreKey().mConfigurationID, 200);
}

TEST(ExhibitionMenu, PlayersJoiningWhileOpenTakeSlotsAndASecondSeatLeavingFreesItForAJoin)
{
    ExhibitionRig rig({0});
    rig.open();
    rig.host.takeSounds();
    // Pads plugged in while the screen is open. A few frames must pass before their users exist
    // and have slots.
    rig.input.plugPad(1);
    rig.input.plugPad(2);
    rig.frames(4);
    ASSERT_NE(rig.user(1), nullptr);
    ASSERT_NE(rig.user(2), nullptr);
    EXPECT_EQ(rig.menu.getSlots()[1].mUser, rig.user(1));
    EXPECT_EQ(rig.menu.getSlots()[2].mUser, rig.user(2));
    // One joining sound for each of the two new players, and nothing else.
    EXPECT_EQ(rig.host.takeSounds(), (Sounds{53, 53}));
    rig.press(0, "Button_Right");
    rig.press(1, "Button_Right");
    const InteractiveCoopTeam& home = rig.menu.getSide(ExhibitionMenu::kHome).mCoop;
    // The first player has seat 0, so the second gets index 1. This is the seat that is freed
    // further down.
    ASSERT_EQ(home.findSeat(*rig.user(1)), 1);
    // With both seats taken the prompt lets the second player leave.
    EXPECT_TRUE(rig.seatsBind(ExhibitionMenu::kHome, &EgoControlPair::onLeaveAction));
    EXPECT_FALSE(rig.seatsBind(ExhibitionMenu::kHome, &EgoControlPair::onJoinAction));

    // Unplugs pad 1, whose user holds the second home seat.
    rig.input.plugPad(1, false);
    rig.frames(4);
    // Only the seat of the player who left is emptied; the first player keeps the other one and
    // need not sit down again.
    EXPECT_TRUE(home.getSharedTeam()->mSlots[1].isEmpty());
    EXPECT_FALSE(home.getSharedTeam()->mSlots[0].isEmpty());
    EXPECT_EQ(rig.menu.getSlots()[1].mUser, nullptr);
    EXPECT_TRUE(rig.seatsBind(ExhibitionMenu::kHome, &EgoControlPair::onJoinAction));
    // The player left at home is seated but has not pressed ready, so the button asks for that and
    // does not say join.
    EXPECT_EQ(rig.readyLabel(), "Ready");
    // The third player takes the free seat.
    rig.press(2, "Button_Right");
    EXPECT_EQ(home.findSeat(*rig.user(2)), 1);
}

TEST(ExhibitionMenu, BackGoesToTheMainMenuAtOnceForOnePlayerAndAsksFirstWhenOthersAreThere)
{
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, const char*>> presses;
        bool asks;
    } cases[] = {
        {"nobody seated", {}, false},
        {"one player of two seated", {{0, "Button_Right"}}, true},
    };
    // A fresh rig per row, since going back ends the visit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExhibitionRig rig;
        rig.open();
        for (const auto& [pad, button] : c.presses)
            rig.press(pad, button);
        Gui::Testing::ErrorSink errors;
        // With nobody seated the way back is taken at once, and with a player seated a question
        // comes first.
        rig.key("Key_Escape");
        EXPECT_EQ(rig.dialogShown(), c.asks);
        if (c.asks) {
            EXPECT_EQ(rig.question(), ExhibitionMenu::kBackQuestion);
            // Confirms the question, after which both rows must arrive at the same place: exactly
            // one attempt to open the main menu.
            rig.press(0, "Button_Cross");
        }
        // No main menu in this level: the way there is reported missing.
        EXPECT_EQ(errors.count("Unable to find screen MainMenu\n"), 1u);
    }
}

TEST(ExhibitionMenu, AComputerGameStartsWithoutTheLineupIntoTheVenuesLevelWithTheCounterscrew)
{
    // Each row pairs a value of the random counter with the crew that it must give. Three
    // different crews show that the number really comes from the draw.
    const struct {
        uint32_t counter;
        uint32_t crew;
    } crews[] = {{1, 1}, {3, 2}, {8, 3}};
    for (const auto& c : crews) {
        SCOPED_TRACE(c.counter);
        FreshChoices fresh;
        ExhibitionRig rig;
        // The save has to be there before the screen opens, because the team lists and later the
        // line-ups are read from it.
        rig.useSave();
        rig.open();
        rig.answerQueries();
        ASSERT_TRUE(rig.menu.areSidesBuilt());
        // Pad 0 sits down first so that the change to a computer game has somebody to take off a
        // side; pad 1 then asks for that game.
        rig.press(0, "Button_Right");
        rig.press(1, "Button_Triangle");
        ASSERT_EQ(rig.question(), ExhibitionMenu::kCpuGameQuestion);
        rig.press(1, "Button_Cross");
        rig.frames(10);
        ASSERT_EQ(rig.stateName(), "SetupState");
        // The player was taken back to the box, so neither side has a human when the game starts.
        EXPECT_EQ(rig.slotOf(0).mSide, ExhibitionMenu::kNoSide);
        // In a computer game anyone steers the options: one inning fewer, power-ups "high".
        rig.key("Key_Down");
        rig.press(1, "Button_Left");
        rig.key("Key_Down");
        // From medium one step up is high, the share of 0.75 checked below. Pad 1 can do this
        // without a seat because it is a computer game.
        rig.press(1, "Button_Right");
        // Set just before the start, so that draws made while the screen was opened and used
        // cannot shift the crew.
        resetGlobalRandomState(c.counter - 1);
        Gui::Testing::ErrorSink errors;
        rig.press(1, "Button_Cross");
        // The start waits for both line-ups. Answering the queries finishes the load, and
        // onLineupsLoaded then enters the stadium directly.
        rig.answerQueries();
        rig.frames(2);
        EXPECT_EQ(errors.errorLines(), std::vector<std::string>{});
        // The first stadium stays chosen, since only innings and power-ups were changed.
        EXPECT_TRUE(rig.fadingTo("harvo/media/Stadium01.plv.qz"));
        const MatchSetup& setup = getMatchSetup();
        EXPECT_EQ(setup.mUmpireCrewNumber, c.crew);
        EXPECT_EQ(setup.mStadiumNumber, 1u);
        // One step down from the fresh choice of 5.
        EXPECT_EQ(setup.mScheduledInnings, 4u);
        // The run's power-ups share goes with the set-up to the line-ups' reads.
        EXPECT_FLOAT_EQ(setup.mPowerUps, 0.75f);
        EXPECT_FLOAT_EQ(rig.menu.getLineupPowerUps(), 0.75f);
        EXPECT_FALSE(setup.mHomeTeam->hasUser());
        EXPECT_FALSE(setup.mAwayTeam->hasUser());
        // Both sides are the computer's: their players reach by the share and may vary.
        for (const MatchTeamRef& side : {setup.mHomeTeam, setup.mAwayTeam})
            for (const LineupEntry& player : side->mLineup.getEntries()) {
                EXPECT_FLOAT_EQ(player.mSkills.mRatingReach, 0.75f);
                EXPECT_TRUE(player.mSkills.mVarianceEnabled);
            }
        // The centre teams' configurations, their line-ups read.
        EXPECT_EQ(setup.mHomeTeam->getTeamID(), 10);
        EXPECT_EQ(setup.mAwayTeam->getTeamID(), 6);
        // The configuration has an id of its own, which must not be the team's id put in its
        // place.
        EXPECT_NE(setup.mHomeTeam->getTeamConfigurationID(), 10);
        // The first batting place on one side and the ninth on the other show that both line-ups
        // were filled.
        EXPECT_NE(setup.mHomeTeam->mLineup.battingTableEntry(1), nullptr);
        EXPECT_NE(setup.mAwayTeam->mLineup.battingTableEntry(9), nullptr);
    }
    // The random state is shared by the whole run, so it is put back for the tests that follow.
    resetGlobalRandomState();
}

TEST(ExhibitionMenu, AStartWithHumansOpensTheLineupWithTheSeatedUsersAndTheirEgosOnBothSides)
{
    FreshChoices fresh;
    ExhibitionRig rig({0, 1, 2});
    // Set before the screen opens, so that it takes these egos for the user. The four differ from
    // each other and from the usual 15, so a mix-up with the other player would show.
    egoSettingsFor(slotUserWord(rig.user(1))) = {20, 30, 40, 50};
    rig.useSave();
    rig.open();
    rig.answerQueries();
    // Pad 0 at home, pad 1 alone in the away side's second seat (pad 2 took the first and left it).
    rig.press(0, "Button_Right");
    // Pad 2 takes the first away seat, pad 1 gets the second, and pad 2's push right leads it back
    // to the box. Pad 1 is then alone in the second seat, the case that start has to move.
    rig.press(2, "Button_Left");
    rig.press(1, "Button_Left");
    rig.press(2, "Button_Right");
    // Pads 0 and 1 mark themselves ready, which makes the button Next; pad 0's second press then
    // changes the page.
    for (uint32_t pad : {0u, 1u, 0u})
        rig.press(pad, "Button_Cross");
    ASSERT_EQ(rig.stateName(), "SetupState");
    Gui::Testing::ErrorSink errors;
    // Pad 2 is in the box and may not start.
    rig.press(2, "Button_Cross");
    // The missing line-up screen is reported when it is asked for, so a count of 0 means the start
    // was not even tried.
    EXPECT_EQ(errors.count("Unable to find screen PreGameLineupMenu\n"), 0u);
    // Any seated player may start the game, not just the one who opened the page.
    rig.press(1, "Button_Cross");
    // Both line-ups are read before the line-up screen is asked for.
    EXPECT_EQ(errors.count("Unable to find screen PreGameLineupMenu\n"), 0u);
    rig.answerQueries();
    EXPECT_EQ(errors.count("Unable to find screen PreGameLineupMenu\n"), 1u);
    const MatchSetup& setup = getMatchSetup();
    EXPECT_NE(setup.mHomeTeam->mLineup.battingTableEntry(1), nullptr);
    EXPECT_NE(setup.mAwayTeam->mLineup.battingTableEntry(9), nullptr);
    // Both sides are the players': rated by the medium share, neither varies.
    for (const MatchTeamRef& side : {setup.mHomeTeam, setup.mAwayTeam})
        for (const LineupEntry& player : side->mLineup.getEntries()) {
            // The power-ups were not touched, so the share is that of medium, 0.5.
            EXPECT_FLOAT_EQ(player.mSkills.mRatingReach, 0.5f);
            EXPECT_FALSE(player.mSkills.mVarianceEnabled);
        }
    EXPECT_EQ(setup.mHomeTeam->mSlots[0].mUser, slotUserWord(rig.user(0)));
    // Pad 0's user had no egos set in this test, so each of the four has the usual 15.
    EXPECT_EQ(setup.mHomeTeam->mSlots[0].mEgos, (Egos{15, 15, 15, 15}));
    EXPECT_TRUE(setup.mHomeTeam->mSlots[1].isEmpty());
    // The lone away player plays from the first seat.
    EXPECT_EQ(setup.mAwayTeam->mSlots[0].mUser, slotUserWord(rig.user(1)));
    // The egos moved along with the user from the second seat, in the same order.
    EXPECT_EQ(setup.mAwayTeam->mSlots[0].mEgos, (Egos{20, 30, 40, 50}));
    EXPECT_TRUE(setup.mAwayTeam->mSlots[1].isEmpty());
    EXPECT_EQ(setup.mScheduledInnings, 5u);
    // Until the line-up screen is there the start is refused with a notice and the screen stays.
    EXPECT_TRUE(rig.dialogShown());
    // The line-ups were read without fault; the number is the error from opening the missing
    // screen, which goes through the same notice as a failed load.
    EXPECT_EQ(rig.question(), "The game could not be started (error 19).");
    EXPECT_TRUE(rig.entity.isShown(ExhibitionMenu::kSetupLayout));
}

TEST(ExhibitionMenu, EachActiveUserListsTheTeamsOnceAndTheFirstListBuildsBothSides)
{
    // Without pads there is no active user and so no listing, and answering queries cannot build
    // the sides. With two pads each user has a listing of their own.
    const struct {
        std::initializer_list<uint32_t> pads;
        size_t listings;
        bool built;
    } cases[] = {{{}, 0, false}, {{0, 1}, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listings);
        ExhibitionRig rig(c.pads);
        rig.useSave();
        rig.open();
        EXPECT_EQ(rig.menu.getTeamListings().size(), c.listings);
        // Nothing is built before the answers arrive, so the check comes after them.
        rig.answerQueries();
        EXPECT_EQ(rig.menu.areSidesBuilt(), c.built);
        if (!c.built)
            continue;
        for (const int32_t index : {ExhibitionMenu::kHome, ExhibitionMenu::kAway}) {
            const ExhibitionMenu::Side& side = rig.menu.getSide(index);
            // Two lists of the same twelve teams must still give 12 entries, not 24.
            ASSERT_EQ(side.mTeams.mTeams.size(), 12u);
            // Every team got its 'default' configuration; the second list merged nothing new.
            for (const TeamSelectionControl::Item& item : side.mTeams.mTeams)
                EXPECT_EQ(item.mConfigurations.size(), 1u) << item.mName;
        }
        // A listing also copies configurations while it runs, so it must report no copy that
        // failed.
        for (const TeamConfigurationDbInteractionRef& listing : rig.menu.getTeamListings())
            EXPECT_TRUE(listing->getCloneFailures().empty());
    }
}

TEST(ExhibitionMenu, ARememberedVenueNotInTheTableCentresTheFirstStadium)
{
    // 0 and 6 are not in the stadium table, 7 is. The first two rows must fall back to stadium 1,
    // the last one must stay.
    const struct {
        int32_t remembered;
        const char* shown;
        int32_t kept;
    } cases[] = {{0, "Duzir Izaro", 1}, {6, "Duzir Izaro", 1}, {7, "Zeridev Avovovu", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        FreshChoices fresh;
        // Set after the reset and before opening, because the carousel takes the venue to centre
        // when it is built.
        getExhibitionChoices().mVenueID = c.remembered;
        ExhibitionRig rig;
        rig.open();
        EXPECT_EQ(rig.text(kSetup, kVenue), c.shown);
        // Opening alone stores the venue shown. A remembered 6 has become 1 although nobody
        // touched the option.
        EXPECT_EQ(getExhibitionChoices().mVenueID, c.kept);
    }
}

TEST(StadiumLevelPath, OnlyATableStadiumWithAPlainSceneNamesALevel)
{
    // The rows hold one plain scene and four that must not become a path: one with a folder step,
    // one with a format mark, an empty one and a null one.
    constexpr StadiumEntry kRows[] = {
        {0, 1, "Plain", "Stadium01", ""},          {1, 2, "Escaping", "../FrontEnd", ""},
        {2, 3, "Formatting", "Stadium%02u", ""},   {3, 4, "Empty", "", ""},
        {4, 5, "Missing", nullptr, ""},
    };
    // The two kinds of refusal have different errors: a row with an unusable scene is an invalid
    // argument, an id without a row is not found. A null scene is reported like an empty one.
    const struct {
        int32_t id;
        Plinth::PResult result;
        const char* path;
        const char* report;
    } cases[] = {
        {1, Plinth::PE_OK, "harvo/media/Stadium01.plv.qz", nullptr},
        {2, Plinth::PE_INVALID_ARGUMENT, "", "Stadium 2 has no level: '../FrontEnd'\n"},
        {3, Plinth::PE_INVALID_ARGUMENT, "", "Stadium 3 has no level: 'Stadium%02u'\n"},
        {4, Plinth::PE_INVALID_ARGUMENT, "", "Stadium 4 has no level: ''\n"},
        {5, Plinth::PE_INVALID_ARGUMENT, "", "Stadium 5 has no level: ''\n"},
        {6, Plinth::PE_NOT_FOUND, "", "There is no stadium 6 to play in\n"},
        {0, Plinth::PE_NOT_FOUND, "", "There is no stadium 0 to play in\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Gui::Testing::ErrorSink errors;
        Plinth::PString path;
        EXPECT_EQ(stadiumLevelPath(c.id, path, kRows), c.result);
        // A path that was not set may give null text, and a std::string must not be built from
        // null.
        EXPECT_EQ(std::string(path.getText() ? path.getText() : ""), c.path);
        // Compares the complete list of error lines, so a good row must report nothing and a bad
        // one exactly its one line.
        EXPECT_EQ(errors.errorLines(), c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
    // The game's own table names every stadium's level.
    for (const StadiumEntry& stadium : getStadiums()) {
        Plinth::PString path;
        // Called without a table, so the game's own stadiums are used.
        EXPECT_EQ(stadiumLevelPath(stadium.mStadiumID, path), Plinth::PE_OK);
        EXPECT_EQ(std::string(path.getText()), std::string("harvo/media/") + stadium.mScene + ".plv.qz");
    }
}

// A computer game taken to the set-up page and started.
void startComputerGame(ExhibitionRig& rig)
{
    rig.open();
    rig.answerQueries();
    // Triangle asks for the computer game and Cross confirms it; the page changes within the
    // frames that follow.
    rig.press(0, "Button_Triangle");
    rig.press(0, "Button_Cross");
    rig.frames(10);
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_EQ(rig.stateName(), "SetupState");
    rig.press(0, "Button_Cross");
    // The start has only begun its reads at this point. The answers finish them, and with a broken
    // save this is where the failure arrives.
    rig.answerQueries();
    rig.frames(2);
}

TEST(ExhibitionMenu, AStartThatCannotBeMadeLeavesTheScreenOpenWithANoticeAndStartsNothing)
{
    // Static because the carousel keeps a span over the rows and not a copy, so they must outlive
    // the rig.
    static constexpr StadiumEntry kUnknownScene[] = {{0, 1, "Nowhere", "No Such Place", "set:StadiumPreview01 image:Image"}};
    const struct {
        const char* name;
        bool brokenSave;
        bool unknownScene;
        int code;
        const char* report;
    } cases[] = {
        {"a stadium row with an unknown scene", false, true, 5, "Stadium 1 has no level: 'No Such Place'\n"},
        {"the line-ups cannot be read", true, false, 9, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshChoices fresh;
        ExhibitionRig rig;
        rig.useSave(c.brokenSave);
        // Offered before startComputerGame opens the screen, since the carousel is built from
        // these rows.
        if (c.unknownScene)
            rig.menu.offerStadiums(kUnknownScene);
        // Noted before the start, to be compared with the counter after the refusal.
        const uint32_t counter = getGlobalRandomState().mCounter;
        Gui::Testing::ErrorSink errors;
        startComputerGame(rig);
        if (c.report) {
            EXPECT_EQ(errors.count(c.report), 1u);
        }
        // Both failures end in the same log line and the same notice, and only the number differs.
        // A count of 1 also shows that the failure is not reported twice.
        EXPECT_EQ(errors.count("The exhibition could not start: error " + std::to_string(c.code) + "\n"), 1u);
        EXPECT_EQ(rig.question(), "The game could not be started (error " + std::to_string(c.code) + ").");
        EXPECT_FALSE(rig.blackEntity.activateable().isActive());
        // The set-up page is still shown, so the player can choose again or go back.
        EXPECT_TRUE(rig.entity.isShown(ExhibitionMenu::kSetupLayout));
        // A refused stadium draws no crew.
        if (c.unknownScene) {
            EXPECT_EQ(getGlobalRandomState().mCounter, counter);
        }
    }
}

TEST(ExhibitionMenu, NamesFromTheSaveAndThePlayersAreShownAsWrittenNotReadAsMarkup)
{
    ExhibitionRig rig;
    // The name starts with a colour mark that the text display would otherwise obey and hide from
    // view.
    ASSERT_EQ(rig.user(1)->mName.set("[colour='FFFF0000']Ann"), Plinth::PE_OK);
    rig.open();
    TeamConfigurationDbInteraction::Teams teams = twelveTeams();
    // Index 9 is team 10, the one on which home starts, so its name is on show without a scroll.
    teams[9].mName = "[font='DadizIzero_Large']Giants";
    rig.menu.onTeamListLoaded(&teams);
    // The expected text has one backslash before the bracket, which makes the display draw the
    // bracket instead of reading a mark.
    EXPECT_EQ(rig.property(ExhibitionMenu::kTeamsLayout, ExhibitionMenu::kSlotWindows[1], "CentreText"),
              "\\[colour='FFFF0000']Ann");
    EXPECT_EQ(rig.text(ExhibitionMenu::kTeamsLayout,
                       "Exhibition_Screen/Content/TeamSelectionGroupBoxHome/__auto_TeamDescriptionLabel"),
              "\\[font='DadizIzero_Large']Giants");
}

TEST(TeamSelectionControl, ConfigurationsJoinOnceBeforeTheNewEntryAndTheLabelsFollowTheCentreTeam)
{
    using Configuration = TeamSelectionControl::Configuration;
    // The entry with id 0 stands for a configuration still to be made and has to stay last,
    // whatever is added.
    std::vector<Configuration> list = {{5, "a", 1}, {0, "new", 1}};
    TeamSelectionControl::addConfiguration(list, {6, "b", 1});
    // Id 5 of owner 1 is in the list already, so this adds nothing and the first name "a" stays.
    // The next call has the same id but another owner and is therefore a new entry.
    TeamSelectionControl::addConfiguration(list, {5, "again", 1});
    TeamSelectionControl::addConfiguration(list, {5, "other owner", 2});
    std::vector<std::string> names;
    for (const Configuration& entry : list)
        names.push_back(entry.mName);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "other owner", "new"}));

    // Over the screen's carousel: one configuration hides the arrows, an unnamed one reads "Default",
    // and with the new entry every team shows its arrows and ends with "new".
    ExhibitionRig rig;
    rig.open();
    Gui::Layout& layout = *rig.entity.layout(ExhibitionMenu::kTeamsLayout);
    const char* carousel = ExhibitionMenu::kTeamCarousels[ExhibitionMenu::kHome];
    const std::string arrow = std::string(carousel) + "/__auto_TeamConfigArrowLeft";
    const std::string name = std::string(carousel) + "/__auto_TeamConfigName";
    // The centre is an index, not a team id: 3 is team 4 with its two configurations, 4 is team 5
    // with the unnamed one, and 0 is a team with a single one, whose name stays blank until the
    // new entry joins it.
    const struct {
        uint32_t centre;
        bool newEntry;
        bool arrows;
        const char* shown;
    } cases[] = {{0, false, false, ""}, {3, false, true, "default"}, {4, true, true, "Default"}, {0, true, true, "default"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre);
        // A new control for each row over the same windows, so what they show must come from this
        // build and not from the one before.
        TeamSelectionControl control;
        Event::ConnectionManager connections;
        ASSERT_EQ(control.build(&layout, carousel, twelveTeams(), 0, c.centre, c.newEntry, connections), Plinth::PE_OK);
        EXPECT_EQ(layout.findWindow(arrow.c_str())->getWindow()->isVisible(), c.arrows);
        EXPECT_EQ(std::string(layout.findWindow(name.c_str())->getText()), c.shown);
        if (c.newEntry) {
            EXPECT_EQ(control.centreItem()->mConfigurations.back().mName, "new");
        }
    }
    TeamSelectionControl control;
    Event::ConnectionManager connections;
    // A window name that the layout does not have must come back as an error from build.
    EXPECT_EQ(control.build(&layout, "Exhibition_Screen/Content/NoSuchCarousel", twelveTeams(), 0, 0, false, connections),
              Plinth::PE_NOT_FOUND);
}

struct RequestLog {
    // Copies the request, because the pointer is only good for the length of the call.
    void onRequest(const CardImageRequest* request) { mRequests.push_back(*request); }
    std::vector<CardImageRequest> mRequests;
};

// The card images are asked for a custom configuration whose owner is a joined local user, with
// the carousel's index in the key; the built-in configuration and a stranger's ask for nothing.
TEST(TeamSelectionControl, AScrollAsksForTheCardImagesOfACustomConfigurationItsLocalOwnerMade)
{
    ExhibitionRig rig;
    rig.open();
    Gui::Layout& layout = *rig.entity.layout(ExhibitionMenu::kTeamsLayout);
    const uint32_t owner = slotUserWord(rig.user(0));
    // Each refused row differs from the first in one point, the configuration id or the owner, so
    // each condition is tested alone.
    const struct {
        const char* what;
        int32_t configuration;
        uint32_t owner;
        bool asked;
    } cases[] = {
        {"a custom configuration of a local user", 200, owner, true},
        {"the built-in configuration", 0, owner, false},
        {"a configuration of nobody joined", 200, owner + 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TeamConfigurationDbInteraction::Teams teams = twelveTeams();
        // The fifth team gets this one configuration in place of its own, so the selection below
        // has nothing else to find.
        teams[4].mConfigurations = {{c.configuration, "Mine", c.owner}};
        TeamSelectionControl control;
        Event::ConnectionManager connections;
        ASSERT_EQ(control.build(&layout, ExhibitionMenu::kTeamCarousels[ExhibitionMenu::kAway], teams, 1, 3, false,
                                connections),
                  Plinth::PE_OK);
        RequestLog log;
        // The handle is kept for the whole row so that the log goes on listening. It is declared
        // after the log and so goes first.
        const Event::ConnectionHandle heard = control.mCardImagesRequested.connect(&RequestLog::onRequest, &log);
        const std::vector<CardImageRequest>& requests = log.mRequests;
        // The steps of a scroll are called by hand, without frames: the selection happens while
        // the carousel counts as moving, and the request is expected once it has finished.
        control.onScrollStarted();
        control.selectConfiguration(5, c.configuration);
        control.onScrollFinished();
        if (!c.asked) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        const CardImageRequest& request = requests[0];
        EXPECT_EQ(request.mOwner, owner);
        EXPECT_EQ(request.mConfigurationID, 200);
        EXPECT_EQ(request.mTeamID, 5);
        // The 1 is the carousel index passed to build, which tells the receiver which side the
        // images are for.
        EXPECT_EQ(request.mIndex, 1u);
        EXPECT_EQ(request.mReserved, 0u);
        EXPECT_EQ(request.mUser, rig.user(0));
    }
}

TEST(ExhibitionMenu, EgoModeSwapsTheSeatBetweenTheSmallestEgoForAllAndTheFourRemembered)
{
    ExhibitionRig rig;
    // Must come before open, as the starting profile is chosen from these egos.
    egoSettingsFor(slotUserWord(rig.user(0))) = {20, 30, 40, 50};
    rig.open();
    // Unequal egos start on the four, shown split.
    EXPECT_EQ(rig.slotOf(0).mProfileIndex, 1u);
    rig.press(0, "Button_Right");
    const MatchTeam& home = *rig.menu.getSide(ExhibitionMenu::kHome).mCoop.getSharedTeam();
    const EgoControl& control = rig.menu.getSide(ExhibitionMenu::kHome).mCoop.mSeats.mControls[0];
    EXPECT_EQ(home.mSlots[0].mEgos, (Egos{20, 30, 40, 50}));
    EXPECT_TRUE(control.mSplitMode);
    // The seat starts on the four remembered egos. The first press puts the smallest, 20, in all
    // places, and the second brings back 20, 30, 40, 50, so nothing was lost in between.
    const struct {
        Egos egos;
        bool split;
    } presses[] = {{{20, 20, 20, 20}, false}, {{20, 30, 40, 50}, true}};
    for (const auto& c : presses) {
        rig.press(0, "Button_Square");
        EXPECT_EQ(home.mSlots[0].mEgos, c.egos);
        EXPECT_EQ(control.mSplitMode, c.split);
    }
    // A player in the box has no seat to change.
    rig.press(1, "Button_Square");
    // The profile index is unchanged too, so a press made in the box has no delayed effect when
    // the player sits down later.
    EXPECT_EQ(rig.slotOf(1).mProfileIndex, 0u);
}

} // namespace
} // namespace Vornak::dov
