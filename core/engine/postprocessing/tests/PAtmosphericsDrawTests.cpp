// The atmospherics on the program's device: the parameters written from the members, the tables and
// what a re-attach keeps, the change check, the precomputation's steps as dispatches of a variant with
// compute programs and as slice draws of the media build's effect, the final pass, and the pixels of
// the tables and the sky the media build's programs compute.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/postprocessing/PAtmospherics.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using P = PAtmosphericsBase;

// Numbers for the entries of computeVariant: a plain value gives kValue and then its shape, such
// as kFloat3 for BetaR, while a texture or a sampler gives a number of its own and then kRecord.
constexpr uint8_t kValue = 64;
constexpr uint8_t kFloat1 = 0;
constexpr uint8_t kFloat3 = 2;
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kMatrix4 = 49;
constexpr uint8_t kRecord = 52;

// The order matters: the first five run once, and the seven after them are the steps one
// scattering iteration repeats. precomputationOrder copies the first five by count, so a new
// one-off step must go before PrecomputeRadiance and raise that count.
constexpr const char* PrecomputePassTypes[] = {
    "ResetTextures",       "PrecomputeTransmittance",      "PrecomputeSingleIrradiance",
    "PrecomputeSingleScattering", "InitialiseInscattering", "PrecomputeRadiance",
    "PrecomputeMultipleIrradiance", "PrecomputeMultipleScattering", "CopyIrradiance",
    "CopyInscatter",       "AddToIrradiance",              "AddToInscatter",
};
// The last seven entries of PrecomputePassTypes again, in the same order; the two lists have to
// change together.
constexpr const char* IterationPassTypes[] = {
    "PrecomputeRadiance", "PrecomputeMultipleIrradiance", "PrecomputeMultipleScattering", "CopyIrradiance",
    "CopyInscatter",      "AddToIrradiance",              "AddToInscatter",
};

// The pass types of a whole precomputation of `iterations` in the order they run.
std::vector<std::string> precomputationOrder(uint32_t iterations)
{
    // Five one-off steps plus seven for each iteration: 0 iterations give 5 names, 2 give 5 + 2 *
    // 7 = 19. The first name, ResetTextures, comes from resetTextures and the others from
    // precomputeTextures, so a caller comparing against this list has to record both.
    std::vector<std::string> order(PrecomputePassTypes, PrecomputePassTypes + 5);
    for (uint32_t i = 0; i < iterations; ++i)
        order.insert(order.end(), std::begin(IterationPassTypes), std::end(IterationPassTypes));
    return order;
}

// The tests build an effect, record one of its calls through stepsOf, and read the resulting steps
// with passTypes, floatsOf and recordOf. Nothing has to be presented for that: the queued commands
// already hold the pass, the targets and the parameter values.
class AtmosphericsDrawTest : public PostEffectDrawTest {
protected:
    // One queued dispatch or draw: its pass type, its group counts, the colour targets bound before
    // it with their surfaces, and its copy of the material's values.
    struct Step {
        // Owned text rather than a pointer, so that steps compare directly with the expected
        // names.
        std::string m_passType;
        // Group counts along x, y and z for a dispatch; zeros for a draw.
        uint32_t m_groups[3];
        // Null for a dispatch, which is how passTypes tells one from a draw into a table. A draw
        // to the display has a null first target too.
        PRenderTarget* m_targets[2];
        uint32_t m_surfaces[2];
        // Points at the values the command carries and owns nothing. Read it while that command's
        // memory is still in place, before more work is queued or flushed.
        const PParameterBufferBase* m_values;
    };

    void TearDown() override
    {
        // The passes built by computeVariant point at these programs. They are released here while
        // the base fixture, and what it set up, still stands.
        m_programs.clear();
        PostEffectDrawTest::TearDown();
    }

    // A variant that declares every parameter the effect looks up, with a one-pass shader for each
    // precomputation pass type whose pass has a compute program, and none for the final pass.
    PEffectVariant* computeVariant()
    {
        // The names must match the ones the effect looks up, and the type numbers the records the
        // tests read back: RWDeltaSR is declared as 78, and a test checks that number in the
        // captured record. SliceIndex is absent, since that value belongs to the slice draws of
        // the other path.
        PEffectVariant* variant = makeVariant(
            m_cluster,
            {{"ProjInverse", kValue, kMatrix4}, {"InnerRadius", kValue, kFloat1}, {"InnerRadiusSq", kValue, kFloat1},
             {"OuterRadius", kValue, kFloat1}, {"OuterRadiusSq", kValue, kFloat1}, {"Asymmetry", kValue, kFloat1},
             {"BetaR", kValue, kFloat3}, {"BetaM", kValue, kFloat3}, {"Resolutions", kValue, kFloat4},
             {"InverseHR", kValue, kFloat1}, {"InverseHM", kValue, kFloat1}, {"SunIntensity", kValue, kFloat1},
             {"SunDir", kValue, kFloat3}, {"FogParams", kValue, kFloat4}, {"NumSamples", kValue, kFloat4},
             {"FirstOrder", kValue, kFloat1}, {"ColorBuffer", 66, kRecord}, {"DepthBuffer", 66, kRecord},
             {"RWTransmittanceBuffer", 77, kRecord}, {"RWIrradianceBuffer", 77, kRecord},
             {"RWInscatterBuffer", 78, kRecord}, {"TransmittanceBuffer", 66, kRecord},
             {"IrradianceBuffer", 66, kRecord}, {"InscatterBuffer", 67, kRecord}, {"DeltaIrradiance", 66, kRecord},
             {"RWDeltaIrradiance", 77, kRecord}, {"DeltaRadiance", 67, kRecord}, {"RWDeltaRadiance", 78, kRecord},
             {"DeltaSR", 67, kRecord}, {"RWDeltaSR", 78, kRecord}, {"DeltaSM", 67, kRecord},
             {"RWDeltaSM", 78, kRecord}, {"IrradianceCopy", 66, kRecord}, {"RWIrradianceCopy", 77, kRecord},
             {"InscatterCopy", 67, kRecord}, {"RWInscatterCopy", 78, kRecord}, {"PointClampSampler", 71, kRecord},
             {"LinearClampSampler", 71, kRecord}});
        // One scene pass for each precomputation pass type. RenderAtmosphere gets none, so a
        // render with this variant queues its precomputation dispatches and no final draw, which
        // lets the tests expect an empty list when nothing is precomputed.
        EXPECT_EQ(variant->m_sceneRenderPasses.resize(uint32_t(std::size(PrecomputePassTypes))), PE_OK);
        for (uint32_t i = 0; i < std::size(PrecomputePassTypes); ++i) {
            PSceneRenderPass& pass = variant->m_sceneRenderPasses[i];
            pass.m_passType = PSceneRenderPassType::find(PrecomputePassTypes[i]);
            EXPECT_EQ(pass.m_shaders.resize(1), PE_OK);
            EXPECT_EQ(pass.m_shaders[0].m_passes.resize(1), PE_OK);
            // The pass keeps the address of the program. A deque leaves its elements where they
            // are when it grows at the end, so the earlier addresses stay good; a vector could
            // move them.
            pass.m_shaders[0].m_passes[0].m_computeProgram = &m_programs.emplace_back(nullptr);
            // A dispatch then copies the material's values, as one of the effect's would.
            pass.m_shaders[0].m_parameterBufferFrequenciesRequired = PShader::kMaterialParameters;
        }
        return variant;
    }

