#pragma once
// What a shader parameter's value is (the one-byte type code of its definition): a scene-wide
// value, a kind of material value, a value of the drawn instance, or one of its lights, shadows and
// buffers. Also the rules that derive the code from a parameter's name and semantic texts; the
// names of the codes are in the type name table (PShaderParameterType.h).
#include <cstdint>
#include <span>

namespace Plinth::PRendering {

// One entry of a name table: a text and its value. Tables end with an entry whose text is null.
struct PNamedValue {
    const char* m_text;
    uint32_t m_value;
};

class PShaderParameterSemantic {
public:
    // Plain enumerators: the codes live in byte fields of stored definitions and are compared as such.
    enum Value : uint8_t {
        // Scene-wide values, filled from the scene-wide set.
        eyeDirectionWS = 0,
        eyePositionWS = 1,
        projection = 2,
        view = 3,
        viewi = 4,
        viewit = 5,
        viewprojection = 6,
        cameraNearFar = 7,
        cameraNearTimesFar = 8,
        cameraFarMinusNear = 9,
        cameraFarMinusNearI = 10,
        cameraAspectRatio = 11,
        viewportWidthHeight = 12,
        viewportWidthHeightInv = 13,
        screenWidthHeight = 14,
        screenWidthHeightInv = 15,
        globalAmbientColor = 16,
        time = 17,
        sphericalHarmonics = 18,
        ditherNoiseTexture = 19,
        SceneWideParameterConstantBuffer = 20,
        RWDeferredLightBuffer = 21,
        RWCapturedTriangleBuffer = 22,
        lowResDepthTexture = 23,
        colorResolveTexture = 24,
        // Kinds of material parameter.
        constant = 64,
        color = 65,
        texture = 66,
        texture3d = 67,
        textureCube = 68,
        custom = 69,
        unknown = 70,
        sampler = 71,
        structuredBuffer = 72,
        rwStructuredBuffer = 73,
        constantBuffer = 74,
        byteAddressBuffer = 75,
        rwByteAddressBuffer = 76,
        rwtexture2d = 77,
        rwtexture3d = 78,
        // The drawn instance.
        eyeDirectionOS = 128,
        eyePositionOS = 129,
        model = 130,
        modelview = 131,
        modelviewproj = 132,
        modeli = 133,
        modelviewi = 134,
        modelviewproji = 135,
        modelit = 136,
        modelviewit = 137,
        modelviewprojit = 138,
        modelt = 139,
        modelviewt = 140,
        modelviewprojt = 141,
        boneCount = 142,
        boneTransforms = 143,
        BoneTransformConstantBuffer = 144,
        PrevBoneTransformConstantBuffer = 145,
        // One light of the draw, then the draw's lights together.
        lightColor = 192,
        lightIntensity = 193,
        lightColorIntensity = 194,
        lightAttenuation = 195,
        lightInnerConeAngle = 196,
        lightOuterConeAngle = 197,
        lightCosInnerConeAngle = 198,
        lightCosOuterConeAngle = 199,
        lightSpotAngles = 200,
        lightDirectionOS = 201,
        lightPositionOS = 202,
        lightDirectionWS = 203,
        lightPositionWS = 204,
        lightDirectionCS = 205,
        lightPositionCS = 206,
        combinedlightattenuationcoeff0 = 207,
        combinedlightattenuationcoeff1 = 208,
        combinedlightspotcoeff0 = 209,
        combinedlightspotcoeff1 = 210,
        // Shadows of the cascade splits.
        shadowTransformSplit0 = 211,
        shadowTransformSplit1 = 212,
        shadowTransformSplit2 = 213,
        shadowTransformSplit3 = 214,
        shadowTransformArray = 215,
        shadowSplitDistances = 216,
        shadowMapSplit0 = 217,
        shadowMapSplit1 = 218,
        shadowMapSplit2 = 219,
        shadowMapSplit3 = 220,
        // The drawn object's data as buffers, and its level-of-detail blend.
        ObjectVertexPositionBuffer = 222,
        ObjectVertexNormalBuffer = 223,
        ObjectVertexColor0Buffer = 224,
        ObjectVertexTexCoord0Buffer = 225,
        ObjectIndexBuffer = 226,
        lodBlendValue = 227,
    };

    // Guesses a value from a free-form name ("LightPosWorld", "ShadowMapSplit2") by the keywords
    // it contains, ignoring case; unknown for a null name or when no rule matches.
    static Value guessFromName(const char* name);

    // The entries of the alias table: common semantic annotations and the values they stand for.
    static std::span<const PNamedValue> getAliasTable();
};

// The value of the first entry whose text equals `text` ignoring the case of ASCII letters, or
// `defaultValue` when there is none or `table` is null. `text` must not be null.
const uint32_t* findNamedValue(const PNamedValue* table, const char* text, const uint32_t* defaultValue);

// The code of `text` in the alias table; unknown for a null text or no match.
uint32_t findParameterTypeByAlias(const char* text);
// The code of a parameter from its semantic annotation and its name, either of which may be null:
// the type name table, then the alias table, then the keyword guess; what stays unknown is a constant.
// A parameter without a semantic is looked up by its name in the name table only.
uint32_t resolveParameterType(const char* semantic, const char* name);

} // namespace Plinth::PRendering
