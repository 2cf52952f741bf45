#pragma once
// The panels' tests: a live match state on a component of its own with the set-up's two sides and
// their line-ups, and a HUD entity holding a small layout of the panels' windows (the cards in the
// game's own look), the panels' stories, the game's window animations they start, and a host that
// records the interface sounds.
#include <gtest/gtest.h>

#include <CEGUI/AnimationManager.h>
#include <CEGUI/Window.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "base/PendingDispatchQueue.h"
#include "engine/core/world/PCluster.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Window.h"
#include "game/hud/panels/HudMemberContext.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/UISimulationLogic.h"
#include "game/menus/testsupport/EgoControlLooks.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov::Testing {

// The overlay's stand-in: a user-interface logic whose entity holds the stories.
class HudStandIn final : public UISimulationLogic {};

inline constexpr const char* kBoxArea = "{{0,0},{0,0},{0,100},{0,40}}";

inline std::string box(const std::string& type, const std::string& name, const std::string& inside = "")
{
    return window(type, name, std::string(kBoxArea), inside);
}
inline std::string plainBox(const std::string& name, const std::string& inside = "")
{
    return box("DefaultWindow", name, inside);
}

// A mug shot with the mood label over it, under an image window of that name.
inline std::string mugShotBox(const std::string& imageName)
{
    return plainBox(imageName, plainBox("Clipper", box("MenuTests/Panel", "Mugshot", box("Harvo/Label", "state"))));
}

inline std::string hudLayoutText()
{
    std::string roles;
    for (int number = 1; number <= 4; ++number)
        roles += plainBox("P" + std::to_string(number) + "Role",
                          egoControlWindow("EgoControl", kBoxArea) + plainBox("Label") + box("MenuTests/Panel", "Icon"));
    std::string pitches;
    for (int pitch = 0; pitch < 8; ++pitch)
        pitches += plainBox(std::to_string(pitch));
    const std::string nameLine = plainBox("NameBG", plainBox("Name") + plainBox("role") + plainBox("position"));
    return layoutFile(window(
        "DefaultWindow", "InGameHUD", std::string("{{0,0},{0,0},{0,1280},{0,720}}"),
        box("Harvo/HudPlayerCard", "Pitcher", nameLine + mugShotBox("PitcherImage") + box("Harvo/MeterBar", "StaminaBar")) +
            plainBox("Batter", box("Harvo/HudPlayerCard", "BatterSkills", nameLine) + mugShotBox("BatterImage")) +
            box("Harvo/HudPlayerCard", "Fielder", nameLine) + plainBox("RolesContainer", roles) +
            box("Harvo/Label", "BattingPower") + plainBox("TimingResponse") + plainBox("PitchSpeedInfo", plainBox("Text")) +
            box("Harvo/Label", "PitchingPower") + plainBox("AIPitchingResponse", plainBox("Details")) +
            plainBox("PitchingHelp", plainBox("Stick") + plainBox("Ball") + plainBox("Description") + plainBox("Speed") +
                                         pitches) +
            plainBox("ThrowMeterContainer",
                     plainBox("Meter", plainBox("ThrowAmount") + plainBox("ContainerR", box("MenuTests/Panel", "ThrowMeter")) +
                                           plainBox("ContainerL", box("MenuTests/Panel", "ThrowMeter"))) +
                         plainBox("YellowCircle", plainBox("Label")))));
}

