// Context switches: the engine's own, the registry and its key-word total, dynamic switches made
// from loaded names, the packing of key words and the defines read back from them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/threads/PThread.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace ContextSwitchTests {

using Testing::listedNames;
using Testing::Names;

std::vector<std::string> texts(const PArray<PString>& defines)
{
    std::vector<std::string> result;
    // An unset string has a null text, which std::string must not be built from, so it is listed
    // as empty.
    for (uint32_t i = 0; i < defines.getCount(); ++i)
        result.emplace_back(defines[i].getText() ? defines[i].getText() : "");
    return result;
}

// The one word a switch writes for a draw with nothing to read.
uint32_t keyWordOf(const PContextSwitch& contextSwitch)
{
    const PEffect effect;
    // Filled with ones, so a result of 0 shows that the switch really wrote the word; the cursor
    // check shows that it wrote one word and no more.
    uint32_t key[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t* cursor = key;
    EXPECT_EQ(contextSwitch.writeKey(effect, {}, cursor), PE_OK);
    EXPECT_EQ(cursor, key + 1);
    return key[0];
}

// The registry is shared by the whole process, so dynamic switches left behind would upset the
// totals of 10 words and 8 switches that other tests expect.
class ContextSwitches : public ::testing::Test {
protected:
    void TearDown() override { PContextSwitch::releaseDynamicSwitches(); }
};

TEST_F(ContextSwitches, EngineSwitchesReserveTenKeyWordsNewestFirst)
{
    struct Case {
        const char* name;
        uint32_t keyWords;
        uint8_t value;
    };
    // In construction order.
    const Case cases[] = {
        {"NUM_LIGHTS", 3, 1},       {"LOD_BLEND", 1, 1},        {"INSTANCING_ENABLED", 1, 1},
        {"SHADER_LOD_LEVEL", 1, 1}, {"ORTHO_CAMERA", 1, 1},     {"INDICES_16BIT", 1, 1},
        {"SKINNING_ENABLED", 1, 1}, {"LOW_RES_PARTICLES", 1, 0},
    };
    // Three words for NUM_LIGHTS and one for each of the seven others.
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
    const Names listed = listedNames<PContextSwitch>();
    ASSERT_EQ(listed.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // New switches go to the front of the list, so it is compared with the table from the
        // back: listed[0] is LOW_RES_PARTICLES, cases[7].
        const Case& c = cases[std::size(cases) - 1 - i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed[i], c.name);
        const PContextSwitch* value = PContextSwitch::findContextSwitch(c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getKeyWordCount(), c.keyWords);
        EXPECT_EQ(value->getValue(), c.value);
        EXPECT_FALSE(value->isDynamic());
    }
    // These two names must belong to their special classes; a plain PContextSwitch under the same
    // name would pass the checks above.
    EXPECT_NE(dynamic_cast<const PContextSwitchLights*>(PContextSwitch::findContextSwitch("NUM_LIGHTS")), nullptr);
    EXPECT_NE(dynamic_cast<const PContextSwitchShaderSkinned*>(PContextSwitch::findContextSwitch("SKINNING_ENABLED")),
              nullptr);
    // The plain lookup respects case; only the NoCase one finds the lower-case name.
    EXPECT_EQ(PContextSwitch::findContextSwitch("num_lights"), nullptr);
    EXPECT_EQ(PContextSwitch::findContextSwitchNoCase("num_lights"), PContextSwitch::findContextSwitch("NUM_LIGHTS"));
}

TEST_F(ContextSwitches, ASwitchThatCannotRegisterReservesNothing)
{
    const PContextSwitch* first = PContextSwitch::findContextSwitch("LOD_BLEND");
    {
        // Three ways for a constructor to fail to register: a name already in use, no name at all,
        // and no key words. The first asks for two words, yet must report 0 because none were
        // reserved.
        PContextSwitch taken("LOD_BLEND", 2);
        PContextSwitch nameless(nullptr);
        PContextSwitch wordless("TEST_WORDLESS", 0);
        for (const PContextSwitch* unregistered : {&taken, &nameless, &wordless})
            EXPECT_EQ(unregistered->getKeyWordCount(), 0u);
        // The wordless switch has a free name but is not listed until it is registered by hand
        // below.
        EXPECT_EQ(PContextSwitch::findContextSwitch("TEST_WORDLESS"), nullptr);
        EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
        EXPECT_EQ(PContextSwitch::findContextSwitch("LOD_BLEND"), first);
        EXPECT_EQ(PContextSwitch::registerContextSwitch(taken), PE_DUPLICATE_NAME);
        EXPECT_EQ(PContextSwitch::registerContextSwitch(nameless), PE_INSUFFICIENT_DATA);
        // Registering links it but reserves no words.
        EXPECT_EQ(PContextSwitch::registerContextSwitch(wordless), PE_OK);
        EXPECT_EQ(PContextSwitch::getFirstContextSwitch(), &wordless);
        EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
        EXPECT_EQ(PContextSwitch::unregister(wordless), PE_OK);
        // Unlisting a switch that is no longer listed also answers PE_OK.
        EXPECT_EQ(PContextSwitch::unregister(wordless), PE_OK);
        EXPECT_EQ(PContextSwitch::findContextSwitch("TEST_WORDLESS"), nullptr);
    }
    // Checked again after the scope, because the destructors have run by now: they must neither
    // subtract words that were never reserved nor take the engine's LOD_BLEND off the list with
    // their namesake.
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
    EXPECT_EQ(PContextSwitch::findContextSwitch("LOD_BLEND"), first);
}

TEST_F(ContextSwitches, UnknownNamesMakeDynamicSwitches)
{
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PContextSwitch>();
    EXPECT_STREQ(descriptor.getName(), "PContextSwitch");
    // The descriptor ignores case, so a loaded name in another case finds the engine's switch and
    // makes no new one.
    EXPECT_EQ(descriptor.findValueByName("instancing_enabled"), PContextSwitch::findContextSwitch("INSTANCING_ENABLED"));

    // A writable buffer, changed after the switch is made, shows that the switch keeps its own
    // copy of the name.
    char name[] = "MY_SWITCH";
    auto* made = static_cast<PContextSwitch*>(descriptor.findValueByName(name));
    ASSERT_NE(made, nullptr);
    name[0] = 'X';
    EXPECT_STREQ(made->getName(), "MY_SWITCH");
    EXPECT_TRUE(made->isDynamic());
    EXPECT_EQ(made->getKeyWordCount(), 1u);
    EXPECT_EQ(PContextSwitch::getFirstContextSwitch(), made);
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 11u);
    // Asking again in another case returns the same switch; two switches differing only in case
    // would each reserve a key word.
    EXPECT_EQ(PContextSwitch::findOrCreateContextSwitch("my_switch"), made);
    EXPECT_EQ(keyWordOf(*made), 1u);
    PArray<PString> defines;
    const uint32_t word = 1;
    const uint32_t* cursor = &word;
    ASSERT_EQ(made->writeDefines(cursor, 1, defines), PE_OK);
    EXPECT_EQ(texts(defines), std::vector<std::string>{"-DMY_SWITCH=1"});

    // Names must fit a 64-byte name block with their terminator: a longer one is refused, never cut.
    EXPECT_NE(PContextSwitch::findOrCreateContextSwitch(std::string(63, 'S').c_str()), nullptr);
    EXPECT_EQ(PContextSwitch::findOrCreateContextSwitch(std::string(64, 'S').c_str()), nullptr);
    EXPECT_EQ(PContextSwitch::findOrCreateContextSwitch(nullptr), nullptr);
    // MY_SWITCH and the name of 63 characters; repeated and refused requests add nothing.
    EXPECT_EQ(PContextSwitch::getDynamicSwitchCount(), 2u);

    PContextSwitch::releaseDynamicSwitches();
    EXPECT_EQ(PContextSwitch::findContextSwitch("MY_SWITCH"), nullptr);
    // Releasing gives back the reserved words as well as the names, so the total drops from 12 to
    // the engine's 10.
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
    EXPECT_EQ(listedNames<PContextSwitch>().size(), 8u);
}

