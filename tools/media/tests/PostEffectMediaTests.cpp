// A level's post effects as the tools write them, read back after the clusters they depend on: the
// world's manager holding its effects in order, each of its class, with its material, lookup volume
// and switch, the volumes 16 texels a side.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BuiltMedia.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/graphics/ColorCorrection.h"

namespace Vornak::Media {
namespace {

using namespace Plinth;
using Graphics::PostProcessing::ColorCorrection;
using Graphics::PostProcessing::ColorCorrectionFXAA;

// Loads the level with what it refers to, then walks the manager's effects by index against a
// table of what they should be. The effects' references are compared by identity with the
// published objects, which shows that they were joined to the volumes loaded beside them and not
// merely given the right names.
TEST(PostEffectMedia, ALevelWritesItsManagerWithItsEffectsInOrderAndTheirMembers)
{
    // Comes before the load, because the level holds objects of these game classes.
    registerClasses(Graphics::PostProcessing::getColorCorrectionClasses());
    std::vector<std::unique_ptr<PCluster>> clusters;
    // The level comes last, after the volumes and the effect it refers to; clusters.back() below
    // relies on that.
    ASSERT_EQ(loadBuiltMedia({"maps/colorcorrection/Grades.qz", "effects/ColorCorrection.qz", "tests/PostEffects.plv.qz"},
                             clusters),
              "");
    const std::vector<PPostProcessing::PPostEffectManager*> managers =
        allOf<PPostProcessing::PPostEffectManager>(*clusters.back());
    ASSERT_EQ(managers.size(), 1u);
    const PPostProcessing::PPostEffectManager& manager = *managers[0];
    ASSERT_EQ(manager.getPostEffectCount(), 2u);
    // What one effect should hold, listed in the manager's order. The passes are the scene passes
    // of its effect variant: one for the plain correction and two for the one with FXAA.
    struct Expected {
        const PClassDescriptor* effectClass;
        const char* table;
        bool enabled;
        uint32_t passes;
    };
    const Expected expected[] = {
        {&getClassDescriptorFor<ColorCorrection>(), "harvo/media/maps/colorcorrection/Stadium01.lut", true, 1},
        {&getClassDescriptorFor<ColorCorrectionFXAA>(), "harvo/media/maps/colorcorrection/Identity.lut", false, 2},
    };
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto* effect = static_cast<const PPostProcessing::PPostEffectBase*>(manager.getPostEffect(i));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(manager.getPostEffectClassDescriptor(i), expected[i].effectClass);
        EXPECT_EQ(effect->m_enabled, expected[i].enabled);
        ASSERT_NE(effect->getEffectVariant(), nullptr);
        EXPECT_EQ(effect->getEffectVariant()->m_sceneRenderPasses.getCount(), expected[i].passes);
        // The volume is a member of the concrete classes, so the effect must be cast to its own
        // one. The index picks the class, which ties this line to the order of the table above.
        const PRendering::PTexture3D* table = i == 0 ? static_cast<const ColorCorrection*>(effect)->mColorCorrectionLUT
                                                     : static_cast<const ColorCorrectionFXAA*>(effect)->mColorCorrectionLUT;
        EXPECT_EQ(table, published<PRendering::PTexture3D>(expected[i].table));
    }
    // The second effect's volume stands for the size and format; depth is checked as well as width
    // and height, since a volume has all three.
    const PRendering::PTexture3D* identity = published<PRendering::PTexture3D>("harvo/media/maps/colorcorrection/Identity.lut");
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->m_width, 16u);
    EXPECT_EQ(identity->m_height, 16u);
    EXPECT_EQ(identity->m_depth, 16u);
    // Compares the text of the names, not the pointers.
    EXPECT_STREQ(identity->getFormatName(), "RGBA8");
}

} // namespace
} // namespace Vornak::Media
