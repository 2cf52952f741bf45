// The colour corrections on a renderer that only records: the inputs each frame writes, the targets
// their passes bind, what a second set-up and a changed material reuse, their failures, the load
// fix-up, and the switch a scene makes in its post-effect manager.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PMesh.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/ColorCorrection.h"

namespace Vornak::Graphics::PostProcessing {
namespace {

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::PPostProcessing::getPostProcessingCluster;
using Plinth::Testing::ParameterRow;

// Type codes for the second and third fields of a ParameterRow. The second decides what a slot
// accepts, and a captured table record must report kTexture3D back as its m_parameterType.
constexpr uint8_t kTexture = 66;
constexpr uint8_t kTexture3D = 67;
constexpr uint8_t kSampler = 71;
constexpr uint8_t kConstant = 64;
constexpr uint8_t kRecord = 52;
constexpr uint8_t kFloat4 = 3;

const ParameterRow kColorBuffer{"ColorBuffer", kTexture, kRecord};
const ParameterRow kInvSize{"InvColorBufferSize", kConstant, kFloat4};
const ParameterRow kTable{"ColorTransformationLUT", kTexture3D, kRecord};
// Shares its name with kTable but declares another type, so the effect finds the slot by name and
// must then refuse the 3D table for it.
const ParameterRow kTableAs2D{"ColorTransformationLUT", kTexture, kRecord};
const ParameterRow kLinear{"LinearClampSampler", kSampler, kRecord};
const ParameterRow kPoint{"PointClampSampler", kSampler, kRecord};

// The registry as the game has it for these classes, a 1280 by 720 back buffer without a device,
// and a renderer that records.
class ColorCorrectionTest : public Plinth::Testing::ReflectionTest {
protected:
    // Both sizes describe one allocation: the data area comes first and room for 1024 commands
    // follows it. The vector m_block is sized as their sum.
    static constexpr uint32_t kDataBytes = 64 * 1024;
    static constexpr uint32_t kCommandBytes = 1024 * sizeof(PRenderCommand);

