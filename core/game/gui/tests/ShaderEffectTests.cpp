// Named GUI shaders: their list, CEGUI's registrations under their names, and their lifetime with
// their cluster.
#include <gtest/gtest.h>

#include <CEGUI/RenderEffectManager.h>

#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/ShaderEffect.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

// Creates named shader effects in a cluster, registers them and looks them up two ways: through
// the GUI's own list and through CEGUI's effect manager. Both are shared by the whole program, so
// the fixture empties its cluster after each test, which takes the effects out of both. Most tests
// publish the shader asset first, because creating an effect looks it up by name.
class ShaderEffectTest : public ::testing::Test {
protected:
    ~ShaderEffectTest() override { mCluster.deleteAllInstances(); }

    // Creates and registers in one go. "Glow" resolves to the asset published as "Glow.fx", so a
    // test must publish that before calling this.
    ShaderEffect* loaded(const char* name)
    {
        ShaderEffect* effect = nullptr;
        EXPECT_EQ(createShaderEffect(mCluster, name, "Glow", effect), Plinth::PE_OK);
        effect->registerEffect();
        return effect;
    }

    Plinth::PCluster mCluster;
    CEGUI::RenderEffectManager& mManager = CEGUI::RenderEffectManager::getSingleton();
};

TEST_F(ShaderEffectTest, NamesDifferingInCaseAreBothRegisteredAndTheLastIsFoundFirst)
{
    GuiTestEnvironment::publish(mCluster, "Glow.fx", GuiTestEnvironment::makeShader(mCluster));
    loaded("Blur");
    ShaderEffect* last = loaded("BLUR");
    EXPECT_TRUE(mManager.isEffectAvailable("Blur"));
    EXPECT_TRUE(mManager.isEffectAvailable("BLUR"));
    // The list ignores case, so both effects match and the newest wins. CEGUI compares case, which
    // is why it can hold both names.
    EXPECT_EQ(findShaderEffect("bLuR"), last);

    CEGUI::RenderEffect& effect = mManager.create("BLUR", nullptr);
    auto* shaderEffect = dynamic_cast<RenderShaderEffect*>(&effect);
    ASSERT_NE(shaderEffect, nullptr);
    EXPECT_EQ(shaderEffect->getShaderEffect(), last);
    EXPECT_EQ(effect.getPassCount(), 1);
    // The manager made this effect and has to delete it; the test must not.
    mManager.destroy(effect);
}

TEST_F(ShaderEffectTest, ADuplicateNameIsReportedAndSkippedAndTheRestRegister)
{
    GuiTestEnvironment::publish(mCluster, "Glow.fx", GuiTestEnvironment::makeShader(mCluster));
    Plinth::Testing::CapturingSink sink;
    ShaderEffect* first = loaded("Halo");
    // Creation still succeeds for the duplicate, as loaded() checks; it is registering that CEGUI
    // refuses.
    loaded("Halo");
    loaded("Ring");
    // The refused effect must stay out of the list, or it would be found ahead of the first.
    EXPECT_EQ(findShaderEffect("Halo"), first);
    EXPECT_TRUE(mManager.isEffectAvailable("Ring"));
    ASSERT_FALSE(sink.m_lines.empty());
    EXPECT_NE(sink.m_lines[0].text.find("CEGUI Error: "), std::string::npos);
    EXPECT_NE(sink.m_lines[0].text.find("'Halo'"), std::string::npos);
}

TEST_F(ShaderEffectTest, EffectsLeaveTheListAndCeguiWithTheirCluster)
{
    GuiTestEnvironment::publish(mCluster, "Glow.fx", GuiTestEnvironment::makeShader(mCluster));
    loaded("Fade");
    // The fixture's destructor does this again, so emptying an already empty cluster has to work.
    mCluster.deleteAllInstances();
    EXPECT_EQ(findShaderEffect("Fade"), nullptr);
    EXPECT_FALSE(mManager.isEffectAvailable("Fade"));
}

TEST_F(ShaderEffectTest, CreationNeedsAnEffectVariantAsset)
{
    auto* texture = static_cast<Plinth::PRendering::PTexture2D*>(
        mCluster.create(1, Plinth::getClassDescriptorFor<Plinth::PRendering::PTexture2D>()));
    GuiTestEnvironment::publish(mCluster, "Panel.fx", texture);
    ShaderEffect* effect = nullptr;
    // With an asset of the wrong type the call fails but still hands back an effect, one without a
    // shader. Callers must check the result and not just the pointer.
    EXPECT_EQ(createShaderEffect(mCluster, "Panel", "Panel", effect), Plinth::PE_WRONG_TYPE);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mShader, nullptr);
    EXPECT_EQ(createShaderEffect(mCluster, "None", "None", effect), Plinth::PE_NOT_FOUND);
    // A render effect of a name nobody listed has no shader.
    EXPECT_EQ(RenderShaderEffect("Nobody").getShader(), nullptr);
}

} // namespace
} // namespace Vornak::Gui::Testing
