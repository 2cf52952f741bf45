// The game's input layers over the sound library stand-in, whose categories record what is paused
// and how loud, and over the input test world, whose pad presses reach the handlers bound through
// input components of a world.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "game/application/InputLayers.h"
#include "game/application/tests/ScreenActor.h"
#include "game/audio/AudioLayer.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/presentation/VolumeTable.h"
#include "game/testsupport/FrameworkTestSupport.h"
#include "game/testsupport/InputTestWorld.h"

namespace Harvo::Testing {
namespace {

using Vornak::dov::InputLayers;
using Vornak::dov::VolumeTable;
using Vornak::Game::InputComponent;
using Vornak::Game::InputLayerHandle;

constexpr int32_t kPauseMenu = 5;
constexpr int32_t kLineup = 4;
constexpr int32_t kBackground = 1;
constexpr int32_t kSaveOverlay = 0;

// The event system's eleven categories by index: the volume with two decimals, "p" when paused.
std::vector<std::string> mix()
{
    std::vector<std::string> categories;
    for (int32_t id = 0; id < int32_t(Vornak::Audio::Testing::kCategoryCount); ++id) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f%s", double(Vornak::Audio::getCategoryVolume(id)),
                      Vornak::Audio::getCategoryPaused(id) ? "p" : "");
        categories.push_back(text);
    }
    return categories;
}

struct Heard {
    void onPressed(const Vornak::Input::DeviceEvent*) { ++mPresses; }
    int mPresses = 0;
};

// An entity whose input component hears NAVPROC.
struct Owner {
    Owner(Plinth::PCluster& cluster, Vornak::Input::Testing::InputTestWorld& input)
        : mInput(makeIn<InputComponent>(cluster))
    {
        EXPECT_EQ(mEntity.addComponent(mInput), Plinth::PE_OK);
        mInput.setRouter(&input.router());
        EXPECT_EQ(Vornak::Game::InputBinding::connect(mInput, mBinding, "NAVPROC", Vornak::Input::kInputPressed,
                                                      nullptr, &Heard::onPressed, &mHeard),
                  Plinth::PE_OK);
    }

    Plinth::PEntity mEntity;
    InputComponent& mInput;
    Vornak::Event::ConnectionHandle mBinding;
    Heard mHeard;
};

class InputLayersTest : public Vornak::Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<InputComponent>()});
        ASSERT_EQ(mAudio.start(Vornak::Audio::Testing::projectOf({})), Plinth::PE_OK);
        mVolumes.applyAll();
        ASSERT_EQ(mWorld.initialiseSlots(), Plinth::PE_OK);
        mInput.joinPads({0});
    }
    void TearDown() override
    {
        for (Plinth::PCluster* cluster : mEntered)
            mWorld.removeCluster(*cluster);
        mAudio.stop();
        FrameworkTest::TearDown();
    }
    void enter(Plinth::PCluster& cluster)
    {
        mWorld.addCluster(cluster);
        mEntered.push_back(&cluster);
    }
    // The owners' presses of one frame with pad 0's Cross down, then up again.
    std::vector<int> press(std::initializer_list<Owner*> owners)
    {
        mInput.mDevices.pressPadButton(0, "Button_Cross");
        mInput.frame();
        mInput.mDevices.pressPadButton(0, "Button_Cross", 0.0f);
        mInput.frame();
        std::vector<int> presses;
        for (Owner* owner : owners)
            presses.push_back(std::exchange(owner->mHeard.mPresses, 0));
        return presses;
    }

    Vornak::Audio::Testing::AudioWorld mAudio;
    Vornak::Input::Testing::InputTestWorld mInput;
    VolumeTable mVolumes;
    Plinth::PWorld mWorld;
    Plinth::PCluster mCluster;
    Plinth::PCluster mArriving;
    std::vector<Plinth::PCluster*> mEntered;
    InputLayers mLayers{mVolumes, mInput.mService, mWorld};
};