// Loading threads make switches while others look them up: each name still makes one switch.
TEST_F(ContextSwitches, ThreadsMakingTheSameNamesShareOneSwitchEach)
{
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kNames = 64;
    struct Work {
        uint32_t m_first;
        const PContextSwitch* m_made[kNames];
    };
    // Declared outside the loop because the threads write into it through the pointer they are
    // given until they are joined.
    Work work[kThreads];
    PThread threads[kThreads];
    for (uint32_t t = 0; t < kThreads; ++t) {
        // The threads start at names 0, 16, 32 and 48 and each goes round all 64, so every name is
        // asked for by all four threads, and at different moments.
        work[t].m_first = t * kNames / kThreads;
        PThread::StartInfo info([](void* argument) -> uint32_t {
            Work& mine = *static_cast<Work*>(argument);
            for (uint32_t i = 0; i < kNames; ++i) {
                const uint32_t name = (mine.m_first + i) % kNames;
                mine.m_made[name] = PContextSwitch::findOrCreateContextSwitch(("TEST_RACE_" + std::to_string(name)).c_str());
            }
            return 0;
        });
        info.m_argument = &work[t];
        ASSERT_EQ(threads[t].start(info), PE_OK);
    }
    // The results are read only after all the threads have been joined, so the comparisons below
    // need no lock.
    for (PThread& thread : threads)
        ASSERT_EQ(thread.join(nullptr), PE_OK);
    for (uint32_t name = 0; name < kNames; ++name) {
        ASSERT_NE(work[0].m_made[name], nullptr);
        // The first thread's pointers serve as the reference; a name made twice would show up as a
        // different address.
        for (uint32_t t = 1; t < kThreads; ++t)
            EXPECT_EQ(work[t].m_made[name], work[0].m_made[name]) << name;
    }
    // 256 requests leave 64 switches. The word total and the list are checked too, since a lost
    // update could damage either without changing this count.
    EXPECT_EQ(PContextSwitch::getDynamicSwitchCount(), kNames);
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u + kNames);
    EXPECT_EQ(listedNames<PContextSwitch>().size(), 8u + kNames);
}

