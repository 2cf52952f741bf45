/*
 * Turns the texts a shader gives a parameter, its semantic and its name, into the one-byte type
 * code kept in the definition. resolveSemantic hands both to resolveParameterType, which tries
 * exact lookups first and falls back on keyword guessing only while the code is still unknown. The
 * exact lookups use the type name table and the alias table here; the guesses search through a
 * case-blind view and branch on shadow, scene, light and eye words in that order. Nothing is
 * stored between calls, so the order of the tests alone decides which meaning wins.
 */
#include "engine/rendering/effects/PShaderParameterSemantic.h"

#include <iterator>
#include <string_view>

#include <strings.h>

#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderParameterType.h"

namespace Plinth::PRendering {

namespace {

using S = PShaderParameterSemantic;

// Keys are whole texts compared without regard to case, so "WorldView" finds modelview and not the
// shorter "world". The null text of the last entry stops the scan in findNamedValue; new entries
// go above it.
constexpr PNamedValue AliasTable[] = {
    {"world", S::model},
    {"worldinverse", S::modeli},
    {"worldinversetranspose", S::modelit},
    {"worldview", S::modelview},
    {"worldviewinverse", S::modelviewi},
    {"worldviewinversetranspose", S::modelviewit},
    {"worldviewproj", S::modelviewproj},
    {"worldviewprojection", S::modelviewproj},
    {"worldviewprojectioninverse", S::modelviewproji},
    {"worldviewprojectioninversetranspose", S::modelviewprojit},
    {"projection", S::projection},
    {"worldviewtranspose", S::modelviewt},
    {"worldtranspose", S::modelt},
    {"diffuse", S::color},
    {"specular", S::color},
    {"ambient", S::color},
    {"specularpower", S::constant},
    {"emissive", S::color},
    {"view", S::view},
    {"viewprojection", S::viewprojection},
    {"viewinverse", S::viewi},
    {"viewinversetranspose", S::viewit},
    {"lightinnerangle", S::lightInnerConeAngle},
    {"lightouterangle", S::lightOuterConeAngle},
    {"lightcosinnerangle", S::lightCosInnerConeAngle},
    {"lightcosouterangle", S::lightCosOuterConeAngle},
    {"lightspotangles", S::lightSpotAngles},
    {"globalambientcolor", S::globalAmbientColor},
    {"sphericalharmonics", S::sphericalHarmonics},
    {"time", S::time},
    {nullptr, S::unknown},
};

// Needs an address: findNamedValue returns a pointer to a value, and this object outlives the call
// that dereferences it.
constexpr uint32_t kUnknown = S::unknown;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The keyword rules search a lower-case view of the name: keywords are lower case, and the text is
// compared without a copy so that a name of any length is searched whole.
class LowerText {
public:
    explicit LowerText(std::string_view text) : m_text(text) {}

