// Screen-space reflection with the media build's effect: its half-size targets through set-up and
// resize, the chain it joins, the four passes with their targets and captured values, the refusal
// without the deferred lighting's normal-and-depth texture (in a manager's chain too), and the
// set-up of loaded effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PInstanceList.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PScreenSpaceReflection.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Checks the effect by calling it directly or through a manager, then reading its target fields or
// the draws left on the recording renderer. The fixture loads the effect's material and assigns it
// before each test body, so a test can go straight to initialize or render. Tests that draw note
// the end of the command queue, make the call inside readFrame and decode the commands added
// since. A draw carries its own copy of the material's values, so passes can be told apart after
// all are queued. The effect must be destroyed before the base tear-down empties the clusters.
class ScreenSpaceReflectionTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_material = loadEffectMaterial("effects/ScreenSpaceReflection");
        ASSERT_NE(m_material, nullptr);
        m_reflection.m_effectMaterial = m_material;
    }
    void TearDown() override
    {
        // Before its targets' cluster goes.
        m_owner.reset();
        PostEffectDrawTest::TearDown();
    }

    PEffectVariant& variant() const { return *m_material->m_effectVariant; }

    // The buffer holds four bytes per texel, which suits both formats the tests pass, RGBA8 and
    // R32F. Callers compare only the returned pointers, so the contents don't matter.
    PTexture2D* blankImage(const char* format = "RGBA8")
    {
        return image(kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, 0x80), format);
    }

    static void expectSize(const PRenderTarget* target, uint32_t width, uint32_t height, const char* format)
    {
        // A null target ends this helper before the dereference below, but not the calling test,
        // which carries on with its next check.
        ASSERT_NE(target, nullptr);
        const auto& texture = *static_cast<const PTexture2D*>(target->getTexture());
        EXPECT_EQ(texture.m_width, width);
        EXPECT_EQ(texture.m_height, height);
        EXPECT_STREQ(texture.getFormatName(), format);
    }

    void expectTargets(uint32_t width, uint32_t height) const
    {
        expectSize(m_reflection.m_prePassTarget, width, height, "RGBA8");
        expectSize(m_reflection.m_downsampledDepthTarget, width, height, "R32F");
        expectSize(m_reflection.m_resultTarget, width, height, "RGBA8");
    }

    PMaterial* m_material = nullptr;
    // Held by pointer so that TearDown can end the effect early; a plain member would outlive the
    // base tear-down.
    std::unique_ptr<PScreenSpaceReflection> m_owner = std::make_unique<PScreenSpaceReflection>();
    // Bound to the object above, so it must stay declared after m_owner, and nothing may use it
    // once TearDown has reset the owner.
    PScreenSpaceReflection& m_reflection = *m_owner;
};

TEST_F(ScreenSpaceReflectionTest, TheTargetsAreHalfTheSizeRoundedDownThroughSetUpAndResize)
{
    // Odd sizes show the rounding: 1281 / 2 gives 640 and 721 / 2 gives 360. getWidth still
    // reports the full 1281.
    ASSERT_EQ(m_reflection.initialize(1281, 721), PE_OK);
    expectTargets(640, 360);
    EXPECT_EQ(m_reflection.getWidth(), 1281u);
    // Kept to compare by address: the later resize and second set-up must change this object's
    // size, not replace it.
    PRenderTarget* const made = m_reflection.m_prePassTarget;
    ASSERT_EQ(m_reflection.resize(1920, 1080), PE_OK);
    expectTargets(960, 540);
    EXPECT_EQ(m_reflection.getWidth(), 1920u);
    // A second set-up resizes what the first made: the back buffer's size when given zero.
    ASSERT_EQ(m_reflection.initialize(0, 0), PE_OK);
    EXPECT_EQ(m_reflection.m_prePassTarget, made);
    expectTargets(D3D11TestEnvironment::kWidth / 2, D3D11TestEnvironment::kHeight / 2);
    // Unlike initialize, this call refuses once the targets exist, and the pre-pass target stays
    // the same object.
    EXPECT_EQ(m_reflection.createRenderTargets(m_cluster, 100, 100), PE_ALREADY_SET);
    EXPECT_EQ(m_reflection.m_prePassTarget, made);
}

TEST_F(ScreenSpaceReflectionTest, ItRunsOnlyInTheChainAfterTheDeferredPassEvenWhenDisabled)
{
    // The first row must still be true with this flag cleared: taking a place in the chain and
    // being active are separate answers.
    m_reflection.m_enabled = false;
    struct Case {
        const char* passType;
        bool withInput;
        bool uses;
    };
    const Case cases[] = {
        {"DeferredRender", true, true},
        {"DeferredRender", false, false},
        {"Transparent", true, false},
        {"Opaque", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passType << " " << c.withInput);
        EXPECT_EQ(m_reflection.usesInput(PSceneRenderPassType::find(c.passType), c.withInput), c.uses);
    }
    EXPECT_FALSE(m_reflection.isActive());
}

