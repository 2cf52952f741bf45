// The game's GUI clusters drawn on a 1280 x 720 back buffer and read back: the loading screen over a
// built stadium, with its panels, its label's glyphs and a tip's pad prompt where the layout puts
// them (the frame is kept as GuiLoadingScreen.bmp beside the test program), the question box with its
// pad glyphs and the glow effect, and a button pushed and clicked by messages posted to a window whose
// procedure calls the GUI's hook; the star point summary's level meter and a progress row's logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/PUtility.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PLevelLoader.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "game/GameClassRegistration.h"
#include "game/audio/AudioClassRegistration.h"
#include "game/gui/GuiInput.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiMediaFixture.h"
#include "game/gui/tests/HookedWindow.h"

namespace Vornak::Gui::Testing {
namespace {

using Plinth::PRendering::PRenderer;
using Plinth::Testing::D3D11TestEnvironment;
using Colour = std::array<int, 3>;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint32_t kScratchBytes = 1u << 22;
constexpr const char* kStadium = "/harvo/media/Stadium03.plv.qz";
// What a stadium's level needs started; the animation module reads the cinematic cameras' clusters
// that the level lists, the particle module its placed emitters.
constexpr const char* kLevelModules[] = {"Scene", "Scripting", "Physics", "Hierarchy", "Animation", "Particle"};

// A pixel rectangle: left and top inside, right and bottom outside.
struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// A window's rectangle on the screen, shrunk by a pixel where its edge pixels blend with what is
// around it.
Area areaOf(const Window& window)
{
    const CEGUI::Rectf rect = window.getWindow()->getUnclippedOuterRect().get();
    return {int(rect.left()) + 1, int(rect.top()) + 1, int(rect.right()) - 1, int(rect.bottom()) - 1};
}

// A read-back frame: rows of red, green and blue, the bottom row first.
struct Picture {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(kWidth * kHeight * 3);