TEST_F(InputLayersTest, OpenKindsPauseTheirCategoriesAndTurnOthersDownToAQuarter)
{
    // Categories 0 music, 1 crowd, 2 bat and ball, 3 ambience, 4 menu, 5 umpire voices, 6 players,
    // 7 presentation, 8 in-game interface, 9 (no volume group) and 10 umpire effects.
    const std::vector<std::string> untouched = {"0.80", "0.80", "0.80", "0.80", "0.80", "0.80",
                                                "0.80", "0.80", "0.80", "1.00", "0.80"};
    const std::vector<std::string> pauseMenu = {"0.20", "0.80p", "0.20", "0.80p", "0.80", "0.20",
                                                "0.80", "0.80p", "0.80", "1.00", "0.80"};
    const std::vector<std::string> pauseMenuAndLineup = {"0.20", "0.80p", "0.20", "0.80p", "0.80", "0.20",
                                                         "0.20", "0.80p", "0.80", "1.00", "0.20"};
    const std::vector<std::string> pauseMenuInBackground = {"0.20p", "0.80p", "0.20p", "0.80p", "0.80", "0.20p",
                                                            "0.80p", "0.80p", "0.80", "1.00", "0.80p"};
    EXPECT_EQ(mix(), untouched);

    const InputLayerHandle menu = mLayers.pushLayer(nullptr, kPauseMenu);
    EXPECT_EQ(mix(), pauseMenu);
    const InputLayerHandle lineup = mLayers.pushLayer(nullptr, kLineup);
    EXPECT_EQ(mix(), pauseMenuAndLineup);
    mLayers.removeLayer(lineup);
    EXPECT_EQ(mix(), pauseMenu);
    // A pause and a quarter for the same category from two kinds: paused at a quarter.
    const InputLayerHandle background = mLayers.pushLayer(nullptr, kBackground);
    EXPECT_EQ(mix(), pauseMenuInBackground);
    mLayers.removeLayer(background);
    // Two layers of a kind keep its rules until both are gone.
    const InputLayerHandle secondMenu = mLayers.pushLayer(nullptr, kPauseMenu);
    mLayers.removeLayer(menu);
    EXPECT_EQ(mix(), pauseMenu);
    EXPECT_EQ(mLayers.getOpenLayerCount(kPauseMenu), 1u);
    mLayers.removeLayer(secondMenu);
    EXPECT_EQ(mix(), untouched);
    // Kind 0 does nothing to the sound; a handle removed twice does nothing either.
    const InputLayerHandle overlay = mLayers.pushLayer(nullptr, kSaveOverlay);
    EXPECT_EQ(mix(), untouched);
    mLayers.removeLayer(overlay);
    mLayers.removeLayer(overlay);
    EXPECT_EQ(mLayers.getLayerCount(), 0u);
}

TEST_F(InputLayersTest, TheVolumeOptionsAndTheLayersAgree)
{
    const InputLayerHandle menu = mLayers.pushLayer(nullptr, kPauseMenu);
    // Music (category 0) is turned down while the menu is open, crowd (1) paused at its volume.
    mVolumes.setVolumeGroup(VolumeTable::kMusic, 0.6f);
    mVolumes.setVolumeGroup(VolumeTable::kCrowd, 0.4f);
    EXPECT_EQ(mix()[0], "0.15");
    EXPECT_EQ(mix()[1], "0.40p");
    mLayers.removeLayer(menu);
    EXPECT_EQ(mix()[0], "0.60");
    EXPECT_EQ(mix()[1], "0.40");
}

TEST_F(InputLayersTest, TheTopLayersOwnerAloneHearsTheInputUntilItsLayerGoes)
{
    Owner menu(mCluster, mInput);
    Owner dialog(mCluster, mInput);
    Owner player(mCluster, mInput);
    enter(mCluster);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{1, 1, 1}));

    const InputLayerHandle menuLayer = mLayers.pushLayer(&menu.mEntity, kPauseMenu);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{1, 0, 0}));
    const InputLayerHandle dialogLayer = mLayers.pushLayer(&dialog.mEntity, kSaveOverlay);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{0, 1, 0}));
    // Nobody's layer: the input reaches no one.
    const InputLayerHandle background = mLayers.pushLayer(nullptr, kBackground);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{0, 0, 0}));
    mLayers.removeLayer(background);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{0, 1, 0}));
    // A layer below the top goes: the top keeps the input.
    mLayers.removeLayer(menuLayer);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{0, 1, 0}));
    mLayers.removeLayer(dialogLayer);
    EXPECT_EQ(press({&menu, &dialog, &player}), (std::vector<int>{1, 1, 1}));
}

TEST_F(InputLayersTest, WhatJoinsTheWorldUnderAnOpenLayerIsHeldFromItsFirstStep)
{
    Owner menu(mCluster, mInput);
    enter(mCluster);
    const InputLayerHandle layer = mLayers.pushLayer(&menu.mEntity, kPauseMenu);
    Owner newcomer(mArriving, mInput);
    enter(mArriving);
    mLayers.update();
    EXPECT_EQ(press({&menu, &newcomer}), (std::vector<int>{1, 0}));
    mLayers.removeLayer(layer);
    EXPECT_EQ(press({&menu, &newcomer}), (std::vector<int>{1, 1}));
}

} // namespace
} // namespace Harvo::Testing