TEST_F(ScreenSpaceReflectionTest, FourPassesFromTheHalfSizeTargetsIntoTheOutputWithTheirTexturesAndTuning)
{
    // Both values are exact in binary floating point, so the captured floats can be compared for
    // equality.
    m_reflection.m_minReflectionDirZ = 0.25f;
    m_reflection.m_marchStepFactor = 2.5f;
    // Three separate images, so that comparing addresses shows which one a pass bound to which
    // parameter.
    PTexture2D* input = blankImage();
    PTexture2D* depth = blankImage("R32F");
    PTexture2D* normalDepth = blankImage();
    PRenderTarget* output =
        createRenderTarget(m_cluster, kSide, kSide, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    ASSERT_NE(output, nullptr);
    // The first round finds the effect not set up, and render makes its targets; the second reuses
    // them. The cast gives both entries one type, without which the list's type could not be
    // deduced.
    for (PRenderTarget* target : {output, static_cast<PRenderTarget*>(nullptr)}) {
        SCOPED_TRACE(target ? "into a target" : "into the display");
        readFrame([&] {
            // The end of the queue before the call; drawsFrom walks from here to the new end, so
            // earlier commands are not counted.
            const PRenderCommand* first = m_renderer.getPendingEnd();
            ASSERT_EQ(m_reflection.render(m_renderer, target, input, depth, normalDepth), PE_OK);
            const std::vector<Draw> draws = drawsFrom(first);
            const auto texture = [](const PRenderTarget* made) { return static_cast<PTexture2D*>(made->getTexture()); };
            struct Expected {
                const char* passType;
                PRenderTarget* target;
                const PTexture2D* colour;
            };
            // Must be filled after render: before the first call the target fields are null, and
            // texture() would dereference them.
            const Expected expected[] = {
                {"ScreenSpaceReflectionPrePass", m_reflection.m_prePassTarget, input},
                {"DownsampleScreenSpaceReflectionDepth", m_reflection.m_downsampledDepthTarget, input},
                {"RenderScreenSpaceReflection", m_reflection.m_resultTarget, texture(m_reflection.m_prePassTarget)},
                {"CompositeScreenSpaceReflection", target, input},
            };
            // Another count ends the lambda here, since the loop and the fixed indices after it
            // rely on four draws.
            ASSERT_EQ(draws.size(), std::size(expected));
            for (size_t i = 0; i < draws.size(); ++i) {
                SCOPED_TRACE(expected[i].passType);
                EXPECT_EQ(draws[i].m_passType, expected[i].passType);
                EXPECT_EQ(draws[i].m_target, expected[i].target);
                // The third pass reads the pre-pass result as its colour, while the other three,
                // the composite included, read the input.
                EXPECT_EQ(textureOf(draws[i], variant(), "ColorBuffer"), expected[i].colour);
                EXPECT_EQ(textureOf(draws[i], variant(), "NormalDepthBuffer"), normalDepth);
                EXPECT_EQ(floatsOf(draws[i], variant(), "MinReflectionDirZ", 1), std::vector<float>{0.25f});
                EXPECT_EQ(floatsOf(draws[i], variant(), "MarchStepFactor", 1), std::vector<float>{2.5f});
            }
            // The full-size depth serves the first and last passes; the third reads the half-size
            // copy that the second has written.
            EXPECT_EQ(textureOf(draws[0], variant(), "DepthBuffer"), depth);
            EXPECT_EQ(textureOf(draws[2], variant(), "DownsampledDepthBuffer"),
                      texture(m_reflection.m_downsampledDepthTarget));
            EXPECT_EQ(textureOf(draws[3], variant(), "ResultBuffer"), texture(m_reflection.m_resultTarget));
            EXPECT_EQ(textureOf(draws[3], variant(), "DepthBuffer"), depth);
        });
    }
    // Set up lazily at the input's size.
    expectTargets(kSide / 2, kSide / 2);
}

TEST_F(ScreenSpaceReflectionTest, WithoutTheNormalAndDepthTextureOrAMaterialNothingIsDrawn)
{
    PTexture2D* input = blankImage();
    struct Case {
        const char* name;
        bool withMaterial;
        bool withNormalDepth;
        PResult expected;
    };
    // Each row lacks either the texture or the material, and the differing result codes show which
    // check refused. The second row passes the input image as normal and depth, so that argument
    // is not null.
    const Case cases[] = {
        {"no deferred lighting", true, false, PE_INVALID_ARGUMENT},
        {"no material", false, true, PE_NOT_INITIALISED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PScreenSpaceReflection reflection;
        reflection.m_effectMaterial = c.withMaterial ? m_material : nullptr;
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            EXPECT_EQ(reflection.render(m_renderer, nullptr, input, nullptr, c.withNormalDepth ? input : nullptr),
                      c.expected);
            EXPECT_TRUE(drawsFrom(first).empty());
        });
    }
}

