/*
 * Answers two questions about a parameter type code: which code a shader's name stands for, and
 * what sort of capture record that code puts in the parameter's slot. Names are found by a linear
 * scan of one fixed table; record kinds come from a second table of code ranges through
 * getCaptureRecordKind. The predicates after it all ask that one function, so changing a range
 * changes their answers together. Both tables are constant and no call leaves state behind.
 */
#include "engine/rendering/effects/PShaderParameterType.h"

#include <strings.h>

namespace Plinth::PRendering {

namespace {

// Two names share a code with an earlier name: "shadowTransform" and "shadowMap" are split 0's.
constexpr PShaderParameterTypeName kNames[] = {
    {"constant", 64},
    {"color", 65},
    {"texture", 66},
    {"texture3d", 67},
    {"textureCube", 68},
    {"sampler", 71},
    {"structuredBuffer", 72},
    {"rwStructuredBuffer", 73},
    {"constantBuffer", 74},
    {"byteAddressBuffer", 75},
    {"rwByteAddressBuffer", 76},
    {"rwtexture2d", 77},
    {"rwtexture3d", 78},
    {"lightColor", 192},
    {"lightIntensity", 193},
    {"lightColorIntensity", 194},
    {"lightAttenuation", 195},
    {"lightInnerConeAngle", 196},
    {"lightOuterConeAngle", 197},
    {"lightCosInnerConeAngle", 198},
    {"lightCosOuterConeAngle", 199},
    {"lightSpotAngles", 200},
    {"lightDirectionOS", 201},
    {"lightPositionOS", 202},
    {"lightDirectionWS", 203},
    {"lightPositionWS", 204},
    {"lightDirectionCS", 205},
    {"lightPositionCS", 206},
    {"sphericalHarmonics", 18},
    {"globalAmbientColor", 16},
    {"time", 17},
    {"combinedlightattenuationcoeff0", 207},
    {"combinedlightattenuationcoeff1", 208},
    {"combinedlightspotcoeff0", 209},
    {"combinedlightspotcoeff1", 210},
    {"shadowTransformSplit0", 211},
    {"shadowTransformSplit1", 212},
    {"shadowTransformSplit2", 213},
    {"shadowTransformSplit3", 214},
    {"shadowTransformArray", 215},
    {"shadowTransform", 211},
    {"shadowSplitDistances", 216},
    {"shadowMapSplit0", 217},
    {"shadowMapSplit1", 218},
    {"shadowMapSplit2", 219},
    {"shadowMapSplit3", 220},
    {"shadowMap", 217},
    {"ditherNoiseTexture", 19},
    {"lodBlendValue", 227},
    {"eyeDirectionOS", 128},
    {"eyePositionOS", 129},
    {"eyeDirectionWS", 0},
    {"eyePositionWS", 1},
    {"model", 130},
    {"modelview", 131},
    {"modelviewproj", 132},
    {"modeli", 133},
    {"modelviewi", 134},
    {"modelviewproji", 135},
    {"modelit", 136},
    {"modelviewit", 137},
    {"modelviewprojit", 138},
    {"modelt", 139},
    {"modelviewt", 140},
    {"modelviewprojt", 141},
    {"projection", 2},
    {"view", 3},
    {"viewi", 4},
    {"viewit", 5},
    {"viewprojection", 6},
    {"cameraNearFar", 7},
    {"cameraNearTimesFar", 8},
    {"cameraFarMinusNear", 9},
    {"cameraFarMinusNearI", 10},
    {"cameraAspectRatio", 11},
    {"viewportWidthHeight", 12},
    {"viewportWidthHeightInv", 13},
    {"screenWidthHeight", 14},
    {"screenWidthHeightInv", 15},
    {"boneCount", 142},
    {"boneTransforms", 143},
    {"SceneWideParameterConstantBuffer", 20},
    {"BoneTransformConstantBuffer", 144},
    {"PrevBoneTransformConstantBuffer", 145},
    {"RWDeferredLightBuffer", 21},
    {"RWCapturedTriangleBuffer", 22},
    {"custom", 69},
    {"unknown", 70},
    {"lowResDepthTexture", 23},
    {"colorResolveTexture", 24},
    {"ObjectVertexPositionBuffer", 222},
    {"ObjectVertexNormalBuffer", 223},
    {"ObjectVertexColor0Buffer", 224},
    {"ObjectVertexTexCoord0Buffer", 225},
    {"ObjectIndexBuffer", 226},
};

using K = PCaptureRecordKind;

// Both ends are inclusive; a single code stands as the same number twice, as in {66, 66}.
struct KindRange {
    uint8_t m_first;
    uint8_t m_last;
    K m_kind;
};

// The ranges do not overlap, so their order does not affect the result. Codes that fall in no
// range, such as 65 (color) or 227 (lodBlendValue), give None. Codes 144 and 145 class as
// structured buffers whatever their names suggest.
constexpr KindRange kRecordKinds[] = {
    {19, 19, K::Texture2D},          {20, 20, K::ConstantBuffer},      {21, 22, K::RWStructuredBuffer},
    {23, 24, K::Texture2D},          {66, 66, K::Texture2D},           {67, 67, K::Texture3D},
    {68, 68, K::TextureCubeMap},     {71, 71, K::Sampler},             {72, 72, K::StructuredBuffer},
    {73, 73, K::RWStructuredBuffer}, {74, 74, K::ConstantBuffer},      {75, 75, K::ByteAddressBuffer},
    {76, 76, K::RWByteAddressBuffer}, {77, 77, K::RWTexture2D},        {78, 78, K::RWTexture3D},
    {144, 145, K::StructuredBuffer}, {217, 220, K::Texture2D},         {222, 225, K::DataBlock},
    {226, 226, K::IndexDataBlock},
};

} // namespace

// The table has no null entry at its end, so callers must go by the span's size. The span stays
// valid for the whole run of the program.
std::span<const PShaderParameterTypeName> getShaderParameterTypeNames() { return kNames; }

uint8_t findShaderParameterType(const char* name)
{
    if (!name)
        return PShaderParameterSemantic::unknown;
    // The whole name must match, so "shadowMap" passes over the split entries and finds its own,
    // 217. A result of unknown can mean a miss or the table's own "unknown" entry, which carries
    // the same code.
    for (const PShaderParameterTypeName& entry : kNames) {
        if (strcasecmp(entry.m_name, name) == 0)
            return entry.m_code;
    }
    return PShaderParameterSemantic::unknown;
}

// The comparison keeps the full 32-bit width, so a value above 255 gives None: 322 is not cut down
// to 66 and taken for a texture.
PCaptureRecordKind getCaptureRecordKind(uint32_t parameterType)
{
    // Code 219 passes over the earlier ranges and stops at {217, 220}, giving Texture2D.
    for (const KindRange& range : kRecordKinds) {
        if (parameterType >= range.m_first && parameterType <= range.m_last)
            return range.m_kind;
    }
    return K::None;
}

// Read-write textures (77 and 78) have kinds of their own and do not count here. Shadow maps do,
// as 217 to 220 are Texture2D.
bool isTextureParameter(uint32_t parameterType)
{
    const K kind = getCaptureRecordKind(parameterType);
    return kind == K::Texture2D || kind == K::Texture3D || kind == K::TextureCubeMap;
}

// A cube map also passes isTextureParameter, so where the two are told apart this test has to come
// first.
bool isCubeMapParameter(uint32_t parameterType) { return getCaptureRecordKind(parameterType) == K::TextureCubeMap; }
bool isRWTexture2DParameter(uint32_t parameterType) { return getCaptureRecordKind(parameterType) == K::RWTexture2D; }
bool isRWTexture3DParameter(uint32_t parameterType) { return getCaptureRecordKind(parameterType) == K::RWTexture3D; }
bool isSamplerParameter(uint32_t parameterType) { return getCaptureRecordKind(parameterType) == K::Sampler; }

// Matches the plain kind alone; 73 is RWStructuredBuffer and answers false.
bool isStructuredBufferParameter(uint32_t parameterType)
{
    return getCaptureRecordKind(parameterType) == K::StructuredBuffer;
}

bool isRWStructuredBufferParameter(uint32_t parameterType)
{
    return getCaptureRecordKind(parameterType) == K::RWStructuredBuffer;
}

// Holds for codes 20 and 74 only.
bool isConstantBufferParameter(uint32_t parameterType)
{
    return getCaptureRecordKind(parameterType) == K::ConstantBuffer;
}

bool isByteAddressBufferParameter(uint32_t parameterType)
{
    return getCaptureRecordKind(parameterType) == K::ByteAddressBuffer;
}

bool isRWByteAddressBufferParameter(uint32_t parameterType)
{
    return getCaptureRecordKind(parameterType) == K::RWByteAddressBuffer;
}

// Holds for the vertex buffers, 222 to 225; the index buffer, 226, has a kind and a test of its
// own.
bool isDataBlockParameter(uint32_t parameterType) { return getCaptureRecordKind(parameterType) == K::DataBlock; }

bool isIndexDataBlockParameter(uint32_t parameterType)
{
    return getCaptureRecordKind(parameterType) == K::IndexDataBlock;
}

bool isResourceParameter(uint32_t parameterType)
{
    const K kind = getCaptureRecordKind(parameterType);
    // None has to be excluded as well as the sampler: 64 is false because it has no record, 71
    // because it is a sampler, and 226 is true.
    return kind != K::None && kind != K::Sampler;
}

} // namespace Plinth::PRendering