    Colour at(int x, int y) const
    {
        const uint8_t* pixel = &rgb[((kHeight - 1 - y) * kWidth + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }

    // The pixels of the area for which `test` holds, as (x, y) pairs.
    template <class Test>
    std::vector<std::array<int, 2>> where(const Area& area, Test test) const
    {
        std::vector<std::array<int, 2>> found;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (test(at(x, y), x, y))
                    found.push_back({x, y});
        return found;
    }

    // A 24-bit bitmap: rows bottom first, blue, green, red (1280 * 3 needs no row padding).
    bool save(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const uint32_t pixelBytes = uint32_t(rgb.size());
        uint8_t header[54] = {'B', 'M'};
        const auto put = [&header](int offset, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                header[offset + i] = uint8_t(value >> (8 * i));
        };
        put(2, 54 + pixelBytes);
        put(10, 54);
        put(14, 40);
        put(18, kWidth);
        put(22, kHeight);
        put(26, 1 | 24u << 16);
        put(34, pixelBytes);
        std::vector<uint8_t> bgr(rgb);
        for (size_t i = 0; i < bgr.size(); i += 3)
            std::swap(bgr[i], bgr[i + 2]);
        const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                             std::fwrite(bgr.data(), 1, bgr.size(), file) == bgr.size();
        return std::fclose(file) == 0 && written;
    }
};

bool near(const Colour& a, const Colour& b, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance)
            return false;
    return true;
}

std::string describe(const Colour& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// The colours of the static GUI cluster's panel and prompt textures (HarvoGui.yaml), as bytes.
constexpr Colour kMetal = {117, 122, 133};
constexpr Colour kBlueBar = {26, 82, 217};
// The tip panel's colour at 0.9 alpha over the metal.
constexpr Colour kTipOverMetal = {30, 31, 41};
constexpr Colour kButtonHover = {64, 191, 77};
constexpr Colour kButtonPushed = {217, 51, 38};
constexpr Colour kButtonStart = {242, 191, 26};
// Filtering and rounding move a texture's colour by a few levels at most.
constexpr int kTolerance = 3;

bool isGlyph(const Colour& c) { return c[0] > 160 && c[1] > 160 && c[2] > 160; }
bool isGrass(const Colour& c) { return c[1] > c[0] + 15 && c[1] > c[2] + 15; }

class GuiScreenTest : public GuiMediaTest {
protected:
    static void SetUpTestSuite()
    {
        GuiMediaTest::SetUpTestSuite();
        // What the stadium's level and its collision cluster hold, and the scene view's scratch.
        constexpr Plinth::PClassRegistration kLevelClasses[] = {
            Plinth::registration<Plinth::PEntity>, Plinth::registration<Plinth::PComponent>,
            Plinth::registration<Plinth::PWorldMatrix>, Plinth::registration<Plinth::PClusterDependencyList>};
        Plinth::registerClasses(kLevelClasses);
        // The stadium's entities: their logic and audible components (the stands' sound).
        ASSERT_TRUE(Vornak::Game::registerGameClasses());
        ASSERT_TRUE(Vornak::Audio::registerAudioFrameworkClasses());
        for (const char* module : kLevelModules)
            ASSERT_EQ(Plinth::PUtility::find(module)->initialize(), Plinth::PE_OK) << module;
        Plinth::PNamespace::initialiseClasses();
        // The world finds the level's mesh bounds through the class hierarchy's indices.
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
        ASSERT_EQ(Plinth::PPreprocessRingBuffer::instance().initialise(sScratch.data(), kScratchBytes), Plinth::PE_OK);
        // The scene view culls on the pool's workers: without them it finds nothing to draw.
        ASSERT_EQ(Plinth::PThreadPool::getGlobalThreadPool().initialize(), Plinth::PE_OK);
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            ASSERT_EQ(Plinth::PRendering::getD3D11Context().resize(kWidth, kHeight), Plinth::PE_OK);
        }
        GuiTestEnvironment::sContext.resize(kWidth, kHeight);
    }

    static void TearDownTestSuite()
    {
        GuiTestEnvironment::sContext.resize(D3D11TestEnvironment::kWidth, D3D11TestEnvironment::kHeight);
        {
            Plinth::PRendering::PD3D11ContextLock lock;
            EXPECT_EQ(Plinth::PRendering::getD3D11Context().resize(D3D11TestEnvironment::kWidth,
                                                                   D3D11TestEnvironment::kHeight),
                      Plinth::PE_OK);
        }
        Plinth::PThreadPool::getGlobalThreadPool().terminate();
        Plinth::PPreprocessRingBuffer::instance().terminate();
        for (const char* module : kLevelModules)
            Plinth::PUtility::find(module)->terminate();
        GuiMediaTest::TearDownTestSuite();
    }

    ~GuiScreenTest() override
    {
        for (uint32_t i = 0; i < mLevel.getCount(); ++i) {
            if (mLevel[i]) {
                mWorld.removeCluster(*mLevel[i]);
                delete mLevel[i];
            }
        }
    }

    // The stadium from the runtime tree with the clusters it lists, through its own camera.
    void loadStadium()
    {
        Plinth::PSharray<Plinth::PString> names;
        const std::string path = std::string(HARVO_RUNTIME_FOLDER) + kStadium;
        ASSERT_EQ(mWorld.initialiseSlots(), Plinth::PE_OK);
        ASSERT_EQ(Plinth::PLevelLoader::loadLevel(mLevel, names, path.c_str(), {}, {}), Plinth::PE_OK) << path;
        for (uint32_t i = 0; i < mLevel.getCount(); ++i)
            if (mLevel[i])
                mWorld.addCluster(*mLevel[i]);
        Plinth::PCluster::ObjectIteratorBase cameras(*mLevel[0], Plinth::getClassDescriptorFor<Plinth::PCameraPerspective>());
        ASSERT_NE(cameras.getObject(), nullptr);
        mCamera = static_cast<Plinth::PCameraPerspective*>(static_cast<Plinth::PBase*>(cameras.getObject()));
        mCamera->m_aspect = float(kWidth) / float(kHeight);
        mCamera->updateProjection();
        Plinth::prepareCameraView(*mCamera);
    }

    // One frame: the stadium's opaque pass when it is loaded, else grey; then the GUI when asked.
    Picture drawFrame(bool withGui)
    {
        PRenderer& renderer = GuiTestEnvironment::sEngineRenderer;
        Picture picture;
        for (const Plinth::PResult step :
             {renderer.setRenderTarget(nullptr, 0), renderer.setViewport(0, 0, kWidth, kHeight),
              renderer.setScissorRect(0, 0, kWidth, kHeight), renderer.setClearColor(0.6f, 0.6f, 0.6f, 1.0f),
              renderer.setClearDepth(1.0f)})
            EXPECT_EQ(step, Plinth::PE_OK);
        if (mCamera) {
            Plinth::PSceneRenderTargets targets{nullptr};
            Plinth::PSceneDrawSettings settings;
            Plinth::PSceneRenderView view(targets, *mCamera, renderer, settings, 0.0f);
            EXPECT_EQ(view.update(mWorld), Plinth::PE_OK);
            renderer.setCamera(mCamera->fillViewRecord());
            renderer.setCurrentPassType(Plinth::PRendering::PSceneRenderPassType::find("Opaque"));
            EXPECT_EQ(renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth), Plinth::PE_OK);
            EXPECT_EQ(renderer.renderMeshInstances(view.getVisibleBegin(), view.getVisibleEnd(), nullptr, 0, nullptr),
                      Plinth::PE_OK);
            view.releaseVisible();
        } else {
            EXPECT_EQ(renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth), Plinth::PE_OK);
        }
        EXPECT_EQ(renderer.endScene(), Plinth::PE_OK);
        if (withGui) {
            GuiTestEnvironment::sContext.update(0.1f);
            GuiTestEnvironment::sContext.render(renderer);
        }
        EXPECT_EQ(renderer.readBackBuffer(picture.rgb.data()), Plinth::PE_OK);
        EXPECT_EQ(renderer.endFrame(), Plinth::PE_OK);
        Plinth::PRendering::flushRenderThread();
        return picture;
    }

