// The baserunning diamond over a layout on CEGUI's null renderer and the diamond shapes of the media
// build: its runner icons, selections, commands and their sounds, bases, meters and steal notice
// driven by posted match events, and its scene drawn by the program's device into its own targets
// and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/PendingDispatchQueue.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "game/EventRouter.h"
#include "game/gui/Animation.h"
#include "game/gui/GuiContext.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiDrawFixtures.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/hud/diamond/DiamondScene.h"
#include "game/hud/diamond/HudBaserunning.h"
#include "game/match/state/RunnerTable.h"
#include "game/menus/testsupport/GameLooks.h"

namespace Vornak::dov {
namespace {

using Plinth::PRendering::PRenderer;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;
using Command = HudBaserunning::Command;

// One side length serves the hidden window, the back buffer, the diamond's texture and the pixels
// read back, so a texel lands on exactly one screen pixel. The BaseDiamond window in kLayout has
// the same 64 pixels written out and must follow a change here.
constexpr uint32_t kSide = 64;

// The program's device over a small hidden window, a renderer recording into a block of its own,
// and the diamond's shapes with their effect as the media build made them. The engine and CEGUI
// are the null GUI environment's, which comes first.
class DiamondDeviceEnvironment : public ::testing::Environment {
public:
    // The data part is 16 * 4096 = 65536 bytes. The renderer gets one pointer and both sizes, so
    // sBlock has to hold at least the sum of this and kCommandBytes.
    static constexpr uint32_t kDataBytes = 16 * 4096;
    static constexpr uint32_t kCommandBytes = 16 * 64 * sizeof(Plinth::PRendering::PRenderCommand);

    // The steps depend on each other: the window is needed by the device, and the device by the
    // renderer and the assets. The fatal assertions leave SetUp at the first failure, so no later
    // step runs on a half-made device.
    void SetUp() override
    {
        sWindow = Plinth::Testing::createHiddenWindow(kSide, kSide);
        ASSERT_NE(sWindow, nullptr);
        {
            // The inner braces end the context lock as soon as the device exists, before the
            // render thread is initialised below.
            Plinth::PRendering::PD3D11ContextLock lock;
            Plinth::PRendering::PDeviceParameters parameters;
            parameters.m_window = sWindow;
            parameters.m_width = kSide;
            parameters.m_height = kSide;
            ASSERT_EQ(Plinth::PRendering::getD3D11Context().initialize(&parameters, 1u << 20, 1u << 18), Plinth::PE_OK);
        }
        ASSERT_EQ(Plinth::PRendering::PRenderThread::instance().initialize(), Plinth::PE_OK);
        Plinth::PRendering::PRenderThread::instance().setCommandTable(&Plinth::PRendering::getD3D11CommandTable());
        ASSERT_EQ(sRenderer.initializeCommandBuffer(sBlock.data(), kDataBytes, kCommandBytes), Plinth::PE_OK);
        // Effects load first, then arrows, then shapes, and each cluster is resolved and finished
        // before the next file is read. A file can therefore refer only to assets of the files
        // before it; TearDown empties the clusters in the opposite order.
        for (auto [cluster, path] : {std::pair{&sEffects, HARVO_CONTROLS_EFFECTS}, std::pair{&sArrows, HARVO_DIAMOND_ARROWS},
                                     std::pair{&sShapes, HARVO_DIAMOND_SHAPES}}) {
            ASSERT_EQ(cluster->loadAssetFile(path), Plinth::PE_OK) << path;
            ASSERT_EQ(Plinth::PCluster::resolveAssetReferences(*cluster), Plinth::PE_OK) << path;
            ASSERT_EQ(Plinth::PCluster::finishAssetReferences(*cluster), Plinth::PE_OK) << path;
        }
    }

    // Undoes SetUp from the end: recording is finished before the render thread stops, and the
    // clusters are emptied while the device still exists. The window goes last because the device
    // was created over it.
    void TearDown() override
    {
        sRenderer.finishRecording();
        Plinth::PRendering::PRenderThread::instance().terminate();
        sShapes.deleteAllInstances();
        sArrows.deleteAllInstances();
        sEffects.deleteAllInstances();
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            Plinth::PRendering::getD3D11Context().releaseDevice();
        }
        Plinth::Testing::destroyWindow(sWindow);
    }

    static inline void* sWindow = nullptr;
    static inline std::vector<uint8_t> sBlock = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    // Declared after sBlock, so at program exit it is destroyed before the block it records into.
    static inline PRenderer sRenderer{&Plinth::PRendering::getD3D11Context()};
    static inline Plinth::PCluster sEffects;
    static inline Plinth::PCluster sArrows;
    static inline Plinth::PCluster sShapes;
};

::testing::Environment* const g_deviceEnvironment =
    ::testing::AddGlobalTestEnvironment(new DiamondDeviceEnvironment);

// The nested names joined by slashes give the paths the diamond looks up, such as
// "InGameHUD/Baserunning/Speed2". The four meters need the "Harvo/SkillBar" look, which the
// fixture's suite setup loads before any layout is read.
const std::string kLayout = R"(<?xml version="1.0" ?><GUILayout version="4">
<Window type="DefaultWindow" name="InGameHUD">
  <Property name="Area" value="{{0,0},{0,0},{1,0},{1,0}}"/>
  <Window type="DefaultWindow" name="Baserunning">
    <Property name="Area" value="{{0,0},{0,0},{1,0},{1,0}}"/>
    <Window type="DefaultWindow" name="BaseDiamond"><Property name="Area" value="{{0,0},{0,0},{0,64},{0,64}}"/></Window>
    <Window type="Harvo/SkillBar" name="CatcherArm"/>
    <Window type="Harvo/SkillBar" name="Speed1"/>
    <Window type="Harvo/SkillBar" name="Speed2"/>
    <Window type="Harvo/SkillBar" name="Speed3"/>
    <Window type="DefaultWindow" name="StealNotice"/>
  </Window>
</Window></GUILayout>)";

