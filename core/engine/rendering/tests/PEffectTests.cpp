// Effects as clusters bring them: the classes' defaults, an effect with a variant and its scene
// render passes written with the engine's writer and loaded back, the pass lookups built after
// loading, and damaged clusters refused.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPassParameterLocationTypes.h"
#include "engine/rendering/effects/PShaderSource_local.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/RenderClusterTestSupport.h"
#include "RenderingEngineTest.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;

namespace EffectTests {

class EffectClasses : public RenderingEngineTest {};

// The module's start registers every rendering class under the parent and kind the engine's class
// table lists, whether the table or its own code describes it; the shadow renderers register on
// first use, and the modifier-network mesh's instance with its mesh, in the dynamic geometry module.
TEST_F(EffectClasses, EveryRenderingClassRegistersAsListed)
{
    for (const PEngineClass& engineClass : PEngineClassVocabulary::getClasses()) {
        if (engineClass.m_namespace != PEngineNamespace::PRendering ||
            std::strstr(engineClass.m_name, "ShadowRenderer") ||
            std::strcmp(engineClass.m_name, "PModifierNetworkDynamicMeshInstance") == 0)
            continue;
        SCOPED_TRACE(engineClass.m_name);
        const PClassDescriptor* descriptor = PNamespace::GetGlobalNamespace().getClassDescriptor(engineClass.m_name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Registered));
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), engineClass.m_parent);
        const uint32_t kindBits = PClassDescriptor::Abstract | PClassDescriptor::HeaderClass |
                                  PClassDescriptor::NoDefaultConstructor;
        EXPECT_EQ(descriptor->getFlags() & kindBits, PEngineClassVocabulary::getKindFlags(engineClass.m_kind));
    }
}

TEST_F(EffectClasses, ConstructionGivesTheDefaults)
{
    PCluster cluster;
    const PShaderParameterDefinition* definition = make<PShaderParameterDefinition>(cluster);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_arrayElementCount, 0u);
    EXPECT_EQ(definition->m_parameterType, 70u);
    EXPECT_EQ(definition->m_dataType, 52u);
    EXPECT_EQ(definition->m_name.getText(), nullptr);
    EXPECT_EQ(definition->m_bufferLoc.m_offset, 0u);
    EXPECT_EQ(definition->m_bufferLoc.m_size, 0u);

    const PShaderStreamDefinition* stream = make<PShaderStreamDefinition>(cluster);
    EXPECT_EQ(stream->m_renderType, nullptr);
    EXPECT_EQ(stream->m_dataType, 52u);
    EXPECT_EQ(stream->m_nameHash, 0u);

    // All four parameter blocks, not none; the "NULL" pass type, not a null pointer.
    EXPECT_EQ(make<PShader>(cluster)->m_parameterBufferFrequenciesRequired, 15u);
    const PSceneRenderPass* pass = make<PSceneRenderPass>(cluster);
    ASSERT_NE(pass->m_passType, nullptr);
    EXPECT_STREQ(pass->m_passType->getName(), "NULL");

    // A variant is built on the effect class's fallback object.
    alignas(PEffectVariant) unsigned char place[sizeof(PEffectVariant)];
    ASSERT_TRUE(getClassDescriptorFor<PEffectVariant>().constructInstance(place));
    auto* variant = reinterpret_cast<PEffectVariant*>(place);
    EXPECT_EQ(static_cast<void*>(static_cast<PBase*>(variant->m_effect)),
              getClassDescriptorFor<PEffect>().getFallbackObject());
    EXPECT_EQ(variant->m_sceneRenderPassLookup.getCount(), 0u);
    variant->~PEffectVariant();

    // A program source is built on the string class's fallback object; a location starts untyped.
    alignas(PShaderSource) unsigned char sourcePlace[sizeof(PShaderSource)];
    ASSERT_TRUE(getClassDescriptorFor<PShaderSource>().constructInstance(sourcePlace));
    auto* source = reinterpret_cast<PShaderSource*>(sourcePlace);
    EXPECT_EQ(static_cast<const void*>(static_cast<const PBase*>(source->m_code)),
              getClassDescriptorFor<PString>().getFallbackObject());
    source->~PShaderSource();
    EXPECT_EQ(make<PShaderParameterCaptureBufferLocationType>(cluster)->m_type, 52u);
}

