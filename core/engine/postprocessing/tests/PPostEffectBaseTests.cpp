// The post-effect base: when an effect is active and runs, its size from set-up, lazy set-up at the
// first render, and the rebind that a changed material triggers.
#include <gtest/gtest.h>

#include <deque>

#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"
#include "ProbeEffect.h"

namespace Plinth::Testing {

using namespace PPostProcessing;
using namespace PRendering;

// A class of its own below the low-resolution particles, which their lookup must not take.
class DerivedLowResParticles : public PLowResParticles {
public:
    PLINTH_REFLECTED_CLASS(DerivedLowResParticles);
    DerivedLowResParticles();
};

PLINTH_CLASS_DESCRIPTOR(s_derivedDescriptor, PCompiledClassDescriptor<DerivedLowResParticles, PLowResParticles>(
                                                 "DerivedLowResParticles"));

// The base part has already named PLowResParticles as the class by the time this body runs.
// Without the assignment an object of this type would pass for exactly that class, and the lookup
// test would prove nothing.
DerivedLowResParticles::DerivedLowResParticles() { m_effectClass = &s_derivedDescriptor; }

namespace {

// Effects are made inside the tests, while the materials and textures they point to come from here
// and outlive them.
class PostEffectBaseTest : public PostProcessingTest {
protected:
    // Every call makes a new material, which the rebind test relies on to get a second pointer.
    PMaterial* material() { return createMaterial(*makeVariant(m_cluster, {}), m_cluster); }