// Sound events in the order the diamond asked for them: "play 149", "start 146", "stop 147".
class SoundLog : public HudBaserunning::Sounds {
public:
    void play(int32_t index) override { mLines.push_back("play " + std::to_string(index)); }
    void start(int32_t index) override { mLines.push_back("start " + std::to_string(index)); }
    void stop(int32_t index) override { mLines.push_back("stop " + std::to_string(index)); }

    // Hands over the lines and leaves the log empty, so each expectation covers only the sounds
    // since the last take. Calling it without using the result drops earlier sounds.
    std::vector<std::string> take() { return std::exchange(mLines, {}); }

    std::vector<std::string> mLines;
};

// Runner lines and skills the test sets.
class FakeMatch : public HudBaserunning::MatchView {
public:
    // The pointer leads into mLines and lasts only until the next add, which may move the vector's
    // storage.
    const RunnerRecord* findRunner(const BaseballPlayerSim* runner) const override
    {
        for (const RunnerRecord& line : mLines)
            if (line.player == runner)
                return &line;
        return nullptr;
    }
    // A runner between bases has onBase false and does not count, nor does one on home. Only a
    // runner standing on first, second or third makes this true.
    bool hasBaserunners() const override
    {
        for (const RunnerRecord& line : mLines)
            if (line.onBase && line.base != BaseId::Home && line.base != BaseId::None)
                return true;
        return false;
    }
    std::optional<HudBaserunning::SkillReading> catcherArm() const override { return mCatcherArm; }
    // Needs both a speed set for the base and a runner standing on it. Bases count from 1 here but
    // from 0 in BaseId, so base 2 is compared with BaseId(1), which is second base.
    std::optional<HudBaserunning::SkillReading> runnerSpeedOnBase(int32_t base) const override
    {
        const auto found = mSpeeds.find(base);
        for (const RunnerRecord& line : mLines)
            if (line.onBase && line.base == BaseId(base - 1) && found != mSpeeds.end())
                return found->second;
        return std::nullopt;
    }
    // Resetting one of the two colours stands for a side whose selections the computer makes.
    std::optional<Vector4> selectingColour(bool offense) const override
    {
        return offense ? mOffenseColour : mDefenseColour;
    }

    // A runner standing on `base`, or running towards `target` when not on it.
    RunnerRecord& add(BaseballPlayerSim* runner, Vector2 position, BaseId base, int32_t target)
    {
        // The returned reference, like findRunner's pointer, is good only until the next add.
        // Tests that change a line later go through mLines by index instead.
        RunnerRecord& line = mLines.emplace_back();
        line.player = runner;
        line.position = position;
        line.base = base;
        // Position on a base and running are both derived from the arguments: BaseId::None gives a
        // runner under way, and kNoTarget gives a speed of -1 instead of 1. A runner can be on a
        // base and still have a target.
        line.onBase = base != BaseId::None;
        line.intention.target = target;
        line.intention.speed = target == RunIntention::kNoTarget ? -1.0f : 1.0f;
        return line;
    }

    std::vector<RunnerRecord> mLines;
    std::optional<HudBaserunning::SkillReading> mCatcherArm;
    // Keyed by base number 1 to 3, not by BaseId. An entry alone shows nothing: somebody in mLines
    // must stand on that base.
    std::map<int32_t, HudBaserunning::SkillReading> mSpeeds;
    // Red for the offense and blue for the defense, so a colour check also tells which side's
    // selector was asked.
    std::optional<Vector4> mOffenseColour = Vector4(1.0f, 0.0f, 0.0f, 1.0f);
    std::optional<Vector4> mDefenseColour = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
};

// Runners are told apart by address only.
BaseballPlayerSim* runner(uintptr_t n) { return reinterpret_cast<BaseballPlayerSim*>(0x1000 * n); }

// Compares with an absolute tolerance of 0.0001, since these vectors come out of matrix products
// and the hop's curve. Colours are handed through unchanged, so expectColour can ask for near
// equality of the floats.
void expectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " component " << i;
}

void expectColour(const Vector4& actual, const Vector4& expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " channel " << i;
}

class HudBaserunningTest : public ::testing::Test {
protected:
    // The meters' look over CEGUI's core window renderers.
    static void SetUpTestSuite()
    {
        // The published scheme names CEGUI's core window renderer set. It is loaded before the
        // looks, because the meters' look is drawn by those renderers.
        Gui::Testing::GuiFiles files;
        files.publish("DiamondRenderers.scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" "
                                                 "name=\"DiamondRenderers\"><WindowRendererSet "
                                                 "filename=\"CEGUICoreWindowRendererSet\"/></GUIScheme>");
        EXPECT_EQ(Gui::guardCegui([] {
                      // This setup runs once for each suite, and HudBaserunningDrawTest inherits
                      // it. CEGUI's managers outlive a suite, so on the second run XREA_RETURN
                      // hands back the scheme already there instead of raising an error.
                      CEGUI::SchemeManager::getSingleton().createFromFile("DiamondRenderers.scheme", "",
                                                                          CEGUI::XREA_RETURN);
                  }),
                  Plinth::PE_OK);
        Testing::loadGameLooks({"Harvo/SkillBar"});
        // The meters' fade.
        CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
        // The animation manager is a singleton too, and creating a second animation of the same
        // name is an error in CEGUI. The check lets the second suite reuse the first one's fade.
        if (!animations.isAnimationPresent("AlphaFade10")) {
            CEGUI::Animation* fade = animations.createAnimation("AlphaFade10");
            fade->setDuration(1.0f);
            fade->setReplayMode(CEGUI::Animation::RM_Once);
            CEGUI::Affector* alpha = fade->createAffector("Alpha", "float");
            alpha->createKeyFrame(0.0f, "1");
            alpha->createKeyFrame(1.0f, "0");
        }
    }