    // An effect of `variant`, initialised for a square frame and attached.
    void setUp(PAtmospherics& effect, PEffectVariant& variant)
    {
        // The material has to be in place before rebindMaterial, which builds the effect's own
        // material and parameter lookups from it.
        effect.m_effectMaterial = createMaterial(variant, m_cluster);
        ASSERT_EQ(effect.initialize(kSide, kSide), PE_OK);
        ASSERT_EQ(effect.rebindMaterial(), PE_OK);
    }

    // What `record` queues, as steps.
    template <class Record>
    std::vector<Step> stepsOf(Record record)
    {
        using Id = PRenderCommandId;
        // The walk starts at a command of the part in use, which may hold none yet.
        EXPECT_EQ(m_renderer.queueNoOp(), PE_OK);
        // The end before recording is where the first new command will land, so commands queued
        // earlier by the test stay out of the result.
        const PRenderCommand* first = m_renderer.getPendingEnd();
        record();
        // A full part goes to the render thread: then only the current part's
        // commands are left to read.
        if (first < m_renderer.getPendingFirst() || first > m_renderer.getPendingEnd())
            first = m_renderer.getPendingFirst();
        // When recording spilled into a new part, the steps of the earlier part are missing from
        // this list. Its last entry is still the last step queued, which is what tests with many
        // draws rely on.
        std::vector<Step> steps;
        // A target binding holds until the next one for its slot, so the walk carries the latest
        // pair forward and gives it to each draw. A target bound before the walk began is not
        // known here and reads as null.
        PRenderTarget* targets[2] = {};
        uint32_t surfaces[2] = {};
        for (const PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            // Slots from 2 upwards are ignored, because the effect's steps write at most two
            // tables in one draw and the arrays hold two entries.
            if (command->m_id == Id::SetRenderTarget && command->m_target.m_slot < 2) {
                const PRenderTargetBinding* binding = command->m_target.m_binding;
                // A command without a binding unbinds the slot. Recording null here keeps the
                // second table of one step from showing up in the next step's draw.
                targets[command->m_target.m_slot] = binding ? binding->m_target : nullptr;
                surfaces[command->m_target.m_slot] = binding ? binding->m_surface : 0;
            }
            if (command->m_id == Id::Dispatch) {
                const PPassBinding& binding = command->m_dispatch.m_compute.m_binding;
                // The target fields stay empty even if targets are bound, because a dispatch
                // writes through its writable parameters and not through the colour slots.
                steps.push_back({passTypeOf(*binding.m_effectVariant, binding.m_pass),
                                 {command->m_dispatch.m_x, command->m_dispatch.m_y, command->m_dispatch.m_z},
                                 {},
                                 {},
                                 binding.m_parameters[PPassBinding::Material]});
            }
            if (command->m_id == Id::Draw) {
                const PPassBinding& binding = command->m_draw.m_binding;
                steps.push_back({passTypeOf(*binding.m_effectVariant, binding.m_pass),
                                 {},
                                 {targets[0], targets[1]},
                                 {surfaces[0], surfaces[1]},
                                 binding.m_parameters[PPassBinding::Material]});
            }
        }
        return steps;
    }

    // Names the steps in order, folding the slice draws of one volume into one name. Three draws
    // of PrecomputeRadiance into a table give one entry, while two dispatches of the same type in
    // a row give two.
    static std::vector<std::string> passTypes(const std::vector<Step>& steps)
    {
        std::vector<std::string> names;
        for (const Step& step : steps) {
            // A null first target marks a dispatch, and each dispatch is a whole step, so it is
            // kept even when it repeats the name before it.
            if (names.empty() || names.back() != step.m_passType || !step.m_targets[0])
                names.push_back(step.m_passType);
        }
        return names;
    }