// Loaded as a level loads it: read, then its fix-ups run.
PResult loadAndFinish(const std::string& bytes, PCluster& cluster)
{
    if (const PResult result = loadFromBytes(bytes, cluster))
        return result;
    PCluster::resolveAssetReferences(cluster);
    return PCluster::finishAssetReferences(cluster);
}

const PSceneRenderPassType& passType(const char* name) { return *PSceneRenderPassType::find(name); }

// An effect with two context switches (one that loading makes) and four context variants, and one variant that draws in
// "Opaque", in "Shadow" twice (the later pass wins the lookup) and in a pass type that loading
// makes (no id until the next numbering). Every pass holds a shader per context variant.
std::string writeEffectCluster()
{
    PCluster cluster;
    auto* effect = make<PEffect>(cluster);
    effect->m_effectFile.set("surface.fx");
    effect->m_maxLightCount = 2;
    EXPECT_EQ(effect->m_contextSwitches.resize(2), PE_OK);
    effect->m_contextSwitches[0] = PContextSwitch::findContextSwitch("LOW_RES_PARTICLES");
    effect->m_contextSwitches[1] = PContextSwitch::findOrCreateContextSwitch("TEST_DYNAMIC");
    EXPECT_EQ(effect->m_supportedLightTypes.resize(1), PE_OK);
    effect->m_supportedLightTypes[0] = PLightType::findByName("SpotLight");
    const std::vector<std::vector<uint32_t>> keys = {{0}, {1}, {0, 5}, {1, 0}};
    EXPECT_EQ(effect->m_contextVariantSwitches.resize(uint32_t(keys.size())), PE_OK);
    for (uint32_t k = 0; k < keys.size(); ++k) {
        PSharray<uint32_t>& words = effect->m_contextVariantSwitches[k].m_packedSwitches;
        EXPECT_EQ(words.resize(uint32_t(keys[k].size())), PE_OK);
        for (uint32_t w = 0; w < keys[k].size(); ++w)
            words[w] = keys[k][w];
    }

    PEffectVariant& variant = *makeVariants(cluster, *effect, 1);
    EXPECT_EQ(variant.m_switches.resize(1), PE_OK);
    variant.m_switches[0].m_name.set("ALPHA_TEST");
    variant.m_switches[0].m_value.set("1");
    variant.m_tweakableParameterBufferSize = 48;
    EXPECT_EQ(variant.m_tweakableShaderParameterDefinitions.resize(1), PE_OK);
    variant.m_tweakableShaderParameterDefinitions[0].m_name.set("DiffuseColor");
    const PSceneRenderPassType* types[] = {&passType("Opaque"), &passType("Shadow"), &passType("Shadow"),
                                           PSceneRenderPassType::findOrCreate("TestHeatHaze")};
    EXPECT_EQ(variant.m_sceneRenderPasses.resize(4), PE_OK);
    for (uint32_t p = 0; p < 4; ++p) {
        PSceneRenderPass& pass = variant.m_sceneRenderPasses[p];
        pass.m_passType = types[p];
        EXPECT_EQ(pass.m_shaders.resize(uint32_t(keys.size())), PE_OK);
        for (uint32_t s = 0; s < keys.size(); ++s)
            pass.m_shaders[s].m_parameterBufferSize = 100 * p + s;
        EXPECT_EQ(pass.m_entryPoints.resize(1), PE_OK);
        pass.m_entryPoints[0].m_vertexEntryPoint.set("mainVS");
    }
    // The first shader's pass reads one vertex stream.
    PShader& shader = variant.m_sceneRenderPasses[0].m_shaders[0];
    EXPECT_EQ(shader.m_passes.resize(1), PE_OK);
    EXPECT_EQ(shader.m_passes[0].m_streamLocations.resize(1), PE_OK);
    shader.m_passes[0].m_streamLocations[0].m_offset = 16;
    EXPECT_EQ(shader.m_streamDefinitionsForPasses.resize(1), PE_OK);
    shader.m_streamDefinitionsForPasses[0].m_name.set("Vertex");
    shader.m_streamDefinitionsForPasses[0].m_renderType = PGeometry::PRenderDataType::findByName("Vertex");

    // A program's source and its parameter locations.
    auto* text = make<PString>(cluster);
    text->set("float4 mainVS() : SV_Position { return 0; }");
    PInstanceList* sources = cluster.allocateInstanceList(1, getClassDescriptorFor<PShaderSource>(), 0);
    auto* source = new (sources->m_firstObject) PShaderSource(text);
    source->m_entry.set("mainVS");
    source->m_profile = 3;
    auto* locations = make<PShaderPassParameterLocationTypes>(cluster);
    locations->m_parameterCount[2] = 1;
    EXPECT_EQ(locations->m_parameterLocations.resize(1), PE_OK);
    locations->m_parameterLocations[0].m_offset = 20;
    locations->m_parameterLocations[0].m_type = 66;
    return saveToBytes(cluster);
}

