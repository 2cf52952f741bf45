// The GUI renderer's own state, its textures over engine textures, and its targets' areas, cameras
// and resizes, on the program's one device.
#include <gtest/gtest.h>

#include <CEGUI/Exceptions.h>
#include <CEGUI/Logger.h>

#include <cmath>
#include <string>

#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/ClientRender.h"
#include "game/gui/ClientRenderTarget.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/Texture.h"
#include "game/gui/TextureTarget.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

using Plinth::PRendering::PTexture2D;

// Drives a GUI renderer built fresh for each test over the engine renderer shared by the whole
// program, and reads its state back without drawing a GUI frame. Most tests go through the
// fixture's renderer, which finds textures by name and refuses duplicates; where an engine texture
// is needed, the fixture first publishes one under the name the renderer will look up. The target
// tests declare sizes and then compare area, engine texture and GUI texture, which have to agree
// after each resize. The last two tests replace a drawing client with one that records its calls.
// Rectangles are compared exactly, so expected edges must be whole pixels or otherwise exact
// floats.
bool sameRect(const CEGUI::Rectf& rect, float left, float top, float right, float bottom)
{
    return rect.left() == left && rect.top() == top && rect.right() == right && rect.bottom() == bottom;
}

class RendererTest : public ::testing::Test {
protected:
    // The destructor's body empties mAssets before the members go, so textures a test leaves in
    // the renderer are still held there when the assets they wrap are deleted.
    Renderer mRenderer{GuiTestEnvironment::sEngineRenderer};
    Plinth::PCluster mAssets;

    // A texture asset of that size published under `name`.
    PTexture2D& publishTexture(const char* name, uint32_t width, uint32_t height)
    {
        // The cluster owns the texture. Just its size is filled in, with no pixels and no device
        // data, so use it where the size or the identity of the texture matters, not for drawing.
        auto* texture = static_cast<PTexture2D*>(mAssets.create(1, Plinth::getClassDescriptorFor<PTexture2D>()));
        texture->m_width = width;
        texture->m_height = height;
        GuiTestEnvironment::publish(mAssets, name, texture);
        return *texture;
    }

    ~RendererTest() override { mAssets.deleteAllInstances(); }
};

TEST_F(RendererTest, DisplaySizeDrivesTheDefaultTargetAndTheFixedFiguresStay)
{
    EXPECT_EQ(mRenderer.getDisplaySize(), CEGUI::Sizef(1280.0f, 720.0f));
    EXPECT_TRUE(sameRect(mRenderer.getDefaultRenderTarget().getArea(), 0, 0, 1280, 720));
    // The default target isn't touched here; its area has to follow from the display size alone.
    mRenderer.setDisplaySize(CEGUI::Sizef(1920.0f, 1080.0f));
    EXPECT_EQ(mRenderer.getDisplaySize(), CEGUI::Sizef(1920.0f, 1080.0f));
    EXPECT_TRUE(sameRect(mRenderer.getDefaultRenderTarget().getArea(), 0, 0, 1920, 1080));
    EXPECT_EQ(mRenderer.getDisplayDPI(), CEGUI::Vector2f(96.0f, 96.0f));
    EXPECT_EQ(mRenderer.getMaxTextureSize(), 2048u);
    EXPECT_EQ(mRenderer.getIdentifierString(), "Ostrel UI Renderer");
}

TEST_F(RendererTest, DestroyingTouchesOnlyWhatTheRendererHolds)
{
    CEGUI::Texture& first = mRenderer.createTexture("first");
    mRenderer.createTexture("second", CEGUI::Sizef(32.0f, 32.0f));
    mRenderer.createTexture("third");
    Renderer other(GuiTestEnvironment::sEngineRenderer);
    CEGUI::Texture& foreign = other.createTexture("foreign");

    // The renderer has to check that it holds the texture before deleting it. Without that check,
    // `other` would keep an entry for a dead texture.
    mRenderer.destroyTexture(foreign);
    EXPECT_TRUE(other.isTextureDefined("foreign"));
    mRenderer.destroyTexture(first);
    EXPECT_FALSE(mRenderer.isTextureDefined("first"));
    // The reference `first` dangles by now, so the repeat goes by name. Destroying an unknown name
    // does nothing, while getTexture below throws for one.
    mRenderer.destroyTexture("first");
    EXPECT_TRUE(mRenderer.isTextureDefined("second"));
    EXPECT_THROW(mRenderer.createTexture("second"), CEGUI::AlreadyExistsException);
    mRenderer.destroyAllTextures();
    EXPECT_FALSE(mRenderer.isTextureDefined("second"));
    EXPECT_FALSE(mRenderer.isTextureDefined("third"));
    EXPECT_THROW(mRenderer.getTexture("third"), CEGUI::UnknownObjectException);
}

