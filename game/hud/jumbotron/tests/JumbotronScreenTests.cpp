// The jumbotron's texture on the test program's device: the built batter card and home-run clip
// drawn into it by the GUI, read back by drawing the texture over the window; the screen's mesh
// found through the named actor "Jumbotron", a level without it, and a display change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "game/graphics/MaterialParameters.h"
#include "game/gui/GeometryBuffer.h"
#include "game/gui/Layout.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/Texture.h"
#include "game/gui/testsupport/GuiDrawFixtures.h"
#include "game/gui/testsupport/GuiMediaFixture.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"
#include "game/hud/jumbotron/JumbotronScreen.h"

namespace Vornak::dov {
namespace {

using Gui::Testing::GuiTestEnvironment;
using Plinth::PRendering::PRenderer;
using Colour = std::array<int, 3>;

constexpr uint32_t kSide = Plinth::Testing::D3D11TestEnvironment::kWidth;
constexpr uint32_t kTextureWidth = 256;
constexpr uint32_t kTextureHeight = 144;

// The level's screen as a stadium carries it: a named entity listing a mesh instance whose first
// material reads "TextureSampler".
struct ScreenActor {
    ScreenActor() : name(Plinth::getClassDescriptorFor<Plinth::PNameComponent>())
    {
        material = Plinth::PRendering::createMaterial(*GuiTestEnvironment::makeShader(cluster), cluster);
        EXPECT_NE(material, nullptr);
        EXPECT_EQ(materials.m_materials.resize(1), Plinth::PE_OK);
        EXPECT_EQ(materials.setMaterial(0, material), Plinth::PE_OK);
        instance.m_materialSet = &materials;
        EXPECT_EQ(instances.append(Plinth::PTypedObject(&instance,
                                                        &Plinth::getClassDescriptorFor<Plinth::PRendering::PMeshInstance>())),
                  Plinth::PE_OK);
        EXPECT_EQ(name.setName(JumbotronScreen::kActorName), Plinth::PE_OK);
        EXPECT_EQ(entity.addComponent(instances), Plinth::PE_OK);
        EXPECT_EQ(entity.addComponent(name), Plinth::PE_OK);
    }

    Plinth::PCluster cluster;
    Plinth::PRendering::PMaterial* material = nullptr;
    Plinth::PGeometry::PMaterialSet materials;
    Plinth::PGeometry::PMesh mesh;
    Plinth::PRendering::PMeshInstance instance{mesh};
    Plinth::PInstancesComponent instances;
    Plinth::PNameComponent name;
    Plinth::PEntity entity;
};

class JumbotronScreenTest : public Gui::Testing::GuiMediaTest {
protected:
    static void SetUpTestSuite() { loadClusters({"HarvoGui", "InGameUI.ags"}); }

    JumbotronScreenTest()
    {
        for (Gui::Layout* loaded : {&mCard, &mHomeRun}) {
            EXPECT_EQ(loaded->load(), Plinth::PE_OK);
            GuiTestEnvironment::sContext.attachLayout(*loaded->getRootWindow());
        }
        EXPECT_EQ(mLayouts.resize(2), Plinth::PE_OK);
        mLayouts[0] = &mCard;
        mLayouts[1] = &mHomeRun;
        mHomeRun.hide();
    }
    ~JumbotronScreenTest() override
    {
        mScreen.release();
        for (Gui::Layout* loaded : {&mCard, &mHomeRun})
            loaded->unload();
    }

    // A frame of the GUI, which draws the layouts into the texture; then what the window shows,
    // the top row first: before anything more is drawn, or with the texture stretched over it.
    std::vector<uint8_t> drawFrame(bool showTexture)
    {
        PRenderer& renderer = GuiTestEnvironment::sEngineRenderer;
        Gui::Testing::beginBlueFrame(renderer, kSide);
        GuiTestEnvironment::sContext.update(0.1f);
        GuiTestEnvironment::sContext.render(renderer);
        Gui::Renderer& gui = GuiTestEnvironment::renderer();
        Gui::Texture* texture = showTexture ? &gui.createTexture(*mScreen.getTexture()) : nullptr;
        auto& buffer = static_cast<Gui::GeometryBuffer&>(gui.createGeometryBuffer());
        if (texture) {
            buffer.setClippingActive(false);
            buffer.setActiveTexture(texture);
            Gui::Testing::appendQuad(buffer, 0, 0, float(kSide), float(kSide), CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f));
            Gui::RenderTarget window(gui);
            window.setArea(CEGUI::Rectf(0.0f, 0.0f, float(kSide), float(kSide)));
            window.activate();
            window.draw(buffer);
            window.deactivate();
        }
        std::vector<uint8_t> pixels = Gui::Testing::endFrameReadTopFirst(renderer, kSide);
        gui.destroyGeometryBuffer(buffer);
        if (texture)
            gui.destroyTexture(*texture);
        return pixels;
    }

