/*
 * Checks how texts turn into parameter type codes. One table lists the exact names, a second lists
 * aliases, and a guess looks for keywords inside a name; the resolver combines these for a
 * semantic and a name in a fixed order. The first tests take the tables and their lookups alone,
 * the next ones the order between the rules, and the last ones the order of the keywords within
 * the guess. A lookup that finds nothing answers 70, which sends the resolver on to its next rule,
 * and the resolver itself ends at 64.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/effects/PShaderParameterType.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace ShaderParameterSemanticTests {

using S = PShaderParameterSemantic;

// Changes the letters a to z and leaves other bytes alone, so the result does not depend on the
// locale.
std::string upper(std::string text)
{
    for (char& c : text)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return text;
}

// Every value and its canonical name, range by range.
const std::map<std::string, uint32_t> CanonicalNames = {
    {"eyeDirectionWS", 0}, {"eyePositionWS", 1}, {"projection", 2}, {"view", 3}, {"viewi", 4}, {"viewit", 5},
    {"viewprojection", 6}, {"cameraNearFar", 7}, {"cameraNearTimesFar", 8}, {"cameraFarMinusNear", 9},
    {"cameraFarMinusNearI", 10}, {"cameraAspectRatio", 11}, {"viewportWidthHeight", 12},
    {"viewportWidthHeightInv", 13}, {"screenWidthHeight", 14}, {"screenWidthHeightInv", 15},
    {"globalAmbientColor", 16}, {"time", 17}, {"sphericalHarmonics", 18}, {"ditherNoiseTexture", 19},
    {"SceneWideParameterConstantBuffer", 20}, {"RWDeferredLightBuffer", 21}, {"RWCapturedTriangleBuffer", 22},
    {"lowResDepthTexture", 23}, {"colorResolveTexture", 24},
    {"constant", 64}, {"color", 65}, {"texture", 66}, {"texture3d", 67}, {"textureCube", 68}, {"custom", 69},
    {"unknown", 70}, {"sampler", 71}, {"structuredBuffer", 72}, {"rwStructuredBuffer", 73},
    {"constantBuffer", 74}, {"byteAddressBuffer", 75}, {"rwByteAddressBuffer", 76}, {"rwtexture2d", 77},
    {"rwtexture3d", 78},
    {"eyeDirectionOS", 128}, {"eyePositionOS", 129}, {"model", 130}, {"modelview", 131}, {"modelviewproj", 132},
    {"modeli", 133}, {"modelviewi", 134}, {"modelviewproji", 135}, {"modelit", 136}, {"modelviewit", 137},
    {"modelviewprojit", 138}, {"modelt", 139}, {"modelviewt", 140}, {"modelviewprojt", 141}, {"boneCount", 142},
    {"boneTransforms", 143}, {"BoneTransformConstantBuffer", 144}, {"PrevBoneTransformConstantBuffer", 145},
    {"lightColor", 192}, {"lightIntensity", 193}, {"lightColorIntensity", 194}, {"lightAttenuation", 195},
    {"lightInnerConeAngle", 196}, {"lightOuterConeAngle", 197}, {"lightCosInnerConeAngle", 198},
    {"lightCosOuterConeAngle", 199}, {"lightSpotAngles", 200}, {"lightDirectionOS", 201},
    {"lightPositionOS", 202}, {"lightDirectionWS", 203}, {"lightPositionWS", 204}, {"lightDirectionCS", 205},
    {"lightPositionCS", 206}, {"combinedlightattenuationcoeff0", 207}, {"combinedlightattenuationcoeff1", 208},
    {"combinedlightspotcoeff0", 209}, {"combinedlightspotcoeff1", 210},
    {"shadowTransformSplit0", 211}, {"shadowTransformSplit1", 212}, {"shadowTransformSplit2", 213},
    {"shadowTransformSplit3", 214}, {"shadowTransformArray", 215}, {"shadowSplitDistances", 216},
    {"shadowMapSplit0", 217}, {"shadowMapSplit1", 218}, {"shadowMapSplit2", 219}, {"shadowMapSplit3", 220},
    {"ObjectVertexPositionBuffer", 222}, {"ObjectVertexNormalBuffer", 223}, {"ObjectVertexColor0Buffer", 224},
    {"ObjectVertexTexCoord0Buffer", 225}, {"ObjectIndexBuffer", 226}, {"lodBlendValue", 227},
};

TEST(ShaderParameterSemantics, TypeNameTableNamesEveryValueAndOnlyTwoTwice)
{
    ASSERT_EQ(CanonicalNames.size(), 93u);
    std::map<std::string, uint32_t> listed;
    std::map<uint32_t, int> namesPerValue;
    for (const PShaderParameterTypeName& entry : getShaderParameterTypeNames()) {
        // The key is in upper case, so two entries that differ just in case collide here and fail
        // the insertion.
        EXPECT_TRUE(listed.emplace(upper(entry.m_name), entry.m_code).second) << entry.m_name;
        ++namesPerValue[entry.m_code];
        // Finding the entry's own code also shows that no earlier entry hides it, as the lookup
        // stops at the first match.
        EXPECT_EQ(findShaderParameterType(upper(entry.m_name).c_str()), entry.m_code) << entry.m_name;
    }
    for (const auto& [name, value] : CanonicalNames) {
        SCOPED_TRACE(name);
        // A missing name makes at() throw, which the framework reports as a failure of this test.
        EXPECT_EQ(listed.at(upper(name)), value);
    }
    // These two names are not in the map above; with its 93 names they make up the table's 95
    // entries.
    EXPECT_EQ(listed.at("SHADOWTRANSFORM"), uint32_t(S::shadowTransformSplit0));
    EXPECT_EQ(listed.at("SHADOWMAP"), uint32_t(S::shadowMapSplit0));
    // The map already accounts for 93 codes, so this count leaves no room for an entry with a code
    // outside it.
    EXPECT_EQ(namesPerValue.size(), 93u);
    EXPECT_EQ(namesPerValue[S::shadowTransformSplit0], 2);
    EXPECT_EQ(namesPerValue[S::shadowMapSplit0], 2);
    // Code 221 is a gap between the last shadow map split, 220, and the first vertex buffer, 222.
    EXPECT_EQ(namesPerValue.count(221), 0u);
}

TEST(ShaderParameterSemantics, AliasTableHoldsThirtyDistinctTextsOfNamedCodes)
{
    const auto aliases = S::getAliasTable();
    ASSERT_EQ(aliases.size(), 30u);
    std::set<std::string> texts;
    for (const PNamedValue& alias : aliases) {
        SCOPED_TRACE(alias.m_text);
        EXPECT_TRUE(texts.insert(alias.m_text).second);
        // An alias for 70 could not be told apart from a failed lookup.
        EXPECT_NE(alias.m_value, 70u);
        EXPECT_EQ(findParameterTypeByAlias(upper(alias.m_text).c_str()), alias.m_value);
    }
    // Fixes the two ends of the table, so entries added before the first or after the last are
    // noticed.
    EXPECT_STREQ(aliases[0].m_text, "world");
    EXPECT_STREQ(aliases[29].m_text, "time");
}

TEST(ShaderParameterSemantics, AliasLookupComparesWholeTextsIgnoringCase)
{
    struct Case {
        const char* text;
        uint32_t code;
    };
    // A trailing space is enough to miss. "model" is listed in the name table but not as an alias,
    // so this lookup answers 70. "specularpower" is found and gives 64, which is a real answer and
    // not a miss.
    const Case cases[] = {
        {"WorldViewProjection", 132}, {"worldviewproj", 132}, {"specularpower", 64},
        {"world ", 70},               {"model", 70},          {nullptr, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(findParameterTypeByAlias(c.text), c.code);
    }
}

TEST(ShaderParameterSemantics, FindNamedValueGivesTheFirstMatchOrTheCallersDefault)
{
    // The entry with a null text ends the table. "Beta" and "beta" are equal to the lookup, so
    // "BETA" must give 2, the earlier one.
    const PNamedValue table[] = {{"alpha", 1}, {"Beta", 2}, {"beta", 3}, {nullptr, 9}};
    const uint32_t fallback = 42;
    EXPECT_EQ(*findNamedValue(table, "BETA", &fallback), 2u);
    // Compares addresses: a miss returns the caller's own default, not a copy, so the default must
    // live as long as the result is used.
    EXPECT_EQ(findNamedValue(table, "gamma", &fallback), &fallback);
    EXPECT_EQ(findNamedValue(table, "", &fallback), &fallback);
    // A null table is treated like an empty one.
    EXPECT_EQ(findNamedValue(nullptr, "alpha", &fallback), &fallback);
}

TEST(ShaderParameterSemantics, ResolverTriesItsRulesInOrderAndEndsAtConstant)
{
    struct Case {
        const char* semantic;
        const char* name;
        uint32_t code;
    };
    // "world" gives 130 as a semantic but 64 as a lone name, because aliases are not tried without
    // a semantic. "EyePosWS" with "LightColor" gives 192 from the name; with "Albedo", which
    // yields nothing, the semantic's 1 comes through. When both texts yield nothing the answer is
    // 64, not 70.
    const Case cases[] = {
        {nullptr, nullptr, 64},
        // Without a semantic the name meets only the name table.
        {nullptr, "modeli", 133},
        {nullptr, "world", 64},
        {nullptr, "shadowMapFar", 64},
        // The semantic's name-table code wins over everything the name says.
        {"view", "world", 3},
        // Alias of the name before alias of the semantic.
        {"unknown", "view", 3},
        {"world", nullptr, 130},
        {"diffuse", "worldview", 131},
        // Guess from the name before guess from the semantic.
        {"farShadowMap", nullptr, 217},
        {"EyePosWS", "LightColor", 192},
        {"EyePosWS", "Albedo", 1},
        {"Albedo", "Tint", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.semantic ? c.semantic : "(null)") + " / " + (c.name ? c.name : "(null)"));
        EXPECT_EQ(resolveParameterType(c.semantic, c.name), c.code);
    }
}

TEST(ShaderParameterSemantics, ADefinitionResolvesFromItsSemanticAndItsName)
{
    PShaderParameterDefinition definition;
    ASSERT_EQ(definition.m_name.set("worldViewProjection"), PE_OK);
    // With no semantic the name is looked up in the name table alone, where it is missing, so the
    // definition becomes a plain constant.
    definition.resolveSemantic(nullptr);
    EXPECT_EQ(definition.m_parameterType, 64);
    // The semantic yields nothing itself, but its presence lets the alias of the name apply, which
    // gives 132.
    definition.resolveSemantic("Albedo");
    EXPECT_EQ(definition.m_parameterType, 132);
    // Clears the name, so that the next code can come from the semantic alone.
    ASSERT_EQ(definition.m_name.set(nullptr), PE_OK);
    definition.resolveSemantic("ShadowMap");
    EXPECT_EQ(definition.m_parameterType, 217);
}

TEST(ShaderParameterSemantics, GuessFollowsTheKeywordRulesInTheirOrder)
{
    struct Case {
        const char* name;
        uint32_t value;
    };
    // Rules are tried in order, and keywords match inside longer words: "LightColorTimesIntensity"
    // contains "time" and gives 17 before a light rule is reached. "LightShadowTime" gives 70,
    // since "shadow" decides first and finds neither map nor transform. Split 7 does not exist, so
    // that name falls back to split 0. For lights, a world marker gives 204, a camera marker 206
    // and no marker 202. "EyeDirCamPos" holds both words, and position wins with 129.
    const Case cases[] = {
        // "shadow" decides alone.
        {"ShadowMapSplit2", 219},
        {"shadowmap", 217},
        {"ShadowMapSplit7", 217},
        {"ShadowTransformArray", 215},
        {"shadowTransform", 211},
        {"ShadowTransformSplit3", 214},
        {"ShadowSplitDistances", 216},
        {"shadowColor", 70},
        {"LightShadowTime", 70},
        // Lights: colour-intensity over intensity over colour; position before direction.
        {"LightPosWorld", 204},
        {"lightPositionWS", 204},
        {"LightPosition", 202},
        {"LightPosCam", 206},
        {"lightDirCam", 205},
        {"LightDirWS", 203},
        {"LightDirection", 201},
        {"LightColorIntensity", 194},
        // "time" is a scene keyword and is tested before any light word.
        {"LightColorTimesIntensity", 17},
        {"LightIntensity", 193},
        {"LightColour", 192},
        {"LightCosInnerCone", 198},
        {"LightCosOuterAngle", 199},
        {"LightInnerAngle", 196},
        {"LightOuterAngle", 197},
        {"LightCone", 70},
        {"SpotLightAtten", 195},
        {"LightSpotAngles", 200},
        {"LightRange", 70},
        // Scene keywords win over lights.
        {"GlobalAmbientTime", 16},
        {"SphericalHarmonicsLight", 18},
        {"Lifetime", 17},
        // Eyes and cameras.
        {"EyePosWS", 1},
        {"EyePos", 129},
        {"CameraDirection", 128},
        {"camDirWorld", 0},
        {"EyeDirCamPos", 129},
        {"CameraNear", 70},
        {"DiffuseMap", 70},
        {"", 70},
        {nullptr, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(uint32_t(S::guessFromName(c.name)), c.value);
    }
}

TEST(ShaderParameterSemantics, GuessReadsLongNamesWhole)
{
    // Puts the keywords behind 4000 other characters, so a guess that looked at just the start of
    // the name, or cut it to a shorter buffer, would answer 70.
    std::string name(4000, 'x');
    name += "ShadowMapSplit3";
    EXPECT_EQ(S::guessFromName(name.c_str()), S::shadowMapSplit3);
}

} // namespace ShaderParameterSemanticTests