    void SetUp() override
    {
        // The order matters: the reflection registry comes first, then the rendering and
        // post-processing utilities, and the effect classes are registered before
        // PNamespace::initialiseClasses runs over what has been registered.
        ReflectionTest::SetUp();
        Plinth::Testing::registerClusterReflection();
        ASSERT_EQ(PUtilityRendering::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtilityRendering::registerPlatformClasses(), PE_OK);
        ASSERT_EQ(PPostProcessing::PUtilityPostProcessing::instance().initialize(), PE_OK);
        registerClasses(getColorCorrectionClasses());
        PNamespace::initialiseClasses();
        // This is the size the effects fall back on when they are given none, so tests that expect
        // 1280 or 720 without passing those numbers depend on this call.
        getD3D11Context().getDisplay().setMainSurfaces(1280, 720);
        // Naming PRendererBase runs that class's version directly, whatever PRenderer declares.
        // The command area starts right where the data area ends, at m_block.data() + kDataBytes.
        m_renderer.PRendererBase::initializeCommandBuffer(m_block.data(), kDataBytes, m_block.data() + kDataBytes,
                                                          kCommandBytes, 1);
        m_output = createRenderTarget(m_cluster, 1280, 720, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
        ASSERT_NE(m_output, nullptr);
    }

    void TearDown() override
    {
        // The cluster is emptied while the utilities are still running, and these are then shut
        // down in the reverse of their set-up order, post-processing before rendering.
        m_cluster.deleteAllInstances();
        PPostProcessing::PUtilityPostProcessing::instance().terminate();
        PUtilityRendering::instance().terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }

    // Builds a variant with exactly these parameters and a material on top of it, both through the
    // fixture's cluster. The rows therefore choose which slots the effect under test will find.
    PMaterial* material(std::initializer_list<ParameterRow> rows)
    {
        return createMaterial(*Plinth::Testing::makeVariant(m_cluster, rows), m_cluster);
    }

    // Each call makes a new texture. The pointer stays valid for the whole test because
    // emplace_back on a deque does not move the elements already there; a vector could relocate
    // them.
    PTexture2D* input(uint32_t width, uint32_t height)
    {
        PTexture2D& made = m_textures.emplace_back();
        // EXPECT is needed here because the ASSERT macros return without a value and so compile
        // only in functions returning void.
        EXPECT_EQ(made.setDimensions(width, height, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
        return &made;
    }

    // Reads what an effect last wrote for a parameter, by looking its definition up in the
    // material's variant and then its data in the parameter buffer. The name must be declared by
    // that variant, and Record must suit its kind: a capture record for textures and samplers,
    // float for constants.
    template <class Record>
    static const Record& record(const PMaterial& material, const char* name)
    {
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(*material.m_effectVariant, name);
        EXPECT_NE(definition, nullptr) << name;
        return *static_cast<const Record*>(material.m_parameterBuffer->getShaderParameterData(*definition));
    }

    // Where the next command will be queued, among the frame's commands.
    size_t mark() const
    {
        // The end pointer is null while nothing has been queued, which counts as position 0. The
        // result is an index from the first pending command, as passTargets expects it.
        return m_renderer.getPendingEnd() ? size_t(m_renderer.getPendingEnd() - m_renderer.getPendingFirst()) : 0;
    }

    // The colour target of each scene the commands from the mark open, in order: null for the display.
    std::vector<const PRenderTarget*> passTargets(size_t from) const
    {
        // Replays the commands from the mark, remembering the last target bound to slot 0 and
        // noting it at each BeginScene. Binding target A, opening a scene, binding nothing and
        // opening another gives {A, nullptr}. Binding without opening a scene adds no entry.
        std::vector<const PRenderTarget*> targets;
        // Starts as null, so a scene opened before any binding after the mark is listed as drawing
        // to the display.
        const PRenderTarget* bound = nullptr;
        if (!m_renderer.getPendingEnd())
            return targets;
        for (const PRenderCommand* command = m_renderer.getPendingFirst() + from; command != m_renderer.getPendingEnd();
             ++command) {
            // Bindings to other slots are passed over, so they can't replace the colour target
            // being followed. A null binding means the display.
            if (command->m_id == PRenderCommandId::SetRenderTarget && command->m_target.m_slot == 0)
                bound = command->m_target.m_binding ? command->m_target.m_binding->m_target : nullptr;
            if (command->m_id == PRenderCommandId::BeginScene)
                targets.push_back(bound);
        }
        return targets;
    }

    // Walks the shared post-processing cluster rather than the fixture's own, because that is
    // where the effects keep their working objects. A growing count shows that something was made
    // again and not released.
    template <class T>
    static uint32_t countInPostProcessingCluster()
    {
        uint32_t count = 0;
        for (PCluster::ObjectIteratorBase it(getPostProcessingCluster(), getClassDescriptorFor<T>()); it.getObject();
             it.next())
            ++count;
        return count;
    }

    // Declared before m_renderer and therefore destroyed after it, so the memory the renderer
    // records into outlives the renderer.
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    PRenderer m_renderer{&getD3D11Context()};
    PCluster m_cluster;
    std::deque<PTexture2D> m_textures;
    PRenderTarget* m_output = nullptr;
    // Never given dimensions or contents: the tests only check that its address reaches the table
    // slot.
    PTexture3D m_table;
};

TEST_F(ColorCorrectionTest, AFrameWritesTheInputItsInverseSizeTheTableAndTheSamplersThenGradesIntoTheOutput)
{
    ColorCorrection effect;
    effect.m_effectMaterial = material({kColorBuffer, kInvSize, kTable, kLinear, kPoint});
    effect.mColorCorrectionLUT = &m_table;
    // Set up at another size: the inverse size is the input's.
    ASSERT_EQ(effect.initialize(640, 360), PE_OK);
    PTexture2D* image = input(1280, 720);
    // Taken after the set-up, so only what render itself queues is examined.
    const size_t first = mark();
    ASSERT_EQ(effect.render(m_renderer, m_output, image, nullptr, nullptr), PE_OK);
    EXPECT_EQ(passTargets(first), std::vector<const PRenderTarget*>{m_output});
    const PMaterial& working = *effect.mMaterial;
    const auto& colour = record<PShaderParameterCaptureBufferTexture2D>(working, "ColorBuffer");
    EXPECT_EQ(colour.m_texture, image);
    EXPECT_EQ(colour.m_samplerState, &effect.mLinearClampSampler);
    const auto* inverse = &record<float>(working, "InvColorBufferSize");
    // With the set-up size the first component would be 1/640 instead of 1/1280. The row is a
    // four-component constant, of which the last two must be written as zero.
    EXPECT_EQ(std::vector<float>(inverse, inverse + 4), (std::vector<float>{1.0f / 1280.0f, 1.0f / 720.0f, 0.0f, 0.0f}));
    const auto& table = record<PShaderParameterCaptureBufferTexture3D>(working, "ColorTransformationLUT");
    EXPECT_EQ(table.m_parameterType, kTexture3D);
    EXPECT_EQ(table.m_texture, &m_table);
    EXPECT_EQ(table.m_samplerState, &effect.mLinearClampSampler);
    // The two sampler parameters are read through the base record, since only their sampler state
    // matters here. Each must get its own sampler, where the image and the table both use the
    // linear one.
    EXPECT_EQ(record<PShaderParameterCaptureBufferTextureBase>(working, "LinearClampSampler").m_samplerState,
              &effect.mLinearClampSampler);
    EXPECT_EQ(record<PShaderParameterCaptureBufferTextureBase>(working, "PointClampSampler").m_samplerState,
              &effect.mPointClampSampler);
    // Its own triangle draws with its own set holding the working material.
    ASSERT_NE(effect.mFullScreenMeshInstance, nullptr);
    // The instance must not be the shared full-screen one: the effect puts its working material
    // into the instance's set, which would otherwise change what other users of the shared
    // triangle draw with.
    EXPECT_NE(effect.mFullScreenMeshInstance, PPostProcessing::getFullScreenMeshInstance());
    EXPECT_EQ(effect.mFullScreenMeshInstance->getMaterialSet().getMaterial(0), effect.mMaterial);
}

// A missing slot or a missing table is tolerated and the frame still draws. A slot whose declared
// type does not fit the texture gives PE_INVALID_ARGUMENT, and no scene may have been opened by
// then.
TEST_F(ColorCorrectionTest, TheTableSlotDecidesWhetherAFrameDraws)
{
    struct Case {
        const char* name;
        std::initializer_list<ParameterRow> rows;
        bool withTable;
        PResult result;
    };
    const Case cases[] = {
        {"no table slot", {kColorBuffer, kInvSize}, true, PE_OK},
        {"no table given", {kColorBuffer, kTable}, false, PE_OK},
        {"table declared 2D", {kColorBuffer, kTableAs2D}, true, PE_INVALID_ARGUMENT},
        {"image declared 3D", {{"ColorBuffer", kTexture3D, kRecord}, kTable}, true, PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorCorrection effect;
        effect.m_effectMaterial = material(c.rows);
        effect.mColorCorrectionLUT = c.withTable ? &m_table : nullptr;
        // Every frame, not only the first.
        for (int frame = 0; frame < 2; ++frame) {
            // A new mark for each frame keeps the count at that frame's own scenes: one when it
            // draws, none when it is refused.
            const size_t first = mark();
            EXPECT_EQ(effect.render(m_renderer, m_output, input(64, 32), nullptr, nullptr), c.result);
            EXPECT_EQ(passTargets(first).size(), c.result == PE_OK ? 1u : 0u);
        }
        // Only this case has a table slot and no table. The slot must hold null explicitly. The
        // first case has no such slot, so there would be no record to read.
        if (!c.withTable) {
            EXPECT_EQ(record<PShaderParameterCaptureBufferTexture3D>(*effect.mMaterial, "ColorTransformationLUT").m_texture,
                      nullptr);
        }
    }
}

// The output is null, meaning the display, so the expected targets are the intermediate one and
// then null. No initialize call precedes render, which leaves the set-up to the frame itself.
TEST_F(ColorCorrectionTest, TheFXAAVariantGradesTheInputThroughItsIntermediateTarget)
{
    ColorCorrectionFXAA effect;
    effect.m_effectMaterial = material({kColorBuffer, kInvSize, kTable});
    effect.mColorCorrectionLUT = &m_table;
    PTexture2D* image = input(320, 200);
    const size_t first = mark();
    ASSERT_EQ(effect.render(m_renderer, nullptr, image, nullptr, nullptr), PE_OK);
    // Set up lazily at the input's size, an "RGBA8" target of that size.
    ASSERT_NE(effect.mRgblTarget, nullptr);
    const auto& intermediate = *static_cast<const PTexture2D*>(effect.mRgblTarget->getTexture());
    EXPECT_EQ(intermediate.m_width, 320u);
    EXPECT_EQ(intermediate.m_height, 200u);
    EXPECT_STREQ(intermediate.getFormatName(), "RGBA8");
    EXPECT_EQ(passTargets(first), (std::vector<const PRenderTarget*>{effect.mRgblTarget, nullptr}));
    // The second pass read the intermediate target, the inverse size stayed the input's.
    EXPECT_EQ(record<PShaderParameterCaptureBufferTexture2D>(*effect.mMaterial, "ColorBuffer").m_texture, &intermediate);
    // record returns a reference to the first float, so this compares just the x component, 1/320
    // for an input 320 wide.
    EXPECT_EQ(record<float>(*effect.mMaterial, "InvColorBufferSize"), 1.0f / 320.0f);
}

TEST_F(ColorCorrectionTest, TheFXAAVariantResizesItsTargetOnlyOnceSetUp)
{
    ColorCorrectionFXAA effect;
    // Before the set-up a resize only stores the size; creating the target is left to initialize.
    ASSERT_EQ(effect.resize(800, 600), PE_OK);
    EXPECT_EQ(effect.mRgblTarget, nullptr);
    EXPECT_EQ(effect.getWidth(), 800u);
    // A zero dimension is replaced by the back buffer's, each axis separately: (0, 360) becomes
    // 1280 by 360.
    ASSERT_EQ(effect.initialize(0, 360), PE_OK);
    const auto& intermediate = *static_cast<const PTexture2D*>(effect.mRgblTarget->getTexture());
    EXPECT_EQ(intermediate.m_width, 1280u);
    EXPECT_EQ(intermediate.m_height, 360u);
    EXPECT_EQ(effect.getWidth(), 1280u);
    // The reference taken before this call sees the new size, so the existing texture is resized
    // in place rather than exchanged for another.
    ASSERT_EQ(effect.resize(64, 48), PE_OK);
    EXPECT_EQ(intermediate.m_width, 64u);
    EXPECT_EQ(intermediate.m_height, 48u);
    EXPECT_EQ(effect.getHeight(), 48u);
}

// Runs both effects through repeated set-ups and material changes, then counts the objects left in
// the post-processing cluster. Pointers are compared as well, since a count alone would not reveal
// an object that was deleted and made again.
TEST_F(ColorCorrectionTest, ASecondSetUpAndEveryNewMaterialReuseWhatTheEffectMadeBefore)
{
    ColorCorrection plain;
    ColorCorrectionFXAA fxaa;
    ColorCorrectionPasses* effects[] = {&plain, &fxaa};
    // The two materials have different variants, so alternating between them makes each swap a
    // real change of layout and not a repeat of the one before.
    PMaterial* materials[] = {material({kColorBuffer, kTable}), material({kColorBuffer, kInvSize})};
    for (ColorCorrectionPasses* effect : effects) {
        ASSERT_EQ(effect->initialize(0, 0), PE_OK);
        PMeshInstance* triangle = effect->mFullScreenMeshInstance;
        ASSERT_EQ(effect->initialize(640, 360), PE_OK);
        EXPECT_EQ(effect->mFullScreenMeshInstance, triangle);
        EXPECT_EQ(effect->getWidth(), 640u);
        const PGeometry::PMaterialSet* set = nullptr;
        // The swaps use materials 0, 1, 0, 1, so going back to an earlier material is covered too.
        for (int swap = 0; swap < 4; ++swap) {
            effect->m_effectMaterial = materials[swap % 2];
            ASSERT_EQ(effect->render(m_renderer, m_output, input(640, 360), nullptr, nullptr), PE_OK);
            const PGeometry::PMaterialSet& own = triangle->getMaterialSet();
            // On the first swap set is still null and the set is compared with itself; later swaps
            // compare with the one remembered from the first.
            EXPECT_EQ(set ? set : &own, &own);
            set = &own;
            EXPECT_EQ(own.getMaterialCount(), 1u);
            EXPECT_EQ(own.getMaterial(0), effect->mMaterial);
        }
    }
    PRenderTarget* intermediate = fxaa.mRgblTarget;
    ASSERT_EQ(fxaa.initialize(32, 16), PE_OK);
    EXPECT_EQ(fxaa.mRgblTarget, intermediate);
    EXPECT_EQ(static_cast<const PTexture2D*>(intermediate->getTexture())->m_width, 32u);
    // One triangle, working material and set each, and one intermediate target.
    EXPECT_EQ(countInPostProcessingCluster<PGeometry::PMesh>(), 2u);
    // Each effect went through four swaps. If replaced working materials stayed behind, there
    // would be eight of them here instead of two, and the same goes for their parameter buffers.
    EXPECT_EQ(countInPostProcessingCluster<PMaterial>(), 2u);
    EXPECT_EQ(countInPostProcessingCluster<PParameterBuffer>(), 2u);
    EXPECT_EQ(countInPostProcessingCluster<PGeometry::PMaterialSet>(), 2u);
    EXPECT_EQ(countInPostProcessingCluster<PRenderTarget>(), 1u);
}

// Authored values can be taken over only when the authored parameter buffer has the layout of the
// variant the effect draws with. Otherwise the working buffer starts from zero, because the same
// position could belong to another parameter.
TEST_F(ColorCorrectionTest, TheWorkingMaterialStartsWithTheAuthoredValuesWhenBothLayOutAlike)
{
    struct Case {
        const char* name;
        PEffectVariant* authoredVariant;
        float expected;
    };
    PEffectVariant* variant = Plinth::Testing::makeVariant(m_cluster, {kColorBuffer, {"Strength", kConstant, 0}});
    PEffectVariant* wider = Plinth::Testing::makeVariant(m_cluster, {kColorBuffer, {"Strength", kConstant, 0}, kInvSize});
    const Case cases[] = {{"same layout", variant, 0.75f}, {"another layout", wider, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PMaterial* authored = createMaterial(*c.authoredVariant, m_cluster);
        // Written while the material's variant and its buffer still agree; the variant is
        // exchanged only afterwards. 0.75 is exact in binary, so the later comparison needs no
        // tolerance.
        authored->setParameterFloat("Strength", 0.75f);
        // The effect draws with `variant` while the authored buffer is laid out for its own.
        authored->m_effectVariant = variant;
        ColorCorrection effect;
        effect.m_effectMaterial = authored;
        ASSERT_EQ(effect.render(m_renderer, m_output, input(64, 32), nullptr, nullptr), PE_OK);
        EXPECT_EQ(effect.mMaterial->m_parameterBuffer->getParameterFloat("Strength", 0), c.expected);
        // In both cases the working buffer is laid out for the variant that draws, even when the
        // authored buffer was made for the wider one.
        EXPECT_EQ(effect.mMaterial->m_parameterBuffer->m_effectVariant, variant);
    }
}

TEST_F(ColorCorrectionTest, FailuresLeaveTheFrameUndrawn)
{
    ColorCorrection effect;
    // The effect has not been set up at this point, so attaching must be refused even though the
    // variant itself exists.
    EXPECT_EQ(effect.attachMaterial(getPostProcessingCluster(), *Plinth::Testing::makeVariant(m_cluster, {})), PE_NOT_INITIALISED);
    // One mark covers the failing frames of both effects, so the final check requires that neither
    // of them opened a scene.
    const size_t first = mark();
    // Without a material; then without an input, which still sets the effect up at the back buffer's size.
    EXPECT_EQ(effect.render(m_renderer, m_output, input(64, 32), nullptr, nullptr), PE_NOT_INITIALISED);
    ColorCorrectionFXAA fxaa;
    fxaa.m_effectMaterial = material({kColorBuffer});
    EXPECT_EQ(fxaa.render(m_renderer, m_output, nullptr, nullptr, nullptr), PE_INVALID_ARGUMENT);
    EXPECT_EQ(fxaa.getWidth(), 1280u);
    EXPECT_EQ(fxaa.getHeight(), 720u);
    EXPECT_TRUE(passTargets(first).empty());
}

// Saves three effects sharing one material, loads them into another cluster and checks what
// loading alone has prepared. The two full effects come back initialised with a working material,
// yet still flagged as changed, so their first frame attaches the material again.
TEST_F(ColorCorrectionTest, ALoadedEffectIsSetUpAtTheBackBufferSizeAndAttachedAgainAtItsFirstFrame)
{
    PCluster level;
    PMaterial* authored = createMaterial(*Plinth::Testing::makeVariant(level, {kColorBuffer, kTable}), level);
    for (const PClassDescriptor* effectClass : {&getClassDescriptorFor<ColorCorrection>(),
                                                &getClassDescriptorFor<ColorCorrectionFXAA>(),
                                                &getClassDescriptorFor<ColorCorrectionBase>()})
        static_cast<PPostProcessing::PPostEffectBase*>(static_cast<PBase*>(level.create(1, *effectClass)))
            ->m_effectMaterial = authored;
    const std::string bytes = Plinth::Testing::saveToBytes(level);
    level.deleteAllInstances();
    PCluster loaded;
    // Loading only reads the objects. The asset references are then resolved and finished, in that
    // order, before the effects are inspected.
    ASSERT_EQ(Plinth::Testing::loadFromBytes(bytes, loaded), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);
    // The pointer argument serves only to deduce T, which is why callers pass a typed null. The
    // result is the first object found of that class, or null if there is none.
    auto only = [&loaded]<class T>(T*) {
        PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<T>());
        return static_cast<T*>(static_cast<PBase*>(it.getObject()));
    };
    std::vector<ColorCorrectionPasses*> setUp = {only(static_cast<ColorCorrection*>(nullptr)),
                                                 only(static_cast<ColorCorrectionFXAA*>(nullptr))};
    for (ColorCorrectionPasses* effect : setUp) {
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->isInitialized());
        EXPECT_EQ(effect->getWidth(), 1280u);
        EXPECT_EQ(effect->getHeight(), 720u);
        ASSERT_NE(effect->mMaterial, nullptr);
        EXPECT_EQ(effect->mMaterial->m_effectVariant, effect->getEffectVariant());
        EXPECT_TRUE(effect->hasMaterialChanged());
        // The input is 64 by 32 while the effect was set up at 1280 by 720. If this frame kept the
        // material made at load beside its new one, the count at the end would be four rather than
        // two.
        ASSERT_EQ(effect->render(m_renderer, m_output, input(64, 32), nullptr, nullptr), PE_OK);
        EXPECT_FALSE(effect->hasMaterialChanged());
    }
    // A base class loaded by itself is a plain effect: nothing is set up.
    const ColorCorrectionBase* base = nullptr;
    for (PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<ColorCorrectionBase>()); it.getObject(); it.next()) {
        auto* object = static_cast<ColorCorrectionBase*>(static_cast<PBase*>(it.getObject()));
        // The loaded ColorCorrection must not pass for the plain base object, so it is skipped and
        // whatever else the search finds is kept.
        if (object != setUp[0])
            base = object;
    }
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->isInitialized());
    EXPECT_EQ(base->m_effectClass, nullptr);
    // The re-attachment at the first frame replaced the working materials made at load.
    EXPECT_EQ(countInPostProcessingCluster<PMaterial>(), 2u);
    loaded.deleteAllInstances();
}

// Selecting the plain correction turns on both ColorCorrection entries and leaves the FXAA one
// off. The base-class effect and the particles must stay as they were, so the choice goes by exact
// class and not by a common base.
TEST_F(ColorCorrectionTest, AScenesGradeSwitchesOnlyTheColourCorrectionsOfItsManager)
{
    ColorCorrection plain[2];
    ColorCorrectionFXAA fxaa;
    ColorCorrectionBase base;
    PPostProcessing::PLowResParticles particles;
    for (PPostProcessing::PPostEffectBase* effect : {static_cast<PPostProcessing::PPostEffectBase*>(&plain[0]),
                                                     static_cast<PPostProcessing::PPostEffectBase*>(&plain[1])})
        effect->m_enabled = false;
    base.m_enabled = false;
    particles.m_enabled = false;
    // The manager borrows this array instead of copying it, so the array is declared first and
    // outlives it. The null entry checks that empty places are stepped over, and the second plain
    // effect at the end that the walk goes on past them.
    PPostProcessing::PPostEffectBase* entries[] = {&plain[0], &fxaa, nullptr, &base, &particles, &plain[1]};
    PPostProcessing::PPostEffectManager manager;
    ASSERT_EQ(manager.m_postEffects.setBorrowedStorage(entries, 6), PE_OK);
    selectPlainColorCorrection(manager);
    EXPECT_TRUE(plain[0].m_enabled);
    EXPECT_TRUE(plain[1].m_enabled);
    EXPECT_FALSE(fxaa.m_enabled);
    EXPECT_FALSE(base.m_enabled);
    EXPECT_FALSE(particles.m_enabled);
    // The general switch takes the class as a descriptor, so it can reach the particles that the
    // grade selection left alone.
    enablePostEffects(manager, getClassDescriptorFor<PPostProcessing::PLowResParticles>(), true);
    EXPECT_TRUE(particles.m_enabled);
}

} // namespace
} // namespace Vornak::Graphics::PostProcessing