    // The floats a step captured for the named parameter; NaNs when the variant lacks it.
    static std::vector<float> floatsOf(const Step& step, const PEffectVariant& variant, const char* name,
                                       uint32_t count = 1)
    {
        // The values come from the copy the step took when it was queued, so they show what that
        // step will see even if the material has changed since, as FirstOrder does between
        // iterations.
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, name);
        // NaN equals nothing, itself included, so an equality check on a parameter that was not
        // captured fails instead of passing on a leftover zero.
        std::vector<float> values(count, std::numeric_limits<float>::quiet_NaN());
        if (definition && step.m_values)
            std::memcpy(values.data(), step.m_values->getShaderParameterData(*definition), count * sizeof(float));
        return values;
    }

    // Reads the material as it stands now, where floatsOf reads a queued step's copy. The name
    // must be declared by the material's variant, because the lookup result is used without a
    // check.
    static std::vector<float> floatsIn(const PMaterial& material, const char* name, uint32_t count)
    {
        const PShaderParameterDefinition* definition =
            findShaderParameterDefinition(*material.m_effectVariant, name);
        std::vector<float> values(count);
        std::memcpy(values.data(), material.m_parameterBuffer->getShaderParameterData(*definition),
                    count * sizeof(float));
        return values;
    }

    // The caller chooses the record type and nothing verifies it, so it has to agree with the
    // parameter's declared type. The step must hold values and the variant must declare the name.
    // The reference points into the step's values and lasts no longer than they do.
    template <class Record>
    static const Record& recordOf(const Step& step, const PEffectVariant& variant, const char* name)
    {
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, name);
        return *static_cast<const Record*>(step.m_values->getShaderParameterData(*definition));
    }

    // A camera at the origin looking along `forward` (z up), 60 degrees high, into a square frame.
    static PViewRecord camera(const Vector3& forward)
    {
        PViewRecord record;
        Matrix4 world;
        // With the eye at the origin the target point serves as the direction, so `forward` need
        // not have unit length. It must not be zero or run along z, where the up vector would
        // leave the sideways axis undefined.
        makeLookAtMatrix4(world, Point3(0.0f, 0.0f, 0.0f), Point3(forward), Vector3(0.0f, 0.0f, 1.0f));
        // The look-at matrix places the camera in the world; the view matrix goes the other way,
        // hence the inverse.
        record.m_viewMatrix = PMatrix4x3(inverse(world));
        buildPerspectiveProjection(record.m_projectionMatrix, 1.0471976f, 1.0f, 0.1f, 1000.0f);
        return record;
    }

    // An image of the frame's size with the same byte in all four channels of each pixel: 0 gives
    // transparent black, 255 the largest value in each channel.
    PTexture2D* plainImage(uint8_t value)
    {
        return image(kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, value));
    }

    // A deque because the shader passes hold addresses of its elements while further programs are
    // added.
    std::deque<PShaderComputeProgram> m_programs;
};