    // Position of the first occurrence of `keyword`, or npos.
    size_t find(std::string_view keyword) const
    {
        if (keyword.size() > m_text.size())
            return std::string_view::npos;
        // Tries each start that leaves room for the whole keyword. In "LightPosWorld" the keyword
        // "pos" fails at 0 to 4 and matches at 5.
        for (size_t at = 0; at + keyword.size() <= m_text.size(); ++at) {
            size_t i = 0;
            // Only the text is lowered, so a keyword with a capital letter would never match.
            while (i < keyword.size() && lowerAscii(m_text[at + i]) == keyword[i])
                ++i;
            if (i == keyword.size())
                return at;
        }
        return std::string_view::npos;
    }
    bool contains(std::string_view keyword) const { return find(keyword) != std::string_view::npos; }
    // The text from the first occurrence of `keyword`; empty when it does not occur.
    LowerText from(std::string_view keyword) const
    {
        const size_t at = find(keyword);
        // The result is a view into the same characters, so they must outlive it.
        return LowerText(at == std::string_view::npos ? std::string_view() : m_text.substr(at));
    }
    bool empty() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

// The first keyword of `keywords` that `text` contains gives its value; `otherwise` when none does.
struct KeywordValue {
    std::string_view keyword;
    S::Value value;
};

// The order of `keywords` is their priority when a text contains several. With the shadow map
// splits, "ShadowMapSplit2" gives shadowMapSplit2, while "ShadowMap" contains no split word and
// gives `otherwise`, split 0.
S::Value firstKeyword(const LowerText& text, std::span<const KeywordValue> keywords, S::Value otherwise)
{
    for (const KeywordValue& entry : keywords) {
        if (text.contains(entry.keyword))
            return entry.value;
    }
    return otherwise;
}

constexpr KeywordValue ShadowMapSplits[] = {
    {"split0", S::shadowMapSplit0},
    {"split1", S::shadowMapSplit1},
    {"split2", S::shadowMapSplit2},
    {"split3", S::shadowMapSplit3},
};
constexpr KeywordValue ShadowTransforms[] = {
    {"array", S::shadowTransformArray},
    {"split0", S::shadowTransformSplit0},
    {"split1", S::shadowTransformSplit1},
    {"split2", S::shadowTransformSplit2},
    {"split3", S::shadowTransformSplit3},
};
constexpr KeywordValue SceneKeywords[] = {
    {"globalambient", S::globalAmbientColor},
    {"sphericalharmonics", S::sphericalHarmonics},
    {"time", S::time},
};

S::Value guessShadow(const LowerText& shadow)
{
    if (shadow.contains("distance"))
        return S::shadowSplitDistances;
    if (shadow.contains("map"))
        return firstKeyword(shadow, ShadowMapSplits, S::shadowMapSplit0);
    if (shadow.contains("transform"))
        return firstKeyword(shadow, ShadowTransforms, S::shadowTransformSplit0);
    return S::unknown;
}

bool inWorldSpace(const LowerText& text) { return text.contains("ws") || text.contains("world"); }
bool inCameraSpace(const LowerText& text) { return text.contains("cs") || text.contains("cam"); }

// Position and direction words pick object, world or camera space; the whole name decides the rest.
S::Value guessLight(const LowerText& name, const LowerText& light)
{
    if (light.contains("colortimesinten") || light.contains("colorinten"))
        return S::lightColorIntensity;
    // Tested ahead of the position rule, since "spot" contains "po" and "LightSpotAngles" would
    // otherwise become a position.
    if (name.contains("spotangles"))
        return S::lightSpotAngles;
    if (light.contains("inten"))
        return S::lightIntensity;
    // Reached only when no intensity word was found; "LightColorIntensity" has already been
    // settled as lightColorIntensity, although it contains "col" too.
    if (light.contains("col"))
        return S::lightColor;
    if (light.contains("po")) {
        // World space is asked first and object space is what remains: "LightPosWorld" gives
        // lightPositionWS, "LightPosCam" lightPositionCS and "LightPos" lightPositionOS.
        if (inWorldSpace(light))
            return S::lightPositionWS;
        return inCameraSpace(light) ? S::lightPositionCS : S::lightPositionOS;
    }
    if (light.contains("dir")) {
        if (inWorldSpace(light))
            return S::lightDirectionWS;
        return inCameraSpace(light) ? S::lightDirectionCS : S::lightDirectionOS;
    }
    if (name.contains("att"))
        return S::lightAttenuation;
    // A cone or angle word needs "inner" or "outer" beside it; without either the result stays
    // unknown. "LightCosOuterCone" gives lightCosOuterConeAngle.
    if (name.contains("cone") || name.contains("angle")) {
        const bool cosine = name.contains("cos");
        if (name.contains("inner"))
            return cosine ? S::lightCosInnerConeAngle : S::lightInnerConeAngle;
        if (name.contains("outer"))
            return cosine ? S::lightCosOuterConeAngle : S::lightOuterConeAngle;
    }
    return S::unknown;
}

S::Value guessEye(const LowerText& name)
{
    LowerText eye = name.from("eye");
    // Camera words count only when "eye" is absent. "CameraPosWS" is then read from "cam" onwards
    // and gives eyePositionWS.
    if (eye.empty())
        eye = name.from("cam");
    if (eye.empty())
        return S::unknown;
    if (eye.contains("po"))
        return inWorldSpace(eye) ? S::eyePositionWS : S::eyePositionOS;
    if (eye.contains("dir"))
        return inWorldSpace(eye) ? S::eyeDirectionWS : S::eyeDirectionOS;
    return S::unknown;
}


} // namespace

PShaderParameterSemantic::Value PShaderParameterSemantic::guessFromName(const char* name)
{
    if (!name)
        return unknown;
    const LowerText text(name);
    // "shadow" decides alone, even when nothing after it matches.
    if (text.contains("shadow"))
        return guessShadow(text.from("shadow"));
    // Scene words outrank light words: "GlobalAmbientLight" gives globalAmbientColor and never
    // reaches the light rules.
    const Value scene = firstKeyword(text, SceneKeywords, unknown);
    if (scene != unknown)
        return scene;
    if (text.contains("light"))
        return guessLight(text, text.from("light"));
    return guessEye(text);
}

std::span<const PNamedValue> PShaderParameterSemantic::getAliasTable()
{
    // Leaves out the closing null entry, so the span is walked by its size.
    return std::span(AliasTable, std::size(AliasTable) - 1);
}

// Walks the entries until the null text, so a table lacking one would be read past its end. The
// result points at the matching entry's own value or is `defaultValue` itself, even when that is
// null.
const uint32_t* findNamedValue(const PNamedValue* table, const char* text, const uint32_t* defaultValue)
{
    if (!table)
        return defaultValue;
    for (const PNamedValue* entry = table; entry->m_text; ++entry) {
        if (strcasecmp(entry->m_text, text) == 0)
            return &entry->m_value;
    }
    return defaultValue;
}

uint32_t findParameterTypeByAlias(const char* text)
{
    // The null test comes first because findNamedValue passes the text straight to strcasecmp.
    return text ? *findNamedValue(AliasTable, text, &kUnknown) : kUnknown;
}

uint32_t resolveParameterType(const char* semantic, const char* name)
{
    // Without a semantic only the name table speaks for the name.
    if (!semantic) {
        // A name such as "World" misses the name table and becomes a constant here, although the
        // alias table would call it model.
        const uint32_t byName = findShaderParameterType(name);
        return byName == kUnknown ? uint32_t(S::constant) : byName;
    }
    // The steps compare with kUnknown because 0 is a real code, eyeDirectionWS. A semantic spelled
    // "unknown" is found in the name table but carries that same code, so the later steps still
    // run.
    uint32_t code = findShaderParameterType(semantic);
    // The name's alias goes before the semantic's: name "Diffuse" with semantic "World" misses the
    // name table and gives color, not model.
    if (code == kUnknown)
        code = findParameterTypeByAlias(name);
    if (code == kUnknown)
        code = findParameterTypeByAlias(semantic);
    if (code == kUnknown)
        code = S::guessFromName(name);
    if (code == kUnknown)
        code = S::guessFromName(semantic);
    return code == kUnknown ? uint32_t(S::constant) : code;
}

void PShaderParameterDefinition::resolveSemantic(const char* semantic)
{
    // The narrowing loses nothing, since the codes come from byte fields or from the byte-sized
    // enumeration.
    m_parameterType = uint8_t(resolveParameterType(semantic, m_name.getText()));
}

} // namespace Plinth::PRendering