    Plinth::PWorld mWorld;
    Plinth::PSharray<Plinth::PCluster*> mLevel;
    Plinth::PCameraPerspective* mCamera = nullptr;
    static inline std::vector<uint8_t> sScratch = std::vector<uint8_t>(kScratchBytes);
};

TEST_F(GuiScreenTest, LoadingScreenOverAStadiumShowsItsPanelsLabelGlyphsAndTipPrompt)
{
    ASSERT_NO_FATAL_FAILURE(loadStadium());
    const Picture stadium = drawFrame(false);

    Layout& screen = layout("LoadingScreen");
    ASSERT_EQ(screen.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*screen.getRootWindow());
    Window* metal = screen.findWindow("LoadingScreen/MetalBG");
    Window* bar = screen.findWindow("LoadingScreen/MetalBG/BlueBar");
    Window* label = screen.findWindow("LoadingScreen/MetalBG/BlueBar/Label");
    Window* tips = screen.findWindow("LoadingScreen/MetalBG/ProTipContainer");
    Window* tip = screen.findWindow("LoadingScreen/MetalBG/ProTipContainer/ProTipLabel1");
    ASSERT_TRUE(metal && bar && label && tips && tip);
    // The first loading tip, which shows the start button's prompt.
    tip->setText("Press and hold [image-size='w:112 h:50'][image='set:Xbox360ControllerWidgets image:ButtonStart'] "
                 "to get help about your current role.");
    const Picture loading = drawFrame(true);
    EXPECT_TRUE(loading.save(HARVO_TEST_OUTPUT_FOLDER "/GuiLoadingScreen.bmp"));

    // Above the metal band the stadium shows as it was drawn, grass among it.
    const Area whole{0, 0, int(kWidth), int(kHeight)};
    const Area band = areaOf(*metal);
    const Area above{0, 0, int(kWidth), band.top - 1};
    EXPECT_GT(stadium.where(above, [](const Colour& c, int, int) { return isGrass(c); }).size(), 50000u);
    EXPECT_TRUE(loading.where(above, [&](const Colour& c, int x, int y) { return c != stadium.at(x, y); }).empty());

    // Each panel's colour in the middle of where only it shows.
    const Area barArea = areaOf(*bar);
    const Area labelArea = areaOf(*label);
    const Area tipsArea = areaOf(*tips);
    struct Sample {
        const char* what;
        int x, y;
        Colour colour;
    } const samples[] = {
        {"the metal band", (barArea.right + tipsArea.left) / 2, (band.top + band.bottom) / 2, kMetal},
        {"the blue bar", (barArea.left + labelArea.left) / 2, (barArea.top + barArea.bottom) / 2, kBlueBar},
        // Clear of the metal's shaded border, which lies under the tip panel's right and bottom edges.
        {"the tip panel", tipsArea.left + 100, tipsArea.top + 10, kTipOverMetal},
    };
    for (const Sample& sample : samples)
        EXPECT_TRUE(near(loading.at(sample.x, sample.y), sample.colour, kTolerance))
            << sample.what << " at (" << sample.x << ", " << sample.y << ") is " << describe(loading.at(sample.x, sample.y));

    // "LOADING" in white glyphs on the bar, all inside the label.
    const auto glyphs = loading.where(barArea, [](const Colour& c, int, int) { return isGlyph(c); });
    EXPECT_GT(glyphs.size(), 300u);
    int rightmost = 0;
    for (const auto& [x, y] : glyphs) {
        EXPECT_TRUE(labelArea.contains(x, y)) << x << ", " << y;
        rightmost = std::max(rightmost, x);
    }

    // The start button's prompt inside the tip's window, and nowhere else.
    const auto prompt = loading.where(whole, [](const Colour& c, int, int) { return near(c, kButtonStart, kTolerance); });
    EXPECT_GT(prompt.size(), 2000u);
    const Area tipArea = areaOf(*tip);
    Area promptArea{int(kWidth), int(kHeight), 0, 0};
    for (const auto& [x, y] : prompt) {
        ASSERT_TRUE(tipArea.contains(x, y)) << x << ", " << y;
        promptArea = {std::min(promptArea.left, x), std::min(promptArea.top, y), std::max(promptArea.right, x + 1),
                      std::max(promptArea.bottom, y + 1)};
    }

    // The tip's words in glyphs inside its window: before the prompt, after it, and wrapped onto
    // the line below.
    const auto words = loading.where(tipsArea, [](const Colour& c, int, int) { return isGlyph(c); });
    const auto count = [&words](auto where) { return std::count_if(words.begin(), words.end(), where); };
    for (const auto& [x, y] : words)
        ASSERT_TRUE(tipArea.contains(x, y)) << x << ", " << y;
    const auto onPromptRows = [&promptArea](int y) { return y >= promptArea.top && y < promptArea.bottom; };
    EXPECT_GT(count([&](const auto& p) { return p[0] < promptArea.left && onPromptRows(p[1]); }), 500);
    EXPECT_GT(count([&](const auto& p) { return p[0] >= promptArea.right && onPromptRows(p[1]); }), 500);
    EXPECT_GT(count([&](const auto& p) { return p[1] >= promptArea.bottom; }), 300);

    // Three dots more: the glyphs stay as they were, and what changes lies to their right only.
    label->setText("LOADING...");
    const Picture dotted = drawFrame(true);
    for (const auto& [x, y] : glyphs)
        ASSERT_EQ(dotted.at(x, y), loading.at(x, y)) << x << ", " << y;
    const auto changed = dotted.where(whole, [&](const Colour& c, int x, int y) { return c != loading.at(x, y); });
    EXPECT_FALSE(changed.empty());
    for (const auto& [x, y] : changed)
        ASSERT_TRUE(x > rightmost && labelArea.contains(x, y)) << x << ", " << y;
    EXPECT_EQ(ceguiErrors(), "");
    screen.unload();
}

// The question box over a plain frame: its green box, the accept prompt's glyph blue and the cancel
// prompt's red; the glow effect rings a glyph with light where its image is clear.
TEST_F(GuiScreenTest, TheQuestionBoxShowsItsBlueAcceptAndRedCancelGlyphsAndTheGlowRingsOne)
{
    Layout& dialog = layout("ConfirmationDialog");
    ASSERT_EQ(dialog.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*dialog.getRootWindow());
    Window* box = dialog.findWindow("ConfirmationDialog_Container/Content/DialogBox");
    Window* accept = dialog.findWindow("ConfirmationDialog_Container/Content/LowerBox_Container/ButtonOkay__auto_buttonimage");
    Window* cancel =
        dialog.findWindow("ConfirmationDialog_Container/Content/LowerBox_Container/ButtonCancel__auto_buttonimage");
    ASSERT_TRUE(box && accept && cancel);
    const Picture question = drawFrame(true);

    const auto share = [&question](const Area& area, auto test) {
        return float(question.where(area, [&](const Colour& c, int, int) { return test(c); }).size()) /
               float((area.right - area.left) * (area.bottom - area.top));
    };
    const Area boxArea = areaOf(*box);
    EXPECT_GT(share(boxArea, [](const Colour& c) { return c[1] > c[0] + 60 && c[1] > c[2] + 20; }), 0.8f);
    const auto middleOf = [](const Area& area) {
        const int w = (area.right - area.left) / 4, h = (area.bottom - area.top) / 4;
        return Area{area.left + w, area.top + h, area.right - w, area.bottom - h};
    };
    // The glyphs are discs with their letters in white: their middles are mostly of their colour.
    const auto isBlue = [](const Colour& c) { return c[2] > c[0] + 100 && c[2] > c[1] + 40; };
    const auto isRed = [](const Colour& c) { return c[0] > c[1] + 100 && c[0] > c[2] + 100; };
    const Area acceptArea = areaOf(*accept), cancelArea = areaOf(*cancel);
    ASSERT_GT(acceptArea.right - acceptArea.left, 10);
    const float blue = share(middleOf(acceptArea), isBlue);
    EXPECT_GT(blue, 0.5f);
    EXPECT_EQ(share(middleOf(acceptArea), isRed), 0.0f);
    EXPECT_GT(share(middleOf(cancelArea), isRed), 0.5f);
    EXPECT_EQ(share(middleOf(cancelArea), isBlue), 0.0f);

    Plinth::PRendering::PEffectVariant* shader = nullptr;
    Plinth::PRendering::PMaterial* material = nullptr;
    ASSERT_TRUE(accept->setShaderEffect("Glow", shader, material));
    ASSERT_NE(material, nullptr);
    material->setParameterFloat("GlowRadius", 3.0f);
    material->setParameterFloat("GlowBoost", 1.8f);
    accept->getWindow()->invalidate();
    const Picture glowing = drawFrame(true);
    const auto brighter = glowing.where(acceptArea, [&question](const Colour& c, int x, int y) {
        const Colour before = question.at(x, y);
        return c[0] + c[1] + c[2] > before[0] + before[1] + before[2] + 60;
    });
    EXPECT_GT(brighter.size(), 20u);
    // Where the disc covers its image the glow leaves it its colour.
    const Area middle = middleOf(acceptArea);
    const float glowingBlue = float(glowing.where(middle, [&](const Colour& c, int, int) { return isBlue(c); }).size()) /
                              float((middle.right - middle.left) * (middle.bottom - middle.top));
    EXPECT_NEAR(glowingBlue, blue, 0.05f);
    accept->clearShaderEffect();
    EXPECT_EQ(ceguiErrors(), "");
    dialog.unload();
}

// The test layout's button over the GUI, and a window whose procedure calls the GUI's hook. Its
// client area is half the display's size: positions on it are doubled.
class GuiButtonTest : public GuiScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mTests.load(), Plinth::PE_OK);
        GuiTestEnvironment::sContext.attachLayout(*mTests.getRootWindow());
        mButton = mTests.findWindow("GuiTests/Button");
        ASSERT_NE(mButton, nullptr);
        mArea = areaOf(*mButton);
        mWindow = createHookedWindow(kWidth / 2, kHeight / 2);
        ASSERT_NE(mWindow, nullptr);
    }
    void TearDown() override
    {
        if (mWindow)
            destroyHookedWindow(mWindow);
        mTests.unload();
    }

    // A client position as the mouse messages carry it: two signed 16-bit halves.
    static intptr_t at(int x, int y) { return intptr_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }
    intptr_t middle() const { return at((mArea.left + mArea.right) / 4, (mArea.top + mArea.bottom) / 4); }
    bool post(uint32_t message, intptr_t position) { return postToWindow(mWindow, message, 0, position); }

    Layout& mTests = layout("GuiTests");
    Window* mButton = nullptr;
    Area mArea{};
    void* mWindow = nullptr;
};