    // A constructor cannot use the fatal assertions, which return from the function, so a failed
    // step is recorded and the rest still runs.
    HudBaserunningTest()
    {
        // The events' translations are registered with their catalogue.
        EXPECT_FALSE(getGameEventNames().empty());
        // The router puts posted events into this queue, and they reach their handlers only when
        // the queue is dispatched, which post does.
        mRouter.setQueue(&mQueue);
        mFiles.publish("Diamond.layout", kLayout);
        mLayout.mLayoutName.set("Diamond.layout");
        EXPECT_EQ(mLayout.load(), Plinth::PE_OK);
        EXPECT_EQ(mScene.build(), Plinth::PE_OK);
    }
    // The diamond holds pointers to the layout's windows, so it is destroyed before the layout is
    // unloaded. The members' own destruction would come too late for that, as it follows this
    // body.
    ~HudBaserunningTest() override
    {
        mDiamond.reset();
        mLayout.unload();
    }

    // Without a GUI component there is no steal notice, so a steal shows up in the sound log only.
    // The match and the sounds are passed by pointer: what a test changes in them later is seen by
    // the diamond at its next read.
    HudBaserunning::Setup setup(Plinth::PCluster* scene)
    {
        return {.mRouter = mRouter, .mLayout = mLayout, .mContext = mContext, .mGui = nullptr, .mScene = scene,
                .mMatch = &mMatch, .mSounds = &mSounds};
    }

    // Posts and dispatches in one step, so the handlers have run by the time this returns and the
    // outcome can be checked on the next line.
    template <class E>
    void post(const E& event)
    {
        mRouter.post(event);
        mQueue.dispatchAll();
    }

    // The diamond built over the media's scene.
    HudBaserunning& diamond()
    {
        // Built at the first call, so a test can fill in mMatch beforehand. Later calls return the
        // same diamond, and sounds logged during the build are dropped so that each log starts
        // empty.
        if (!mDiamond) {
            mDiamond = std::make_unique<HudBaserunning>(setup(&mScene.getCluster()));
            EXPECT_EQ(mDiamond->build(), Plinth::PE_OK);
            mSounds.take();
        }
        return *mDiamond;
    }

    // The name must be a window of kLayout, as the result is dereferenced straight away.
    Gui::Window& window(const char* name) { return *mLayout.findWindow(name); }
    float property(const char* windowName, const char* property)
    {
        CEGUI::String text;
        return CEGUI::PropertyHelper<float>::fromString(window(windowName).getProperty(text, property));
    }
    bool shown(const char* windowName) { return window(windowName).getWindow()->isVisible(); }

    Event::PendingDispatchQueue mQueue;
    Game::EventRouter mRouter;
    Gui::Testing::GuiFiles mFiles;
    Gui::Layout mLayout;
    Gui::GuiContext mContext;
    DiamondScene mScene;
    FakeMatch mMatch;
    SoundLog mSounds;
    Gui::Testing::ErrorSink mErrors;
    // Declared last because it refers to the router, layout, context, scene, match and sounds
    // above it.
    std::unique_ptr<HudBaserunning> mDiamond;
};