    // The picture's pixel at that fraction of its width and height from its top-left corner. The
    // texture holds the picture bottom row first (as the screen's mesh reads it), and the window
    // shows the texture's first row at its top: the picture stands upside down there.
    static Colour at(const std::vector<uint8_t>& pixels, float u, float v)
    {
        const uint32_t row = std::min(uint32_t((1.0f - v) * kSide), kSide - 1);
        const uint8_t* pixel = &pixels[(row * kSide + uint32_t(u * kSide)) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
    static void expectNear(const Colour& pixel, const Colour& expected, const char* what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(pixel[c] - expected[c]), 12) << what << " channel " << c << ": " << pixel[0] << ", "
                                                           << pixel[1] << ", " << pixel[2];
    }

    Gui::Layout& mCard = layout("Ads_Jumbotron_PlayerStats");
    Gui::Layout& mHomeRun = layout("Ads_Jumbotron_HomeRun");
    Plinth::PSharray<Gui::Layout*> mLayouts;
    JumbotronScreen mScreen;
};

TEST_F(JumbotronScreenTest, TheTextureTakesTheShownLayoutsColoursAndTheWindowShowsNoneOfThem)
{
    ScreenActor actor;
    const auto* bound = Graphics::textureParameter(*actor.material, JumbotronScreen::kTextureParameter);
    const Plinth::PRendering::PTexture2D* before = bound->m_texture;
    ASSERT_EQ(mScreen.create(mLayouts, kTextureWidth, kTextureHeight), Plinth::PE_OK);
    ASSERT_NE(mScreen.getTexture(), nullptr);
    EXPECT_EQ(mScreen.getMeshInstance(), &actor.instance);
    // The mesh's material reads the texture.
    EXPECT_EQ(bound->m_texture, mScreen.getTexture());
    EXPECT_EQ(mScreen.getTexture()->m_width, kTextureWidth);
    EXPECT_EQ(mScreen.getTexture()->getMipLevelsToCreate(), JumbotronScreen::kMostMipLevels);

    // The layouts draw into the texture only: the window keeps its clear blue.
    const std::vector<uint8_t> window = drawFrame(false);
    expectNear(at(window, 0.5f, 0.5f), {0, 0, 255}, "the window");

    // The card: its gold name bar, the navy field between the mug shot and the line score, and
    // the line score's green.
    const std::vector<uint8_t> card = drawFrame(true);
    expectNear(at(card, 0.5f, 0.15f), {205, 149, 37}, "the name bar");
    expectNear(at(card, 0.34f, 0.6f), {12, 23, 56}, "the field");
    expectNear(at(card, 0.66f, 0.85f), {16, 47, 21}, "the line score");

    // The home run's clip in its place: its red, none of the card's colours.
    mCard.hide();
    mHomeRun.show();
    const std::vector<uint8_t> homeRun = drawFrame(true);
    expectNear(at(homeRun, 0.5f, 0.1f), {197, 30, 22}, "the home run's red");
    expectNear(at(homeRun, 0.34f, 0.9f), {107, 10, 10}, "the darker red where the card's field was");

    // Released, the texture goes and the material reads what it read before.
    mScreen.release();
    EXPECT_EQ(bound->m_texture, before);
    EXPECT_EQ(mCard.mTextureTarget, nullptr);
}

TEST_F(JumbotronScreenTest, ADisplayChangeRemakesTheTextureAtTheNewSizeAndTheSameSizeDoesNothing)
{
    ScreenActor actor;
    ASSERT_EQ(mScreen.create(mLayouts, kTextureWidth, kTextureHeight), Plinth::PE_OK);
    drawFrame(true);
    Plinth::PRendering::PTexture2D* texture = mScreen.getTexture();
    ASSERT_TRUE(texture->isCreated());
    mScreen.resize(kTextureWidth, kTextureHeight);
    EXPECT_TRUE(texture->isCreated());

    mScreen.resize(128, 72);
    EXPECT_EQ(mScreen.getTexture(), texture);
    EXPECT_EQ(texture->m_width, 128u);
    EXPECT_EQ(texture->m_height, 72u);
    EXPECT_EQ(texture->getMipLevelsToCreate(), 8u);
    const std::vector<uint8_t> card = drawFrame(true);
    expectNear(at(card, 0.5f, 0.15f), {205, 149, 37}, "the name bar after the change");
    // Released while the actor whose material it gives back still stands.
    mScreen.release();
}

TEST_F(JumbotronScreenTest, WithoutTheNamedActorOrItsParameterTheScreenStaysBlankWithoutAWord)
{
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(mScreen.create(mLayouts, kTextureWidth, kTextureHeight), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(mScreen.getTexture(), nullptr);
    {
        // A material without the parameter: the actor's mesh is drawn with something else.
        ScreenActor actor;
        Plinth::PCluster plain;
        actor.materials.setMaterial(0, Plinth::PRendering::createMaterial(
                                           *Plinth::Testing::makeVariant(plain, {{"Colour", 65, 3}}), plain));
        EXPECT_EQ(mScreen.create(mLayouts, kTextureWidth, kTextureHeight), Plinth::PE_NOT_FOUND);
        EXPECT_EQ(mScreen.getTexture(), nullptr);
    }
    EXPECT_TRUE(sink.m_lines.empty());
    // Nothing was left drawing into a texture.
    EXPECT_EQ(mCard.mTextureTarget, nullptr);
}

TEST(JumbotronScreen, ItsTextureHasTheLevelsOfItsSizeUpToEight)
{
    const struct {
        uint32_t width, height, levels;
    } cases[] = {{1280, 720, 8}, {128, 72, 8}, {64, 64, 7}, {3, 1, 2}, {1, 1, 1}, {0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(JumbotronScreen::mipLevelsFor(c.width, c.height), c.levels) << c.width << " x " << c.height;
}

} // namespace
} // namespace Vornak::dov
