// The match's overlays on the menus' test entities: the pre-game overlay over the opening
// cinematic only, skipped by "NAVPROC" of a participant or, in a computer-only match, of anyone;
// the substitution notice for computer teams only, held while its entity is paused and shown when
// it resumes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/FrontEndBackdrop.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/overlays/PreGameOverlay.h"
#include "game/screens/overlays/SubstitutionOverlay.h"
#include "game/screens/shared/LineupPanels.h"
#include "game/screens/shared/session/MatchParticipants.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/MatchOverlaysRig.h"

namespace Vornak::dov {
namespace {

using Testing::Notice;
using Testing::PreGame;

TEST(PreGameOverlay, ItAsksForItsBackdropAndShowsFromTheOpeningCinematicsStartToItsEndOnly)
{
    // The backdrop request lives in state shared by the whole program, so it is cleared first.
    // Otherwise a target left by an earlier test could satisfy the checks below.
    getFrontEndBackdrop() = FrontEndBackdrop();
    PreGame rig;
    rig.overlay.loadResources();
    rig.start(rig.entity, rig.overlay);
    EXPECT_FALSE(rig.shown());
    // Made, it asks for its backdrop.
    EXPECT_EQ(getFrontEndBackdrop().mRequestedTarget, PreGameOverlay::kBackdropTarget);
    EXPECT_EQ(getFrontEndBackdrop().mBlend, FrontEndBackdrop::Blend::Running);
    EXPECT_FLOAT_EQ(getFrontEndBackdrop().mLength_s, PreGameOverlay::kBackdropBlend_s);
    // Kind 0 is the opening cinematic; kind 3 stands for some other one. Its start must not show
    // the overlay, and further down its end must not hide it while the opening one still runs.
    rig.overlay.onCinematicStarting(CinematicStarting(3, false));
    EXPECT_FALSE(rig.shown());
    rig.overlay.onCinematicStarting(CinematicStarting(0, false));
    EXPECT_TRUE(rig.shown());
    rig.overlay.onCinematicEnding(CinematicEnding(3, false));
    EXPECT_TRUE(rig.shown());
    rig.overlay.onCinematicEnding(CinematicEnding(0, false));
    EXPECT_FALSE(rig.shown());
    // Hiding has to switch the entity off as well, not just make the layout disappear.
    EXPECT_FALSE(rig.entity.activateable().isActive());
}

// The match's state root in a test application, counting the skips posted at it.
struct LiveRoot {
    // The root is built on its own entity by constructing it in the place the builder hands over.
    // If that fails, root stays null and nothing is subscribed, which is why the tests assert on
    // root before using it.
    LiveRoot()
    {
        root = static_cast<GameStateRoot*>(
            buildScreenEntity({}, Plinth::getClassDescriptorFor<GameStateRoot>(),
                              [](void* place) -> Game::SimulationLogic* { return new (place) GameStateRoot(); }));
        if (root)
            skipWatch = root->getComponent().subscribe(&LiveRoot::onSkipped, this);
    }
    void onSkipped(CinematicSkipped) { ++skips; }
    // The skips the world has delivered since the last call.
    uint32_t takeSkips()
    {
        // A posted event waits in the world's queue, so the queue has to be emptied before the
        // count means anything.
        application.getGameWorld().getGameEventQueue().dispatchAll();
        // The count is handed back and set to zero in one step, so a second call reports just the
        // skips that came after the first.
        return std::exchange(skips, 0u);
    }