TEST_F(RendererTest, TexturesReportTheirSizesAndEngineTexturesAreAtLeastSixteenWide)
{
    // The engine texture's width is raised from 10 to 16 while its height stays 300. The GUI
    // texture goes on reporting 10 x 300, so the two sizes must not be used for one another.
    auto& sized = static_cast<Texture&>(mRenderer.createTexture("sized", CEGUI::Sizef(10.0f, 300.0f)));
    EXPECT_EQ(sized.getSize(), CEGUI::Sizef(10.0f, 300.0f));
    EXPECT_EQ(sized.getOriginalDataSize(), CEGUI::Sizef(10.0f, 300.0f));
    EXPECT_EQ(sized.getTexelScaling(), CEGUI::Vector2f(0.0f, 0.0f));
    ASSERT_NE(sized.getEngineTexture(), nullptr);
    EXPECT_EQ(sized.getEngineTexture()->m_width, 16u);
    EXPECT_EQ(sized.getEngineTexture()->m_height, 300u);
    EXPECT_EQ(sized.getEngineTexture()->m_textureFlags & PTexture2D::kFullMipChain, 0);

    // Without a size the GUI texture reports 0 x 0 but still has a 16 x 16 engine texture behind
    // it, so getEngineTexture can be used straight away.
    auto& empty = static_cast<Texture&>(mRenderer.createTexture("empty"));
    EXPECT_EQ(empty.getSize(), CEGUI::Sizef(0.0f, 0.0f));
    EXPECT_EQ(empty.getEngineTexture()->m_width, 16u);
    EXPECT_EQ(empty.getEngineTexture()->m_height, 16u);

    PTexture2D& asset = publishTexture("gui/Panel.tga", 512, 256);
    auto& loaded = static_cast<Texture&>(mRenderer.createTexture("panel", "gui/Panel.tga", ""));
    // The GUI texture points at the published asset itself and takes its size from it; no second
    // engine texture is made.
    EXPECT_EQ(loaded.getEngineTexture(), &asset);
    EXPECT_EQ(loaded.getSize(), CEGUI::Sizef(512.0f, 256.0f));
    // These are 1/512 and 1/256. Both are powers of two, so the floats are exact and can be
    // compared for equality.
    EXPECT_EQ(loaded.getTexelScaling(), CEGUI::Vector2f(0.001953125f, 0.00390625f));
    EXPECT_EQ(loaded.getOriginalDataSize(), CEGUI::Sizef(0.0f, 0.0f));
}

TEST_F(RendererTest, AMissingTextureAssetThrowsAndLeavesNoTexture)
{
    Plinth::Testing::SilentSink silent;
    // Caught by hand because EXPECT_THROW would check the type but not the message, which has to
    // name the asset.
    try {
        mRenderer.createTexture("missing", "gui/Missing.tga", "");
        FAIL() << "no exception";
    } catch (const CEGUI::InvalidRequestException& error) {
        EXPECT_EQ(std::string(error.getMessage().c_str()), "Gui::Texture::loadFromFile: gui/Missing.tga does not exist");
    }
    // An entry left behind would make a later createTexture of the same name throw
    // AlreadyExistsException.
    EXPECT_FALSE(mRenderer.isTextureDefined("missing"));
}