// Checks the cached parameter lookups against fresh ones by name, then the values
// setAtmosphereParameters writes for the default members. Defaults appear here as literal numbers,
// so changing one in the effect means changing it here too.
TEST_F(AtmosphericsDrawTest, EveryParameterIsFoundAndWrittenFromTheMembersWithTheFogSpanKeptOffZero)
{
    PEffectVariant* variant = computeVariant();
    PAtmospherics effect;
    setUp(effect, *variant);
    for (uint32_t i = 0; i < P::kParameterCount; ++i)
        EXPECT_EQ(effect.m_parameters[i], findShaderParameterDefinition(*variant, P::ParameterNames[i]))
            << P::ParameterNames[i];

    struct Case {
        const char* name;
        float fogStart, fogEnd;
        std::vector<float> fogParams;
    };
    // FogParams is start, end, span and inverse span. For 10 and 150 the span is 140 and its
    // inverse 1/140. With both ends at 50 the span is written as a plain 0, but its inverse is
    // 10000, that is 1/0.0001, where a true division would give infinity.
    const Case cases[] = {
        {"defaults", 10.0f, 150.0f, {10.0f, 150.0f, 140.0f, 1.0f / 140.0f}},
        {"equal ends", 50.0f, 50.0f, {50.0f, 50.0f, 0.0f, 10000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same effect serves both cases, and the other parameters are expected to come out the
        // same each time; the fog is the one thing that differs.
        effect.m_fogParameters = {c.fogStart, c.fogEnd};
        ASSERT_EQ(effect.setAtmosphereParameters(), PE_OK);
        const PMaterial& material = *effect.m_material;
        // The inner radius lies one hundredth below the outer one. It is computed in float with
        // the same operations the exact comparison expects, since a literal 6296.4f could differ
        // in the last bit; the looser check below ties it to the readable number.
        const float ground = 6360.0f * (1.0f - 0.01f);
        EXPECT_EQ(floatsIn(material, "InnerRadius", 1), std::vector<float>{ground});
        EXPECT_FLOAT_EQ(ground, 6296.4f);
        EXPECT_EQ(floatsIn(material, "InnerRadiusSq", 1), std::vector<float>{ground * ground});
        EXPECT_EQ(floatsIn(material, "OuterRadius", 1), std::vector<float>{6360.0f});
        EXPECT_EQ(floatsIn(material, "OuterRadiusSq", 1), std::vector<float>{6360.0f * 6360.0f});
        EXPECT_EQ(floatsIn(material, "Asymmetry", 1), std::vector<float>{0.8f});
        EXPECT_EQ(floatsIn(material, "BetaR", 3), (std::vector<float>{0.0058f, 0.0135f, 0.0331f}));
        EXPECT_EQ(floatsIn(material, "BetaM", 3), (std::vector<float>{0.004f, 0.004f, 0.004f}));
        // These go with the default volume size checked in the table test: 128 and 32 are its
        // height and depth, and 32 * 8 = 256 is its width.
        EXPECT_EQ(floatsIn(material, "Resolutions", 4), (std::vector<float>{32.0f, 128.0f, 32.0f, 8.0f}));
        EXPECT_EQ(floatsIn(material, "InverseHR", 1), std::vector<float>{0.25f});
        // The inverse of a scale height of 1.2, as 0.25 above is that of 4. referenceTransmittance
        // repeats both numbers, so they have to change together.
        EXPECT_EQ(floatsIn(material, "InverseHM", 1), std::vector<float>{1.0f / 1.2f});
        EXPECT_EQ(floatsIn(material, "SunIntensity", 1), std::vector<float>{20.0f});
        EXPECT_EQ(floatsIn(material, "SunDir", 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(floatsIn(material, "FogParams", 4), c.fogParams);
        EXPECT_EQ(floatsIn(material, "NumSamples", 4), (std::vector<float>{128.0f, 4.0f, 32.0f, 4.0f}));
    }
    // The effect's own samplers, not the module's.
    const PShaderParameterDefinition* point = findShaderParameterDefinition(*variant, "PointClampSampler");
    // The record holds a pointer to a sampler state, so comparing addresses tells the effect's
    // sampler from the module's even if the two were set up alike.
    const auto* sampler = static_cast<const PShaderParameterCaptureBufferSampler*>(
        effect.m_material->m_parameterBuffer->getShaderParameterData(*point));
    EXPECT_EQ(sampler->m_samplerState, &effect.m_pointClampSampler);
    EXPECT_NE(sampler->m_samplerState, &getPointClampSampler());
}

// Checks size, format, flags and render target of each table, then attaches a second material and
// expects the same tables and triangle, with one material replaced. Rebuilding the tables on a
// re-attach would throw away precomputed contents.
TEST_F(AtmosphericsDrawTest, TheNineTablesAreMadeOnceAndAReattachBuildsOnlyANewMaterial)
{
    PAtmospherics effect;
    setUp(effect, *computeVariant());
    struct Case {
        P::Table table;
        bool volume;
        uint32_t width, height, depth;
    };
    // Four flat tables and five volumes of the same size. A delta or copy table must match the
    // table it is copied from or added to: IrradianceCopyTable is 64 by 16 like Irradiance,
    // InscatterCopyTable 256 by 128 by 32 like Inscatter.
    const Case cases[] = {
        {P::Transmittance, false, 256, 64, 1},     {P::Irradiance, false, 64, 16, 1},
        {P::Inscatter, true, 256, 128, 32},        {P::DeltaIrradianceTable, false, 64, 16, 1},
        {P::DeltaRadianceTable, true, 256, 128, 32}, {P::DeltaSRTable, true, 256, 128, 32},
        {P::DeltaSMTable, true, 256, 128, 32},     {P::IrradianceCopyTable, false, 64, 16, 1},
        {P::InscatterCopyTable, true, 256, 128, 32},
    };
    // Filled in the order of `cases`, not by the Table value, so the comparison after the
    // re-attach can index it by the case's position.
    std::vector<PTextureCommonBase*> tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.table);
        PTextureCommonBase* table = effect.getTable(c.table);
        ASSERT_NE(table, nullptr);
        tables.push_back(table);
        EXPECT_STREQ(table->m_format->getName(), "RGBA32F");
        // The compute steps write the tables through unordered access; the render targets checked
        // next serve the drawn steps. Each table has to support both.
        EXPECT_TRUE(table->m_textureFlags & PTexture2D::kUnorderedAccess);
        ASSERT_NE(effect.m_tableTargets[c.table], nullptr);
        EXPECT_EQ(effect.m_tableTargets[c.table]->getTexture(), table);
        EXPECT_EQ(effect.m_tableTargets[c.table]->getKind(),
                  c.volume ? PTextureKind::Texture3D : PTextureKind::Texture2D);
        if (c.volume) {
            const auto* volume = static_cast<const PTexture3D*>(table);
            EXPECT_EQ(volume->m_width, c.width);
            EXPECT_EQ(volume->m_height, c.height);
            EXPECT_EQ(volume->m_depth, c.depth);
            EXPECT_TRUE(volume->isCreated());
        } else {
            const auto* flat = static_cast<const PTexture2D*>(table);
            EXPECT_EQ(flat->m_width, c.width);
            EXPECT_EQ(flat->m_height, c.height);
            EXPECT_TRUE(flat->isCreated());
        }
    }
    PMeshInstance* triangle = effect.m_fullScreenMeshInstance;
    PMaterial* first = effect.m_material;
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(effect.m_materialSet->getMaterial(0), first);
    // A new material of the same variant, so that what changes is the material alone and not the
    // parameters it declares.
    effect.m_effectMaterial = createMaterial(*effect.m_effectMaterial->m_effectVariant, m_cluster);
    ASSERT_EQ(effect.rebindMaterial(), PE_OK);
    EXPECT_EQ(effect.m_fullScreenMeshInstance, triangle);
    EXPECT_NE(effect.m_material, first);
    // The triangle draws with what its material set holds. If the set kept the old material, the
    // final pass would go on using the one just replaced.
    EXPECT_EQ(effect.m_materialSet->getMaterial(0), effect.m_material);
    for (const Case& c : cases)
        EXPECT_EQ(effect.getTable(c.table), tables[&c - cases]) << "table " << c.table;
    // The source materials live in m_cluster and the effect's own in the post-processing cluster.
    // A count of 1 shows that the re-attach removed the old one and did not leave it beside the
    // new.
    int materials = 0;
    for (PCluster::ObjectIteratorBase it(getPostProcessingCluster(), getClassDescriptorFor<PMaterial>());
         it.getObject(); it.next())
        ++materials;
    EXPECT_EQ(materials, 1);
}

// Counts transmittance steps per render, since a precomputation has exactly one. Members that
// shape the tables must trigger it once; those the final pass reads as parameters must not, or
// moving the sun would cost a whole precomputation.
TEST_F(AtmosphericsDrawTest, OnlyAChangedPhysicalMemberPrecomputesAndANaNMemberOnlyOnce)
{
    PAtmospherics effect;
    setUp(effect, *computeVariant());
    PTexture2D* input = plainImage(0);
    const PViewRecord view = camera(Vector3(1.0f, 0.0f, 0.0f));
    m_renderer.setCamera(view);
    // The number of transmittance steps a render queues.
    auto precomputations = [&] {
        int count = 0;
        for (const Step& step : stepsOf([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, input, nullptr, nullptr), PE_OK); }))
            count += step.m_passType == "PrecomputeTransmittance";
        return count;
    };
    {
        // The sink lives for this block, so both messages are tied to the first render, which
        // precomputes although no member was changed because the tables start dirty.
        CapturingSink sink;
        EXPECT_EQ(precomputations(), 1);
        EXPECT_TRUE(sink.has(0, "Precomputing textures.\n"));
        EXPECT_TRUE(sink.has(0, "Precompute complete.\n"));
    }
    EXPECT_EQ(precomputations(), 0);
    struct Case {
        const char* name;
        void (*change)(PAtmospherics&);
        int precomputations;
    };
    // The changes add up: each case starts from the members the earlier ones left behind. That
    // works because the check compares with the values of the last precomputation, not with the
    // defaults. The step to the next float shows that no tolerance is applied.
    const Case cases[] = {
        {"radius", [](PAtmospherics& e) { e.m_radius += 1.0f; }, 1},
        {"atmosphere start", [](PAtmospherics& e) { e.m_atmosphereStart *= 1.5f; }, 1},
        {"Rayleigh blue by one step", [](PAtmospherics& e) { e.m_betaR.setZ(std::nextafter(e.m_betaR.getZ(), 1.0f)); }, 1},
        {"Mie", [](PAtmospherics& e) { e.m_betaM.setX(0.005f); }, 1},
        {"Rayleigh scale height", [](PAtmospherics& e) { e.m_invHR = 0.2f; }, 1},
        {"Mie scale height", [](PAtmospherics& e) { e.m_invHM = 0.5f; }, 1},
        {"sun direction", [](PAtmospherics& e) { e.m_sunDir = Vector3(0.0f, 0.0f, 1.0f); }, 0},
        {"sun intensity", [](PAtmospherics& e) { e.m_sunIntensity = 30.0f; }, 0},
        {"fog", [](PAtmospherics& e) { e.m_fogParameters = {5.0f, 50.0f}; }, 0},
        {"asymmetry", [](PAtmospherics& e) { e.m_asymmetry = 0.7f; }, 0},
        {"debug view", [](PAtmospherics& e) { e.m_renderDebugTextures = true; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(effect);
        EXPECT_EQ(precomputations(), c.precomputations);
        // A second render with nothing changed has to be quiet, which shows that the new values
        // were remembered along with the precomputation.
        EXPECT_EQ(precomputations(), 0);
    }
    SCOPED_TRACE("NaN");
    // NaN differs from itself under an ordinary comparison, so a check written with != would see a
    // change at each render and precompute for ever. The expected 1 and then 0 hold only if an
    // unchanged NaN counts as equal.
    effect.m_betaR.setY(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(precomputations(), 1);
    EXPECT_EQ(precomputations(), 0);
    EXPECT_FALSE(effect.m_texturesDirty);
}

// Render still succeeds, but the dirty flag must survive: clearing it without filling the tables
// would keep a later render from precomputing them.
TEST_F(AtmosphericsDrawTest, WithoutComputeSupportNothingIsPrecomputedAndTheTablesStayDirty)
{
    PAtmospherics effect;
    setUp(effect, *computeVariant());
    effect.m_computeSupported = false;
    const PViewRecord view = camera(Vector3(1.0f, 0.0f, 0.0f));
    m_renderer.setCamera(view);
    CapturingSink sink;
    const std::vector<Step> steps =
        stepsOf([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, plainImage(0), nullptr, nullptr), PE_OK); });
    // Empty altogether, because the variant has no final pass to draw either.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(effect.m_texturesDirty);
    EXPECT_FALSE(sink.has(0, "Precomputing textures.\n"));
}

// Records a reset and a precomputation with two iterations and with none, and checks the group
// counts and FirstOrder of each dispatch, then the tables bound by one step.
TEST_F(AtmosphericsDrawTest, StepsDispatchInOrderWithTheirGroupsTablesAndFirstOrder)
{
    PEffectVariant* variant = computeVariant();
    PAtmospherics effect;
    setUp(effect, *variant);
    // Zero iterations leave the five one-off steps and check that the loop over orders may be
    // empty.
    for (uint32_t iterations : {2u, 0u}) {
        SCOPED_TRACE(testing::Message() << iterations << " iterations");
        effect.m_scatteringIterations = iterations;
        const std::vector<Step> steps = stepsOf([&] {
            EXPECT_EQ(effect.resetTextures(m_renderer), PE_OK);
            EXPECT_EQ(effect.precomputeTextures(m_renderer), PE_OK);
        });
        // Fatal on a mismatch, because the checks below rely on a step's index to know its
        // iteration.
        ASSERT_EQ(passTypes(steps), precomputationOrder(iterations));
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE(testing::Message() << i << " " << step.m_passType);
            std::vector<uint32_t> groups(step.m_groups, step.m_groups + 3);
            // A quarter of the table's size along each axis: 256 by 128 by 32 gives 64, 32, 8. In
            // the same way transmittance, 256 by 64, gives 64, 16, 1 and irradiance, 64 by 16,
            // gives 16, 4, 1. The reset differs, with as many groups as the volume has texels
            // along each axis.
            std::vector<uint32_t> expected = {64, 32, 8};
            if (step.m_passType == "ResetTextures")
                expected = {256, 128, 32};
            else if (step.m_passType == "PrecomputeTransmittance")
                expected = {64, 16, 1};
            else if (step.m_passType.find("Irradiance") != std::string::npos)
                expected = {16, 4, 1};
            EXPECT_EQ(groups, expected);
            // The iterations' steps see FirstOrder 1 in the first and 0 in the second.
            if (i >= 5) {
                // Five steps come first and an iteration has seven, so indices 5 to 11 belong to
                // the first iteration and 12 to 18 to the second.
                EXPECT_EQ(floatsOf(step, *variant, "FirstOrder")[0], i < 12 ? 1.0f : 0.0f);
            }
        }
    }
    // A step's written tables as writable values, its read ones with the point-clamp sampler.
    const std::vector<Step> steps = stepsOf([&] { EXPECT_EQ(effect.precomputeSingleScattering(m_renderer), PE_OK); });
    ASSERT_EQ(steps.size(), 1u);
    const auto& deltaSR = recordOf<PShaderParameterCaptureBufferRWTexture3D>(steps[0], *variant, "RWDeltaSR");
    EXPECT_EQ(deltaSR.m_parameterType, 78u);
    EXPECT_EQ(deltaSR.m_texture, effect.m_deltaSRTexture);
    EXPECT_EQ(recordOf<PShaderParameterCaptureBufferRWTexture3D>(steps[0], *variant, "RWDeltaSM").m_texture,
              effect.m_deltaSMTexture);
    const auto& transmittance =
        recordOf<PShaderParameterCaptureBufferTexture2D>(steps[0], *variant, "TransmittanceBuffer");
    EXPECT_EQ(transmittance.m_texture, effect.m_transmittanceTexture);
    // Precomputation reads the tables with point sampling, while the final pass binds the same
    // table with the linear sampler.
    EXPECT_EQ(transmittance.m_samplerState, &effect.m_pointClampSampler);
}