TEST_F(HudBaserunningTest, AMissingCameraOrWindowLeavesTheDiamondOutAndTheEventsUnheard)
{
    Plinth::PCluster noCamera;
    Gui::Layout noWindow;
    mFiles.publish("Empty.layout", R"(<?xml version="1.0" ?><GUILayout version="4">
        <Window type="DefaultWindow" name="InGameHUD"/></GUILayout>)");
    noWindow.mLayoutName.set("Empty.layout");
    ASSERT_EQ(noWindow.load(), Plinth::PE_OK);
    // Each case takes away one thing the build needs: the camera, the whole scene, or the window.
    // The rest of the setup stays valid, so the failure can come only from the part left out.
    struct Case {
        const char* what;
        Plinth::PCluster* scene;
        Gui::Layout& layout;
    };
    const Case cases[] = {
        {"a scene without a camera", &noCamera, mLayout},
        {"no scene", nullptr, mLayout},
        {"a layout without the diamond window", &mScene.getCluster(), noWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A local diamond is used because the fixture's diamond() expects its build to succeed. It
        // is gone at the end of each round, before noWindow is unloaded below.
        HudBaserunning diamond({.mRouter = mRouter, .mLayout = c.layout, .mContext = mContext, .mScene = c.scene,
                                .mMatch = &mMatch, .mSounds = &mSounds});
        EXPECT_EQ(diamond.build(), Plinth::PE_NOT_FOUND);
        EXPECT_FALSE(diamond.isBuilt());
        post(BaserunnerAdded(PlayerKey{1, 1, false}, runner(1)));
        EXPECT_EQ(diamond.findIcon(runner(1)), nullptr);
        // Drawing is skipped without a camera.
        diamond.resize(64, 64);
        diamond.render(DiamondDeviceEnvironment::sRenderer);
    }
    // One report for each of the three builds; neither the resize nor the render of an unbuilt
    // diamond adds another.
    EXPECT_EQ(mErrors.count("The baserunning diamond needs a scene camera and the window "
                            "'InGameHUD/Baserunning/BaseDiamond'\n"),
              3u);
    noWindow.unload();
}

TEST_F(HudBaserunningTest, FourRunnerIconsAreRecycledAndAFifthRunnerIsReportedOnce)
{
    diamond();
    // Runners 1 to 4 take the four icons. Runners 5 and 6 both find none free, but only runner 5
    // raises a report, which is why the count below is 1 and not 2.
    for (uintptr_t n = 1; n <= 6; ++n)
        post(BaserunnerAdded(PlayerKey{1, int32_t(n), false}, runner(n)));
    for (uintptr_t n = 1; n <= 4; ++n)
        EXPECT_NE(diamond().findIcon(runner(n)), nullptr) << n;
    EXPECT_EQ(diamond().findIcon(runner(5)), nullptr);
    EXPECT_EQ(mErrors.count("The baserunning diamond has no free runner icon\n"), 1u);

    // Removing a runner who has no icon changes nothing; a removed runner's icon serves the next.
    post(BaserunnerRemoved(PlayerKey{1, 5, false}, runner(5)));
    // Frees exactly one icon. The lookups below make sure that neither this removal nor the one
    // for runner 5 touched the icons of runners 1, 3 and 4.
    post(BaserunnerRemoved(PlayerKey{1, 2, false}, runner(2)));
    EXPECT_EQ(diamond().findIcon(runner(2)), nullptr);
    for (uintptr_t n : {1, 3, 4})
        EXPECT_NE(diamond().findIcon(runner(n)), nullptr) << n;
    // Takes over the icon runner 2 had. It has to start in the default colour, whatever its last
    // runner left on it.
    post(BaserunnerAdded(PlayerKey{1, 7, false}, runner(7)));
    ASSERT_NE(diamond().findIcon(runner(7)), nullptr);
    expectColour(diamond().findIcon(runner(7))->mColour, HudBaserunning::runnerDefaultColour(), "new icon");
}

TEST_F(HudBaserunningTest, ASelectionRecoloursAndScalesItsIconAndIsSilentOnlyFirstInAPlay)
{
    diamond();
    post(BaserunnerAdded(PlayerKey{1, 1, false}, runner(1)));
    // A new play makes the next selection the silent one again; the sounds it may log are dropped
    // before the check.
    diamond().newPlay();
    mSounds.take();
    post(RunnerSelected(runner(1), true));
    // The reference stays good through the whole test, as icons live in a fixed array and runner 1
    // keeps his.
    const HudBaserunning::RunnerIcon& icon = *diamond().findIcon(runner(1));
    EXPECT_TRUE(icon.mSelected);
    expectColour(icon.mColour, *mMatch.mOffenseColour, "selected");
    expectNear(icon.mScale, Vector3(1.6f, 1.6f, 0.9f), "selected");
    EXPECT_EQ(mSounds.take(), std::vector<std::string>{});

    post(RunnerSelected(runner(1), false));
    expectColour(icon.mColour, HudBaserunning::runnerDefaultColour(), "deselected");
    expectNear(icon.mScale, Vector3(1.0f), "deselected");
    post(RunnerSelected(runner(1), true));
    // Covers both the deselection and the second selection: the first adds no sound, and it does
    // not make the next selection silent again.
    EXPECT_EQ(mSounds.take(), std::vector<std::string>{"play 149"});

    // A runner without an icon is ignored; a new play forgets every selection.
    post(RunnerSelected(runner(9), true));
    diamond().newPlay();
    EXPECT_FALSE(icon.mSelected);
    expectNear(icon.mScale, Vector3(1.0f), "new play");
    // Drops what the ignored runner and the new play may have logged, so the empty list below
    // speaks for the selection alone.
    mSounds.take();
    post(RunnerSelected(runner(1), true));
    EXPECT_EQ(mSounds.take(), std::vector<std::string>{});
}

TEST_F(HudBaserunningTest, ARepeatedCommandKeepsItsIconAndDoesNotRestartItsSound)
{
    diamond();
    struct Step {
        int32_t command;
        std::vector<std::string> sounds;
        std::array<bool, 3> shown;
    };
    // The event counts 1 advance, 2 return, 3 stop and 0 none, so the icon's index is the command
    // less one; the Command enum has other values. Leaving a command for another stops both
    // running sounds first, whichever was playing: 1 to 2 gives "stop 146", "stop 147", "start
    // 147". From none there is nothing to stop, so 0 to 1 gives "start 146" alone.
    const Step steps[] = {
        {1, {"start 146"}, {true, false, false}},
        {1, {}, {true, false, false}},
        {2, {"stop 146", "stop 147", "start 147"}, {false, true, false}},
        {2, {}, {false, true, false}},
        {3, {"stop 146", "stop 147", "play 148"}, {false, false, true}},
        {3, {}, {false, false, true}},
        {0, {"stop 146", "stop 147"}, {false, false, false}},
        {0, {}, {false, false, false}},
        {1, {"start 146"}, {true, false, false}},
        {0, {"stop 146", "stop 147"}, {false, false, false}},
    };
    // Each row starts from the command the row before it left, so the rows cannot be reordered on
    // their own.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        post(CommonRunnerCommand(step.command));
        EXPECT_EQ(mSounds.take(), step.sounds);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(diamond().getCommandIcons()[i].mShown, step.shown[i]) << "icon " << i;
    }

    // A pause stops a running command's sounds and hides its icon.
    post(CommonRunnerCommand(2));
    mSounds.take();
    diamond().pause();
    EXPECT_EQ(mSounds.take(), (std::vector<std::string>{"stop 146", "stop 147"}));
    // A pause also forgets the command, unlike stopCommandSounds, which leaves it in place.
    EXPECT_EQ(diamond().getCommand(), Command::None);
    EXPECT_FALSE(diamond().getCommandIcons()[1].mShown);
}