// Loading locks the numbering; every test leaves it as the module's start made it, without the
// pass types and context switches that loading made.
class EffectClusters : public RenderingEngineTest {
protected:
    static void SetUpTestSuite()
    {
        RenderingEngineTest::SetUpTestSuite();
        s_bytes = writeEffectCluster();
    }
    void SetUp() override { restoreRegistries(); }
    void TearDown() override { restoreRegistries(); }
    static void restoreRegistries()
    {
        PContextSwitch::releaseDynamicSwitches();
        PSceneRenderPassType::removeDynamicTypes();
        PSceneRenderPassType::resetIds();
        ASSERT_EQ(PSceneRenderPassType::assignIds(), PE_OK);
    }

    static inline std::string s_bytes;
};

TEST_F(EffectClusters, ALoadedVariantLooksUpItsPassesById)
{
    ASSERT_FALSE(s_bytes.empty());
    PCluster loaded;
    ASSERT_EQ(loadAndFinish(s_bytes, loaded), PE_OK);
    const PEffect* effect = firstOf<PEffect>(loaded);
    const PEffectVariant* variant = firstOf<PEffectVariant>(loaded);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->m_effect, effect);
    ASSERT_EQ(effect->m_effectVariants.getCount(), 1u);
    EXPECT_EQ(effect->m_effectVariants[0], variant);
    EXPECT_EQ(effect->m_supportedLightTypes[0], PLightType::findByName("SpotLight"));
    EXPECT_EQ(variant->m_tweakableShaderParameterDefinitions[0].m_parameterType, 70u);
    EXPECT_STREQ(variant->m_switches[0].m_value.getText(), "1");

    // One slot per numbered type, in the list's extra block, which the variant never frees.
    const PArray<PSceneRenderPass*>& lookup = variant->m_sceneRenderPassLookup;
    ASSERT_EQ(lookup.getCount(), PSceneRenderPassType::getIdCount());
    EXPECT_TRUE(lookup.isBorrowed());
    const PSceneRenderPass* passes = variant->m_sceneRenderPasses.getElements();
    EXPECT_EQ(lookup[uint32_t(passType("Opaque").getId())], &passes[0]);
    EXPECT_EQ(lookup[uint32_t(passType("Shadow").getId())], &passes[2]);
    uint32_t filled = 0;
    for (uint32_t i = 0; i < lookup.getCount(); ++i)
        filled += lookup[i] != nullptr;
    EXPECT_EQ(filled, 2u);

    // The lookup answers for numbered types; the first pass of a type without an id is found by
    // search; a type the variant does not draw in has no pass.
    const PSceneRenderPassType* heatHaze = PSceneRenderPassType::find("TestHeatHaze");
    ASSERT_NE(heatHaze, nullptr);
    EXPECT_TRUE(heatHaze->isDynamic());
    EXPECT_EQ(heatHaze->getId(), -1);
    EXPECT_EQ(variant->getSceneRenderPass(&passType("Opaque")), &passes[0]);
    EXPECT_EQ(variant->getSceneRenderPass(&passType("Shadow")), &passes[2]);
    EXPECT_EQ(variant->getSceneRenderPass(heatHaze), &passes[3]);
    EXPECT_EQ(variant->getSceneRenderPass(&passType("Transparent")), nullptr);
    EXPECT_EQ(variant->getSceneRenderPass(nullptr), nullptr);
    EXPECT_EQ(passes[2].getShader(3)->m_parameterBufferSize, 203u);
    EXPECT_EQ(passes[2].getShader(4), nullptr);
    EXPECT_EQ(passes[2].getShader(-1), nullptr);

    // Shader passes, stream definitions, program sources and parameter locations come back whole.
    const PShader& shader = passes[0].m_shaders[0];
    ASSERT_EQ(shader.m_passes.getCount(), 1u);
    EXPECT_EQ(shader.m_passes[0].m_streamLocations[0].m_offset, 16u);
    EXPECT_EQ(shader.m_passes[0].m_vertexProgram, nullptr);
    EXPECT_EQ(shader.m_streamDefinitionsForPasses[0].m_renderType, PGeometry::PRenderDataType::findByName("Vertex"));
    const PShaderSource* source = firstOf<PShaderSource>(loaded);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->m_code, nullptr);
    EXPECT_STREQ(source->m_code->getText(), "float4 mainVS() : SV_Position { return 0; }");
    EXPECT_EQ(source->m_entry, "mainVS");
    EXPECT_EQ(source->m_profile, 3u);
    const PShaderPassParameterLocationTypes* locations = firstOf<PShaderPassParameterLocationTypes>(loaded);
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(locations->m_parameterCount[2], 1u);
    EXPECT_EQ(locations->m_parameterLocations[0].m_offset, 20u);
    EXPECT_EQ(locations->m_parameterLocations[0].m_type, 66u);

    // The first fix-up locked the numbering.
    EXPECT_TRUE(PSceneRenderPassType::areIdsLocked());
    EXPECT_EQ(PSceneRenderPassType::assignIds(), PE_DUPLICATE_NAME);
}