// Disabled: a precomputation drawn in one frame changes target size more often than the
// renderer has scene-wide blocks, and waits for ever for one to be free.
TEST_F(AtmosphericsDrawTest, DISABLED_WithoutComputeProgramsEachStepIsDrawnIntoItsTablesSliceBySlice)
{
    PMaterial* material = loadEffectMaterial("effects/Atmosphere");
    ASSERT_NE(material, nullptr);
    const PEffectVariant& variant = *material->m_effectVariant;
    PAtmospherics effect;
    effect.m_effectMaterial = material;
    // Small tables keep the draws few; their sizes are the draws' business only.
    ASSERT_EQ(effect.setLookupTableSizes(16, 4, 8, 4, 16, 8, 3), PE_OK);
    ASSERT_EQ(effect.initialize(kSide, kSide), PE_OK);
    ASSERT_EQ(effect.rebindMaterial(), PE_OK);
    // What each step draws into, in slots 0 and 1.
    struct Drawn {
        P::Step step;
        const char* passType;
        P::Table first;
        // A Table value, or -1 when the step has no second target; hence an int and not the enum.
        int second;
    };
    // Single scattering is the one step here with two targets, writing delta SR and delta SM in
    // the same draw.
    const Drawn drawn[] = {
        {P::PrecomputeTransmittance, "PrecomputeTransmittance", P::Transmittance, -1},
        {P::PrecomputeSingleIrradiance, "PrecomputeSingleIrradiance", P::DeltaIrradianceTable, -1},
        {P::PrecomputeSingleScattering, "PrecomputeSingleScattering", P::DeltaSRTable, P::DeltaSMTable},
        {P::InitialiseInscattering, "InitialiseInscattering", P::Inscatter, -1},
        {P::PrecomputeRadiance, "PrecomputeRadiance", P::DeltaRadianceTable, -1},
        {P::PrecomputeMultipleIrradiance, "PrecomputeMultipleIrradiance", P::DeltaIrradianceTable, -1},
        // The next order lands in delta SR, which the inscatter sum then adds.
        {P::PrecomputeMultipleScattering, "PrecomputeMultipleScattering", P::DeltaSRTable, -1},
        {P::CopyIrradiance, "CopyIrradiance", P::IrradianceCopyTable, -1},
        {P::CopyInscatter, "CopyInscatter", P::InscatterCopyTable, -1},
        {P::AddToIrradiance, "AddToIrradiance", P::Irradiance, -1},
        {P::AddToInscatter, "AddToInscatter", P::Inscatter, -1},
    };
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.passType);
        const std::vector<Step> steps = stepsOf([&] { EXPECT_EQ(effect.runStep(m_renderer, d.step), PE_OK); });
        const bool volume = effect.m_tableTargets[d.first]->getKind() == PTextureKind::Texture3D;
        // One draw for each slice of a volume, one for a flat table.
        ASSERT_EQ(steps.size(), volume ? 3u : 1u);
        for (uint32_t slice = 0; slice < steps.size(); ++slice) {
            const Step& draw = steps[slice];
            EXPECT_EQ(draw.m_passType, d.passType);
            EXPECT_EQ(draw.m_targets[0], effect.m_tableTargets[d.first]);
            EXPECT_EQ(draw.m_targets[1], d.second < 0 ? nullptr : effect.m_tableTargets[d.second]);
            // The slice is given twice and both must agree: as the surface of the target, which
            // decides where the draw lands, and as SliceIndex, which tells the shader the depth it
            // computes. For a flat table the slice is 0.
            EXPECT_EQ(draw.m_surfaces[0], slice);
            if (volume) {
                EXPECT_EQ(floatsOf(draw, variant, "SliceIndex")[0], float(slice));
            }
        }
    }
    // The reset clears the 2D sums and copies together, then the volumes slice by slice.
    const std::vector<Step> reset = stepsOf([&] { EXPECT_EQ(effect.resetTextures(m_renderer), PE_OK); });
    // One draw for the flat pair and three for the slices. Draw 0 is the flat one, so draws 1 to 3
    // clear slices 0 to 2, which is why the surface below is i - 1.
    ASSERT_EQ(reset.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "reset draw " << i);
        EXPECT_EQ(reset[i].m_passType, "ResetTextures");
        const bool flat = i == 0;
        EXPECT_EQ(reset[i].m_targets[0], effect.m_tableTargets[flat ? P::IrradianceCopyTable : P::InscatterCopyTable]);
        EXPECT_EQ(reset[i].m_targets[1], effect.m_tableTargets[flat ? P::Irradiance : P::Inscatter]);
        EXPECT_EQ(reset[i].m_surfaces[0], flat ? 0u : i - 1);
    }
    // The last iteration's last step carries that iteration's FirstOrder.
    for (uint32_t iterations : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << iterations << " iterations");
        effect.m_scatteringIterations = iterations;
        const std::vector<Step> steps = stepsOf([&] { EXPECT_EQ(effect.precomputeTextures(m_renderer), PE_OK); });
        // Guards back() on the next line. Looking at the last step alone also works when earlier
        // draws have already gone to the render thread.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().m_passType, "AddToInscatter");
        EXPECT_EQ(floatsOf(steps.back(), variant, "FirstOrder")[0], iterations == 1 ? 1.0f : 0.0f);
    }
}