TEST_F(HudBaserunningTest, BasesLightInTheSelectorsColourAndFlashWhenARunnerIsSent)
{
    diamond();
    post(BaserunnerAdded(PlayerKey{1, 1, false}, runner(1)));
    diamond();
    // Events number the bases 1 to 4 with home as 4, and the array counts from 0, so base 2 is
    // entry 1.
    post(OffenseBaseSelected(2));
    expectColour(diamond().getBases()[1].mColour, *mMatch.mOffenseColour, "second base");
    // Lighting one base puts the others back to the default, so at most one is lit at a time.
    post(DefenseBaseSelected(4));
    expectColour(diamond().getBases()[1].mColour, HudBaserunning::baseDefaultColour(), "second base after home");
    expectColour(diamond().getBases()[3].mColour, *mMatch.mDefenseColour, "home");
    // With no colour for the defense, the base selected next keeps the default colour but still
    // plays its sound, "play 189" in the list below.
    mMatch.mDefenseColour.reset();
    post(DefenseBaseSelected(1));
    expectColour(diamond().getBases()[0].mColour, HudBaserunning::baseDefaultColour(), "first base, no selector");
    post(OffenseBaseSelected(3));
    post(PlayEnding());
    for (const HudBaserunning::Base& base : diamond().getBases())
        expectColour(base.mColour, HudBaserunning::baseDefaultColour(), "after the play");
    // The four selections 2, 4, 1, 3 map to sounds 190, 192, 189, 191, the entry at base less one.
    // The end of the play resets the colours without a sound.
    EXPECT_EQ(mSounds.take(), (std::vector<std::string>{"play 190", "play 192", "play 189", "play 191"}));

    // Base 0 only sounds; a runner without an icon is ignored; a sent runner's base flashes 0.2 s.
    post(SendRunnerToBase(runner(1), 0));
    post(SendRunnerToBase(runner(9), 0));
    post(SendRunnerToBase(runner(9), 3));
    post(SendRunnerToBase(runner(1), 3));
    // Four events, two sounds: runner 1 sent to base 0 gives 150 and to base 3 gives 151, while
    // both events for runner 9 give none.
    EXPECT_EQ(mSounds.take(), (std::vector<std::string>{"play 150", "play 151"}));
    const HudBaserunning::Base& third = diamond().getBases()[2];
    // The flash scales the node from its rest pose, and that pose is what it returns to. The
    // translation is left alone, so the base grows where it lies.
    const Matrix4 rest = third.mRest;
    const Matrix4 flashed = third.mNode->getLocalMatrix().toMatrix4();
    expectNear(flashed.getCol(0).getXYZ(), rest.getCol(0).getXYZ() * 1.8f, "flashed x");
    expectNear(flashed.getCol(2).getXYZ(), rest.getCol(2).getXYZ() * 2.0f, "flashed z");
    expectNear(flashed.getTranslation(), rest.getTranslation(), "flashed in place");
    // After 0.15 s the flash has 0.05 s left and the base is still enlarged. The next 0.1 s brings
    // the total to 0.25 s, past the 0.2 s, and the rest pose is back.
    diamond().update(0.15f);
    EXPECT_NE(third.mNode->getLocalMatrix().toMatrix4().getCol(0).getX(), rest.getCol(0).getX());
    diamond().update(0.1f);
    expectNear(third.mNode->getLocalMatrix().toMatrix4().getCol(0).getXYZ(), rest.getCol(0).getXYZ(), "restored");
}

TEST_F(HudBaserunningTest, TheBounceFollowsItsCurveWhileTheRunnerRuns)
{
    diamond();
    // The hop peaks at 0.405 after 0.18 s and starts again after 0.36 s.
    DiamondBounce bounce;
    // The values fit 4.5t - 12.5t²: at 0.09 s that is 0.405 - 0.10125 = 0.30375, and at 0.35 s
    // 1.575 - 1.53125 = 0.04375. The step to 0.37 s passes the end, so the hop restarts from time
    // 0 and the extra 0.01 s is dropped; the last step then gives 0.30375 again.
    const std::pair<float, float> curve[] = {{0.09f, 0.30375f}, {0.09f, 0.405f}, {0.09f, 0.30375f},
                                             {0.08f, 0.04375f},   {0.02f, 0.0f},   {0.09f, 0.30375f}};
    for (const auto& [dt, height] : curve) {
        bounce.advance(dt);
        EXPECT_NEAR(bounce.mHeight, height, 1e-4f) << bounce.mTime;
    }

    mMatch.add(runner(1), Vector2(20.0f, 5.0f), BaseId::None, 2);
    // This runner has a target as well, but he stands on second base. Being on a base is enough to
    // keep his icon on the ground and his arrow hidden.
    mMatch.add(runner(2), Vector2(27.4f, 27.4f), BaseId::Second, 2);
    post(BaserunnerAdded(PlayerKey{1, 1, false}, runner(1)));
    post(BaserunnerAdded(PlayerKey{1, 2, false}, runner(2)));
    // One step of 0.18 s brings a hop to its peak, so the running icon is expected at height
    // 0.405. The runner's position goes into x and y as it is.
    diamond().update(0.18f);
    const HudBaserunning::RunnerIcon& runnerIcon = *diamond().findIcon(runner(1));
    const HudBaserunning::RunnerIcon& standing = *diamond().findIcon(runner(2));
    expectNear(runnerIcon.mNode->getLocalMatrix().toMatrix4().getTranslation(), Vector3(20.0f, 5.0f, 0.405f),
               "running");
    EXPECT_TRUE(runnerIcon.mArrowShown);
    expectNear(standing.mNode->getLocalMatrix().toMatrix4().getTranslation(), Vector3(27.4f, 27.4f, 0.0f), "on base");
    EXPECT_FALSE(standing.mArrowShown);
    // A runner who stopped (no intention) lands at once.
    mMatch.mLines[0].intention = RunIntention();
    // A hop allowed to finish would be at 0.23 s now, about 0.374 high. Exactly 0 shows that it is
    // cut off.
    diamond().update(0.05f);
    EXPECT_EQ(runnerIcon.mBounce.mHeight, 0.0f);
    EXPECT_FALSE(runnerIcon.mArrowShown);
}

