// The loading screen's label and tip windows, and the windows of the screens' other layouts, found
// through the GUI component of the screen's entity over CEGUI's null renderer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/reflection/PClassRegistration.h"
#include "game/application/LoadingScreenTexts.h"
#include "game/application/LoadingScreenTips.h"
#include "game/application/LoadingScreens.h"
#include "game/application/ScreenWindows.h"
#include "game/application/tests/ScreenActor.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/match/setup/MatchSetup.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/season/records/SeasonGameSetup.h"

namespace Harvo::Testing {
namespace {

using Vornak::dov::GameEntryLoadingScreen;

// Nesting is by string: inside goes in unescaped, so siblings are simply joined texts, and a child
// is later found by its slash-joined path, as "PauseScreen/Title" is. A name holding a quote or an
// angle bracket would break the XML.
std::string window(const std::string& name, const std::string& inside = "")
{
    return "<Window type=\"DefaultWindow\" name=\"" + name + "\">" + inside + "</Window>";
}

std::string layoutFile(const std::string& windows)
{
    return "<?xml version=\"1.0\" ?><GUILayout version=\"4\">" + windows + "</GUILayout>";
}

// Ego controls, as the game's player labels are.
std::string playerLabels()
{
    // The label type must be one that the looks held by the actor fixture cover, since a plain
    // DefaultWindow would not be an Ego control.
    std::string labels;
    for (const char* name : {"Player1", "Player2", "Player3", "Player4"})
        labels += std::string("<Window type=\"EgoTests/PlayerLabel\" name=\"") + name + "\">" +
                  window("StarpointLabel") + "</Window>";
    // The inner container repeats the outer one's name, so a label's path runs through
    // PlayerContainer twice. The screen's label format has to match this nesting, or labelState
    // would find no star point text.
    return window("PlayerContainer", window("GameTypeLabel") + window("PlayerContainer", labels));
}

// The loading screen's tree as the game's layout names it.
const std::string kLoadingScreen = layoutFile(window(
    "LoadingScreen", window("MetalBG", window("BlueBar", window("Label")) + playerLabels() +
                                           window("ProTipContainer", window("ProTipLabel1")))));

void registerScreenClass()
{
    // Function-local statics make repeated calls harmless: each actor calls this, but the
    // registration runs on the first call alone. The comma expression drops the call's result and
    // yields the true that the static needs.
    static constexpr Plinth::PClassRegistration kClasses[] = {Plinth::registration<GameEntryLoadingScreen>};
    [[maybe_unused]] static const bool registered = (Plinth::registerClasses(kClasses), true);
}

// The screen on its entity, whose GUI component holds a layout per file, each published as the
// file's name with the text given.
class LoadingScreenActor {
public:
    // Takes at most two layouts, the size of mLayouts. With gui false the layouts are still loaded
    // but the entity gets no GUI component, so text() can show that nothing was written to windows
    // that do exist.
    explicit LoadingScreenActor(std::initializer_list<std::pair<std::string, std::string>> layouts, bool gui = true)
    {
        // Comes before the actor is made, because the actor names its logic class by the string
        // "GameEntryLoadingScreen".
        registerScreenClass();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and a
        // constructor cannot hold one.
        EXPECT_EQ(mCollection.mLayouts.resize(uint32_t(layouts.size())), Plinth::PE_OK);
        uint32_t index = 0;
        for (const auto& [file, text] : layouts) {
            // Publishing precedes load(), which looks the text up by the name set just before it.
            mFiles.publish(file, text);
            Vornak::Gui::Layout& layout = mLayouts[index];
            layout.mLayoutName.set(file.c_str());
            EXPECT_EQ(layout.load(), Plinth::PE_OK);
            mCollection.mLayouts[index++] = &layout;
        }
        mGui.mLayouts = &mCollection;
        // Both arms spell out their type because a bare braced list has none for the conditional
        // to agree on.
        mActor = std::make_unique<ScreenActor>("LoadingScreen", "GameEntryLoadingScreen",
                                               gui ? std::initializer_list<Plinth::PComponent*>{&mGui}
                                                   : std::initializer_list<Plinth::PComponent*>{});
        // Starting already fills in the game type and the player labels, which tests read straight
        // after construction. Match and season setup must therefore be in place before this object
        // is made.
        mScreen = &mActor->start<GameEntryLoadingScreen>();
    }