// Disabled: a precomputation drawn in one frame changes target size more often than the
// renderer has scene-wide blocks, and waits for ever for one to be free.
TEST_F(AtmosphericsDrawTest, DISABLED_TheFinalPassDrawsTheFrameWithTheTablesAndRefusesWithoutCameraOrInput)
{
    PMaterial* material = loadEffectMaterial("effects/Atmosphere");
    ASSERT_NE(material, nullptr);
    const PEffectVariant& variant = *material->m_effectVariant;
    PAtmospherics effect;
    effect.m_effectMaterial = material;
    ASSERT_EQ(effect.setLookupTableSizes(16, 4, 8, 4, 16, 8, 3), PE_OK);
    PTexture2D* input = plainImage(0);
    PTexture2D* depth = plainImage(255);
    // Neither a missing input nor a missing camera draws anything.
    EXPECT_TRUE(stepsOf([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, nullptr, depth, nullptr), PE_INVALID_ARGUMENT); }).empty());
    EXPECT_TRUE(stepsOf([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, input, depth, nullptr), PE_NOT_INITIALISED); }).empty());
    const PViewRecord view = camera(Vector3(1.0f, 0.0f, 0.0f));
    m_renderer.setCamera(view);
    // The first successful render also precomputes, so its list holds many steps and the final
    // pass is the last of them. With the tables filled, each case below queues a single draw.
    EXPECT_EQ(stepsOf([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, input, depth, nullptr), PE_OK); }).back().m_passType,
              "RenderAtmosphere");

    PRenderTarget* plain = createRenderTarget(m_cluster, kSide, kSide, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    PRenderTarget* inverted =
        createRenderTarget(m_cluster, kSide, kSide, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    inverted->m_renderTargetFlags |= PRenderTarget::kInvertViewport;
    struct Case {
        const char* name;
        PRenderTarget* output;
        bool debug;
        const char* passType;
    };
    // The debug view wins over the target's orientation: the inverted target gives RenderTextures
    // once the flag is set. A null output stands for the display, and its draw has a null first
    // target.
    const Case cases[] = {
        {"display", nullptr, false, "RenderAtmosphere"},
        {"plain target", plain, false, "RenderAtmosphere"},
        {"inverted target", inverted, false, "RenderAtmosphereInverted"},
        {"tables shown", inverted, true, "RenderTextures"},
    };
    const Matrix4 projection = view.m_projectionMatrix;
    Matrix4 projectionInverse;
    inverseAffineMatrix4(projectionInverse, projection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effect.m_renderDebugTextures = c.debug;
        const std::vector<Step> steps =
            stepsOf([&] { EXPECT_EQ(effect.render(m_renderer, c.output, input, depth, nullptr), PE_OK); });
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].m_passType, c.passType);
        EXPECT_EQ(steps[0].m_targets[0], c.output);
        EXPECT_EQ(recordOf<PShaderParameterCaptureBufferTexture2D>(steps[0], variant, "ColorBuffer").m_texture, input);
        EXPECT_EQ(recordOf<PShaderParameterCaptureBufferTexture2D>(steps[0], variant, "DepthBuffer").m_texture, depth);
        const auto& transmittance =
            recordOf<PShaderParameterCaptureBufferTexture2D>(steps[0], variant, "TransmittanceBuffer");
        EXPECT_EQ(transmittance.m_texture, effect.m_transmittanceTexture);
        // Linear here, since the frame's pixels fall between the table's texels.
        EXPECT_EQ(transmittance.m_samplerState, &effect.m_linearClampSampler);
        EXPECT_EQ(recordOf<PShaderParameterCaptureBufferTexture3D>(steps[0], variant, "InscatterBuffer").m_texture,
                  effect.m_inscatterTexture);
        const std::vector<float> captured = floatsOf(steps[0], variant, "ProjInverse", 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(captured[i], projectionInverse.m_elements[i]) << "element " << i;
    }
}