// The game's window animations from a media file, unless its first one is defined already.
inline void loadGameAnimations(const char* file, const char* firstName)
{
    if (CEGUI::AnimationManager::getSingleton().isAnimationPresent(firstName))
        return;
    std::ifstream in(std::string(HARVO_MEDIA_SOURCE) + "/harvo/gui/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << file;
    CEGUI::AnimationManager::getSingleton().loadAnimationsFromString(text.c_str());
}

// Every animation the panels start by name, and the stories the layout's members look up, each a
// fade of its window over the given seconds.
class HudPanelsTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameStateRoot>()});
        resetMatchSetup();
        resetGlobalRandomState();
        loadMenuTestsScheme();
        loadGameLooks({"Harvo/HudPlayerCard", "Harvo/Label", "Harvo/MeterBar"});
        loadGameAnimations("animations/HudPanelAnimations.anims", "DelayFadeOutPowerMeter");
        loadGameAnimations("LineupAnimations.anims", "RedColorTextPulse");
        mEgoLooks = std::make_unique<EgoControlLooks>();
        mRootComponent.mLogicClassDescName.set("GameStateRoot");
        mRootComponent.attachLogic(mCluster, &mQueue);
        mRootComponent.tryInitialise();
        mRoot = static_cast<GameStateRoot*>(mRootComponent.getLogic());
        mHud = std::make_unique<MenuEntity>("HudOverlay", std::initializer_list<MenuEntity::LayoutText>{
                                                              {"InGameHUD.layout", hudLayoutText()}});
        for (const char* story : {"FielderSlideInLeft", "FielderSlideOutLeft", "ThrowMeterShow", "ThrowMeterHide"})
            mStories.push_back(&mHud->addTimedStory(story, "InGameHUD/Fielder", 0.25f));
        mHud->addTimedStory("PitchSpeedDisplayLeft", "InGameHUD/PitchSpeedInfo", 1.0f);
        mHud->addTimedStory("PitchSpeedDisplayRight", "InGameHUD/PitchSpeedInfo", 1.0f);
        mHud->start(mStandIn);
    }
    void TearDown() override
    {
        mHud.reset();
        mEgoLooks.reset();
        if (mRoot)
            mRoot->release();
        mRootComponent.release(mCluster);
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    HudMemberContext context()
    {
        return {*mHud->layout("InGameHUD.layout"), mStandIn, mHud->simulation(), &mHud->input()};
    }
    Gui::Window& windowOf(const char* name) { return *mHud->layout("InGameHUD.layout")->findWindow(name); }
    std::string textOf(const char* name) { return windowOf(name).getText(); }
    std::string propertyOf(const char* window, const char* property)
    {
        CEGUI::String value;
        return windowOf(window).getProperty(value, property).c_str();
    }
    bool isShown(const char* name) { return windowOf(name).getWindow()->isVisible(); }
    Gui::AnimationStoryInstance* story(const char* name) { return mHud->gui().getAnimationStoryInstance(name); }
    // The window's z rotation in degrees.
    float tiltOf(const char* name)
    {
        const CEGUI::Quaternion& q = windowOf(name).getWindow()->getRotation();
        return 2.0f * std::atan2(q.d_z, q.d_w) * 180.0f / 3.14159265f;
    }
    void frames(int count) { runFrames(count, {mHud.get()}); }

    GameStateSituation& situation() { return mRoot->getSituation(); }
    GameStateTeams& teams() { return mRoot->getTeams(); }
    static MatchTeam& home() { return *getMatchSetup().mHomeTeam; }
    static MatchTeam& away() { return *getMatchSetup().mAwayTeam; }

    // A player of the side's line-up at a position and batting-order place, every skill at the
    // level (current and base), mojo as given.
    static LineupEntry& addPlayer(MatchTeam& side, int32_t id, int32_t position, int32_t battingOrder, float level,
                                  float mojo, const char* lastName)
    {
        LineupEntry& entry = side.mLineup.getEntries().emplace_back();
        entry.mPlayerID = id;
        entry.mPosition = position;
        entry.mPrimaryPositionID = position;
        entry.mBattingOrder = battingOrder;
        entry.mFirstName = "Ed";
        entry.mLastName = lastName;
        entry.mSkills.mCurrentSkills.fill(level);
        entry.mSkills.mBaseSkills.fill(level);
        entry.mSkills.mCurrentSkills[uint32_t(Skill::Mojo)] = mojo;
        return entry;
    }

    MenuTestHost mHost;
    std::unique_ptr<EgoControlLooks> mEgoLooks;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mRootComponent;
    GameStateRoot* mRoot = nullptr;
    std::unique_ptr<MenuEntity> mHud;
    std::vector<Gui::AnimationStoryInstance*> mStories;
    HudStandIn mStandIn;
};

} // namespace Vornak::dov::Testing