TEST_F(ContextSwitches, LowResolutionParticlesFollowTheirPass)
{
    const PContextSwitch& particles = *PContextSwitch::findContextSwitch("LOW_RES_PARTICLES");
    EXPECT_EQ(keyWordOf(particles), 0u);
    // The switch reads a global setting, which the fixture does not restore, so the test turns it
    // off again itself.
    setLowResParticlesEnabled(true);
    EXPECT_EQ(keyWordOf(particles), 1u);
    setLowResParticlesEnabled(false);

    // Two strings, one set and one empty, so that a list left alone can be told from one that was
    // rebuilt.
    PArray<PString> defines(2);
    ASSERT_EQ(defines[0].set("-DKEPT=1"), PE_OK);
    const uint32_t words[] = {0, 1};
    const uint32_t* cursor = words;
    // A zero word leaves the list alone; another makes it the switch's one define.
    ASSERT_EQ(particles.writeDefines(cursor, 1, defines), PE_OK);
    // A zero word is consumed even though it adds no define; otherwise the switches after it would
    // read the wrong words.
    EXPECT_EQ(cursor, words + 1);
    EXPECT_EQ(defines.getCount(), 2u);
    ASSERT_EQ(particles.writeDefines(cursor, 1, defines), PE_OK);
    EXPECT_EQ(texts(defines), std::vector<std::string>{"-DLOW_RES_PARTICLES=1"});
}

