#pragma once
// The panels' tests over the HUD test world: its live match state with the set-up's two sides and
// their line-ups, and its HUD entity holding a small layout of the panels' windows (the cards in the
// game's own look), the panels' stories, the game's window animations they start, and its host
// that records the interface sounds. Each test makes the panel it tries on the world's layout.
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
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Window.h"
#include "game/hud/panels/HudMemberContext.h"
#include "game/hud/testsupport/HudTestWorld.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestSupport.h"

namespace Vornak::dov::Testing {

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

// The stories the layout's members look up, each a fade of its window over the given seconds.
inline const std::vector<HudStory> kPanelStories = {
    {"FielderSlideInLeft", "InGameHUD/Fielder", 0.25f},     {"FielderSlideOutLeft", "InGameHUD/Fielder", 0.25f},
    {"ThrowMeterShow", "InGameHUD/Fielder", 0.25f},         {"ThrowMeterHide", "InGameHUD/Fielder", 0.25f},
    {"PitchSpeedDisplayLeft", "InGameHUD/PitchSpeedInfo", 1.0f}, {"PitchSpeedDisplayRight", "InGameHUD/PitchSpeedInfo", 1.0f},
};

// Every animation the panels start by name, loaded before the world's layout.
class HudPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGlobalRandomState();
        loadMenuTestsScheme();
        loadGameLooks({"Harvo/HudPlayerCard", "Harvo/Label", "Harvo/MeterBar"});
        loadGameAnimations("animations/HudPanelAnimations.anims", "DelayFadeOutPowerMeter");
        loadGameAnimations("LineupAnimations.anims", "RedColorTextPulse");
        mWorld = std::make_unique<HudTestWorld>(hudLayoutText(), kPanelStories, HudTestPlayers::None);
        mRoot = mWorld->root;
        for (const char* name : {"FielderSlideInLeft", "FielderSlideOutLeft", "ThrowMeterShow", "ThrowMeterHide"})
            mStories.push_back(mWorld->story(name));
    }
    void TearDown() override
    {
        mStories.clear();
        mWorld.reset();
    }

    HudMemberContext context()
    {
        return {*mWorld->hud.getHudLayout(), mWorld->hud, mWorld->entity().simulation(), &mWorld->entity().input()};
    }
    Gui::Window& windowOf(const char* name) { return *mWorld->hud.getHudLayout()->findWindow(name); }
    std::string textOf(const char* name) { return windowOf(name).getText(); }
    std::string propertyOf(const char* window, const char* property)
    {
        CEGUI::String value;
        return windowOf(window).getProperty(value, property).c_str();
    }
    bool isShown(const char* name) { return windowOf(name).getWindow()->isVisible(); }
    Gui::AnimationStoryInstance* story(const char* name) { return mWorld->story(name); }
    std::vector<int32_t> sounds() { return mWorld->sounds(); }
    // The window's z rotation in degrees.
    float tiltOf(const char* name)
    {
        const CEGUI::Quaternion& q = windowOf(name).getWindow()->getRotation();
        return 2.0f * std::atan2(q.d_z, q.d_w) * 180.0f / 3.14159265f;
    }
    void frames(int count) { runFrames(count, {&mWorld->entity()}); }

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

    std::unique_ptr<HudTestWorld> mWorld;
    GameStateRoot* mRoot = nullptr;
    std::vector<Gui::AnimationStoryInstance*> mStories;
};

} // namespace Vornak::dov::Testing