    // Members are destroyed in reverse order, so the application declared here outlives the
    // subscription below it. Keep it first.
    Testing::TestMenuApplication application;
    GameStateRoot* root = nullptr;
    Event::ConnectionHandle skipWatch;
    uint32_t skips = 0;
};

TEST(PreGameOverlay, NavprocSkipsForAParticipantAndForAnyoneInAComputerOnlyMatch)
{
    // The last row seats nobody, which makes the match computer-only. The same pad 2 that is
    // refused in the row before is then accepted.
    const struct {
        const char* name;
        bool seated;
        uint32_t pressingPad;
        bool skips;
    } cases[] = {
        {"the seated participant", true, 1, true},
        {"a pad not in the match", true, 2, false},
        {"anyone in a computer-only match", false, 2, true},
    };
    // Each row gets a new rig and a new state root, so neither a seat nor a skip count carries
    // over between rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreGame rig;
        LiveRoot match;
        ASSERT_NE(match.root, nullptr);
        if (c.seated)
            rig.seat(*getMatchSetup().mHomeTeam, 1);
        rig.start(rig.entity, rig.overlay);
        rig.overlay.onCinematicStarting(CinematicStarting(0, false));
        // Sounds made by starting up and by showing the overlay are taken away here, so the next
        // check sees nothing but those of the press.
        rig.world.host.takeSounds();
        rig.world.press("Button_Cross", c.pressingPad);
        // Next's push sounds as it skips, and the match hears the skip once.
        EXPECT_EQ(rig.world.host.takeSounds(), c.skips ? std::vector<int32_t>{0} : std::vector<int32_t>{});
        EXPECT_EQ(match.takeSkips(), c.skips ? 1u : 0u);
        // The skip turned the overlay's input off: a second press does nothing.
        rig.world.press("Button_Cross", c.pressingPad);
        // The first press already drained the sounds and the skips, so anything found here could
        // come from the second press alone.
        EXPECT_TRUE(rig.world.host.takeSounds().empty());
        EXPECT_EQ(match.takeSkips(), 0u);
    }
}

// Keeps the sides in the order they were announced, so that a check covers order and number at
// once.
struct SideWatch {
    void on(uint32_t side) { sides.push_back(side); }
    std::vector<uint32_t> sides;
};

// Each panel's glyphs and labels as "icons|label 1|label 2", and its team's name.
TEST(PreGameOverlay, ASidePlayersPlayShowsTheGlyphsAndNamesItsPlayerAndEveryPanelItsTeam)
{
    // The expected strings leave label 1 empty in all rows. Seat 1 is expected to read "Player 2",
    // one above its number.
    const struct {
        const char* name;
        bool seatHome;
        bool seatUnknownAway;
        const char* home;
        const char* away;
    } cases[] = {
        {"a computer-only match", false, false, "hidden||", "hidden||"},
        {"a player at home", true, false, "shown||Player 2", "hidden||"},
        {"a seat whose player is not found", true, true, "shown||Player 2", "shown||Default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreGame rig;
        LiveRoot match;
        ASSERT_NE(match.root, nullptr);
        // A name holding markup is shown as written.
        match.root->getTeams().getHome().mName = "[Pilots]";
        match.root->getTeams().getAway().mName = "Barons";
        if (c.seatHome)
            rig.seat(*getMatchSetup().mHomeTeam, 1);
        // User 99 has no player behind it. The side still counts as played, so its glyphs show,
        // and the name falls back to "Default".
        if (c.seatUnknownAway)
            getMatchSetup().mAwayTeam->claimUserSlot(99, UserSlot().mEgos);
        rig.start(rig.entity, rig.overlay);
        SideWatch changed;
        // Connected after the start and before the cinematic, so what is recorded comes from
        // showing the overlay. The handle is declared after the watch and is therefore destroyed
        // before it.
        const Event::ConnectionHandle watch = rig.overlay.controllerIconsChanged().connect(&SideWatch::on, &changed);
        rig.overlay.onCinematicStarting(CinematicStarting(0, false));
        // One announcement for each side, home (0) before away (1), even when a side has no
        // player.
        EXPECT_EQ(changed.sides, (std::vector<uint32_t>{0, 1}));
        Gui::Layout& layout = *rig.entity.layout(PreGameOverlay::kLayoutName);
        const auto panel = [&layout](const char* name) {
            const auto text = [&](const char* part) {
                return std::string(layout.getWindowFormatted("%s/%s", name, part)->getText());
            };
            // Both glyphs must be visible to give "shown". A panel with just one of them visible
            // would read as "hidden".
            const bool shown = layout.getWindowFormatted("%s/ControllerIcon1", name)->getWindow()->isVisible() &&
                               layout.getWindowFormatted("%s/ControllerIcon2", name)->getWindow()->isVisible();
            return std::string(shown ? "shown" : "hidden") + "|" + text("ControllerLabel1") + "|" +
                   text("ControllerLabel2");
        };
        EXPECT_EQ(panel(PreGameOverlay::kHomePanel), c.home);
        EXPECT_EQ(panel(PreGameOverlay::kAwayPanel), c.away);
        const auto sideLabel = [&layout](const char* panel) {
            return std::string(layout.getWindowFormatted("%s/SideLabel", panel)->getText());
        };
        // The text held by the window has a backslash before the bracket. That escape makes the
        // GUI draw "[Pilots]" as plain characters instead of reading it as a tag.
        EXPECT_EQ(sideLabel(PreGameOverlay::kHomePanel), "\\[Pilots]");
        EXPECT_EQ(sideLabel(PreGameOverlay::kAwayPanel), "Barons");
    }
}

TEST(PreGameOverlay, ABatterInThePitchersPlaceWhoIsNoPitcherIsAPinchHitter)
{
    Lineup lineup;
    std::vector<LineupEntry>& entries = lineup.getEntries();
    // Batting orders run from 1 to 9 while the entries are indexed from 0, hence the minus one.
    // The loop writes straight into the entries, so the line-up must already hold at least nine.
    for (int32_t order = 1; order <= 9; ++order) {
        entries[order - 1].mPlayerID = order;
        entries[order - 1].mBattingOrder = order;
        entries[order - 1].mPosition = order;
        entries[order - 1].mPrimaryPositionID = order;
        entries[order - 1].mFirstName = "F" + std::to_string(order);
        entries[order - 1].mLastName = "L";
    }
    // The leadoff batter now stands in position 1, the pitcher's, with primary position 7. The
    // mismatch in that place is what makes the third column "PH".
    entries[0].mPrimaryPositionID = 7;
    const auto rows = PreGameOverlay::battingOrderRows(lineup);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "F1 L");
    EXPECT_EQ(rows[0][2], "PH");
    // The second batter is the counter-example: position 2 and primary position 2 agree, so he
    // keeps an ordinary label.
    EXPECT_NE(rows[1][2], "PH");
}

TEST(MatchParticipants, ACoopGameIsTwoLocalUsersOnOneSideAndNoneOnTheOther)
{
    // Two users on one side are not enough by themselves: with 2 at home and 1 away the game is no
    // longer a coop one.
    const struct {
        uint32_t home;
        uint32_t away;
        bool coop;
    } cases[] = {{2, 0, true}, {0, 2, true}, {1, 0, false}, {1, 1, false}, {2, 1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.home) + " home, " + std::to_string(c.away) + " away");
        // Claimed slots stay in the shared match set-up, so it is reset before each row; otherwise
        // the seats of earlier rows would add up.
        resetMatchSetup();
        // The number runs on from the home side to the away side, so no user claims two slots. For
        // 1 home and 1 away, home gets user 1 and away user 2.
        uint32_t user = 1;
        for (uint32_t seat = 0; seat < c.home; ++seat)
            getMatchSetup().mHomeTeam->claimUserSlot(user++, UserSlot().mEgos);
        for (uint32_t seat = 0; seat < c.away; ++seat)
            getMatchSetup().mAwayTeam->claimUserSlot(user++, UserSlot().mEgos);
        EXPECT_EQ(isCoopGame(getMatchSetup()), c.coop);
    }
    // The seats of the last row are removed so that tests running later find none.
    resetMatchSetup();
}