TEST(ContextKeys, BitFieldsRunLeastSignificantFirstAcrossWords)
{
    uint32_t key[2] = {0, 0};
    // Bits 28 to 31 of the first word take the four lowest ones, and the other six continue at bit
    // 0 of the second.
    writeKeyBits(key, 28, 10, 0x3FF);
    EXPECT_EQ(key[0], 0xF0000000u);
    EXPECT_EQ(key[1], 0x3Fu);
    EXPECT_EQ(readKeyBits(key, 28, 10), 0x3FFu);
    // Writing over a field must also clear bits. 0x5 in bits 30 to 33 sets bits 30 and 32 and
    // clears 31 and 33, which are bits 3 and 5 of the field read from bit 28: 0x3FF - 0x8 - 0x20 =
    // 0x3D7.
    writeKeyBits(key, 30, 4, 0x5);
    EXPECT_EQ(readKeyBits(key, 28, 10), 0x3D7u);
    // Neither write may touch the bits below the field.
    EXPECT_EQ(readKeyBits(key, 0, 28), 0u);
}

TEST(ContextKeys, LightKeysPackCountAndCodes)
{
    // A light key holds the count in its low four bits and then ten bits per code. Codes 0 and 3
    // give 2 | (0 << 4) | (3 << 14) = 49154.
    struct Case {
        std::vector<uint32_t> codes;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {{}, {0}},
        // A point light and a spot light.
        {{0, 3}, {49154}},
        // One directional light with a cascaded shadow map: code 2 x 32 + 1.
        {{65}, {1 | (65 << 4)}},
        // The third code starts at bit 24 and runs into the second word.
        {{1, 1, 1023}, {3 | (1 << 4) | (1 << 14) | (0xFFu << 24), 0x3}},
    };
    for (const Case& c : cases) {
        // The ones show whether packing clears the unused bits of the last word; bits left over
        // would make equal lights give different keys.
        uint32_t key[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        uint32_t* cursor = key;
        PContextSwitchLights::packLightKey(c.codes.data(), uint32_t(c.codes.size()), cursor);
        // Compared first because the next line copies as many words as the cursor has passed.
        ASSERT_EQ(cursor - key, std::ptrdiff_t(c.words.size()));
        EXPECT_EQ(std::vector<uint32_t>(key, cursor), c.words);
        EXPECT_EQ(PContextSwitchLights::getKeyWords(uint32_t(c.codes.size())), c.words.size());
    }
    // A key needs 4 + 10 x lights bits: 24 for two lights fit one word, 34 for three need two, 64
    // for six fill two exactly, and 74 for seven need a third.
    for (uint32_t lights : {0u, 2u, 3u, 6u, 7u, 9u})
        EXPECT_EQ(PContextSwitchLights::getKeyWords(lights), lights <= 2 ? 1u : lights <= 6 ? 2u : 3u) << lights;
}

TEST(ContextKeys, LightDefinesNameEveryLightAndItsShadow)
{
    const PContextSwitch& lights = *PContextSwitch::findContextSwitch("NUM_LIGHTS");
    // A code is the light type's index plus 32 times the shadow type's, where shadow 0 means none
    // and gives no define. 65 is 1 + 2 x 32, a directional light with a cascaded map, and 35 is 3
    // + 1 x 32, a spot light with PCF.
    struct Case {
        std::vector<uint32_t> codes;
        std::vector<std::string> defines;
    };
    const Case cases[] = {
        {{}, {"-DNUM_LIGHTS=0"}},
        {{65}, {"-DNUM_LIGHTS=1", "-DLIGHTTYPE_0=DirectionalLight", "-DSHADOWTYPE_0=CascadedShadowMap"}},
        {{0, 3 + 32}, {"-DNUM_LIGHTS=2", "-DLIGHTTYPE_0=PointLight", "-DLIGHTTYPE_1=SpotLight",
                       "-DSHADOWTYPE_1=PCFShadowMap"}},
        // Indices no type holds leave the bare prefixes.
        {{9 + 31 * 32}, {"-DNUM_LIGHTS=1", "-DLIGHTTYPE_", "-DSHADOWTYPE_"}},
    };
    for (const Case& c : cases) {
        uint32_t key[3] = {};
        uint32_t* end = key;
        PContextSwitchLights::packLightKey(c.codes.data(), uint32_t(c.codes.size()), end);
        // Starts with seven empty strings, more than the switch writes in these cases, so the
        // exact comparison also shows that the list is cut to the new defines.
        PArray<PString> defines(7);
        const uint32_t* cursor = key;
        ASSERT_EQ(lights.writeDefines(cursor, 0, defines), PE_OK);
        // Reading has to stop exactly where packing stopped, since the next switch's words would
        // follow there.
        EXPECT_EQ(cursor, end);
        EXPECT_EQ(texts(defines), c.defines);
    }
}

// ---- keys of a draw

PLightType& lightType(PLightType::BuiltIn type) { return PLightType::getBuiltIn(type); }

// Expected keys come from the engine's own packing, whose bits LightKeysPackCountAndCodes checks
// against literal numbers. The tests below can then speak of codes and their order alone. Three
// words hold at most nine codes.
std::vector<uint32_t> lightKey(std::vector<uint32_t> codes)
{
    uint32_t key[3] = {};
    uint32_t* cursor = key;
    PContextSwitchLights::packLightKey(codes.data(), uint32_t(codes.size()), cursor);
    return std::vector<uint32_t>(key, cursor);
}

std::vector<std::vector<uint32_t>> listed(const PArray<PArray<uint32_t>>& keys)
{
    std::vector<std::vector<uint32_t>> result;
    for (uint32_t i = 0; i < keys.getCount(); ++i)
        result.emplace_back(keys[i].getElements(), keys[i].getElements() + keys[i].getCount());
    return result;
}

// An effect of point and spot lights with PCF shadows, and a renderer's lights: a spot light with a
// PCF caster (code 35), a point light (0), a directional light the effect does not take and
// another point light.
class LightKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The masks decide which of the renderer's lights and shadows a draw may use. The
        // directional light is left out, so it has to be skipped without taking a slot.
        m_effect.m_supportedLightMask = lightType(PLightType::BuiltIn::Point).getMask() |
                                        lightType(PLightType::BuiltIn::Spot).getMask();
        m_pcf.m_shadowCasterType = PShadowCasterType::findByName("PCFShadowMap");
        m_effect.m_supportedShadowCasterMask = m_pcf.m_shadowCasterType->getMask();
        m_effect.m_maxLightCount = 4;
        // The two point lights keep their default type, which the keys below show as code 0.
        m_spot.m_lightType = &lightType(PLightType::BuiltIn::Spot);
        m_spot.m_shadowCaster = &m_pcf;
        m_directional.m_lightType = &lightType(PLightType::BuiltIn::Directional);
        // The renderer refers to this array and does not copy it, so a test that changes
        // m_lights[1] affects the next key without another call.
        m_renderer.setLights(m_lights, 4);
    }

    std::vector<uint32_t> write()
    {
        uint32_t key[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        uint32_t* cursor = key;
        // Only the renderer and the segment context are given; this switch is tested here without
        // an instance or a draw.
        const PContextKeyInputs inputs{nullptr, &m_renderer, &m_context, nullptr};
        EXPECT_EQ(m_switch.writeKey(m_effect, inputs, cursor), PE_OK);
        return std::vector<uint32_t>(key, cursor);
    }

    const PContextSwitchLights& m_switch =
        static_cast<const PContextSwitchLights&>(*PContextSwitch::findContextSwitch("NUM_LIGHTS"));
    PEffect m_effect;
    PShadowCaster m_pcf;
    PLight m_spot, m_point, m_directional, m_secondPoint;
    const PLight* m_lights[4] = {&m_spot, &m_point, &m_directional, &m_secondPoint};
    PRendererBase m_renderer{nullptr};
    PMeshSegmentContext m_context;
};

