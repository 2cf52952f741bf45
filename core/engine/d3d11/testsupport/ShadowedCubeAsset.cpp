/*
 * Builds a small scene asset in a temporary cluster and returns it as bytes.
 * writeShadowedCubeAsset compiles the shaders into a material, with describeLighting declaring
 * which lights and shadows the effect supports, then sets the material's parameters, fills a mesh
 * from UnitCube and saves the cluster with the mesh data. The shader names, the parameter names
 * set here and the context switch have to match, since they are looked up by string.
 * lightPlacement stands apart and gives callers a matrix for placing a light.
 */
#include "engine/d3d11/testsupport/ShadowedCubeAsset.h"

#include <cstring>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/MeshFixtures.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

namespace Plinth::Testing {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr const char* kDepthPixelSource = R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    return float4(0.0, 0.0, 0.0, 1.0);
}
)";

// The bias keeps a surface from shadowing itself where its depth and the map's differ by rounding;
// the compiler has no step(), so a steep clamped ramp stands for it.
constexpr const char* kLitVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
    float4x4 Model;
#ifdef SHADOWTYPE_0
    float4x4 ShadowTransformSplit0;
#endif
};
struct Output
{
    float4 position : SV_Position;
    float4 shadow : TEXCOORD0;
};
Output main(float3 position : POSITION)
{
    Output output;
    float4 world = mul(Model, float4(position, 1.0));
    output.position = mul(ViewProj, world);
#ifdef SHADOWTYPE_0
    output.shadow = mul(ShadowTransformSplit0, world);
#else
    output.shadow = world;
#endif
    return output;
}
)";
constexpr const char* kLitPixelSource = R"(
cbuffer Parameters : register(b0)
{
    float4 Colour;
};
#ifdef SHADOWTYPE_0
Texture2D ShadowMapSplit0 : register(t0);
SamplerState DepthSampler : register(s0);
#endif
struct Input
{
    float4 position : SV_Position;
    float4 shadow : TEXCOORD0;
};
float4 main(Input input) : SV_Target
{
    float4 colour = Colour;
#ifdef SHADOWTYPE_0
    float3 texel = input.shadow.xyz / input.shadow.w;
    float stored = ShadowMapSplit0.Sample(DepthSampler, texel.xy).r;
    float lit = saturate((stored - texel.z + 0.0005) * 1000000.0);
    colour.rgb = colour.rgb * lerp(0.5, 1.0, lit);
#endif
    return colour;
}
)";

// Corner i of the cube lies at 1 in x with bit 0, y with bit 1, z with bit 2; every face is two
// triangles wound outwards. Each vertex is a position and a texture coordinate of 0.
struct UnitCube {
    // Five floats per vertex: x, y, z, then the two texture coordinates, which the zero
    // initialiser sets and the constructor leaves alone.
    float m_vertices[8][5] = {};
    uint16_t m_indices[36] = {};

    UnitCube()
    {
        for (uint32_t i = 0; i < 8; ++i) {
            // Corner 5 is binary 101, so it lies at (1, 0, 1).
            for (uint32_t axis = 0; axis < 3; ++axis)
                m_vertices[i][axis] = float((i >> axis) & 1);
        }
        // The faces come in the order x = 0, x = 1, y = 0, y = 1, z = 0, z = 1. Each lists its
        // corners around the edge, so reordering a row can turn its triangles inwards.
        const uint16_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        for (uint32_t f = 0; f < 6; ++f) {
            const uint16_t* face = faces[f];
            // Splits the face along the diagonal from its first to its third corner: {0, 4, 6, 2}
            // becomes 0, 4, 6 and 0, 6, 2, which keeps the winding of both halves.
            const uint16_t triangles[6] = {face[0], face[1], face[2], face[0], face[2], face[3]};
            std::memcpy(&m_indices[6 * f], triangles, sizeof(triangles));
        }
    }
};