TEST_F(RendererTest, MaterialsAreMadeOncePerShaderAndGoWithTheirTexture)
{
    PTexture2D& asset = publishTexture("gui/Bar.tga", 64, 32);
    auto& texture = static_cast<Texture&>(mRenderer.createTexture("bar", "gui/Bar.tga", ""));
    Plinth::PRendering::PEffectVariant* first = GuiTestEnvironment::makeShader(mAssets);
    Plinth::PRendering::PEffectVariant* second = GuiTestEnvironment::makeShader(mAssets);

    Plinth::PRendering::PMaterial* material = texture.getMaterial(first);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_effectVariant, first);
    // Asking again with the same shader returns the same pointer and the count stays at 1, so
    // callers may ask on every draw without piling up materials.
    EXPECT_EQ(texture.getMaterial(first), material);
    EXPECT_EQ(texture.getMaterialCount(), 1u);
    EXPECT_NE(texture.getMaterial(second), material);
    EXPECT_EQ(texture.getMaterialCount(), 2u);

    // Opened this late so that the single line expected below can come from nothing but the null
    // shader.
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(texture.getMaterial(nullptr), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "Provided invalid PEffectVariant to to create UI material, was NULL! \n");

    // The asset's texture outlives the GUI texture that wrapped it.
    mRenderer.destroyTexture(texture);
    EXPECT_EQ(asset.m_width, 64u);
}

// The projection maps the area's pixels to the view: (0, 0) to the top-left corner, (w, h) to the
// bottom-right, on the GUI plane at depth 0.
TEST_F(RendererTest, ATargetsCameraLooksAtItsAreaFromTheDistanceOfAThirtyDegreeView)
{
    RenderTarget target(mRenderer);
    target.setArea(CEGUI::Rectf(0.0f, 0.0f, 1280.0f, 720.0f));
    const Plinth::PRendering::PViewRecord camera = makeGuiCamera(target.getArea(), false);
    // The camera's distance is half the height over the tangent of half the angle: 360 / tan(15°)
    // = 1343.54. The near plane lies at half of it, 671.77, and the far plane at twice it,
    // 2687.08, so the GUI plane is between them.
    EXPECT_NEAR(camera.m_nearPlane * 2.0f, 1343.54f, 0.01f);
    EXPECT_NEAR(camera.m_nearPlane, 671.77f, 0.01f);
    EXPECT_NEAR(camera.m_farPlane, 2687.08f, 0.01f);
    const Vectormath::Scalar::Aos::Matrix4& projection = camera.m_projectionMatrix;
    // getElem takes the column first, then the row, so column 3 is the translation. With the 1 in
    // column 2, row 3, w is z + 1343.54. At pixel (0, 0) and depth 0 that gives x = -1343.54 /
    // 1343.54 = -1 and y = 1.
    EXPECT_NEAR(projection.getElem(3, 0), -1343.54f, 0.01f);
    EXPECT_NEAR(projection.getElem(3, 1), 1343.54f, 0.01f);
    EXPECT_NEAR(projection.getElem(3, 3), 1343.54f, 0.01f);
    EXPECT_FLOAT_EQ(projection.getElem(2, 3), 1.0f);
    struct Corner {
        // A point in pixels and where it should land after the division by w. The third entry is
        // the centre of the area, which shows that the mapping is even and not just right at two
        // corners.
        float mX, mY, mNdcX, mNdcY;
    } const corners[] = {{0, 0, -1, 1}, {1280, 720, 1, -1}, {640, 360, 0, 0}};
    for (const Corner& corner : corners) {
        const Vectormath::Scalar::Aos::Vector4 clip =
            camera.m_viewProjectionMatrix * Vectormath::Scalar::Aos::Vector4(corner.mX, corner.mY, 0.0f, 1.0f);
        EXPECT_NEAR(clip.getX() / clip.getW(), corner.mNdcX, 1e-5f) << corner.mX;
        EXPECT_NEAR(clip.getY() / clip.getW(), corner.mNdcY, 1e-5f) << corner.mY;
        EXPECT_NEAR(clip.getZ() / clip.getW(), 0.0f, 1e-5f);
    }
    // Flipped, the top row lands at the bottom.
    const Plinth::PRendering::PViewRecord flipped = makeGuiCamera(target.getArea(), true);
    const Vectormath::Scalar::Aos::Vector4 top =
        flipped.m_viewProjectionMatrix * Vectormath::Scalar::Aos::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(top.getY() / top.getW(), -1.0f, 1e-5f);
}