// The transmittance of 23.120's atmosphere from radius r along mu, integrated finely.
Vector3 referenceTransmittance(double r, double mu)
{
    const double top = 6360.0, ground = 6360.0 * 0.99;
    // The positive root of |p + t * d| = top. Straight up from the ground, mu = 1, it gives 6360 -
    // 6296.4 = 63.6; along the horizontal, mu = 0, about 897, so the horizon path is some fourteen
    // times longer.
    const double length = -r * mu + std::sqrt(r * r * (mu * mu - 1.0) + top * top);
    const int steps = 20000;
    double rayleigh = 0.0, mie = 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double t = length * i / steps;
        // The law of cosines gives the radius after distance t, and subtracting the ground's
        // radius gives the height.
        const double height = std::sqrt(r * r + t * t + 2.0 * r * mu * t) - ground;
        // Trapezoid rule: the two end samples count half. The step length, the same for all
        // samples, is multiplied in after the loop.
        const double weight = (i == 0 || i == steps) ? 0.5 : 1.0;
        rayleigh += weight * std::exp(-height * 0.25);
        mie += weight * std::exp(-height / 1.2);
    }
    rayleigh *= length / steps;
    mie *= length / steps;
    const double betaR[3] = {0.0058, 0.0135, 0.0331};
    double out[3];
    for (int c = 0; c < 3; ++c)
        out[c] = std::exp(-(betaR[c] * rayleigh + 0.004 / 0.9 * mie));
    return Vector3(float(out[0]), float(out[1]), float(out[2]));
}