TEST(SubstitutionOverlay, AComputerTeamsPinchHitterIsAnnouncedAndAHumanTeamsIsNot)
{
    Notice rig;
    // Seating a player at home makes side 0 a human's and leaves side 1 to the computer. The two
    // notices below differ in just that side.
    rig.seat(*getMatchSetup().mHomeTeam, 1);
    rig.overlay.onSubstitutionMade(Notice::pinchHitter(0));
    EXPECT_FALSE(rig.overlay.isShowing());
    // The refused notice must not open an input layer either, since a layer without a notice would
    // have nothing to close it.
    EXPECT_TRUE(rig.world.host.mLayers.calls.empty());
    rig.overlay.onSubstitutionMade(Notice::pinchHitter(1));
    EXPECT_TRUE(rig.overlay.isShowing());
    EXPECT_TRUE(rig.entity.isShown(SubstitutionOverlay::kLayoutName));
    EXPECT_EQ(rig.title(), "Pinch Hitter");
    EXPECT_EQ(rig.world.host.mLayers.calls, std::vector<std::string>{"open 0"});
    EXPECT_EQ(rig.world.host.takeSounds(), std::vector<int32_t>{182});
    // A human plays: the notice waits for Next.
    for (int frame = 0; frame < 300; ++frame)
        rig.entity.step();
    EXPECT_TRUE(rig.overlay.isShowing());
    rig.world.press("Button_Cross", 1);
    EXPECT_FALSE(rig.overlay.isShowing());
    // The dismissal adds exactly one layer call to the "open 0" recorded when the notice appeared.
    EXPECT_EQ(rig.world.host.mLayers.calls.size(), 2u);
}