// The arrow shows the cell of the base the runner makes for: home (0 or 4), second, third, and
// first base's for any other.
TEST(DiamondArrowCell, EachIntentionShowsTheCellOfItsBase)
{
    struct Case {
        int32_t intention;
        float u;
        float v;
    };
    // Near plus side is far (0.5390625 + 0.18359375 = 0.72265625), so the four cells form a two by
    // two block without gaps. The v values are taken from the opposite edge: 1 - far - side =
    // 0.09375 and 1 - near - side = 0.27734375.
    constexpr float kNear = 0.5390625f, kFar = 0.72265625f, kSide = 0.18359375f;
    const Case cases[] = {{0, kNear, 1 - kFar - kSide}, {4, kNear, 1 - kFar - kSide}, {2, kFar, 1 - kNear - kSide},
                          {3, kFar, 1 - kFar - kSide},  {1, kNear, 1 - kNear - kSide}, {10, kNear, 1 - kNear - kSide}};
    for (const Case& c : cases) {
        const ArrowAtlasCell cell = diamondArrowCell(c.intention);
        EXPECT_FLOAT_EQ(cell.mU, c.u) << c.intention;
        EXPECT_FLOAT_EQ(cell.mV, c.v) << c.intention;
        EXPECT_FLOAT_EQ(cell.mSide, kSide) << c.intention;
    }
}

TEST_F(HudBaserunningTest, ResizeKeepsTheDesignedHorizontalViewAndNeverNarrowsTheVerticalOne)
{
    using Plinth::PCameraPerspective;
    // The horizontal view that belongs to a vertical one of 0.55 at an aspect of 1.365, the shape
    // for which the view is designed.
    const float designed = PCameraPerspective::horizontalFovFromVertical(0.55f, 1.365f);
    // The first size has the designed aspect and keeps 0.55. At aspect 0.5 the vertical view must
    // grow to keep the horizontal one. At aspect 3 keeping the horizontal view would push the
    // vertical below 0.55, so the vertical stays and the sides show more.
    const struct {
        uint32_t width, height;
        float vertical;
    } cases[] = {
        {1365, 1000, 0.55f},
        {500, 1000, PCameraPerspective::verticalFovFromHorizontal(designed, 0.5f)},
        {3000, 1000, 0.55f},
    };
    for (const auto& c : cases) {
        diamond().resize(c.width, c.height);
        const PCameraPerspective& camera = *diamond().getCamera();
        EXPECT_NEAR(camera.m_FOV, c.vertical, 1e-5f) << c.width;
        EXPECT_FLOAT_EQ(camera.m_aspect, float(c.width) / float(c.height)) << c.width;
        EXPECT_FLOAT_EQ(camera.m_nearPlane, 5.0f);
        EXPECT_FLOAT_EQ(camera.m_farPlane, 100.0f);
    }
    // The narrow case's expected value is itself computed, so this makes sure that it really is
    // wider than the designed 0.55.
    EXPECT_GT(cases[1].vertical, 0.55f);
    // The narrow window still sees the designed width.
    diamond().resize(500, 1000);
    EXPECT_NEAR(PCameraPerspective::horizontalFovFromVertical(diamond().getCamera()->m_FOV, 0.5f), designed, 1e-5f);
}