TEST_F(RendererTest, ATextureTargetOnlyGrows)
{
    TextureTarget* target = static_cast<TextureTarget*>(mRenderer.createTextureTarget());
    // Taken once and read after the resizes: the GUI texture object stays the same while its size
    // and engine texture change.
    auto& texture = static_cast<Texture&>(target->getTexture());
    target->declareRenderSize(CEGUI::Sizef(256.0f, 256.0f));
    ASSERT_TRUE(sameRect(target->getArea(), 0, 0, 256, 256));
    // Smaller on both axes, so the request is ignored and the area stays 256 x 256.
    target->declareRenderSize(CEGUI::Sizef(100.0f, 50.0f));
    EXPECT_TRUE(sameRect(target->getArea(), 0, 0, 256, 256));
    // A width of 300 exceeds 256, which is enough to resize. The new size is the request itself
    // and not the larger value per axis, so the height drops from 256 to 50.
    target->declareRenderSize(CEGUI::Sizef(300.0f, 50.0f));
    EXPECT_TRUE(sameRect(target->getArea(), 0, 0, 300, 50));
    EXPECT_EQ(texture.getEngineTexture()->m_width, 300u);
    EXPECT_EQ(texture.getEngineTexture()->m_height, 50u);
    EXPECT_EQ(texture.getSize(), CEGUI::Sizef(300.0f, 50.0f));
    EXPECT_FLOAT_EQ(texture.getTexelScaling().d_x, 1.0f / 300.0f);
    // The target's texture goes with it.
    const CEGUI::String name = texture.getName();
    // The name was copied beforehand because the texture that held it is destroyed by this call.
    mRenderer.destroyTextureTarget(target);
    EXPECT_FALSE(mRenderer.isTextureDefined(name));
}

// Notes what a target or context asks of it and draws nothing. mTexture is borrowed and is null
// whenever no texture is attached, which lets a test see the release.
class RecordingClient : public ClientRender {
public:
    void attachTexture(PTexture2D& texture) override { mTexture = &texture; }
    void releaseTexture() override { mTexture = nullptr; }
    void resize(uint32_t width, uint32_t height) override { mResizes.push_back({width, height}); }
    void render(Plinth::PRendering::PRenderer&) override { ++mRenders; }

    PTexture2D* mTexture = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> mResizes;
    int mRenders = 0;
};

TEST_F(RendererTest, AClientTargetAlwaysResizesAndTellsItsClient)
{
    RecordingClient client;
    {
        // The inner scope ends the target before the client, so the release made by the target's
        // destructor can be checked afterwards.
        ClientRenderTarget target(mRenderer, client);
        ASSERT_NE(client.mTexture, nullptr);
        // The same size twice: a texture target would ignore the repeat, but here both calls must
        // reach the client. Fractions are cut off, not rounded, so 100.9 x 50.2 becomes 100 x 50.
        for (int i = 0; i < 2; ++i)
            target.declareRenderSize(CEGUI::Sizef(100.9f, 50.2f));
        EXPECT_EQ(client.mTexture->m_width, 100u);
        EXPECT_EQ(client.mTexture->m_height, 50u);
        EXPECT_TRUE(sameRect(target.getArea(), 0, 0, 100, 50));
        EXPECT_EQ(client.mResizes, (std::vector<std::pair<uint32_t, uint32_t>>{{100, 50}, {100, 50}}));
        // Activating the target is what makes the client draw, once per activation.
        target.activate();
        EXPECT_EQ(client.mRenders, 1);
    }
    EXPECT_EQ(client.mTexture, nullptr);
}

TEST_F(RendererTest, ClientsDrawInListOrderAndLeaveTheListWhenTheyGo)
{
    // Declared before the clients so that it outlives them, as a client takes itself out of the
    // context's list when destroyed.
    GuiContext context;
    RecordingClient first;
    auto second = std::make_unique<RecordingClient>();
    first.addToContext(context);
    // A new client goes to the head of the list: after adding `first` and then `second`, the order
    // is second, first.
    second->addToContext(context);
    EXPECT_EQ(context.getFirstClient(), second.get());
    EXPECT_EQ(second->getNext(), &first);
    context.render(GuiTestEnvironment::sEngineRenderer);
    EXPECT_EQ(first.mRenders, 1);
    EXPECT_EQ(second->mRenders, 1);
    // Destroying the head without removing it first must move the head on to `first`; otherwise
    // the context would keep a dangling pointer.
    second.reset();
    EXPECT_EQ(context.getFirstClient(), &first);
    first.removeFromContext();
    EXPECT_EQ(context.getFirstClient(), nullptr);
}

} // namespace
} // namespace Vornak::Gui::Testing