TEST_F(EffectClusters, WithoutNumberedTypesEveryPassIsFoundBySearch)
{
    PSceneRenderPassType::resetIds();
    PSceneRenderPassType::clearIds();
    PCluster loaded;
    ASSERT_EQ(loadAndFinish(s_bytes, loaded), PE_OK);
    const PEffectVariant* variant = firstOf<PEffectVariant>(loaded);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->m_sceneRenderPassLookup.getCount(), 0u);
    EXPECT_TRUE(variant->m_sceneRenderPassLookup.isBorrowed());
    EXPECT_EQ(variant->m_sceneRenderPassLookup.getElements(), nullptr);
    // The search finds the first of two passes of one type.
    EXPECT_EQ(variant->getSceneRenderPass(&passType("Shadow")), &variant->m_sceneRenderPasses[1]);
}

TEST_F(EffectClusters, NumberedTypesWithoutExtraStorageLeaveTheLookupsAlone)
{
    PCluster cluster;
    PEffect* effect = make<PEffect>(cluster);
    PEffectVariant* variants = makeVariants(cluster, *effect, 2);
    ASSERT_EQ(variants[1].m_sceneRenderPasses.resize(1), PE_OK);
    EXPECT_EQ(PEffectVariant::buildSceneRenderPassLookup(2, variants, sizeof(PEffectVariant), nullptr),
              PE_INSUFFICIENT_INFORMATION);
    EXPECT_EQ(variants[0].m_sceneRenderPassLookup.getCount(), 0u);
    EXPECT_EQ(variants[0].m_sceneRenderPassLookup.isBorrowed(), false);
    EXPECT_TRUE(PSceneRenderPassType::areIdsLocked());

    // Slots for both variants, one after the other.
    std::vector<PSceneRenderPass*> block(2 * PSceneRenderPassType::getIdCount(), &variants[1].m_sceneRenderPasses[0]);
    EXPECT_EQ(PEffectVariant::buildSceneRenderPassLookup(2, variants, sizeof(PEffectVariant), block.data()), PE_OK);
    EXPECT_EQ(variants[0].m_sceneRenderPassLookup.getElements(), block.data());
    EXPECT_EQ(variants[1].m_sceneRenderPassLookup.getElements(), block.data() + PSceneRenderPassType::getIdCount());
    EXPECT_EQ(variants[1].m_sceneRenderPassLookup[uint32_t(passType("NULL").getId())],
              &variants[1].m_sceneRenderPasses[0]);
    EXPECT_EQ(std::count(block.begin(), block.end(), nullptr), std::ptrdiff_t(block.size() - 1));
}

// What drawing reads of every loaded effect and variant: the context variant of a draw, each
// pass type's scene render pass, its shader for that variant, and every name on the way.
size_t useLoadedEffects(const PCluster& cluster)
{
    size_t seen = 0;
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PEffectVariant>()); it.getObject(); it.next()) {
        const auto& variant = *static_cast<const PEffectVariant*>(static_cast<PBase*>(it.getObject()));
        const int32_t contextVariant = variant.m_effect ? variant.m_effect->findVariant({}) : -1;
        for (const PSceneRenderPassType* type = PSceneRenderPassType::getFirst(); type; type = type->getNext()) {
            const PSceneRenderPass* pass = variant.getSceneRenderPass(type);
            if (!pass)
                continue;
            if (const PShader* shader = pass->getShader(contextVariant))
                seen += shader->m_parameterBufferSize;
            for (uint32_t e = 0; e < pass->m_entryPoints.getCount(); ++e)
                seen += pass->m_entryPoints[e].m_vertexEntryPoint == "mainVS";
        }
        for (uint32_t d = 0; d < variant.m_tweakableShaderParameterDefinitions.getCount(); ++d)
            seen += variant.m_tweakableShaderParameterDefinitions[d].m_name == "DiffuseColor";
    }
    return seen;
}