    GameEntryLoadingScreen& screen() { return *mScreen; }
    ScreenActor& actor() { return *mActor; }
    // The window's text in the first layout; empty when it has none.
    std::string text(const char* name)
    {
        Vornak::Gui::Window* window = mLayouts[0].findWindow(name);
        // An absent window and a window without text both give "", so a test that expects "" has
        // to know from its layout which of the two it sees.
        return window && window->getText() ? window->getText() : "";
    }

private:
    // Members are destroyed from the bottom up: the actor goes first, while the component,
    // collection and layouts it reaches by plain pointers still stand, and the looks go last.
    Vornak::dov::Testing::EgoControlLooks mLooks;
    Vornak::Gui::Testing::GuiFiles mFiles;
    Vornak::Gui::Layout mLayouts[2];
    Vornak::Gui::LayoutCollection mCollection;
    Vornak::Game::GuiComponent mGui;
    std::unique_ptr<ScreenActor> mActor;
    // Borrowed from mActor and valid as long as the actor is.
    GameEntryLoadingScreen* mScreen = nullptr;
};

TEST(LoadingScreenTexts, TheLabelCyclesItsDotsFromTheSecondTextOnTheFirstCall)
{
    LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
    // Five calls cover the cycle of four and its wrap: the fourth falls back to no dots and the
    // fifth repeats the first.
    for (const char* expected : {"LOADING.", "LOADING..", "LOADING...", "LOADING", "LOADING."}) {
        Vornak::dov::advanceLoadingDots(loading.screen());
        EXPECT_EQ(loading.text(GameEntryLoadingScreen::kLabelWindow), expected);
    }
}

TEST(LoadingScreenTexts, TwentyTipsDifferAndTheTwentyFirstStartsANewRound)
{
    LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
    // The bag is shared by the whole process and outlives a screen. Refilling after the actor has
    // started keeps earlier draws out of the count.
    Vornak::dov::getTipBag().refill();
    std::set<std::string> shown;
    for (int draw = 0; draw < 20; ++draw) {
        Vornak::dov::showNextProTip(loading.screen());
        shown.insert(loading.text(GameEntryLoadingScreen::kTipWindow));
    }
    EXPECT_EQ(shown.size(), 20u);
    // A tip window that could not be found would put one "" into the set, which the size alone
    // could count as a tip.
    EXPECT_EQ(shown.count(""), 0u);
    Vornak::dov::showNextProTip(loading.screen());
    // One draw from a full bag of 23 leaves 22. Had the old round gone on, 21 draws would have
    // left 2.
    EXPECT_EQ(Vornak::dov::getTipBag().getRemainingCount(), 22u);
}

TEST(LoadingScreenTexts, AMissingLayoutOrWindowLeavesTheTextsAsTheyWere)
{
    const std::string labelOnly =
        layoutFile(window("LoadingScreen", window("MetalBG", window("BlueBar", window("Label")))));
    // In the first two cases the tip and label windows exist in the loaded layout, so an empty
    // text means nothing was written. The second case has the right windows under the wrong file
    // name, which shows that the lookup goes by layout name.
    const struct {
        const char* name;
        std::string file;
        std::string text;
        bool gui;
    } cases[] = {
        {"no GUI component", "LoadingScreen.layout", kLoadingScreen, false},
        {"another layout's windows", "PauseScreen.layout", kLoadingScreen, true},
        {"no tip window", "LoadingScreen.layout", labelOnly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingScreenActor loading({{c.file, c.text}}, c.gui);
        Vornak::dov::showNextProTip(loading.screen());
        EXPECT_EQ(loading.text(GameEntryLoadingScreen::kTipWindow), "");
        // The label-only layout has a working label, so the dots would be written there and the
        // expectation of "" would not hold.
        if (c.text != labelOnly) {
            Vornak::dov::advanceLoadingDots(loading.screen());
            EXPECT_EQ(loading.text(GameEntryLoadingScreen::kLabelWindow), "");
        }
    }
}

TEST(LoadingScreenTexts, TheScreenStepsItsDotsAndTipsOnItsTimersOnceActive)
{
    LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
    ASSERT_EQ(loading.actor().activateable().activate(), Plinth::PE_OK);
    // Activation itself draws a tip, before any timer has run.
    const std::string firstTip = loading.text(GameEntryLoadingScreen::kTipWindow);
    EXPECT_NE(firstTip, "");
    Vornak::Game::SimulationComponent& simulation = loading.actor().simulation();
    // New timers join at the end of the step that finds them.
    simulation.tickTimers(0.0f);
    for (const char* expected : {"LOADING.", "LOADING..", "LOADING...", "LOADING"}) {
        // Each step is long enough for one change of the dots and too short for two.
        simulation.tickTimers(0.31f);
        EXPECT_EQ(loading.text(GameEntryLoadingScreen::kLabelWindow), expected);
    }
    // 1.24 s so far: the tip changes at 6 s.
    simulation.tickTimers(4.7f);
    // 1.24 + 4.7 = 5.94 s, just short of the change; the next 0.2 s bring it to 6.14 s, just past
    // it.
    EXPECT_EQ(loading.text(GameEntryLoadingScreen::kTipWindow), firstTip);
    simulation.tickTimers(0.2f);
    EXPECT_NE(loading.text(GameEntryLoadingScreen::kTipWindow), firstTip);
}

constexpr const char* kGameType = GameEntryLoadingScreen::kGameTypeWindow;

// A label's state as "hidden", or "x,y|star point text" while shown.
std::string labelState(LoadingScreenActor& loading, uint32_t label)
{
    // Labels count from 1 in the window names and from 0 in mPlayerLabels, so label must be 1 to
    // 4.
    char name[128];
    std::snprintf(name, sizeof name, GameEntryLoadingScreen::kPlayerLabelFormat, label);
    Vornak::Gui::Window* window = loading.screen().mPlayerLabels[label - 1].mLabelWindow;
    // A label whose window the screen did not find also reads as "hidden".
    if (!window || !window->getWindow()->isVisible())
        return "hidden";
    const CEGUI::UVector2 position = window->getWindow()->getPosition();
    char text[160];
    // Only the relative part of the position is compared, not the pixel offset, and four decimals
    // absorb float rounding. A label without a multiplier ends at the bar, as in "0.0501,0.3788|".
    std::snprintf(text, sizeof text, "%.4f,%.4f|%s", position.d_x.d_scale, position.d_y.d_scale,
                  loading.text((std::string(name) + "/StarpointLabel").c_str()).c_str());
    return text;
}

// Seats humans in the process-wide match setup for one test. Declare it before the actor, which
// reads the setup as it starts.
struct SeatedSetup {
    explicit SeatedSetup(uint32_t home, uint32_t away, Vornak::dov::Egos egos = {15, 15, 15, 15})
    {
        Vornak::dov::resetMatchSetup();
        // User numbers run on from the home side to the away side: with two home and one away,
        // users 1 and 2 are home and user 3 is away. The label expectations follow the same order.
        uint32_t user = 1;
        for (uint32_t seat = 0; seat < home; ++seat)
            setup().mHomeTeam->claimUserSlot(user++, egos);
        for (uint32_t seat = 0; seat < away; ++seat)
            setup().mAwayTeam->claimUserSlot(user++, egos);
    }
    ~SeatedSetup()
    {
        Vornak::dov::resetMatchSetup();
        // The constructor leaves the season context alone, but tests fill it in afterwards, so it
        // is cleared here to keep it from the next test.
        Vornak::dov::getSeasonGameContext() = Vornak::dov::SeasonGameContext();
    }
    static Vornak::dov::MatchSetup& setup() { return Vornak::dov::getMatchSetup(); }
};

TEST(LoadingScreenTexts, AReturnToTheFrontEndSaysWhereToAndShowsNoPlayers)
{
    const struct {
        uint32_t kind;
        const char* text;
    } cases[] = {
        {1, "Returning to main menu."},         {2, "Returning to my team."},
        {3, "Returning to season standings."}, {4, "Returning to my team."},
        {5, "Entering character editor."},
    };
    // A seated human matters here: with nobody seated the labels would be hidden anyway, and the
    // check would prove nothing about the return.
    SeatedSetup seated(1, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
        loading.screen().showEntry(c.kind);
        EXPECT_EQ(loading.text(kGameType), c.text);
        for (uint32_t label = 1; label <= 4; ++label)
            EXPECT_EQ(labelState(loading, label), "hidden");
    }
    // The kinds with a text run from 1 to 5; these are the neighbours on either side.
    EXPECT_EQ(Vornak::dov::loadingEntryText(0), nullptr);
    EXPECT_EQ(Vornak::dov::loadingEntryText(6), nullptr);
}

TEST(LoadingScreenTexts, EnteringAMatchPlacesEachHumansLabelByHowManyPlayOnEachSide)
{
    // The default egos of 15 give x2. Multipliers appear while the humans share one side and
    // vanish once both sides have one.
    const struct {
        uint32_t home;
        uint32_t away;
        std::array<const char*, 4> labels;
    } cases[] = {
        {0, 0, {"hidden", "hidden", "hidden", "hidden"}},
        {0, 1, {"0.2628,0.3788|Starpoint multiplier: x2", "hidden", "hidden", "hidden"}},
        {2, 0,
         {"0.0501,0.3788|Starpoint multiplier: x2", "0.4693,0.3788|Starpoint multiplier: x2", "hidden", "hidden"}},
        // Versus: the home player left, the away player right, and no multipliers.
        {1, 1, {"0.0501,0.3788|", "0.4693,0.3788|", "hidden", "hidden"}},
        // Three or four: the home players on the right.
        {1, 2, {"0.5757,0.2273|", "0.0125,0.2273|", "0.0125,0.6061|", "hidden"}},
        {2, 1, {"0.5757,0.2273|", "0.5757,0.6061|", "0.0125,0.2273|", "hidden"}},
        {2, 2, {"0.5757,0.2273|", "0.5757,0.6061|", "0.0125,0.2273|", "0.0125,0.6061|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.home) + " home, " + std::to_string(c.away) + " away");
        SeatedSetup seated(c.home, c.away);
        LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
        for (uint32_t label = 1; label <= 4; ++label)
            EXPECT_EQ(labelState(loading, label), c.labels[label - 1]) << "label " << label;
    }
}

TEST(LoadingScreenTexts, TheMultiplierFollowsTheLowestEgoAndSaysMinimumWhenTheEgosDiffer)
{
    // The fourth row has one ego of 50 among 99s and gets the same x23 as four 50s, with "Min."
    // added because the egos differ.
    const struct {
        Vornak::dov::Egos egos;
        const char* text;
    } cases[] = {
        {{99, 99, 99, 99}, "Starpoint multiplier: x100"},
        {{0, 0, 0, 0}, "Starpoint multiplier: x1"},
        {{50, 50, 50, 50}, "Starpoint multiplier: x23"},
        {{99, 50, 99, 99}, "Min. Starpoint multiplier: x23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SeatedSetup seated(1, 0, c.egos);
        EXPECT_EQ(Vornak::dov::starPointMultiplierText(*SeatedSetup::setup().mHomeTeam, 0), c.text);
    }
    // A team-mate with a lower ego pulls the score halfway down the curve.
    SeatedSetup pair(0, 0);
    Vornak::dov::MatchTeam& home = *SeatedSetup::setup().mHomeTeam;
    // Alone, this player would have x100. Beside a team-mate at 0 it drops to x33, while the
    // team-mate stays at x1: a pairing lowers the higher seat without raising the lower.
    home.claimUserSlot(1, {99, 99, 99, 99});
    home.claimUserSlot(2, {0, 0, 0, 0});
    EXPECT_EQ(Vornak::dov::starPointMultiplierText(home, 0), "Starpoint multiplier: x33");
    EXPECT_EQ(Vornak::dov::starPointMultiplierText(home, 1), "Starpoint multiplier: x1");
}

TEST(LoadingScreenTexts, TheGameTypeNamesTheExhibitionTheSeasonGameAndADecidingPlayoffGame)
{
    using Vornak::dov::GameMode;
    // The standing reads as final or not, wins, losses and series length. In a best of five, 2-1
    // is one win from the title, so the game is a Championship game; at 2-2 a loss also ends it,
    // which adds the elimination. At 1-3 of seven a win does not take the title, so elimination
    // stands alone. Trailing and double spaces are part of the expected texts.
    const struct {
        const char* name;
        uint32_t home;
        uint32_t away;
        GameMode mode;
        bool playoffs;
        Vornak::dov::SeriesStanding series;
        const char* text;
    } cases[] = {
        {"computer only", 0, 0, GameMode::Exhibition, false, {}, "7 inning exhibition game "},
        {"solo", 0, 1, GameMode::Exhibition, false, {}, "7 inning exhibition game  - solo - ranked"},
        {"co-op", 2, 0, GameMode::Exhibition, false, {}, "7 inning exhibition game  - coop - ranked"},
        {"versus", 1, 1, GameMode::Exhibition, false, {}, "7 inning exhibition game  - multiplayer"},
        {"regular season", 1, 0, GameMode::Season, false, {}, "9 inning regular season game "},
        {"regular season co-op", 2, 0, GameMode::Season, false, {}, "9 inning regular season game  - coop "},
        {"first playoff game", 1, 0, GameMode::Season, true, {false, 0, 0, 5}, "9 inning playoff game"},
        {"a win from the division title", 1, 0, GameMode::Season, true, {false, 2, 1, 5},
         "9 inning division Championship game"},
        {"deciding division game", 1, 0, GameMode::Season, true, {false, 2, 2, 5},
         "9 inning division Championship game - elimination - "},
        {"facing elimination in the final", 1, 0, GameMode::Season, true, {true, 1, 3, 7},
         "9 inning playoff game - elimination - "},
        {"deciding final game", 1, 0, GameMode::Season, true, {true, 3, 3, 7},
         "9 inning league Championship game - elimination - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeatedSetup seated(c.home, c.away);
        // Set after seating, which resets the setup, and before the actor starts. The 7 applies to
        // every row, yet season rows expect 9: their innings do not come from this field.
        SeatedSetup::setup().mScheduledInnings = 7;
        SeatedSetup::setup().mGameMode = c.mode;
        Vornak::dov::SeasonGameContext& season = Vornak::dov::getSeasonGameContext();
        season.mIsSeasonGame = c.mode == GameMode::Season;
        season.mIsPlayoffs = c.playoffs;
        season.mSeries = c.series;
        LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
        EXPECT_EQ(loading.text(kGameType), c.text);
    }
}

TEST(ScreenWindows, EachLookupReadsItsOwnLayout)
{
    const std::string pause = layoutFile(window("PauseScreen", window("Title")));
    const std::string inputTest = layoutFile(window("InputTest", window("Title")));
    // One file has a folder in its name and the other has none; both are found by the lookups
    // below.
    LoadingScreenActor actor({{"layouts/PauseScreen.layout", pause}, {"InputTest.layout", inputTest}});
    const GameEntryLoadingScreen& logic = actor.screen();
    Vornak::Gui::Window* pauseTitle = Vornak::dov::findPauseScreenWindow(logic, "PauseScreen/Title");
    ASSERT_NE(pauseTitle, nullptr);
    EXPECT_STREQ(pauseTitle->getName(), "PauseScreen/Title");
    EXPECT_NE(Vornak::dov::findInputTestWindow(logic, "InputTest/Title"), nullptr);
    // The title exists on this same entity, but in the other layout, so a lookup that searched
    // every layout would wrongly succeed.
    EXPECT_EQ(Vornak::dov::findInputTestWindow(logic, "PauseScreen/Title"), nullptr);
    EXPECT_EQ(Vornak::dov::findLoadingScreenWindow(logic, "PauseScreen/Title"), nullptr);

    // The placeholder: one wrapper without a window, on which every operation does nothing.
    Vornak::Gui::Window& placeholder = Vornak::dov::getErrorWindow();
    // The same address twice shows that callers share one object, so whatever a caller could
    // change on it would reach the others.
    EXPECT_EQ(&placeholder, &Vornak::dov::getErrorWindow());
    EXPECT_STREQ(placeholder.getName(), "errorWindow");
    EXPECT_EQ(placeholder.getWindow(), nullptr);
    placeholder.setText("ignored");
    // Null rather than "ignored": with no window behind the wrapper, the text set above is dropped
    // and not kept.
    EXPECT_EQ(placeholder.getText(), nullptr);
}

} // namespace
} // namespace Harvo::Testing