    PTexture2D* texture(uint32_t width, uint32_t height)
    {
        PTexture2D& made = m_textures.emplace_back();
        EXPECT_EQ(made.setDimensions(width, height, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
        return &made;
    }

    PCluster m_cluster;
    // A deque keeps its elements in place as it grows, so the pointers that texture() returned
    // stay valid.
    std::deque<PTexture2D> m_textures;
    PRenderer m_renderer{&getD3D11Context()};
};

const PSceneRenderPassType* pass(const char* name) { return PSceneRenderPassType::find(name); }

// Being active depends on the material and the enabled flag. Using the input asks for more: the
// Transparent pass, an input, and an effect that isn't the low-resolution particles.
TEST_F(PostEffectBaseTest, AnEffectIsActiveWithAMaterialThatHasAVariantWhileEnabledAndRunsAfterTransparentOnly)
{
    enum class Material { None, WithoutVariant, WithVariant };
    struct Case {
        const char* name;
        bool lowResParticles;
        Material material;
        bool enabled;
        const char* pass;
        bool withInput;
        bool active;
        bool uses;
    };
    // The row "material with variant" is the one where everything holds. Most others change one
    // condition of it, so a failing row points to the condition that broke.
    const Case cases[] = {
        {"fresh", false, Material::None, true, "Transparent", true, false, false},
        {"material without variant", false, Material::WithoutVariant, true, "Transparent", true, false, false},
        {"material with variant", false, Material::WithVariant, true, "Transparent", true, true, true},
        {"disabled", false, Material::WithVariant, false, "Transparent", true, false, false},
        {"in-place group", false, Material::WithVariant, true, "Transparent", false, true, false},
        {"another pass", false, Material::WithVariant, true, "Opaque", true, true, false},
        {"no pass", false, Material::WithVariant, true, nullptr, true, true, false},
        {"low-resolution particles", true, Material::WithVariant, true, "Transparent", true, true, false},
        {"low-resolution particles in place", true, Material::WithVariant, true, "Transparent", false, true, false},
    };
    PMaterial withoutVariant(nullptr, nullptr);
    PMaterial* withVariant = material();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLowResParticles lowRes;
        PPostEffectBase base;
        // Both operands are lvalues and one class derives from the other, so the reference binds
        // to the object itself. Nothing is copied or sliced, and virtual calls reach the
        // low-resolution class.
        PPostEffectBase& effect = c.lowResParticles ? lowRes : base;
        effect.m_effectMaterial = c.material == Material::None             ? nullptr
                                  : c.material == Material::WithoutVariant ? &withoutVariant
                                                                           : withVariant;
        effect.m_enabled = c.enabled;
        EXPECT_EQ(effect.isActive(), c.active);
        // A row without a pass name hands over a null pass, which has to count as not Transparent.
        EXPECT_EQ(effect.usesInput(c.pass ? pass(c.pass) : nullptr, c.withInput), c.uses);
    }
}

TEST_F(PostEffectBaseTest, ZeroSizesStandForTheBackBuffersAndAResizeBeforeSetUpOnlyRecords)
{
    struct Case {
        uint32_t width, height;
        uint32_t expectedWidth, expectedHeight;
    };
    // Width and height fall back separately: 640 by 0 becomes 640 by 720, and 0 by 100 becomes
    // 1280 by 100.
    const Case cases[] = {{0, 0, 1280, 720}, {640, 0, 640, 720}, {0, 100, 1280, 100}, {300, 200, 300, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PPostEffectBase effect;
        // One more than the size asked for later, so a recorded size that survives set-up would
        // show. In the first row 1 by 1 is recorded, and zeros must still give 1280 by 720, not 1
        // by 1.
        ASSERT_EQ(effect.resize(c.width + 1, c.height + 1), PE_OK);
        EXPECT_EQ(effect.getWidth(), c.width + 1);
        EXPECT_FALSE(effect.isInitialized());
        ASSERT_EQ(effect.initialize(c.width, c.height), PE_OK);
        EXPECT_TRUE(effect.isInitialized());
        EXPECT_EQ(effect.getWidth(), c.expectedWidth);
        EXPECT_EQ(effect.getHeight(), c.expectedHeight);
    }
}

// Set-up comes before the checks on input and material, so even a refused render leaves the effect
// initialised.
TEST_F(PostEffectBaseTest, TheFirstRenderSetsUpAtTheInputsSizeAndAPublicEffectNeedsAnInputAndAMaterial)
{
    struct Case {
        const char* name;
        bool probe;
        bool withMaterial;
        uint32_t inputWidth, inputHeight; // 0: no input
        PResult result;
        uint32_t width, height;
        int draws;
    };
    // Without an input the size falls back to the back buffer's 1280 by 720. The base accepts that
    // and returns PE_OK, whereas the public effect sets itself up and then refuses.
    const Case cases[] = {
        {"base with input", false, true, 1920, 1080, PE_OK, 1920, 1080, 0},
        {"base without input", false, true, 0, 0, PE_OK, 1280, 720, 0},
        {"public with input", true, true, 1920, 1080, PE_OK, 1920, 1080, 1},
        {"public without input", true, true, 0, 0, PE_INVALID_ARGUMENT, 1280, 720, 0},
        {"public without material", true, false, 64, 32, PE_NOT_INITIALISED, 64, 32, 0},
    };
    PMaterial* effectMaterial = material();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeEffect probe;
        PPostEffectBase base;
        PPostEffectBase& effect = c.probe ? probe : base;
        effect.m_effectMaterial = c.withMaterial ? effectMaterial : nullptr;
        // A width of 0 alone stands for no input.
        PTexture2D* input = c.inputWidth ? texture(c.inputWidth, c.inputHeight) : nullptr;
        EXPECT_EQ(effect.render(m_renderer, nullptr, input, nullptr, nullptr), c.result);
        EXPECT_TRUE(effect.isInitialized());
        EXPECT_EQ(effect.getWidth(), c.width);
        EXPECT_EQ(effect.getHeight(), c.height);
        // In the rows for the base the probe is never rendered, so its count stays 0.
        EXPECT_EQ(probe.m_draws, c.draws);
        // Set up once: a later input of another size changes nothing.
        effect.render(m_renderer, nullptr, texture(8, 8), nullptr, nullptr);
        EXPECT_EQ(effect.getWidth(), c.width);
    }
}

// Three pointers are remembered from the last rebind: the material, its parameter buffer and the
// buffer's definitions. The steps below change one after another while keeping the earlier ones
// equal where they can.
TEST_F(PostEffectBaseTest, EachChangeOfTheMaterialItsBufferOrItsDefinitionsRebindsOnceAtTheNextRender)
{
    ProbeEffect effect;
    PTexture2D* input = texture(16, 16);
    // The count is a running total over the whole test, so an unchanged number means that the
    // render did not rebind.
    auto renderAndCount = [&] {
        effect.render(m_renderer, nullptr, input, nullptr, nullptr);
        return effect.m_rebinds;
    };
    // With no material set and none bound there is no difference to act on.
    EXPECT_FALSE(effect.hasMaterialChanged());
    EXPECT_EQ(renderAndCount(), 0);

    PMaterial* first = material();
    effect.m_effectMaterial = first;
    EXPECT_EQ(renderAndCount(), 1);
    EXPECT_EQ(effect.m_boundMaterial, first);
    EXPECT_EQ(effect.m_boundParameterBuffer, first->m_parameterBuffer);
    EXPECT_EQ(renderAndCount(), 1);

    effect.m_effectMaterial = material();
    EXPECT_EQ(renderAndCount(), 2);
    EXPECT_EQ(renderAndCount(), 2);

    PMaterial* second = effect.m_effectMaterial;
    // The material pointer stays as it was and just its buffer is exchanged, so comparing
    // materials alone would miss this.
    second->m_parameterBuffer = first->m_parameterBuffer;
    EXPECT_EQ(renderAndCount(), 3);

    PArray<PShaderParameterDefinition>& definitions = second->m_parameterBuffer->m_tweakableShaderParameterDefinitions;
    // Material and buffer both stay the same here. What changes is the address of the array's
    // elements, and a binding kept from before would still refer to the old ones.
    ASSERT_EQ(definitions.resize(2), PE_OK);
    EXPECT_EQ(renderAndCount(), 4);
    EXPECT_EQ(effect.m_boundParameterDefinitions, definitions.getElements());
    EXPECT_EQ(renderAndCount(), 4);
}

// The class must match exactly. An effect of a derived class is passed over even though it has a
// material and is enabled.
TEST_F(PostEffectBaseTest, TheLowResolutionLookupTakesOnlyAnActiveEffectOfExactlyItsClass)
{
    PMaterial* effectMaterial = material();
    struct Case {
        const char* name;
        bool derived;
        bool withMaterial;
        bool enabled;
        bool found;
    };
    const Case cases[] = {
        {"active", false, true, true, true},
        {"disabled", false, true, false, false},
        {"without material", false, false, true, false},
        {"of a derived class", true, true, true, false},
    };
    const PClassDescriptor& lowResClass = getClassDescriptorFor<PLowResParticles>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLowResParticles plain;
        DerivedLowResParticles derived;
        PLowResParticles& effect = c.derived ? derived : plain;
        effect.m_effectMaterial = c.withMaterial ? effectMaterial : nullptr;
        effect.m_enabled = c.enabled;
        PPostEffectManager manager;
        // The manager is lent this array as borrowed storage, so it has to stay in place until the
        // lookups are done.
        PPostEffectBase* entries[] = {&effect};
        ASSERT_EQ(manager.m_postEffects.setBorrowedStorage(entries, 1), PE_OK);
        EXPECT_EQ(manager.findEnabledEffect(lowResClass), c.found ? &effect : nullptr);
        // The half-size particle path draws with the found effect's material, and is off without one.
        EXPECT_EQ(findLowResParticlesMaterial(manager), c.found ? effectMaterial : nullptr);
        // The plain object names the registered descriptor, and the lookup compares against that
        // same address.
        EXPECT_EQ(plain.m_effectClass, &lowResClass);
    }
}

TEST_F(PostEffectBaseTest, TheLowResolutionSwitchKeepsTheLowByteOfWhatItIsGiven)
{
    PContextSwitchLowResParticles& lowRes = getLowResParticlesContext();
    // The lookup by name and the accessor must give the same object, or setting one would not be
    // seen through the other.
    EXPECT_EQ(PContextSwitch::findContextSwitch("LOW_RES_PARTICLES"), &lowRes);
    EXPECT_EQ(lowRes.getValue(), 0);
    // 256 is 0x100, whose low byte is 0, so a value that isn't zero can still turn the switch off.
    // 0x1FF leaves 0xFF and 0x10001 leaves 1. The last row puts back the 0 that this test expects
    // on entry.
    const uint32_t given[][2] = {{1, 1}, {256, 0}, {0x1FF, 0xFF}, {0x10001, 1}, {0, 0}};
    for (const auto& c : given) {
        setLowResParticlesContext(c[0]);
        EXPECT_EQ(lowRes.getValue(), c[1]) << c[0];
    }
}

} // namespace
} // namespace Plinth::Testing