TEST_F(GuiButtonTest, PushedButtonShowsItsPushedImageryInTheReadBack)
{
    // Clear of the button's border and of its label.
    const int x = mArea.left + 30;
    const int y = mArea.bottom - 10;
    using namespace WindowMessage;
    EXPECT_TRUE(post(MouseMove, middle()));
    EXPECT_TRUE(near(drawFrame(true).at(x, y), kButtonHover, kTolerance));
    EXPECT_TRUE(post(LeftButtonDown, middle()));
    const Picture pushed = drawFrame(true);
    EXPECT_TRUE(near(pushed.at(x, y), kButtonPushed, kTolerance)) << describe(pushed.at(x, y));
    EXPECT_TRUE(post(LeftButtonUp, middle()));
    EXPECT_TRUE(near(drawFrame(true).at(x, y), kButtonHover, kTolerance));
}

TEST_F(GuiButtonTest, ButtonIsPushedAndClickedByMessagesPostedToTheWindow)
{
    int clicks = 0;
    mButton->getWindow()->subscribeEvent(CEGUI::PushButton::EventClicked, [&clicks](const CEGUI::EventArgs&) {
        ++clicks;
        return true;
    });
    GuiTestEnvironment::sContext.update(0.1f);

    using namespace WindowMessage;
    auto* pushButton = static_cast<CEGUI::PushButton*>(mButton->getWindow());
    EXPECT_TRUE(post(MouseMove, middle()));
    EXPECT_TRUE(post(LeftButtonDown, middle()));
    EXPECT_TRUE(pushButton->isPushed());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(post(LeftButtonUp, middle()));
    EXPECT_FALSE(pushButton->isPushed());
    EXPECT_EQ(clicks, 1);

    // Left of and above the client area the position reaches CEGUI negative, doubled: the move it
    // reports is from the cursor to there, though the cursor itself stops at the display's corner.
    const CEGUI::Vector2f from =
        CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    CEGUI::Vector2f moved;
    mTests.getRootWindow()->subscribeEvent(CEGUI::Window::EventMouseMove, [&moved](const CEGUI::EventArgs& args) {
        moved = static_cast<const CEGUI::MouseEventArgs&>(args).moveDelta;
        return true;
    });
    EXPECT_TRUE(post(MouseMove, at(-10, -6)));
    EXPECT_EQ(from + moved, CEGUI::Vector2f(-20.0f, -12.0f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ceguiErrors(), "");
}

// The post-game and progress screens' clusters over the same frame: their windows filled as the
// screens fill them.
class GuiMenuScreenTest : public GuiScreenTest {
protected:
    static void SetUpTestSuite()
    {
        GuiScreenTest::SetUpTestSuite();
        ASSERT_NO_FATAL_FAILURE(load("PostGameMenus.ags"));
        ASSERT_NO_FATAL_FAILURE(load("ProgressMenu.ags"));
    }

    static float share(const Picture& picture, const Area& area, bool (*test)(const Colour&))
    {
        return float(picture.where(area, [test](const Colour& c, int, int) { return test(c); }).size()) /
               float((area.right - area.left) * (area.bottom - area.top));
    }
};

TEST_F(GuiMenuScreenTest, TheStarPointSummarysLevelMeterFillsFromTheLeftToTheLevelsProgress)
{
    Layout& summary = layout("PostGameStarpointSummary");
    ASSERT_EQ(summary.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*summary.getRootWindow());
    Window* meter = summary.findWindow("StarpointSummary/Background/LevelUpContainer/LeveMeterContainer");
    ASSERT_NE(meter, nullptr);
    meter->setPropertyFloat("XP", 0.5f);
    meter->setProperty("LevelName", "Level 3");
    const Picture frame = drawFrame(true);
    // Below the meter's title, away from the level's name in its middle.
    const Area area = areaOf(*meter);
    const int width = area.right - area.left, height = area.bottom - area.top;
    const Area filled{area.left, area.top + height / 5, area.left + width * 2 / 5, area.bottom};
    const Area empty{area.left + width * 3 / 5, area.top + height / 5, area.right, area.bottom};
    const auto isBar = [](const Colour& c) { return c[2] > c[0] + 80 && c[2] > 120; };
    EXPECT_GT(share(frame, filled, isBar), 0.8f);
    EXPECT_LT(share(frame, empty, isBar), 0.05f);
    EXPECT_EQ(ceguiErrors(), "");
    summary.unload();
}

TEST_F(GuiMenuScreenTest, AProgressRowWithASeasonWonShowsItsTeamsLogoInsteadOfTheEmptyCircle)
{
    Layout& progress = layout("ProgressMenu");
    ASSERT_EQ(progress.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*progress.getRootWindow());
    const std::string won = "ProgressMenu/Content/ShortSeason/Difficulty1/Team/";
    const std::string open = "ProgressMenu/Content/ShortSeason/Difficulty2/Team/";
    Window* logo = progress.findWindow((won + "Logo").c_str());
    Window* circle = progress.findWindow((won + "Circle").c_str());
    Window* openLogo = progress.findWindow((open + "Logo").c_str());
    ASSERT_TRUE(logo && circle && openLogo);
    logo->setProperty("Image", "set:TeamLogosMicro image:12");
    logo->show();
    circle->hide();
    const Picture frame = drawFrame(true);
    // A logo's coloured field or white letters; the empty circle is a dark grey.
    const auto isLogo = [](const Colour& c) {
        const int high = std::max({c[0], c[1], c[2]}), low = std::min({c[0], c[1], c[2]});
        return high - low > 80 || low > 200;
    };
    EXPECT_GT(share(frame, areaOf(*logo), isLogo), 0.3f);
    EXPECT_LT(share(frame, areaOf(*openLogo), isLogo), 0.02f);
    EXPECT_EQ(ceguiErrors(), "");
    progress.unload();
}

} // namespace
} // namespace Vornak::Gui::Testing