TEST_F(HudBaserunningTest, MetersShowTheCatchersArmAndTheRunnersSpeedsAtThePlaysStart)
{
    // The current value lies below the meter's floor, so Level is expected as 0.035 instead of
    // 0.01. The base value is passed on as it is, 0.6.
    mMatch.mCatcherArm = HudBaserunning::SkillReading{0.01f, 0.6f};
    // Speed2 has a reading from the start, yet stays hidden until a runner stands on second base.
    mMatch.mSpeeds[2] = {0.7f, 0.5f};
    diamond();
    // No baserunners: the arm stays hidden even with a catcher.
    post(PlayStarting());
    EXPECT_FALSE(shown("InGameHUD/Baserunning/CatcherArm"));
    EXPECT_FALSE(shown("InGameHUD/Baserunning/Speed2"));

    mMatch.add(runner(1), Vector2(27.4f, 27.4f), BaseId::Second, RunIntention::kNoTarget);
    post(PlayStarting());
    EXPECT_TRUE(shown("InGameHUD/Baserunning/CatcherArm"));
    EXPECT_FLOAT_EQ(property("InGameHUD/Baserunning/CatcherArm", "Level"), 0.035f);
    EXPECT_FLOAT_EQ(property("InGameHUD/Baserunning/CatcherArm", "Baseline"), 0.6f);
    EXPECT_TRUE(shown("InGameHUD/Baserunning/Speed2"));
    EXPECT_FLOAT_EQ(property("InGameHUD/Baserunning/Speed2", "Level"), 0.7f);
    EXPECT_FLOAT_EQ(property("InGameHUD/Baserunning/Speed2", "Baseline"), 0.5f);
    EXPECT_FALSE(shown("InGameHUD/Baserunning/Speed1"));
    EXPECT_FALSE(shown("InGameHUD/Baserunning/Speed3"));

    // A pinch runner takes the icon and his base's meter; a new catcher refreshes the arm.
    post(BaserunnerAdded(PlayerKey{1, 1, false}, runner(1)));
    // The match is changed before the event, because the diamond reads the runner's line and speed
    // while it handles the substitution.
    mMatch.mLines[0].player = runner(2);
    mMatch.mSpeeds[2] = {0.9f, 0.8f};
    // Called directly because the overlay forwards this event; the diamond does not get it from
    // the router. The change names the new player first, so runner 2 takes the icon of runner 1.
    diamond().onSubstitutionMade(
        SubstitutionMade(0, 3, SubstitutionChange{{1, 2, false}, {1, 1, false}, runner(2), runner(1)}, true));
    EXPECT_EQ(diamond().findIcon(runner(1)), nullptr);
    EXPECT_NE(diamond().findIcon(runner(2)), nullptr);
    EXPECT_FLOAT_EQ(property("InGameHUD/Baserunning/Speed2", "Level"), 0.9f);
    mMatch.mCatcherArm = HudBaserunning::SkillReading{0.4f, 0.3f};
    // Neither of these players has a runner icon, so only the meters can change. The arm's 0.4 is
    // above the floor and shows unaltered.
    diamond().onSubstitutionMade(
        SubstitutionMade(1, 1, SubstitutionChange{{2, 5, false}, {2, 4, false}, runner(5), runner(4)}, true));
    EXPECT_FLOAT_EQ(property("InGameHUD/Baserunning/CatcherArm", "Level"), 0.4f);
}

TEST_F(HudBaserunningTest, MeterFadesStartAtThePitchAndAreNotRestartedWhileTheyRun)
{
    mMatch.mCatcherArm = HudBaserunning::SkillReading{0.5f, 0.5f};
    mMatch.add(runner(1), Vector2(27.4f, 27.4f), BaseId::Second, RunIntention::kNoTarget);
    diamond();
    post(PlayStarting());
    Gui::Window& arm = window("InGameHUD/Baserunning/CatcherArm");
    // The fade is looked up on the meter's window by name, so this is the instance the diamond
    // itself starts and stops.
    Gui::Animation* fade = arm.getAnimation("AlphaFade10");
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->isRunning());
    post(PitchStarted(0.5f));
    EXPECT_TRUE(fade->isRunning());
    // No time passes in this test, so the fade is moved on by hand. A restart at the second pitch
    // would set it back to 0.
    fade->setPosition(0.1f);
    post(PitchStarted(0.5f));
    EXPECT_FLOAT_EQ(fade->getPosition(), 0.1f);
    // The next play shows the meter at full alpha again.
    arm.setAlpha(0.3f);
    // The fade has to stop as well as the alpha being set: left running, it would lower the alpha
    // again at its next step.
    post(PlayStarting());
    EXPECT_FALSE(fade->isRunning());
    EXPECT_FLOAT_EQ(arm.alpha(), 1.0f);
}

TEST_F(HudBaserunningTest, AStealAlwaysSounds)
{
    // Called directly, as the overlay does. There is no GUI component here, so the sound must not
    // depend on the notice, and a second steal right after the first sounds again.
    diamond().onRunnerStealing(RunnerStealing());
    diamond().onRunnerStealing(RunnerStealing());
    EXPECT_EQ(mSounds.take(), (std::vector<std::string>{"play 158", "play 158"}));
}

// The diamond's texture drawn by the device, read back through the back buffer: rows of RGB bytes,
// the top row first.
class HudBaserunningDrawTest : public HudBaserunningTest {
protected:
    HudBaserunningDrawTest()
    {
        mTexture = static_cast<Plinth::PRendering::PTexture2D*>(static_cast<Plinth::PBase*>(
            mTextures.create(1, Plinth::getClassDescriptorFor<Plinth::PRendering::PTexture2D>())));
        mTexture->setDimensions(kSide, kSide, Plinth::PRendering::PTextureFormatBase::findStaticFormat("RGBA8"), 0);
        // The target is drawn and copied at one size, so no smaller levels are needed. The flag is
        // cleared before updateMipCount, which works out the number of levels from it.
        mTexture->m_textureFlags &= ~Plinth::PRendering::PTextureCommonBase::kFullMipChain;
        mTexture->updateMipCount();
    }
    ~HudBaserunningDrawTest() override
    {
        // The diamond's colour target is made on this texture, so the diamond goes first. The base
        // class's destructor then finds the pointer already empty.
        mDiamond.reset();
        mTextures.deleteAllInstances();
    }

    std::vector<uint8_t> draw()
    {
        PRenderer& renderer = DiamondDeviceEnvironment::sRenderer;
        diamond().render(renderer);
        // A binding without a target means the back buffer. The diamond draws into its own
        // texture, so the picture has to be copied here before the frame is ended and read.
        const Plinth::PRendering::PRenderTargetBinding screen;
        const Plinth::PRendering::PRenderTargetBinding target(diamond().getColourTarget(), 0);
        EXPECT_EQ(renderer.stretchBlit(screen, target, 0), Plinth::PE_OK);
        return Gui::Testing::endFrameReadTopFirst(renderer, kSide);
    }

