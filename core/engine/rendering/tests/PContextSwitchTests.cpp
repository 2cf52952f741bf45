// Context switches: the engine's own, the registry and its key-word total, dynamic switches made
// from loaded names, the packing of key words and the defines read back from them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/rendering/PContextSwitch.h"
#include "engine/rendering/PEffect.h"
#include "engine/testsupport/NamedSemanticTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace ContextSwitchTests {

using Testing::listedNames;
using Testing::Names;

std::vector<std::string> texts(const PArray<PString>& defines)
{
    std::vector<std::string> result;
    for (uint32_t i = 0; i < defines.getCount(); ++i)
        result.emplace_back(defines[i].getText() ? defines[i].getText() : "");
    return result;
}

// The one word a switch writes for a draw with nothing to read.
uint32_t keyWordOf(const PContextSwitch& contextSwitch)
{
    const PEffect effect;
    uint32_t key[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t* cursor = key;
    EXPECT_EQ(contextSwitch.writeKey(effect, {}, cursor), PE_OK);
    EXPECT_EQ(cursor, key + 1);
    return key[0];
}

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
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
    const Names listed = listedNames<PContextSwitch>();
    ASSERT_EQ(listed.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[std::size(cases) - 1 - i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed[i], c.name);
        const PContextSwitch* value = PContextSwitch::findContextSwitch(c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getKeyWordCount(), c.keyWords);
        EXPECT_EQ(value->getValue(), c.value);
        EXPECT_FALSE(value->isDynamic());
    }
    EXPECT_NE(dynamic_cast<const PContextSwitchLights*>(PContextSwitch::findContextSwitch("NUM_LIGHTS")), nullptr);
    EXPECT_NE(dynamic_cast<const PContextSwitchShaderSkinned*>(PContextSwitch::findContextSwitch("SKINNING_ENABLED")),
              nullptr);
    EXPECT_EQ(PContextSwitch::findContextSwitch("num_lights"), nullptr);
    EXPECT_EQ(PContextSwitch::findContextSwitchNoCase("num_lights"), PContextSwitch::findContextSwitch("NUM_LIGHTS"));
}

TEST_F(ContextSwitches, ASwitchThatCannotRegisterReservesNothing)
{
    const PContextSwitch* first = PContextSwitch::findContextSwitch("LOD_BLEND");
    {
        PContextSwitch taken("LOD_BLEND", 2);
        PContextSwitch nameless(nullptr);
        PContextSwitch wordless("TEST_WORDLESS", 0);
        for (const PContextSwitch* unregistered : {&taken, &nameless, &wordless})
            EXPECT_EQ(unregistered->getKeyWordCount(), 0u);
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
        EXPECT_EQ(PContextSwitch::unregister(wordless), PE_OK);
        EXPECT_EQ(PContextSwitch::findContextSwitch("TEST_WORDLESS"), nullptr);
    }
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
    EXPECT_EQ(PContextSwitch::findContextSwitch("LOD_BLEND"), first);
}

TEST_F(ContextSwitches, UnknownNamesMakeDynamicSwitches)
{
    PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PContextSwitch>();
    EXPECT_STREQ(descriptor.getName(), "PContextSwitch");
    EXPECT_EQ(descriptor.findValueByName("instancing_enabled"), PContextSwitch::findContextSwitch("INSTANCING_ENABLED"));

    char name[] = "MY_SWITCH";
    auto* made = static_cast<PContextSwitch*>(descriptor.findValueByName(name));
    ASSERT_NE(made, nullptr);
    name[0] = 'X';
    EXPECT_STREQ(made->getName(), "MY_SWITCH");
    EXPECT_TRUE(made->isDynamic());
    EXPECT_EQ(made->getKeyWordCount(), 1u);
    EXPECT_EQ(PContextSwitch::getFirstContextSwitch(), made);
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 11u);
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
    EXPECT_EQ(PContextSwitch::getDynamicSwitchCount(), 2u);

    PContextSwitch::releaseDynamicSwitches();
    EXPECT_EQ(PContextSwitch::findContextSwitch("MY_SWITCH"), nullptr);
    EXPECT_EQ(PContextSwitch::getContextKeyWordCount(), 10u);
    EXPECT_EQ(listedNames<PContextSwitch>().size(), 8u);
}

TEST_F(ContextSwitches, LowResolutionParticlesFollowTheirPass)
{
    const PContextSwitch& particles = *PContextSwitch::findContextSwitch("LOW_RES_PARTICLES");
    EXPECT_EQ(keyWordOf(particles), 0u);
    setLowResParticlesEnabled(true);
    EXPECT_EQ(keyWordOf(particles), 1u);
    setLowResParticlesEnabled(false);

    PArray<PString> defines(2);
    ASSERT_EQ(defines[0].set("-DKEPT=1"), PE_OK);
    const uint32_t words[] = {0, 1};
    const uint32_t* cursor = words;
    // A zero word leaves the list alone; another makes it the switch's one define.
    ASSERT_EQ(particles.writeDefines(cursor, 1, defines), PE_OK);
    EXPECT_EQ(cursor, words + 1);
    EXPECT_EQ(defines.getCount(), 2u);
    ASSERT_EQ(particles.writeDefines(cursor, 1, defines), PE_OK);
    EXPECT_EQ(texts(defines), std::vector<std::string>{"-DLOW_RES_PARTICLES=1"});
}

TEST(ContextKeys, BitFieldsRunLeastSignificantFirstAcrossWords)
{
    uint32_t key[2] = {0, 0};
    writeKeyBits(key, 28, 10, 0x3FF);
    EXPECT_EQ(key[0], 0xF0000000u);
    EXPECT_EQ(key[1], 0x3Fu);
    EXPECT_EQ(readKeyBits(key, 28, 10), 0x3FFu);
    writeKeyBits(key, 30, 4, 0x5);
    EXPECT_EQ(readKeyBits(key, 28, 10), 0x3D7u);
    EXPECT_EQ(readKeyBits(key, 0, 28), 0u);
}

TEST(ContextKeys, LightKeysPackCountAndCodes)
{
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
        uint32_t key[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        uint32_t* cursor = key;
        PContextSwitchLights::packLightKey(c.codes.data(), uint32_t(c.codes.size()), cursor);
        ASSERT_EQ(cursor - key, std::ptrdiff_t(c.words.size()));
        EXPECT_EQ(std::vector<uint32_t>(key, cursor), c.words);
        EXPECT_EQ(PContextSwitchLights::getKeyWords(uint32_t(c.codes.size())), c.words.size());
    }
    for (uint32_t lights : {0u, 2u, 3u, 6u, 7u, 9u})
        EXPECT_EQ(PContextSwitchLights::getKeyWords(lights), lights <= 2 ? 1u : lights <= 6 ? 2u : 3u) << lights;
}

TEST(ContextKeys, LightDefinesNameEveryLightAndItsShadow)
{
    const PContextSwitch& lights = *PContextSwitch::findContextSwitch("NUM_LIGHTS");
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
        PArray<PString> defines(7);
        const uint32_t* cursor = key;
        ASSERT_EQ(lights.writeDefines(cursor, 0, defines), PE_OK);
        EXPECT_EQ(cursor, end);
        EXPECT_EQ(texts(defines), c.defines);
    }
}

} // namespace ContextSwitchTests