// One light of a directional or spot type, each with or without its shadow kinds.
PResult describeLighting(PEffect& effect)
{
    effect.m_contextSwitches.resize(1);
    effect.m_contextSwitches[0] = PContextSwitch::findContextSwitch("NUM_LIGHTS");
    const PLightType* lightTypes[] = {&PLightType::getBuiltIn(PLightType::BuiltIn::Directional),
                                      &PLightType::getBuiltIn(PLightType::BuiltIn::Spot)};
    const PShadowCasterType* shadowTypes[] = {PShadowCasterType::findByName("CascadedShadowMap"),
                                              PShadowCasterType::findByName("CombinedCascadedShadowMap"),
                                              PShadowCasterType::findByName("PCFShadowMap")};
    if (effect.m_contextSwitches.getCount() != 1 || !effect.m_contextSwitches[0] ||
        effect.m_supportedLightTypes.resize(2) != PE_OK || effect.m_supportedShadowCasterTypes.resize(3) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < 2; ++i) {
        effect.m_supportedLightTypes[i] = lightTypes[i];
        // The mask gathers the bits of the same types that the list holds, so the two have to be
        // changed together.
        effect.m_supportedLightMask |= lightTypes[i]->getMask();
    }
    for (uint32_t i = 0; i < 3; ++i) {
        effect.m_supportedShadowCasterTypes[i] = shadowTypes[i];
        effect.m_supportedShadowCasterMask |= shadowTypes[i]->getMask();
    }
    effect.m_maxLightCount = 1;
    return PE_OK;
}

} // namespace

PResult writeShadowedCubeAsset(std::string& bytes, std::string& error)
{
    // Owns the objects made below and goes at the end of the function; only the saved bytes leave
    // it.
    PCluster saved;
    PResult created = PE_OK;
    // "Shadow" and "Opaque" each pair a vertex source with a pixel source. A null material means
    // failure, with the reason in created.
    PMaterial* material = createEffectMaterial(
        saved, {{"Shadow", kPlacedPositionVertexSource, kDepthPixelSource}, {"Opaque", kLitVertexSource, kLitPixelSource}},
        error, created, &describeLighting);
    if (!material)
        return created;
    const PEffectVariant* variant = material->m_effectVariant;
    auto* sampler = make<PSamplerState>(saved);
    auto* mesh = make<PGeometry::PMesh>(saved);
    if (!sampler || !mesh)
        return PE_OUT_OF_MEMORY;
    // Nearest texel: the depth map is compared, not blended.
    sampler->setMinFilter(0);
    sampler->setMagFilter(0);
    material->setParameterVector4("Colour", Vector4(0.25f, 0.5f, 1.0f, 1.0f));
    // The sampler is set through the variant's parameter definition, so the name has to be the one
    // the lit pixel shader declares.
    if (const PResult result = material->m_parameterBuffer->setSamplerStateParameter(
            *findShaderParameterDefinition(*variant, "DepthSampler"), sampler);
        result != PE_OK)
        return result;

    const UnitCube cube;
    PGeometry::Testing::MeshBytes data;
    // The 40 counts floats: 8 vertices of 5 each.
    PGeometry::Testing::fillTriangleListMesh(*mesh, {&cube.m_vertices[0][0], 40}, cube.m_indices, data);
    // The slot has to exist before setMaterial can fill index 0.
    if (mesh->m_defaultMaterials.m_materials.resize(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    if (const PResult result = mesh->m_defaultMaterials.setMaterial(0, material); result != PE_OK)
        return result;
    PlatformDataWriter writer(data.m_indices, data.m_vertices, "", 0);
    bytes = saveToBytes(saved, writer);
    // An empty string is the sign of a failed save here.
    return bytes.empty() ? PE_UNKNOWN_ERROR : PE_OK;
}

// The up direction is the z axis, so a light straight above or below its target has no defined
// roll.
Matrix4 lightPlacement(const Point3& from, const Point3& to)
{
    Matrix4 placement;
    return makeLookAtMatrix4(placement, from, to, Vector3(0.0f, 0.0f, 1.0f));
}

} // namespace Plinth::Testing