TEST_F(EffectClusters, ALoadedEffectFindsTheShaderOfADraw)
{
    PCluster loaded;
    ASSERT_EQ(loadAndFinish(s_bytes, loaded), PE_OK);
    const PContextSwitch* made = PContextSwitch::findContextSwitch("TEST_DYNAMIC");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isDynamic());
    PEffect* effect = firstOf<PEffect>(loaded);
    EXPECT_EQ(effect->m_contextSwitches[1], made);
    // Low-resolution particles off, the dynamic switch on: the key (0, 1), which no variant has.
    EXPECT_EQ(effect->findVariant({}), -1);
    effect->m_contextSwitches[1] = nullptr;
    setLowResParticlesEnabled(true);
    EXPECT_EQ(effect->findVariant({}), 1);
    setLowResParticlesEnabled(false);
    EXPECT_EQ(effect->findVariant({}), 0);
    // Variant 0 of the three passes it draws with: its shader, entry point and parameter name.
    EXPECT_EQ(useLoadedEffects(loaded), (0 + 1) + (200 + 1) + (300 + 1) + 1u);
}

// Damaged copies of the effect cluster are refused, or load into objects that drawing reads safely.
TEST_F(EffectClusters, TruncatedFilesAreRefused)
{
    SilentSink sink;
    for (size_t length = 0; length < s_bytes.size(); length += 7) {
        PCluster loaded;
        EXPECT_NE(loadAndFinish(s_bytes.substr(0, length), loaded), PE_OK) << "cut at " << length;
    }
}

TEST_F(EffectClusters, ChangedBytesAreRefusedOrReadSafely)
{
    SilentSink sink;
    for (size_t at = 0; at < s_bytes.size(); ++at) {
        std::string bytes = s_bytes;
        bytes[at] = char(uint8_t(bytes[at]) ^ 0xFF);
        SCOPED_TRACE(at);
        PCluster loaded;
        if (loadAndFinish(bytes, loaded) == PE_OK)
            useLoadedEffects(loaded);
    }
}

TEST_F(EffectClusters, ExtremeWordsAreRefusedOrReadSafely)
{
    SilentSink sink;
    const uint32_t values[] = {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x00010000u};
    for (size_t at = 0; at + 4 <= s_bytes.size(); at += 2) {
        for (const uint32_t value : values) {
            ClusterFile file(s_bytes);
            file.setWord(at, value);
            SCOPED_TRACE(testing::Message() << "word " << at << " = " << value);
            PCluster loaded;
            if (loadAndFinish(file.m_bytes, loaded) == PE_OK)
                useLoadedEffects(loaded);
        }
    }
}

// A switch that writes a fixed word and counts its calls.
class FixedSwitch : public PContextSwitch {
public:
    FixedSwitch(const char* name, uint32_t word, PResult result = PE_OK)
        : PContextSwitch(name), m_word(word), m_result(result)
    {
    }
    PResult writeKey(const PEffect&, const PContextKeyInputs&, uint32_t*& cursor) const override
    {
        ++m_calls;
        if (m_result == PE_OK)
            *cursor++ = m_word;
        return m_result;
    }

    uint32_t m_word;
    PResult m_result;
    mutable uint32_t m_calls = 0;
};

void setKeys(PEffect& effect, const std::vector<std::vector<uint32_t>>& keys)
{
    ASSERT_EQ(effect.m_contextVariantSwitches.resizeDiscardingContents(uint32_t(keys.size())), PE_OK);
    for (uint32_t k = 0; k < keys.size(); ++k) {
        PSharray<uint32_t>& words = effect.m_contextVariantSwitches[k].m_packedSwitches;
        ASSERT_EQ(words.resize(uint32_t(keys[k].size())), PE_OK);
        for (uint32_t w = 0; w < keys[k].size(); ++w)
            words[w] = keys[k][w];
    }
}

void setSwitches(PEffect& effect, const std::vector<const PContextSwitch*>& switches)
{
    ASSERT_EQ(effect.m_contextSwitches.resizeDiscardingContents(uint32_t(switches.size())), PE_OK);
    for (uint32_t i = 0; i < switches.size(); ++i)
        effect.m_contextSwitches[i] = switches[i];
}