TEST_F(LightKeys, TheSupportedLightsAreTakenInCodeOrderIntoTheSegmentContext)
{
    // The renderer's order gives codes 35, 0 and 0 with the directional light skipped; sorting
    // puts the points first. Sorted codes let the same lights in another order share one key.
    EXPECT_EQ(write(), lightKey({0, 0, 35}));
    EXPECT_EQ(m_context.m_lightCount, 3u);
    // The context lists the lights in the order of the key, so that light n of the key is light n
    // of the context; the two equal points stay in the renderer's order.
    EXPECT_EQ(m_context.m_lights[0], &m_point);
    EXPECT_EQ(m_context.m_lights[1], &m_secondPoint);
    EXPECT_EQ(m_context.m_lights[2], &m_spot);

    // Two lights: the smallest codes; a shadow kind the effect does not take counts as none.
    m_effect.m_maxLightCount = 2;
    m_effect.m_supportedShadowCasterMask = 0;
    // The first point light goes, leaving the spot light and the second point as the only lights
    // the effect accepts.
    m_lights[1] = &m_directional;
    EXPECT_EQ(write(), std::vector<uint32_t>{2 | (0 << 4) | (3 << 14)});
    EXPECT_EQ(m_context.m_lights[0], &m_secondPoint);
    EXPECT_EQ(m_context.m_lights[1], &m_spot);
    EXPECT_EQ(m_context.m_lightCount, 2u);
    EXPECT_EQ(m_context.m_lights[2], &m_spot) << "slots past the count keep the older lights";

    // One light: the renderer's first, not the smallest code.
    m_effect.m_maxLightCount = 1;
    // A smallest-code choice would give the second point light, code 0; the spot light comes first
    // in the renderer. Its code is 3 and not 35, because the shadow mask is still 0.
    EXPECT_EQ(write(), lightKey({3}));
    EXPECT_EQ(m_context.m_lights[0], &m_spot);

    // None that qualifies: one word 0, the context as it was.
    m_effect.m_supportedLightMask = 0;
    EXPECT_EQ(write(), std::vector<uint32_t>{0});
    // The 1 is left from the call before, so a key without lights does not mean that the context's
    // count is 0.
    EXPECT_EQ(m_context.m_lightCount, 1u);
    // An effect allowing more lights than a segment context holds takes four.
    m_effect.m_supportedLightMask = ~0u;
    m_effect.m_maxLightCount = 9;
    // With all types allowed, the array holds a spot light, the directional light twice and a
    // point light: codes 3, 1, 1 and 0, sorted.
    EXPECT_EQ(write(), lightKey({0, 1, 1, 3}));
    EXPECT_EQ(m_context.m_lightCount, 4u);
}

