#pragma once
// The HUD's tests: a live game state on an entity of a test application's world, and the HUD on
// a test entity of its own with layouts written from window paths and stories of one timed entry
// each, over CEGUI's null renderer. The match's events are posted at the game state and dispatched
// as the world does; the clock steps frame by frame (stories, their completions, then the HUD's
// timers); the tests read window texts and properties, the layouts shown and the interface sounds
// heard. Members of the HUD add their windows to the path lists and their stories to the story
// list before the world is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <CEGUI/SchemeManager.h>
#include <CEGUI/Window.h>

#include "events/GameEvents.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/hud/HudOverlay.h"
#include "game/match/ball/Ball.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"

namespace Vornak::dov::Testing {

// The windows of "InGameHUD": the overlay's own and the containers it shows and hides, then its
// members'.
inline const std::vector<std::string> kFrameHudWindows = {
    "InGameHUD/MainContainer/ScoreWindow/HomeTeamName",  "InGameHUD/MainContainer/ScoreWindow/AwayTeamName",
    "InGameHUD/MainContainer/ScoreWindow/HomeTeamScore", "InGameHUD/MainContainer/ScoreWindow/AwayTeamScore",
    "InGameHUD/MainContainer/ScoreWindow/Inning",        "InGameHUD/MainContainer/InningArrow",
    "InGameHUD/MainContainer/CountContainer/Ball1",      "InGameHUD/MainContainer/CountContainer/Ball2",
    "InGameHUD/MainContainer/CountContainer/Ball3",      "InGameHUD/MainContainer/CountContainer/Strike1",
    "InGameHUD/MainContainer/CountContainer/Strike2",    "InGameHUD/MainContainer/CountContainer/Out1",
    "InGameHUD/MainContainer/CountContainer/Out2",       "InGameHUD/NoticeLabel",
    "InGameHUD/Homerun/Distance",                        "InGameHUD/Homerun/Label",
    "InGameHUD/StrikeInfo/Text",                         "InGameHUD/TimingResponse",
    "InGameHUD/ScoreTarget/Name",                        "InGameHUD/ScoreTarget/Value",
    // the diamond's container and the star points' score display, which the overlay shows and reads
    "InGameHUD/Baserunning",                             "InGameHUD/ScoreContainer",
    // the panels
    "InGameHUD/Pitcher/NameBG/Name", "InGameHUD/Pitcher/NameBG/role", "InGameHUD/Pitcher/StaminaBar",
    "InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state", "InGameHUD/Batter/BatterSkills/NameBG/Name",
    "InGameHUD/Batter/BatterSkills/NameBG/position", "InGameHUD/Batter/BatterImage/Clipper/Mugshot/state",
    "InGameHUD/Fielder/NameBG/Name", "InGameHUD/BattingPower", "InGameHUD/PitchSpeedInfo/Text",
    "InGameHUD/PitchingPower", "InGameHUD/AIPitchingResponse/Details", "InGameHUD/PitchingHelp/Stick",
    "InGameHUD/PitchingHelp/Ball", "InGameHUD/PitchingHelp/Description", "InGameHUD/PitchingHelp/Speed",
    "InGameHUD/PitchingHelp/0", "InGameHUD/PitchingHelp/1", "InGameHUD/PitchingHelp/2", "InGameHUD/PitchingHelp/3",
    "InGameHUD/PitchingHelp/4", "InGameHUD/PitchingHelp/5", "InGameHUD/PitchingHelp/6", "InGameHUD/PitchingHelp/7",
    "InGameHUD/ThrowMeterContainer/Meter/ThrowAmount", "InGameHUD/ThrowMeterContainer/Meter/ContainerR/ThrowMeter",
    "InGameHUD/ThrowMeterContainer/Meter/ContainerL/ThrowMeter", "InGameHUD/ThrowMeterContainer/YellowCircle/Label",
    "InGameHUD/RolesContainer/P1Role/EgoControl", "InGameHUD/RolesContainer/P1Role/Label",
    "InGameHUD/RolesContainer/P1Role/Icon", "InGameHUD/RolesContainer/P2Role/EgoControl",
    "InGameHUD/RolesContainer/P2Role/Label", "InGameHUD/RolesContainer/P2Role/Icon",
    "InGameHUD/RolesContainer/P3Role/EgoControl", "InGameHUD/RolesContainer/P3Role/Label",
    "InGameHUD/RolesContainer/P3Role/Icon", "InGameHUD/RolesContainer/P4Role/EgoControl",
    "InGameHUD/RolesContainer/P4Role/Label", "InGameHUD/RolesContainer/P4Role/Icon",
    // the star points
    "InGameHUD/TopScoreContainer/AccountScore", "InGameHUD/TopScoreContainer/PlayerName",
    "InGameHUD/ScoreContainer/AccountScore", "InGameHUD/ScoreContainer/PlayerName",
    "InGameHUD/PointsContainer/YellowBar/Score", "InGameHUD/PointsContainer/YellowBar/Multiplier",
    "InGameHUD/PointsContainer/YellowBar/Description", "InGameHUD/MojoLabels/MojoGain1",
    "InGameHUD/MojoLabels/MojoGain2", "InGameHUD/MojoLabels/MojoGain3",
};
inline const std::vector<std::string> kBlackTransitionWindows = {"BlackTransition"};
inline const std::vector<std::string> kSwipeTransitionWindows = {"SwipeTransition/TeamLogoContainer/TeamLogo"};

struct HudStory {
    const char* mName;
    const char* mWindow;
    float mSeconds;
};

// The stories of the overlay and its members, each one entry long.
inline const std::vector<HudStory> kFrameHudStories = {
    {"HUDIntroLeft", "InGameHUD/MainContainer", 0.5f},
    {"HUDIntroRight", "InGameHUD/MainContainer", 0.5f},
    {"HUDBallHitLeft", "InGameHUD/MainContainer", 0.3f},
    {"HUDBallHitRight", "InGameHUD/MainContainer", 0.3f},
    {"StrikeDisplay", "InGameHUD/StrikeInfo", 0.2f},
    {"Homerun", "InGameHUD/Homerun", 1.0f},
    {"SwipeTransition", "SwipeTransition/TeamLogoContainer", 0.8f},
    // the panels
    {"FielderSlideInLeft", "InGameHUD/Fielder", 0.25f},
    {"FielderSlideOutLeft", "InGameHUD/Fielder", 0.25f},
    {"PitchSpeedDisplayLeft", "InGameHUD/PitchSpeedInfo", 1.0f},
    {"PitchSpeedDisplayRight", "InGameHUD/PitchSpeedInfo", 1.0f},
    {"ThrowMeterShow", "InGameHUD/ThrowMeterContainer", 0.25f},
    {"ThrowMeterHide", "InGameHUD/ThrowMeterContainer", 0.25f},
    // the star points
    {"PlayerStarPoints", "InGameHUD/PointsContainer", 2.0f},
};

// "HudTests/Panel": a window with the image and text-colour properties the HUD sets, and those of
// the players' cards (their three numbered skill bars, mojo and pressure) and the stamina bar.
inline void loadHudTestsScheme()
{
    loadMenuTestsScheme();
    std::string bars;
    for (const char* property :
         {"DynBarAmount", "DynBarBaseAmount", "DynBarBaseAmountVisible", "DynBarColor", "DynLabel"})
        for (const char* number : {"1", "2", "3"})
            bars += std::string("<PropertyDefinition name=\"") + property + number +
                    "\" initialValue=\"\" type=\"String\"/>";
    const std::string look = widgetLook(
        "HudTests/Panel", {"Image", "TextColours", "MojoAmount", "MojoBallColor", "PressureAmount", "Skill"}, bars);
    Gui::Testing::GuiFiles files;
    files.publish("HudTests.looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" + look + "</Falagard>");
    files.publish("HudTests.scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"HudTests\">"
                                     "<LookNFeel filename=\"HudTests.looknfeel\"/>" +
                                         falagardMapping("HudTests/Panel", "DefaultWindow", "Core/Default") +
                                         "</GUIScheme>");
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("HudTests.scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

// A layout file of the windows at the paths (parents made as needed), each filling its parent; a
// window named "EgoControl" is an ego control with its arrows and discipline labels.
inline std::string layoutOfPaths(const std::vector<std::string>& paths)
{
    std::map<std::string, std::vector<std::string>> children;
    std::vector<std::string> roots;
    auto note = [&](const std::string& parent, const std::string& child) {
        std::vector<std::string>& list = parent.empty() ? roots : children[parent];
        if (std::find(list.begin(), list.end(), child) == list.end())
            list.push_back(child);
    };
    for (const std::string& path : paths) {
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string parent = path.substr(0, slash);
            note(parent.find('/') == std::string::npos ? "" : parent.substr(0, parent.rfind('/')), parent);
        }
        note(path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/')), path);
    }
    auto markup = [&](auto& self, const std::string& path) -> std::string {
        if (path.substr(path.rfind('/') + 1) == "EgoControl")
            return egoControlWindow("EgoControl", "{{0,0},{0,0},{1,0},{1,0}}");
        std::string inside = property("Area", "{{0,0},{0,0},{1,0},{1,0}}");
        for (const std::string& child : children[path])
            inside += self(self, child);
        return "<Window type=\"HudTests/Panel\" name=\"" + path.substr(path.rfind('/') + 1) + "\">" + inside +
               "</Window>";
    };
    std::string windows;
    for (const std::string& root : roots)
        windows += markup(markup, root);
    return layoutFile(windows);
}

// Whom the world's match has at its controls.
enum class HudTestPlayers { None, OneOnTheHomeSide };

class HudTestWorld {
public:
    HudTestWorld(const std::vector<std::string>& hudWindows = kFrameHudWindows,
                 const std::vector<HudStory>& stories = kFrameHudStories,
                 HudTestPlayers players = HudTestPlayers::None)
        : HudTestWorld(layoutOfPaths(hudWindows), stories, players)
    {
    }
    // The HUD's layout written out whole, for members whose windows need the game's looks.
    HudTestWorld(const std::string& hudLayout, const std::vector<HudStory>& stories, HudTestPlayers players)
        : mScheme((loadHudTestsScheme(), 0)),
          mEntity(HudOverlay::kEntityName, {{"InGameHUD.layout", hudLayout},
                                            {"BlackTransition.layout", layoutOfPaths(kBlackTransitionWindows)},
                                            {"SwipeTransition.layout", layoutOfPaths(kSwipeTransitionWindows)}})
    {
        resetMatchSetup();
        // A human on one side only: a game against the computer.
        if (players == HudTestPlayers::OneOnTheHomeSide) {
            Input::InputOwner& pad = host.addUser(1);
            pad.mName.set("Pad Player");
            getMatchSetup().side(0)->claimUserSlot(slotUserWord(&pad), Egos{30, 12, 40, 50});
        }
        root = static_cast<GameStateRoot*>(
            buildScreenEntity({}, Plinth::getClassDescriptorFor<GameStateRoot>(),
                              [](void* place) -> Game::SimulationLogic* { return new (place) GameStateRoot(); }));
        if (!root)
            return;
        root->getTeams().getHome().mName = "Home Nine";
        root->getTeams().getAway().mName = "Away Nine";
        root->getBall().mBall = &ball;
        for (const HudStory& story : stories)
            mEntity.addTimedStory(story.mName, story.mWindow, story.mSeconds);
        mEntity.start(hud);
        mEntity.activateable().activate();
    }
    ~HudTestWorld()
    {
        hud.release();
        if (root)
            root->getBall().mBall = nullptr;
        resetMatchSetup();
    }
    HudTestWorld(const HudTestWorld&) = delete;
    HudTestWorld& operator=(const HudTestWorld&) = delete;

    // The event as the match posts it, delivered at the world's next dispatch.
    template <typename E>
    void post(const E& event)
    {
        root->post(event);
        application.getGameWorld().getGameEventQueue().dispatchAll();
    }
    // Frames of the clock: the stories advance and tell their ends, then the HUD's timers step.
    void step(float seconds)
    {
        for (float passed = 0.0f; passed < seconds - 1e-5f; passed += kFrame_s)
            frame();
    }
    void frame()
    {
        Gui::AnimationStoryInstance::updateActiveInstances(kFrame_s);
        mEntity.dispatchStories();
        mEntity.step(kFrame_s);
    }

    Gui::Window* window(const char* path) const
    {
        // Each layout's root window is named after its layout.
        const std::string root = std::string(path).substr(0, std::string(path).find('/'));
        Gui::Layout* found = mEntity.layout(root.c_str());
        return found ? found->getWindow(path) : nullptr;
    }
    std::string text(const char* path) const
    {
        const Gui::Window* found = window(path);
        return found && found->getText() ? found->getText() : "";
    }
    std::string property(const char* path, const char* name) const
    {
        const Gui::Window* found = window(path);
        CEGUI::String value;
        return found ? found->getProperty(value, name).c_str() : "";
    }
    bool visible(const char* path) const
    {
        const Gui::Window* found = window(path);
        return found && found->getWindow() && found->getWindow()->isVisible();
    }
    bool shown(const char* layout) const { return mEntity.isShown(layout); }
    Gui::AnimationStoryInstance* story(const char* name) { return mEntity.gui().getAnimationStoryInstance(name); }
    std::vector<int32_t> sounds() { return host.takeSounds(); }
    MenuEntity& entity() { return mEntity; }

    MenuTestHost host;
    TestMenuApplication application;
    Gui::Testing::ErrorSink reports;

private:
    int mScheme;
    EgoControlLooks mEgoLooks;
    MenuEntity mEntity;

public:
    Ball ball;
    GameStateRoot* root = nullptr;
    HudOverlay hud;
};

} // namespace Vornak::dov::Testing