// Disabled: a precomputation drawn in one frame changes target size more often than the
// renderer has scene-wide blocks, and waits for ever for one to be free.
TEST_F(AtmosphericsDrawTest, DISABLED_TheTablesMatchAReferenceAndTheSkyIsBluerAboveAndBrightestTowardsTheSun)
{
    PMaterial* material = loadEffectMaterial("effects/Atmosphere");
    ASSERT_NE(material, nullptr);
    PAtmospherics effect;
    effect.m_effectMaterial = material;
    // The sun 30 degrees up, straight ahead of the camera.
    effect.m_sunDir = Vector3(0.866f, 0.0f, 0.5f);
    PTexture2D* input = plainImage(0);
    // Depth 1 everywhere: nothing was drawn, the sky fills every pixel.
    std::vector<uint8_t> far(kSide * kSide * 4);
    for (size_t i = 0; i < far.size(); i += 4) {
        const float one = 1.0f;
        // The texture is R32F, so the four bytes of a pixel are one float, copied in as bytes.
        std::memcpy(&far[i], &one, sizeof one);
    }
    PTexture2D* depth = image(kSide, kSide, far, "R32F");
    const PViewRecord view = camera(Vector3(1.0f, 0.0f, 0.35f));
    m_renderer.setCamera(view);
    // Reading the frame back also makes sure the precomputation has run on the device, so the
    // table can be mapped afterwards.
    const std::vector<uint8_t> pixels =
        readFrame([&] { EXPECT_EQ(effect.render(m_renderer, nullptr, input, depth, nullptr), PE_OK); });

    PTexture2D& transmittance = *effect.m_transmittanceTexture;
    {
        // Held until the block ends, so that mapping, reading and unmapping happen with no other
        // thread on the device context, which Direct3D 11 does not let threads share freely.
        PD3D11ContextLock lock;
        PTexture2D::PMappedLevels mapped;
        ASSERT_EQ(transmittance.mapRead(0, mapped), PE_OK);
        struct Texel {
            const char* name;
            uint32_t x, y;
        };
        // At the ground's first row: the column nearest the zenith and the one nearest the horizon.
        for (const Texel& texel : {Texel{"zenith", 255, 0}, Texel{"horizon", 33, 0}}) {
            SCOPED_TRACE(texel.name);
            // The row pitch is in bytes and may exceed 256 texels of 16 bytes, so the row is found
            // before the cast; after it, each texel is four floats.
            const float* value =
                reinterpret_cast<const float*>(mapped.m_levels[0].m_data + texel.y * mapped.m_levels[0].m_rowPitch) +
                texel.x * 4;
            // Texel centres map to mu from -0.15 to 1 and to r from the ground to the top. Column
            // 255 gives about 0.998 and column 33 about 0.0005, the first one above the
            // horizontal, as column 32 gives -0.004. Row 0 gives r = 6296.9, half a texel above
            // the ground.
            const double mu = -0.15 + 1.15 * (texel.x + 0.5) / 256.0;
            const double r = 6296.4 + (6360.0 - 6296.4) * (texel.y + 0.5) / 64.0;
            const Vector3 reference = referenceTransmittance(r, mu);
            // The tolerance is two percent of the expected value, so the strongly dimmed blue near
            // the horizon is held as tightly as the rest.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(value[c], reference[c], 0.02f * reference[c]) << "channel " << c;
        }
        EXPECT_EQ(transmittance.unmapRead(0), PE_OK);
    }
    // The camera looks 19 degrees up: the middle column rises from near the horizon at the bottom.
    const uint8_t* top = pixelAt(pixels, kSide / 2, 2);
    const uint8_t* low = pixelAt(pixels, kSide / 2, kSide - 3);
    SCOPED_TRACE(testing::Message() << "top " << int(top[0]) << " " << int(top[1]) << " " << int(top[2]) << ", low "
                                    << int(low[0]) << " " << int(low[1]) << " " << int(low[2]));
    EXPECT_GT(top[2], 0);
    EXPECT_GT(top[2], top[0]);
    EXPECT_LT(top[0] + top[1] + top[2], low[0] + low[1] + low[2]);
    // Compares blue against red as a ratio, because the low sky is brighter in total. The added 1
    // keeps a red of 0 from dividing by zero.
    EXPECT_GT(float(top[2]) / float(top[0] + 1), float(low[2]) / float(low[0] + 1));
    // Towards the sun (ahead, 30 degrees up) brighter than the same height to the side.
    const uint8_t* sunward = pixelAt(pixels, kSide / 2, kSide / 3);
    const uint8_t* aside = pixelAt(pixels, 1, kSide / 3);
    EXPECT_GT(sunward[0] + sunward[1] + sunward[2], aside[0] + aside[1] + aside[2]);
}

} // namespace
} // namespace Plinth::Testing