TEST_F(LightKeys, EnumerationListsEveryKeyOfSupportedPairsThenNoLight)
{
    // Each key is one an effect could meet in a draw, ordered by the number of lights, with the
    // key for no light last.
    const struct {
        const char* what;
        std::vector<PLightType::BuiltIn> lights;
        std::vector<const char*> shadows;
        uint32_t maxLights;
        std::vector<std::vector<uint32_t>> keys;
    } cases[] = {
        {"one point light", {PLightType::BuiltIn::Point}, {}, 1, {lightKey({0}), {0}}},
        {"two point lights", {PLightType::BuiltIn::Point}, {}, 2, {lightKey({0}), lightKey({0, 0}), {0}}},
        // PCF does not go with a directional light.
        {"a directional light's shadows",
         {PLightType::BuiltIn::Directional},
         {"CascadedShadowMap", "PCFShadowMap"},
         1,
         {lightKey({1}), lightKey({65}), {0}}},
        // Types are taken by index; keys of equal sorted codes come once.
        {"spot and point",
         {PLightType::BuiltIn::Spot, PLightType::BuiltIn::Point},
         {},
         2,
         {lightKey({0}), lightKey({3}), lightKey({0, 0}), lightKey({0, 3}), lightKey({3, 3}), {0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PEffect effect;
        // Enumeration goes by the lists of types; the masks that the draw test above fills in are
        // not set here.
        for (PLightType::BuiltIn type : c.lights)
            ASSERT_EQ(effect.m_supportedLightTypes.append(&lightType(type)), PE_OK);
        for (const char* shadow : c.shadows)
            ASSERT_EQ(effect.m_supportedShadowCasterTypes.append(PShadowCasterType::findByName(shadow)), PE_OK);
        effect.m_maxLightCount = c.maxLights;
        PArray<PArray<uint32_t>> keys;
        ASSERT_EQ(m_switch.enumerateKeys(effect, keys), PE_OK);
        // The order is compared too. For spot and point with two lights there are two keys of one
        // light, three pairs, since 3 with 0 sorts to the same key as 0 with 3, and the empty key.
        EXPECT_EQ(listed(keys), c.keys);
    }
}

TEST(ContextKeys, OneWordSwitchesEnumerateTheirValues)
{
    PEffect effect;
    PArray<PArray<uint32_t>> keys;
    ASSERT_EQ(PContextSwitch::findContextSwitch("SKINNING_ENABLED")->enumerateKeys(effect, keys), PE_OK);
    EXPECT_EQ(listed(keys), (std::vector<std::vector<uint32_t>>{{0}, {1}}));

    const PContextSwitch& levels = *PContextSwitch::findContextSwitch("SHADER_LOD_LEVEL");
    // Emptied so that the count of 0 below speaks for this switch and not for the keys of the one
    // before.
    keys.destroy();
    ASSERT_EQ(levels.enumerateKeys(effect, keys), PE_OK);
    EXPECT_EQ(keys.getCount(), 0u) << "an effect without shader levels lists none";
    // Three supported levels are numbered 0 to 2.
    effect.m_numSupportedShaderLODLevels = 3;
    ASSERT_EQ(levels.enumerateKeys(effect, keys), PE_OK);
    EXPECT_EQ(listed(keys), (std::vector<std::vector<uint32_t>>{{0}, {1}, {2}}));
}

// A posed instance of a mesh with one segment of 16-bit indices and skinnable vertices, drawn
// through a parallel camera.
class DrawKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_mesh.m_meshSegments.resize(1), PE_OK);
        // The default pose is what makes the instance count as posed, which SKINNING_ENABLED
        // depends on.
        ASSERT_EQ(m_mesh.m_defaultPose.resize(2), PE_OK);
        PGeometry::PMeshSegment& segment = m_mesh.m_meshSegments[0];
        segment.m_indexData.m_type = 12;
        ASSERT_EQ(segment.m_vertexData.resize(1), PE_OK);
        ASSERT_EQ(segment.m_vertexData[0].setLayout(12, 3, 1), PE_OK);
        segment.m_vertexData[0].m_streams[0].m_renderDataType =
            PGeometry::PRenderDataType::findStaticType("SkinnableVertex");
        m_instance = new PMeshInstance(m_mesh);
        // An identity matrix has 1 in its last element, as a parallel projection does; a
        // perspective one has 0 there, which the test uses later to turn ORTHO_CAMERA off.
        m_camera.m_projectionMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
        m_draw.m_camera = &m_camera;
        m_draw.m_meshInstance = m_instance;
        m_draw.m_segment = &segment;
    }
    void TearDown() override
    {
        // The instance was built on the mesh, so it goes before the mesh's arrays do.
        delete m_instance;
        m_mesh.releaseArrays();
    }

    // Writes the key word of one named switch. The draw may be null, which asks what the switch
    // can tell from the instance and the renderer alone.
    uint32_t word(const char* name, const PDrawContext* draw) const
    {
        uint32_t key[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        uint32_t* cursor = key;
        const PContextKeyInputs inputs{m_instance, &m_renderer, nullptr, draw};
        EXPECT_EQ(PContextSwitch::findContextSwitch(name)->writeKey(m_effect, inputs, cursor), PE_OK);
        EXPECT_EQ(cursor, key + 1);
        return key[0];
    }

    PGeometry::PMesh m_mesh;
    PMeshInstance* m_instance = nullptr;
    PViewRecord m_camera;
    PEffect m_effect;
    PRendererBase m_renderer{nullptr};
    PDrawContext m_draw;
};

TEST_F(DrawKeys, EachSwitchReadsItsPartOfTheDraw)
{
    // The draw has no instancing data, shader levels or level group yet, so only the camera, the
    // indices and the skinning answer 1.
    EXPECT_EQ(word("INSTANCING_ENABLED", &m_draw), 0u);
    EXPECT_EQ(word("ORTHO_CAMERA", &m_draw), 1u);
    EXPECT_EQ(word("INDICES_16BIT", &m_draw), 1u);
    EXPECT_EQ(word("SKINNING_ENABLED", &m_draw), 1u);
    EXPECT_EQ(word("SHADER_LOD_LEVEL", &m_draw), 0u);
    EXPECT_EQ(word("LOD_BLEND", &m_draw), 0u);

    // Without the draw only skinning is known, from the pose alone.
    for (const char* name : {"INSTANCING_ENABLED", "ORTHO_CAMERA", "INDICES_16BIT", "SHADER_LOD_LEVEL", "LOD_BLEND"})
        EXPECT_EQ(word(name, nullptr), 0u) << name;
    // The pose stays while the vertices stop being skinnable. Without a draw the switch cannot see
    // the segment and still says 1; with one it needs both.
    m_mesh.m_meshSegments[0].m_vertexData[0].m_streams[0].m_renderDataType =
        PGeometry::PRenderDataType::findStaticType("Vertex");
    EXPECT_EQ(word("SKINNING_ENABLED", nullptr), 1u);
    EXPECT_EQ(word("SKINNING_ENABLED", &m_draw), 0u) << "no skinnable vertices";

    const int instancing = 0;
    // The pointed-to value is 0, so the switch has to go by the pointer being set and not by what
    // it finds there.
    m_draw.m_instancingData = &instancing;
    EXPECT_EQ(word("INSTANCING_ENABLED", &m_draw), 1u);
    m_camera.m_projectionMatrix.m_elements[15] = 0.0f;
    EXPECT_EQ(word("ORTHO_CAMERA", &m_draw), 0u);
    m_mesh.m_meshSegments[0].m_indexData.m_type = 8;
    EXPECT_EQ(word("INDICES_16BIT", &m_draw), 0u);

    // The shader level is the group's choice, at most the effect's highest.
    m_draw.m_shaderLODLevel = 3;
    // With no supported levels in the effect the answer is 0 whatever the draw asks for; with
    // three, the highest is 2, so the draw's 3 is lowered to that.
    EXPECT_EQ(word("SHADER_LOD_LEVEL", &m_draw), 0u);
    m_effect.m_numSupportedShaderLODLevels = 3;
    EXPECT_EQ(word("SHADER_LOD_LEVEL", &m_draw), 2u);

    // Blending shows between two levels only, for an instance of a group, while the renderer blends.
    m_instance->m_lodLevel = reinterpret_cast<PLOD::PLODLevel*>(&m_mesh);
    m_draw.m_lodBlendValue = 0.5f;
    // The instance and the blend value are ready, but the renderer's blending is still off, and
    // that alone keeps the word at 0.
    EXPECT_EQ(word("LOD_BLEND", &m_draw), 0u);
    m_renderer.setLODBlending(true);
    EXPECT_EQ(word("LOD_BLEND", &m_draw), 1u);
    // At 1.0 the change of level is complete and there is nothing to blend, even with blending
    // switched on.
    m_draw.m_lodBlendValue = 1.0f;
    EXPECT_EQ(word("LOD_BLEND", &m_draw), 0u);
}

} // namespace ContextSwitchTests