TEST(SubstitutionOverlay, ANoticeMadeDuringAPauseShowsOnResumeAndOnlyTheLatest)
{
    Notice rig;
    rig.entity.simulation().pauseNow();
    // Nobody is seated, so both sides are the computer's and both notices qualify. The second, of
    // kind 3, replaces the first while the entity is paused, and the title "Pinch Runner" below
    // proves which one was kept.
    rig.overlay.onSubstitutionMade(SubstitutionMade(1, 0, SubstitutionChange{}, false));
    rig.overlay.onSubstitutionMade(SubstitutionMade(0, 3, SubstitutionChange{}, false));
    EXPECT_FALSE(rig.overlay.isShowing());
    EXPECT_TRUE(rig.overlay.isPending());
    rig.entity.simulation().resumeNow();
    rig.entity.step();
    rig.entity.step();
    EXPECT_TRUE(rig.overlay.isShowing());
    EXPECT_EQ(rig.title(), "Pinch Runner");
    // Only the computer plays: the notice goes by itself.
    for (float waited_s = 0.0f; waited_s < SubstitutionOverlay::kAutoDismiss_s + 0.5f; waited_s += Testing::kFrame_s)
        rig.entity.step();
    EXPECT_FALSE(rig.overlay.isShowing());
    EXPECT_FALSE(rig.entity.isShown(SubstitutionOverlay::kLayoutName));
}

// The away side (the computer's) sends Kerr in for Lamb: each block shows its player's card and
// the bars of the kind of change; once the notice has gone the cards are plain again.
TEST(SubstitutionOverlay, EachPlayerHasHisCardAndTheBarsOfTheKindOfChange)
{
    // Each row names one bar that its kind of change must show and one it must hide. For kind 0
    // these are velocity and power; the mojo and stress bars are expected for every row.
    const struct {
        int32_t kind;
        const char* shownBar;
        const char* hiddenBar;
    } kinds[] = {{0, "VelocityVisible", "PowerVisible"},
                 {1, "FieldingVisible", "VelocityVisible"},
                 {2, "PowerVisible", "VelocityVisible"}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        Notice rig;
        std::vector<LineupEntry>& roster = getMatchSetup().mAwayTeam->mLineup.getEntries();
        roster[0].mPlayerID = 7;
        roster[0].mFirstName = "Ann";
        roster[0].mLastName = "Lamb";
        roster[1].mPlayerID = 8;
        roster[1].mFirstName = "Bo";
        roster[1].mLastName = "Kerr";
        SubstitutionChange change{};
        // The change names its players by key, not by place in the roster, so the keys are read
        // after the entries have been filled in.
        change.outgoing = roster[0].getKey();
        change.incoming = roster[1].getKey();
        rig.overlay.onSubstitutionMade(SubstitutionMade(1, c.kind, change, false));
        ASSERT_TRUE(rig.overlay.isShowing());
        // The card carries the last name alone: "Lamb", not "Ann Lamb".
        EXPECT_EQ(rig.property("InGameHelp/HelpOverlay/OutgoingPlayer", "Card", "PlayerName"), "Lamb");
        EXPECT_EQ(rig.property("InGameHelp/HelpOverlay/IncomingPlayer", "Card", "PlayerName"), "Kerr");
        for (const char* block : {"InGameHelp/HelpOverlay/OutgoingPlayer", "InGameHelp/HelpOverlay/IncomingPlayer"}) {
            EXPECT_EQ(rig.property(block, "Stats", "MojoVisible"), "1") << block;
            EXPECT_EQ(rig.property(block, "Stats", c.shownBar), "1") << block;
            EXPECT_EQ(rig.property(block, "Stats", c.hiddenBar), "0") << block;
            EXPECT_EQ(rig.property(block, "Stats", "StressVisible"), "1") << block;
        }
        rig.overlay.dismiss(nullptr);
        // The layout stays up while it fades, so frames are stepped for slightly longer than the
        // fade before the check that it has gone.
        for (float waited_s = 0.0f; waited_s < SubstitutionOverlay::kFade_s + 0.1f; waited_s += Testing::kFrame_s)
            rig.entity.step();
        EXPECT_FALSE(rig.entity.isShown(SubstitutionOverlay::kLayoutName));
        // The window keeps the image in the GUI's own naming.
        EXPECT_EQ(rig.property("InGameHelp/HelpOverlay/IncomingPlayer", "Card", "PlayerImage"),
                  "TradingCardBackgrounds/BG_01");
    }
}

} // namespace
} // namespace Vornak::dov