TEST(ContextVariants, TheKeyOfTheSwitchesFindsItsVariant)
{
    const FixedSwitch on("TEST_ON", 1), off("TEST_OFF", 0), five("TEST_FIVE", 5);
    const FixedSwitch failing("TEST_FAILING", 7, PE_INVALID_ARGUMENT);
    PEffect effect;
    setKeys(effect, {{0}, {1}, {0, 5}, {1, 0}});
    struct Case {
        std::vector<const PContextSwitch*> switches;
        int32_t variant;
    };
    const Case cases[] = {
        {{&on}, 1},
        {{&off}, 0},
        {{&on, &off}, 3},
        {{&off, &five}, 2},
        // A null entry writes nothing.
        {{nullptr, &on}, 1},
        {{&off, &on}, -1},
        {{}, -1},
        // A failing switch ends the key early; the shorter key is looked up all the same.
        {{&on, &failing, &five}, 1},
    };
    for (const Case& c : cases) {
        setSwitches(effect, c.switches);
        EXPECT_EQ(effect.findVariant({}), c.variant) << testing::PrintToString(c.switches.size());
        EXPECT_EQ(effect.findContextVariant({}), c.variant);
    }
    EXPECT_EQ(five.m_calls, 2u);

    // A key one word shorter than every stored key matches none, even as a prefix.
    setKeys(effect, {{0, 5}, {1, 0}});
    setSwitches(effect, {&on});
    EXPECT_EQ(effect.findVariant({}), -1);
}

TEST(ContextVariants, NoSwitchIsAskedWithoutKeysOrBeyondTheKeyBuffer)
{
    const FixedSwitch on("TEST_ON", 1);
    PEffect effect;
    setSwitches(effect, {&on});
    EXPECT_EQ(effect.findVariant({}), -1);
    EXPECT_EQ(on.m_calls, 0u);

    setKeys(effect, {{1}});
    setSwitches(effect, std::vector<const PContextSwitch*>(PEffect::kMaxContextKeyWords + 1, &on));
    EXPECT_EQ(effect.findVariant({}), -1);
    EXPECT_EQ(on.m_calls, 0u);
    setSwitches(effect, {&on});
    EXPECT_EQ(effect.findVariant({}), 0);
}

TEST(ShaderStreamDefinitions, SettingCopiesTheNameAndItsHashUnlessItIsTheTextHeld)
{
    const PGeometry::PRenderDataType* st = PGeometry::PRenderDataType::findStaticType("ST");
    ASSERT_NE(st, nullptr);
    PShaderStreamDefinition definition;
    char name[] = "abc";
    ASSERT_EQ(definition.set(st, name, 3, 2), PE_OK);
    name[0] = 'x';
    EXPECT_STREQ(definition.m_name.getText(), "abc");
    EXPECT_EQ(definition.m_nameHash, 60443);
    EXPECT_EQ(definition.m_renderType, st);
    EXPECT_EQ(definition.m_dataType, 3);
    EXPECT_EQ(definition.m_index, 2);

    // The text held already is kept, with its hash, even after a change behind it.
    const char* held = definition.m_name.getText();
    definition.m_nameHash = 7;
    ASSERT_EQ(definition.set(nullptr, held, 4, 5), PE_OK);
    EXPECT_EQ(definition.m_name.getText(), held);
    EXPECT_EQ(definition.m_nameHash, 7);
    EXPECT_EQ(definition.m_renderType, nullptr);
    EXPECT_EQ(definition.m_index, 5);

    const struct {
        const char* name;
        uint16_t hash;
    } names[] = {{"", 1973}, {nullptr, 0}, {"TEXCOORD", computeStreamNameHash("TEXCOORD")}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        ASSERT_EQ(definition.set(st, c.name, 0, 0), PE_OK);
        EXPECT_EQ(definition.m_nameHash, c.hash);
        EXPECT_EQ(definition.m_name.getText() == nullptr, c.name == nullptr);
    }

    // Without memory for the copy nothing changes.
    Plinth::Testing::FailingAllocations failing;
    EXPECT_EQ(definition.set(nullptr, "other", 9, 9), PE_OUT_OF_MEMORY);
    EXPECT_STREQ(definition.m_name.getText(), "TEXCOORD");
    EXPECT_EQ(definition.m_renderType, st);
    EXPECT_EQ(definition.m_index, 0);
}

} // namespace EffectTests
