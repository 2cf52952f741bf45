// The between-play overlays on the menus' test entities over a live match state root: the new
// batter's panel on his side, Play Ball and Substitute bound to the right players, the request a
// substitution leaves for the line-up; the new inning's line score, next batters, pitcher line and
// the notice of extra innings; and the texts both build from the box score.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/overlays/BatterPanel.h"
#include "game/hud/overlays/NewBatterOverlay.h"
#include "game/hud/overlays/NewInningOverlay.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/statistics/PerformanceStatistics.h"

namespace Vornak::dov {
namespace {

using Testing::kWhole;
using Testing::win;

// The button gets a fixed pixel rectangle, x 100 to 300 and y 600 to 650, whatever its name, so
// two of them in one bar lie on top of each other. The tests reach them by pad button, not by
// pointer position, so the overlap does not matter.
std::string glyphButton(const char* name)
{
    return win("MenuTests/Button", name, "{{0,100},{0,600},{0,300},{0,650}}",
               win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"));
}

// "OverlaysTests/Bar": a window with the skill bar's two properties and the line score header's
// colours; "OverlaysTests/Image": one with the portrait's image.
void loadBarScheme()
{
    // The properties are declared in the look, because a plain DefaultWindow has none of these
    // names to set or read back.
    const std::string look = Testing::widgetLook("OverlaysTests/Bar", {"Level", "SkillBarColors", "TextColours"}) +
                             Testing::widgetLook("OverlaysTests/Image", {"Image"});
    // The order matters: the look file is published before the scheme that names it, and both
    // before createFromFile, which reads the scheme and through it the look.
    Gui::Testing::GuiFiles files;
    files.publish("OverlaysTests.looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" + look + "</Falagard>");
    files.publish("OverlaysTests.scheme",
                  "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"OverlaysTests\">"
                  "<LookNFeel filename=\"OverlaysTests.looknfeel\"/>" +
                      Testing::falagardMapping("OverlaysTests/Bar", "DefaultWindow", "Core/Default") +
                      Testing::falagardMapping("OverlaysTests/Image", "DefaultWindow", "Core/Default") + "</GUIScheme>");
    // Each rig builds its layout anew, so this runs many times in one process. XREA_RETURN hands
    // back the scheme already loaded instead of failing on the second load.
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("OverlaysTests.scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

// Also serves for the line score's column headers, which need the same look for their TextColours
// property.
std::string bar(const char* name, const std::string& inside = "")
{
    return win("OverlaysTests/Bar", name, kWhole.c_str(), inside);
}

std::string labelled(const char* name) { return win("DefaultWindow", name, kWhole.c_str(), win("DefaultWindow", "Label", kWhole.c_str())); }

// Builds one side's panel; BatterL and BatterR come out alike but for their names, so one set of
// child paths serves to check either of them.
std::string batterPanel(const char* name)
{
    std::string lines = win("DefaultWindow", "NameBG", kWhole.c_str(), win("DefaultWindow", "Label", kWhole.c_str()));
    for (const char* line : {"StatLine0", "StatLine1", "StatLine2"})
        lines += labelled(line);
    // Mojo is the one bar without a Label child; the three skill bars get one for the skill's
    // name.
    std::string bars = bar("Mojo");
    for (const char* name : {"SkillBar1", "SkillBar2", "SkillBar3"})
        bars += bar(name, win("DefaultWindow", "Label", kWhole.c_str()));
    // The loop variable above hides the parameter inside its loop only; here name is the panel's
    // own again.
    return win("DefaultWindow", name, kWhole.c_str(),
               win("DefaultWindow", "Number", kWhole.c_str()) + win("OverlaysTests/Image", "Portrait", kWhole.c_str()) +
                   win("DefaultWindow", "Lines", kWhole.c_str(), lines) +
                   win("DefaultWindow", "Bars", kWhole.c_str(), bars));
}

std::string newBatterLayout()
{
    // Must come before the layout is loaded, since the panels use window types that this scheme
    // maps.
    loadBarScheme();
    return Testing::layoutFile(win("DefaultWindow", "NewBatterOverlay", kWhole.c_str(),
                                   batterPanel("BatterL") + batterPanel("BatterR") +
                                       win("DefaultWindow", "BottomBar", kWhole.c_str(),
                                           glyphButton("ButtonPlayBall") + glyphButton("ButtonSubstitute"))));
}

std::string scoreBoxes()
{
    // The marker starts as a 10 by 10 square in the corner, unlike any cell, so finding it equal
    // to a cell's area later proves that the overlay moved it.
    std::string boxes = win("DefaultWindow", "CurrentHalfInning", "{{0,0},{0,0},{0,10},{0,10}}");
    for (const char* side : {"Away", "Home"})
        for (const char* part : {"_Team", "_Total"})
            boxes += win("DefaultWindow", (std::string(side) + part).c_str(), kWhole.c_str());
    // Ten columns is as far as the board goes; the eleventh inning in the tests still shows ten.
    for (uint32_t column = 1; column <= 10; ++column) {
        const std::string n = std::to_string(column);
        boxes += bar(n.c_str());
        // Each cell has its own rectangle, so the marker's place identifies exactly one half.
        // Column n starts at x = 40n and is 30 wide: the away cell of column 2 spans x 80 to 110
        // and y 100 to 130, and the home cell lies below it at y 140 to 170.
        boxes += win("DefaultWindow", ("Away_Score_" + n).c_str(), ("{{0," + std::to_string(40 * column) + "},{0,100},{0," + std::to_string(40 * column + 30) + "},{0,130}}").c_str());
        boxes += win("DefaultWindow", ("Home_Score_" + n).c_str(), ("{{0," + std::to_string(40 * column) + "},{0,140},{0," + std::to_string(40 * column + 30) + "},{0,170}}").c_str());
    }
    return win("DefaultWindow", "ScoreBoard", kWhole.c_str(), win("DefaultWindow", "ScoreBoxesContainer", kWhole.c_str(), boxes));
}

std::string nextBatters()
{
    std::string rows;
    for (const char* box : {"CharacterNameBox1", "CharacterNameBox2", "CharacterNameBox3"})
        rows += win("DefaultWindow", box, kWhole.c_str(),
                    win("DefaultWindow", "NextBatterPosition", kWhole.c_str()) +
                        win("DefaultWindow", "NextBatter", kWhole.c_str()) +
                        win("DefaultWindow", "NextBatterAvg", kWhole.c_str()));
    return win("DefaultWindow", "NextBatterContainer", kWhole.c_str(), rows);
}

std::string newInningLayout()
{
    // Loaded first, as in the new batter's layout: the column headers are of the bar type.
    loadBarScheme();
    return Testing::layoutFile(win(
    "DefaultWindow", "NewInningOverlay", kWhole.c_str(),
    scoreBoxes() + nextBatters() +
        win("DefaultWindow", "CurrentPitcher", kWhole.c_str(),
            win("DefaultWindow", "Name", kWhole.c_str()) +
                win("DefaultWindow", "CharacterNameBox1", kWhole.c_str(),
                    win("DefaultWindow", "GameStats", kWhole.c_str()))) +
        win("DefaultWindow", "Quellride", kWhole.c_str()) +
        win("DefaultWindow", "BottomBar", kWhole.c_str(), glyphButton("ButtonPlayBall"))));
}

// Nine batters on each side, batting order n for player n (home) or 10 + n (away), the pitcher
// batting ninth.
void fillLineups()
{
    // Side 0 is home and side 1 away. Player ids run 1 to 9 and 11 to 19, so no id is shared
    // between the sides, and the first names Hal and Abe tell in a failed text which side was
    // read.
    for (uint32_t side = 0; side < 2; ++side) {
        Lineup& lineup = getMatchSetup().side(side)->mLineup;
        std::vector<LineupEntry>& entries = lineup.getEntries();
        for (int32_t order = 1; order <= 9; ++order) {
            LineupEntry& entry = entries[size_t(order - 1)];
            entry.mSideID = int32_t(side);
            entry.mPlayerID = order + (side == 0 ? 0 : 10);
            entry.mBattingOrder = order;
            // Orders 1 to 8 take positions 2 to 9, so a batter's order and field position always
            // differ there and a test can tell which of the two a row shows.
            entry.mPosition = order == 9 ? kPitcherPosition : order + 1;
            entry.mJerseyNumber = 20 + order;
            entry.mFirstName = side == 0 ? "Hal" : "Abe";
            entry.mLastName = "B" + std::to_string(order);
        }
        // Done after the entries are written, since battingTableEntry looks batters up through the
        // table built from their batting orders.
        lineup.rebuildBattingTable();
    }
}

// The match's state root in a test application over the seated sides, counting the skips posted.
struct Match {
    // The match setup is global, so it is reset before use. A test that changes the mode, the
    // innings or a batter must do so after its rig is constructed, or this reset undoes it.
    Match()
    {
        resetMatchSetup();
        fillLineups();
    }
    // The subscription points at this object and is dropped first; the second reset keeps seats,
    // mode and innings from reaching the next test.
    ~Match()
    {
        skipWatch.reset();
        resetMatchSetup();
    }
    // Kept out of the constructor because ASSERT_NE returns from the function it stands in, which
    // a constructor does not allow. The derived rigs call it from theirs.
    void build()
    {
        // The factory constructs the state root in the storage it is handed; Match keeps a plain
        // pointer and never deletes it.
        root = static_cast<GameStateRoot*>(
            buildScreenEntity({}, Plinth::getClassDescriptorFor<GameStateRoot>(),
                              [](void* place) -> Game::SimulationLogic* { return new (place) GameStateRoot(); }));
        ASSERT_NE(root, nullptr);
        // The match runs: its statistics hear the events posted.
        Game::findComponent<Game::ActivateableComponent>(*root->getComponent().getEntity())->activate();
        skipWatch = root->getComponent().subscribe(&Match::onSkipped, this);
    }
    // Counts skips whichever overlay or player caused them; the event's content is not looked at.
    void onSkipped(CinematicSkipped) { ++skips; }
    template <class E>
    void post(const E& event)
    {
        // Dispatched at once, so the statistics have taken in one event before the next is posted.
        // The line score depends on that order: a run belongs to the half that started before it.
        root->post(event);
        dispatch();
    }
    void dispatch() { application.getGameWorld().getGameEventQueue().dispatchAll(); }
    uint32_t takeSkips()
    {
        // A skip posted by a button press still waits in the queue, so it is delivered before
        // counting. The count then goes back to zero: after one press, a first call gives 1 and a
        // second gives 0.
        dispatch();
        return std::exchange(skips, 0u);
    }
    // Seats a pad's user on a side, 0 for home and 1 for away, without giving him a role; giveRole
    // does that separately, which lets a test have a seated human who neither bats nor pitches.
    void seat(uint32_t side, int32_t pad) { getMatchSetup().side(side)->claimUserSlot(slotUserWord(world.user(pad)), UserSlot().mEgos); }
    void giveRole(UserRole role, int32_t pad) { root->getTeams().mSlots[uint32_t(role)].mUser = slotUserWord(world.user(pad)); }

    // Declared first and so destroyed last, after the application and the subscription below it.
    Testing::DialogWorld world;
    Testing::TestMenuApplication application;
    GameStateRoot* root = nullptr;
    Event::ConnectionHandle skipWatch;
    uint32_t skips = 0;
};

// A missing window or a null text gives "(none)", which keeps it apart from a window whose text is
// really empty, as the cleared cell of the current half is.
std::string textOf(Testing::MenuEntity& entity, const char* layout, const char* name)
{
    Gui::Window* window = entity.layout(layout)->getWindow(name);
    return window && window->getText() ? window->getText() : "(none)";
}

// A window that cannot be found counts as hidden.
bool shown(Testing::MenuEntity& entity, const char* layout, const char* name)
{
    Gui::Window* window = entity.layout(layout)->getWindow(name);
    return window && window->getWindow()->isVisible();
}

struct NewBatter : Match {
    NewBatter() { build(); }
    // Seats, roles and play time are put in place before this call, because the overlay comes up
    // within it. The cinematic's start is handed straight to the overlay, so no dispatch is
    // needed.
    void start()
    {
        entity.input().setRouter(&world.input.router());
        entity.start(overlay);
        overlay.onCinematicStarting(CinematicStarting(NewBatterOverlay::kCinematicKind, false));
    }
    std::string text(const char* name) { return textOf(entity, NewBatterOverlay::kLayoutName, name); }
    std::string property(const std::string& name, const char* property)
    {
        // The text is copied into the returned string while value still exists.
        CEGUI::String value;
        return entity.layout(NewBatterOverlay::kLayoutName)->getWindow(name.c_str())->getProperty(value, property).c_str();
    }
    bool isShown(const char* name) { return shown(entity, NewBatterOverlay::kLayoutName, name); }

    // The layout is built here, after the base class is complete: loading its scheme needs the GUI
    // system that the test application brings up.
    Testing::MenuEntity entity{NewBatterOverlay::kEntityName, {{"NewBatterOverlay.layout", newBatterLayout()}}};
    NewBatterOverlay overlay;
};

TEST(NewBatterOverlay, TheBatterShowsOnThePanelOfHisSideOverTheNewBatterCinematicOnly)
{
    // The two cases differ only in the flag and expect opposite panels, so a panel shown
    // regardless of the flag fails one of them.
    const struct {
        bool battingSideFlag;
        const char* shownPanel;
        const char* hiddenPanel;
    } cases[] = {
        {true, "NewBatterOverlay/BatterL", "NewBatterOverlay/BatterR"},
        {false, "NewBatterOverlay/BatterR", "NewBatterOverlay/BatterL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownPanel);
        // A new rig for each case, since the setup and the overlay's state would otherwise carry
        // over from the last.
        NewBatter rig;
        // The away side bats in the top half; a name from the save shows as written.
        LineupEntry& batter = *getMatchSetup().mAwayTeam->mLineup.battingTableEntry(1);
        // A square bracket opens a markup tag in the GUI's text, so the overlay has to escape it;
        // the label is expected to hold a backslash before the bracket.
        batter.mFirstName = "[Abe]";
        // Power as it should be, contact under half its base.
        batter.mSkills.mCurrentSkills[uint32_t(Skill::Power)] = 0.8f;
        batter.mSkills.mBaseSkills[uint32_t(Skill::Power)] = 0.8f;
        // Half of the base 0.6 is 0.3, and 0.2 lies under it, so contact counts as weak, while
        // power at 0.8 of 0.8 does not.
        batter.mSkills.mCurrentSkills[uint32_t(Skill::Contact)] = 0.2f;
        batter.mSkills.mBaseSkills[uint32_t(Skill::Contact)] = 0.6f;
        rig.root->getTeams().mBattingHandFlag = c.battingSideFlag;
        // The steps of start() are written out here so that a cinematic of another kind can come
        // first and be seen to leave the overlay hidden.
        rig.entity.input().setRouter(&rig.world.input.router());
        rig.entity.start(rig.overlay);
        rig.overlay.onCinematicStarting(CinematicStarting(1, false));
        EXPECT_FALSE(rig.entity.isShown(NewBatterOverlay::kLayoutName));
        rig.overlay.onCinematicStarting(CinematicStarting(NewBatterOverlay::kCinematicKind, false));
        ASSERT_TRUE(rig.entity.isShown(NewBatterOverlay::kLayoutName));
        EXPECT_TRUE(rig.isShown(c.shownPanel));
        EXPECT_FALSE(rig.isShown(c.hiddenPanel));
        const std::string panel = c.shownPanel;
        EXPECT_EQ(rig.text((panel + "/Lines/NameBG/Label").c_str()), "\\[Abe] B1");
        // The jersey number, 20 plus the batting order 1, not his player id 11.
        EXPECT_EQ(rig.text((panel + "/Number").c_str()), "21");
        EXPECT_EQ(rig.text((panel + "/Lines/StatLine0/Label").c_str()), BatterPanel::kFirstAtBat);
        // No earlier at-bat to tell of, and not a season game: no season line.
        EXPECT_FALSE(rig.isShown((panel + "/Lines/StatLine1").c_str()));
        EXPECT_FALSE(rig.isShown((panel + "/Lines/StatLine2").c_str()));
        EXPECT_EQ(rig.text((panel + "/Bars/SkillBar2/Label").c_str()), "contact");
        EXPECT_EQ(rig.property(panel + "/Bars/SkillBar1", "Level"), "0.8");
        EXPECT_EQ(rig.property(panel + "/Bars/SkillBar1", "SkillBarColors"),
                  "tl:FFfcf20d tr:FFfcf20d bl:FFda9f00 br:FFda9f00");
        // The weak bar pulses instead of taking the steady colours.
        EXPECT_EQ(rig.property(panel + "/Bars/SkillBar2", "SkillBarColors"), "");
        // No portraits are drawn here: no face on the card.
        EXPECT_FALSE(rig.isShown((panel + "/Portrait").c_str()));
        // The end of another kind's cinematic leaves the overlay up; its own kind's takes it away.
        rig.overlay.onCinematicEnding(CinematicEnding(1, false));
        EXPECT_TRUE(rig.entity.isShown(NewBatterOverlay::kLayoutName));
        rig.overlay.onCinematicEnding(CinematicEnding(NewBatterOverlay::kCinematicKind, false));
        EXPECT_FALSE(rig.entity.isShown(NewBatterOverlay::kLayoutName));
    }
}

TEST(NewBatterOverlay, SubstituteIsOfferedToAHumanBatterAndAcceptedOnlyAfterThePlaysFirstQuarterSecond)
{
    // Play times of 0.1 and 0.3 lie on either side of the quarter second. Offered and accepted are
    // separate: in the early case the button is shown but the press does nothing. The pitcher's
    // case is well past the limit, so time cannot be what refuses him.
    const struct {
        const char* name;
        uint32_t side; // of the one human, who holds the role
        UserRole role;
        float playTime_s;
        bool offered;
        bool accepted;
    } cases[] = {
        {"a human batter in the first quarter second", 1, UserRole::Batting, 0.1f, true, false},
        {"a human batter after it", 1, UserRole::Batting, 0.3f, true, true},
        {"a human pitcher only", 0, UserRole::Pitching, 1.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewBatter rig;
        rig.seat(c.side, 1);
        rig.giveRole(c.role, 1);
        rig.root->getTime().mPlayTime_s = c.playTime_s;
        rig.start();
        EXPECT_EQ(rig.overlay.isSubstituteShown(), c.offered);
        rig.world.press("Button_Triangle", 1);
        // The line-up takes the batter's slot at the next play's start.
        EXPECT_EQ(rig.root->getTeams().mPendingLineupRequest,
                  c.accepted ? &rig.root->getTeams().mSlots[uint32_t(UserRole::Batting)] : nullptr);
        // An accepted substitution also skips the cinematic, so one press must leave both the
        // request and one skip.
        EXPECT_EQ(rig.takeSkips(), c.accepted ? 1u : 0u);
        if (!c.accepted)
            continue;
        // The input is off after the skip.
        rig.world.press("Button_Cross", 1);
        // The count was taken above, so zero here means that this second press posted nothing.
        EXPECT_EQ(rig.takeSkips(), 0u);
    }
}

TEST(NewBatterOverlay, WithASecondHumanSeatedOnlyTheBattersPadSubstitutes)
{
    // The human batter is always on pad 1 of the away side; the cases vary where the second human
    // sits and which of the two presses.
    const struct {
        const char* name;
        uint32_t otherSide; // of the second human, on pad 2
        int32_t pad;
        bool accepted;
    } cases[] = {
        {"the batter, a team-mate seated", 1, 1, true},
        {"the batter, an opponent seated", 0, 1, true},
        {"the team-mate", 1, 2, false},
        {"the opponent", 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewBatter rig;
        rig.seat(1, 1);
        rig.seat(c.otherSide, 2);
        rig.giveRole(UserRole::Batting, 1);
        // An opponent gets the pitcher's role, so the last case shows that even a human with a
        // role of his own cannot substitute for the batter. A team-mate gets none.
        if (c.otherSide == 0)
            rig.giveRole(UserRole::Pitching, 2);
        // Past the first quarter second, so a refusal can come only from whose pad was pressed.
        rig.root->getTime().mPlayTime_s = 1.0f;
        rig.start();
        ASSERT_TRUE(rig.overlay.isSubstituteShown());
        rig.world.press("Button_Triangle", uint32_t(c.pad));
        EXPECT_EQ(rig.root->getTeams().mPendingLineupRequest,
                  c.accepted ? &rig.root->getTeams().mSlots[uint32_t(UserRole::Batting)] : nullptr);
        EXPECT_EQ(rig.takeSkips(), c.accepted ? 1u : 0u);
    }
}

TEST(NewBatterOverlay, PlayBallIsBoundToTheHumanBatterThenPitcherThenEveryPlayerOfTwoOnOneSide)
{
    // A role of -1 is left without a human. The cases go down the order of choice: a human batter
    // alone may skip; failing him a human pitcher; failing both, either seated player. Pad 0 is
    // never seated and so never skips.
    const struct {
        const char* name;
        int32_t batter;
        int32_t pitcher;
        int32_t pad;
        uint32_t skips;
    } cases[] = {
        {"the batter", 1, -1, 1, 1},
        {"his team-mate", 1, -1, 2, 0},
        {"the pitcher when nobody bats", -1, 2, 2, 1},
        {"the other when a human pitches", -1, 2, 1, 0},
        {"either when neither role is human", -1, -1, 1, 1},
        {"the other one too", -1, -1, 2, 1},
        {"a pad not in the match", -1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewBatter rig;
        // Both humans sit on the away side, so it is the role and not the side that decides
        // between them.
        rig.seat(1, 1);
        rig.seat(1, 2);
        if (c.batter >= 0)
            rig.giveRole(UserRole::Batting, c.batter);
        if (c.pitcher >= 0)
            rig.giveRole(UserRole::Pitching, c.pitcher);
        rig.start();
        rig.world.press("Button_Cross", uint32_t(c.pad));
        EXPECT_EQ(rig.takeSkips(), c.skips);
    }
}

TEST(NewBatterOverlay, AnotherCinematicCuttingItsOwnShortTakesTheOverlayAway)
{
    NewBatter rig;
    rig.start();
    ASSERT_TRUE(rig.entity.isShown(NewBatterOverlay::kLayoutName));
    // The game-over shot starts before the new batter's has ended.
    rig.overlay.onCinematicStarting(CinematicStarting(10, false));
    EXPECT_FALSE(rig.entity.isShown(NewBatterOverlay::kLayoutName));
}

TEST(NewBatterOverlay, InAComputerOnlyMatchAnyoneOrAClickSkipsOncePerShowing)
{
    NewBatter rig;
    rig.start();
    // Nobody is seated, so no pad is singled out: pad 2 skips here and pad 0 after the second
    // showing.
    rig.world.press("Button_Cross", 2);
    EXPECT_EQ(rig.takeSkips(), 1u);
    // Calls the click's handler directly. The showing was already skipped by the pad, so this adds
    // nothing.
    rig.overlay.skip(nullptr);
    EXPECT_EQ(rig.takeSkips(), 0u);
    // Shown again, it skips again.
    rig.overlay.onCinematicEnding(CinematicEnding(NewBatterOverlay::kCinematicKind, false));
    rig.overlay.onCinematicStarting(CinematicStarting(NewBatterOverlay::kCinematicKind, false));
    rig.world.press("Button_Cross", 0);
    EXPECT_EQ(rig.takeSkips(), 1u);
}

struct NewInning : Match {
    NewInning()
    {
        build();
        // Added before the overlay is started, so that the notice's story is there to be found.
        entity.addTimedStory(NewInningOverlay::kOvertimeStory, NewInningOverlay::kOvertimeWindow, 0.3f);
    }
    void start(uint32_t inning, bool top)
    {
        // Inning and half are written straight into the situation, while the runs by inning come
        // from the HalfInningStarting events. A test that uses both must keep them in step, as by
        // posting the top of the second and then calling start(2, true).
        root->getSituation().mInning = inning;
        root->getSituation().mTopHalf = top;
        entity.input().setRouter(&world.input.router());
        entity.start(overlay);
        overlay.onCinematicStarting(CinematicStarting(NewInningOverlay::kCinematicKind, false));
    }
    std::string text(const char* name) { return textOf(entity, NewInningOverlay::kLayoutName, name); }
    // Joins a row's three texts into one, such as "8 Abe B8 (first at-bat)", so a single
    // comparison checks the slot, the name and the game so far.
    std::string row(uint32_t n)
    {
        char prefix[96];
        // The prefix takes 55 characters for a one-digit row, and snprintf cuts off at the
        // buffer's 96 in any case.
        std::snprintf(prefix, sizeof prefix, "NewInningOverlay/NextBatterContainer/CharacterNameBox%u/", n);
        const std::string p = prefix;
        return text((p + "NextBatterPosition").c_str()) + " " + text((p + "NextBatter").c_str()) + " (" +
               text((p + "NextBatterAvg").c_str()) + ")";
    }

    Testing::MenuEntity entity{NewInningOverlay::kEntityName, {{"NewInningOverlay.layout", newInningLayout()}}};
    NewInningOverlay overlay;
};

TEST(NewInningOverlay, TheLineScoreShowsEachHalfsRunsAndMarksTheHalfAboutToBePlayed)
{
    NewInning rig;
    // Each half is opened before its runs are posted. Both runs fall in the top of the first,
    // giving the away side 2; the bottom half is opened and closed without any, giving the home
    // side 0.
    rig.post(HalfInningStarting(1, true));
    rig.post(RunScoredRuled(PlayerKey{}, 1, 1));
    rig.post(RunScoredRuled(PlayerKey{}, 2, 1));
    rig.post(HalfInningStarting(1, false));
    rig.post(HalfInningStarting(2, true));
    rig.root->getTeams().getAway().mName = "Barons";
    rig.start(2, true);
    ASSERT_TRUE(rig.entity.isShown(NewInningOverlay::kLayoutName));
    const char* board = "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/";
    const auto cell = [&](const char* name) { return rig.text((std::string(board) + name).c_str()); };
    EXPECT_EQ(cell("Away_Team"), "Barons");
    EXPECT_EQ(cell("Away_Score_1"), "2");
    // A half played without runs shows "0", unlike the half about to start, whose cell is empty.
    EXPECT_EQ(cell("Home_Score_1"), "0");
    // The half about to be played: its cell is cleared and the marker sits on it.
    EXPECT_EQ(cell("Away_Score_2"), "");
    CEGUI::URect marker;
    CEGUI::URect current;
    rig.entity.layout(NewInningOverlay::kLayoutName)
        ->getWindow(NewInningOverlay::kCurrentMarkerWindow)
        ->getScreenArea(marker);
    rig.entity.layout(NewInningOverlay::kLayoutName)
        ->getWindow((std::string(board) + "Away_Score_2").c_str())
        ->getScreenArea(current);
    // No two cells share an area in the test layout, so equality means the marker is on this cell
    // and no other.
    EXPECT_EQ(marker, current);
}

TEST(NewInningOverlay, TheLineScoreShowsTheColumnsOfTheInningsScheduledOrPlayedOnly)
{
    // The columns shown are the greater of the innings scheduled and the inning reached, but ten
    // at most: one scheduled with two halves played reaches inning 2 and shows 2, while twenty
    // halves played reach inning 11 and show 10.
    const struct {
        const char* name;
        uint32_t scheduled;
        uint32_t halvesPlayed; // before the half about to start
        uint32_t shownColumns;
    } cases[] = {
        {"a one-inning game", 1, 0, 1},
        {"its extra inning", 1, 2, 2},
        {"a two-inning game", 2, 0, 2},
        {"a nine-inning game", 9, 3, 9},
        {"the eleventh inning", 9, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewInning rig;
        getMatchSetup().mScheduledInnings = c.scheduled;
        // Counts from zero up to and including the half about to start: with two halves played it
        // posts the top and bottom of the first and the top of the second. Even numbers are top
        // halves, and half / 2 + 1 is the inning.
        for (uint32_t half = 0; half <= c.halvesPlayed; ++half)
            rig.post(HalfInningStarting(int32_t(half / 2 + 1), half % 2 == 0));
        rig.start(c.halvesPlayed / 2 + 1, c.halvesPlayed % 2 == 0);
        for (uint32_t column = 1; column <= 10; ++column) {
            SCOPED_TRACE(column);
            const std::string board = "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/";
            const std::string n = std::to_string(column);
            // The column's header and both sides' cells must appear or disappear together.
            for (const std::string& cell : {n, "Away_Score_" + n, "Home_Score_" + n})
                EXPECT_EQ(shown(rig.entity, NewInningOverlay::kLayoutName, (board + cell).c_str()),
                          column <= c.shownColumns)
                    << cell;
        }
    }
}

TEST(NewInningOverlay, TheNextThreeBattersWrapFromTheNinthToTheFirstSlot)
{
    NewInning rig;
    Lineup& away = getMatchSetup().mAwayTeam->mLineup;
    // Seven steps from slot 1 lead to slot 8, so the three rows cross the end of the order.
    for (int slot = 1; slot < 8; ++slot)
        away.advanceBattingSlot();
    ASSERT_EQ(away.getCurrentBattingSlot(), 8u);
    rig.start(3, true);
    // The leading number is the batting slot and not the field position, which for this batter
    // would be 9.
    EXPECT_EQ(rig.row(1), "8 Abe B8 (first at-bat)");
    EXPECT_EQ(rig.row(2), "9 Abe B9 (first at-bat)");
    EXPECT_EQ(rig.row(3), "1 Abe B1 (first at-bat)");
}

TEST(NewInningOverlay, ThePitcherOnTheMoundShowsHisGameAndInASeasonGameHisEra)
{
    // The pitcher has no season outs or runs yet, so his ERA reads 0.00 rather than being left
    // out; only the mode decides whether it is shown.
    const struct {
        GameMode mode;
        const char* stats;
    } cases[] = {
        {GameMode::Exhibition, "Pitches: 0    Strikeouts: 0    Walks: 0    Hits: 0"},
        {GameMode::Season, "Pitches: 0    Strikeouts: 0    Walks: 0    Hits: 0    ERA: 0.00"},
    };
    for (const auto& c : cases) {
        NewInning rig;
        getMatchSetup().mGameMode = c.mode;
        // The away side bats: the home side's pitcher is on the mound.
        rig.start(1, true);
        // Hal is the home side's first name, and the ninth batter is the pitcher.
        EXPECT_EQ(rig.text(NewInningOverlay::kPitcherNameWindow), "Hal B9");
        EXPECT_EQ(rig.text(NewInningOverlay::kPitcherStatsWindow), c.stats);
    }
}

TEST(NewInningOverlay, TheExtraInningsNoticeShowsAtTheTopOfTheFirstInningPastTheScheduleOnly)
{
    const struct {
        uint32_t inning;
        bool top;
        // The schedule is left as the reset sets it, so the notice belongs to the tenth inning.
        // The other cases are its near misses: the bottom of the same inning, and the tops of the
        // innings before and after.
        bool notice;
    } cases[] = {{10, true, true}, {10, false, false}, {9, true, false}, {11, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inning) + (c.top ? " top" : " bottom"));
        NewInning rig;
        rig.start(c.inning, c.top);
        EXPECT_EQ(shown(rig.entity, NewInningOverlay::kLayoutName, NewInningOverlay::kOvertimeWindow), c.notice);
    }
}

TEST(NewInningOverlay, PlayBallSkipsForAnySeatedPlayer)
{
    NewInning rig;
    // One human on each side and no roles given, so Play Ball belongs to both; pad 0, seated
    // nowhere, does nothing.
    rig.seat(0, 1);
    rig.seat(1, 2);
    rig.start(1, true);
    rig.world.press("Button_Cross", 0);
    EXPECT_EQ(rig.takeSkips(), 0u);
    rig.world.press("Button_Cross", 2);
    EXPECT_EQ(rig.takeSkips(), 1u);
}

TEST(OverlayTexts, TheNextBattingSlotsWrapAndAnUnknownSlotStartsAtTheFirst)
{
    using Slots = std::array<uint32_t, 3>;
    EXPECT_EQ(nextBattingSlots(1), (Slots{1, 2, 3}));
    EXPECT_EQ(nextBattingSlots(8), (Slots{8, 9, 1}));
    EXPECT_EQ(nextBattingSlots(9), (Slots{9, 1, 2}));
    // Zero is no slot in the order of 1 to 9, and the result is the same as for slot 1.
    EXPECT_EQ(nextBattingSlots(0), (Slots{1, 2, 3}));
}

TEST(OverlayTexts, ThePitcherLineAddsTheEraOfHisSeasonLine)
{
    PitchingStatistics game;
    game.mTotalPitches = 41;
    game.mStrikeOuts = 3;
    game.mBaseOnBalls = 2;
    game.mHits = 5;
    // The ERA is 27 times the earned runs over the outs: 3 runs in 27 outs give 3.00, and 1 run in
    // 4 outs gives 6.75. With no outs there is nothing to divide by, so no runs give 0.00 and any
    // runs give 99.99.
    const struct {
        uint32_t earnedRuns;
        uint32_t outs;
        const char* era;
    } cases[] = {{0, 0, "0.00"}, {2, 0, "99.99"}, {3, 27, "3.00"}, {1, 4, "6.75"}};
    // Without a season line the text ends after the hits, with no trailing spaces.
    EXPECT_EQ(pitcherGameLine(game, nullptr), "Pitches: 41    Strikeouts: 3    Walks: 2    Hits: 5");
    for (const auto& c : cases) {
        PitchingStatistics season;
        season.mEarnedRuns = c.earnedRuns;
        season.mOutsPitched = c.outs;
        EXPECT_EQ(pitcherGameLine(game, &season),
                  std::string("Pitches: 41    Strikeouts: 3    Walks: 2    Hits: 5    ERA: ") + c.era);
    }
}

TEST(OverlayTexts, ABattersGameIsHisHitsForAtBatsAndHisFirstAtBatIsTold)
{
    OffensiveStatistics line;
    EXPECT_EQ(battingGameSummary(line), "first at-bat");
    // Singles are not stored but worked out: 2 hits less 1 double leave 1 single. The walk is
    // listed but is no at-bat, so the count stays at 2 for 3.
    line.mAtBats = 3;
    line.mHits = 2;
    line.mDoubles = 1;
    line.mBaseOnBalls = 1;
    EXPECT_EQ(battingGameSummary(line), "2 for 3: double, single, walk");

    LineupEntry batter;
    batter.mPlayerID = 7;
    TeamBox box;
    EXPECT_EQ(atBatHistory(box, batter), "first at-bat");
    // Another batter's home run, put first in the box, must not turn up in this batter's history;
    // the records are told apart by player id.
    PlateAppearanceRecord other;
    other.mBatter.playerId = 8;
    other.mResult = PlateAppearanceResult::HomeRun;
    PlateAppearanceRecord first;
    first.mBatter.playerId = 7;
    first.mResult = PlateAppearanceResult::Double;
    PlateAppearanceRecord second = first;
    second.mResult = PlateAppearanceResult::Strikeout;
    // Of three records the first is another man's, the double is told, and the strikeout goes
    // unmentioned.
    box.mPlateAppearances = {other, first, second};
    EXPECT_EQ(atBatHistory(box, batter), "Earlier he doubled.");
    // An at-bat still going is no history.
    box.mPlateAppearances = {PlateAppearanceRecord{batter.getKey()}};
    EXPECT_EQ(atBatHistory(box, batter), "first at-bat");
}

} // namespace
} // namespace Vornak::dov