    // The pixel where the diamond's camera sees the ground point.
    std::array<int, 3> seen(const std::vector<uint8_t>& pixels, const Point3& point)
    {
        bool visible = false;
        const Vector4 at = Gui::Window::project(
            diamond().getCamera()->fillViewRecord().m_viewProjectionMatrix, point, visible);
        // The projection gives fractions of the screen: 0.5 becomes pixel 32. A fraction of 1
        // would give 64, one past the last column, so it is held at 63.
        const uint32_t x = std::min(kSide - 1, uint32_t(at.getX() * float(kSide)));
        // The screen position comes back as (x, 0, y, 0).
        const uint32_t y = std::min(kSide - 1, uint32_t(at.getZ() * float(kSide)));
        // Three bytes a pixel and no padding between rows: pixel (2, 1) starts at byte (64 + 2) *
        // 3 = 198.
        const uint8_t* pixel = &pixels[(y * kSide + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }

    static void expectPixel(const std::array<int, 3>& pixel, const std::array<int, 3>& expected, const char* what)
    {
        // Three steps out of 255 leave room for rounding in the shader, the blit and the 8 bit
        // target.
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(pixel[c] - expected[c]), 3) << what << " channel " << c;
    }

    Plinth::PCluster mTextures;
    Plinth::PRendering::PTexture2D* mTexture = nullptr;
};

TEST_F(HudBaserunningDrawTest, TheTargetShowsTheBasesThenARunnersIconAndItsSelection)
{
    diamond().attachTexture(*mTexture);
    diamond().resize(kSide, kSide);
    // A list left by another drawer is the diamond's during its draw and empty after it.
    const Plinth::PRendering::PLight stale;
    const Plinth::PRendering::PLight* staleList[] = {&stale};
    // The renderer keeps only the pointer to the list. The diamond has to replace this one for its
    // draw and clear it afterwards, or the renderer would still point at lights that no longer
    // exist once their owner is gone.
    DiamondDeviceEnvironment::sRenderer.setLights(staleList, 1);
    // First, second, third base and home, in the order of the diamond's own array, with home at
    // the origin.
    const Point3 bases[] = {{27.432f, 0, 0}, {27.432f, 27.432f, 0}, {0, 27.432f, 0}, {0, 0, 0}};
    // Away from the four bases and from the middle of the infield at (13.716, 13.716), where the
    // command icon appears, so no other icon covers it.
    const Point3 runnerSpot(18.0f, 6.0f, 0.0f);
    std::vector<uint8_t> pixels = draw();
    for (const Point3& base : bases)
        expectPixel(seen(pixels, base), {255, 255, 255}, "base");
    expectPixel(seen(pixels, runnerSpot), {0, 0, 0}, "empty infield");
    expectPixel(seen(pixels, Point3(13.716f, 13.716f, 0)), {0, 0, 0}, "no command");

    // Neither on a base nor running: he gets an icon but no hop and no arrow, so it lies on the
    // ground just where the pixel is read.
    mMatch.add(runner(1), Vector2(18.0f, 6.0f), BaseId::None, RunIntention::kNoTarget);
    post(BaserunnerAdded(PlayerKey{1, 1, false}, runner(1)));
    // The icon takes its runner's position in update, so a frame has to pass between adding him
    // and drawing.
    diamond().update(0.016f);
    pixels = draw();
    // The default grey: 0.85 * 255 = 216.75, rounded to 217.
    expectPixel(seen(pixels, runnerSpot), {217, 217, 217}, "runner icon");

    post(RunnerSelected(runner(1), true));
    post(CommonRunnerCommand(3));
    // No update comes before this draw: the selected colour and the command icon take effect in
    // the event handlers.
    pixels = draw();
    expectPixel(seen(pixels, runnerSpot), {255, 0, 0}, "selected icon");
    expectPixel(seen(pixels, Point3(13.716f, 13.716f, 1.0f)), {242, 38, 26}, "stop icon");

    // Running for second base, he has his arrow over him: the atlas' arrow in the arrow's yellow,
    // facing the camera.
    const Point3 arrowSpot(18.0f, 6.0f, 4.4f);
    // Read from the picture just drawn, before he starts to run, to show that the yellow found
    // later comes from the arrow.
    expectPixel(seen(pixels, arrowSpot), {0, 0, 0}, "no arrow while he stands");
    mMatch.mLines[0].intention.target = 2;
    mMatch.mLines[0].intention.speed = 1.0f;
    // Needed for the new intention to reach the arrow. So short a step lifts the hop by only about
    // 0.07, far below the arrow's spot at 4.4.
    diamond().update(0.016f);
    pixels = draw();
    expectPixel(seen(pixels, arrowSpot), {255, 230, 51}, "arrow");

    // Both the count and the pointer are cleared: the stale list is not put back, and the
    // diamond's own list does not stay behind in the shared renderer.
    EXPECT_EQ(DiamondDeviceEnvironment::sRenderer.getLightCount(), 0u);
    EXPECT_EQ(DiamondDeviceEnvironment::sRenderer.getLights(), nullptr);
    const std::array<Plinth::PRendering::PLight, 2>& lights = diamond().getLights();
    EXPECT_EQ(lights[0].m_lightType,
              &Plinth::PRendering::PLightType::getBuiltIn(Plinth::PRendering::PLightType::BuiltIn::Directional));
    EXPECT_FLOAT_EQ(lights[1].m_intensity, 0.5f);
}

} // namespace
} // namespace Vornak::dov