TEST_F(ScreenSpaceReflectionTest, AManagerHandsItTheActiveDeferredLightingsNormalAndDepthOrTheChainGoesOn)
{
    const PTextureFormatBase* rgba8 = PTextureFormatBase::findStaticFormat("RGBA8");
    PRenderTarget* colour = createRenderTarget(m_cluster, kSide, kSide, rgba8, 0, 0);
    PRenderTarget* depth =
        createRenderTarget(m_cluster, kSide, kSide, PTextureFormatBase::findStaticFormat("R32F"), 0, 0);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    struct Case {
        const char* name;
        bool setUp;
        bool enabled;
        bool reflects;
    };
    const Case cases[] = {
        {"active deferred lighting", true, true, true},
        {"deferred lighting not set up", false, true, false},
        {"deferred lighting disabled", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, whereas m_reflection is shared and keeps its set-up from the first
        // case. The later refusals therefore come from the deferred lighting's state, not from a
        // reflection that was never set up.
        PDeferredLighting deferred;
        deferred.m_effectMaterial = m_material;
        deferred.m_enabled = c.enabled;
        if (c.setUp) {
            ASSERT_EQ(deferred.initializeWithSize(m_cluster, kSide, kSide, 0), PE_OK);
        }
        // The manager borrows this array, so the array and the effects it points to are declared
        // first and outlive it.
        PPostEffectBase* entries[] = {&deferred, &m_reflection};
        PPostEffectManager manager;
        ASSERT_EQ(manager.m_postEffects.setBorrowedStorage(entries, 2), PE_OK);
        // Passed in and possibly rewritten: afterwards it names the target with the chain's newest
        // image, so each case starts again from colour.
        PRenderTarget* target = colour;
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            // PE_OK is expected in all three cases: an effect that cannot run is passed over and
            // does not fail the chain.
            ASSERT_EQ(manager.endRenderPass(m_renderer, nullptr, PSceneRenderPassType::find("DeferredRender"), target,
                                            depth, false),
                      PE_OK);
            std::vector<Draw> reflectionDraws;
            for (const Draw& draw : drawsFrom(first)) {
                // A substring search, because the four pass types share this text but have
                // different words around it. Draws of other passes are skipped.
                if (draw.m_passType.find("ScreenSpaceReflection") != std::string::npos)
                    reflectionDraws.push_back(draw);
            }
            if (!c.reflects) {
                // The next step reads the image from before the reflection.
                EXPECT_TRUE(reflectionDraws.empty());
                EXPECT_EQ(target, colour);
                // Leaves only the lambda; the loop goes on to the next case.
                return;
            }
            ASSERT_EQ(reflectionDraws.size(), 4u);
            EXPECT_EQ(textureOf(reflectionDraws[0], variant(), "NormalDepthBuffer"),
                      texture2DOf(deferred.getNormalDepthTarget()));
            EXPECT_EQ(textureOf(reflectionDraws[0], variant(), "ColorBuffer"), colour->getTexture());
            // The four passes ended in the manager's first scratch target, which now replaces
            // colour as the image for the next step.
            EXPECT_EQ(target, manager.getScratchTarget(0));
        });
    }
}

TEST_F(ScreenSpaceReflectionTest, LoadedEffectsAreSetUpAtTheBackBuffersSizeWithTheirMaterial)
{
    const PClassDescriptor& descriptor = getClassDescriptorFor<PScreenSpaceReflection>();
    // The list provides storage for two effects. They are constructed in place there, so the
    // cluster ends them and the test must not delete them.
    PInstanceList* list = m_cluster.allocateInstanceList(2, descriptor, 0);
    ASSERT_NE(list, nullptr);
    auto* loaded = static_cast<PScreenSpaceReflection*>(list->m_firstObject);
    for (int i = 0; i < 2; ++i) {
        new (&loaded[i]) PScreenSpaceReflection();
        loaded[i].m_effectMaterial = m_material;
    }
    // The materials have to be assigned before this call, which sets up the list's effects. With
    // two entries, stopping after the first would show.
    ASSERT_EQ(descriptor.fixupInstance(*list), PE_OK);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(loaded[i].isInitialized());
        EXPECT_NE(loaded[i].m_resultTarget, nullptr);
        EXPECT_NE(loaded[i].m_workingMaterial, nullptr);
        // The first slot holds the effect's working material, and no change is pending, so set-up
        // has already taken in the assigned material.
        EXPECT_EQ(loaded[i].m_materials[0], loaded[i].m_workingMaterial);
        EXPECT_FALSE(loaded[i].hasMaterialChanged());
    }
    // The effects go with their cluster, before the module's targets do.
    m_cluster.deleteAllInstances();
}

} // namespace
} // namespace Plinth::Testing
