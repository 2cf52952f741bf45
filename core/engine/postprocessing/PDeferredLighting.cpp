/*
 * Gathers a world's or cluster's lights into fixed records, lights a deferred frame with them and
 * composites the result. setLights comes first, as the shadow and lighting passes read the records
 * it fills. Set-up then fixes one of three modes and its targets, and bindMaterial looks up the
 * shader parameters. Lighting takes one of two paths: light volumes drawn into a light target, or
 * compute dispatches over screen tiles that fill structured buffers. Emissive capture feeds the
 * instant lights of the tiled path, and light scattering reads what that path wrote.
 */
#include "engine/postprocessing/PDeferredLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PMesh.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideContext.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// The three descriptors repeat the inheritance chain: the base effect under PPostEffectBase, the
// D3D11 layer under the base, and the public effect under the D3D11 layer. A change to a class's
// parent has to be made here too.
PLINTH_CLASS_DESCRIPTOR(s_deferredLightingBaseDescriptor,
                        PCompiledClassDescriptor<PDeferredLightingBase, PPostEffectBase>("PDeferredLightingBase"));
PLINTH_CLASS_DESCRIPTOR(s_deferredLightingD3D11Descriptor,
                        PCompiledClassDescriptor<PDeferredLightingD3D11, PDeferredLightingBase>("PDeferredLightingD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_deferredLightingDescriptor,
                        PCompiledClassDescriptor<PDeferredLighting, PDeferredLightingD3D11>("PDeferredLighting"));

// The Parameter enumerators index this table and m_parameters alike, because bindMaterial stores
// the definition found for name p at index p. A name inserted, removed or moved here without the
// same change in the enum would write values to the wrong shader parameter.
const char* const PDeferredLightingD3D11::kParameterNames[kParameterCount] = {
    "NormalDepthBuffer", "DepthBuffer", "DeferredWorldTransform", "ShadowTexture", "DeferredShadowMatrix",
    "InvProjXY", "DeferredShadowAlpha", "DeferredShadowMask", "DeferredShadowMatrixSplit0",
    "DeferredShadowMatrixSplit1", "DeferredShadowMatrixSplit2", "DeferredShadowMatrixSplit3",
    "DeferredSplitDistances", "FogCoefficients", "FogColor", "ColorBuffer", "ShadowBuffer", "LightBuffer",
    "DeferredPos", "DeferredDir", "DeferredColor", "DeferredSpotAngles", "DeferredAttenParams",
    "DeferredAmbientColor", "DeferredLightConstantBuffer", "DeferredInstantLights", "NumDeferredLights",
    "DeferredDirectionalLightConstantBuffer", "NumDeferredDirectionalLights", "LightingOutputBuffer",
    "RWLightingOutputBuffer", "RWScatteredLightingOutputBuffer", "DeferredInstantIntensity",
    "DeferredInstantScatteringIntensity", "DeferredLightCount", "InstantLightColorBuffer",
};

namespace {

// Numeric value of Direct3D's feature level 11_0. Below it, createLightBuffers makes no
// instant-light buffers and a full deferred set-up turns off both compute paths.
constexpr uint32_t kFeatureLevel11 = 0xB000;
// Small angle in radians that moves cone angles slightly before their cosines are taken.
constexpr float kConeEpsilon = 1e-6f;
// Far distance of a split a caster does not have.
constexpr float kNoSplitDistance = 100000.0f;
// A main light dimmer than this in every colour channel takes no directional entry.
constexpr float kLitThreshold = 0.0001f;
// These are the two m_msaaType values a set-up accepts. validTargets and initializeBySize answer
// PE_INVALID_ARGUMENT for a depth target or a request with another value.
constexpr uint8_t kSingleSampled = 0;
constexpr uint8_t kMultisampled = 2;

// Angles accumulate in single precision.
PSphereLightVolume buildSphere()
{
    // Builds a grid of (n + 1) by (n + 1) vertices on the unit sphere. The first and last columns
    // lie on the same meridian but are stored separately, so the index loop needs no wrap-around.
    PSphereLightVolume shape{};
    const uint32_t n = kSphereLightVolumeBands;
    // The longitude phi covers a full turn in n steps while the polar angle theta covers half a
    // turn in n steps, hence the two step sizes.
    const float step = 6.2831855f / float(n);
    const float bandStep = 3.1415927f / float(n);
    float phi = 0.0f;
    for (uint32_t i = 0; i <= n; ++i, phi += step) {
        float theta = 0.0f;
        for (uint32_t j = 0; j <= n; ++j, theta += bandStep) {
            // Vertices are stored column by column: i picks the meridian and j the position from
            // pole to pole. At j = 0 theta is 0, so the first vertex of each column is the pole
            // (0, 1, 0).
            float* vertex = shape.m_vertices[j + i * (n + 1)];
            vertex[0] = std::cos(phi) * std::sin(theta);
            vertex[1] = std::cos(theta);
            vertex[2] = std::sin(phi) * std::sin(theta);
        }
    }
    uint32_t k = 0;
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t j = 0; j < n; ++j) {
            // t and u are the same height on neighbouring meridians, and each grid cell gives two
            // triangles. For i = 0 and j = 0 they are (0, n + 1, 1) and (1, n + 1, n + 2). Indices
            // are 16-bit, so (n + 1) squared must not exceed 65536, which allows at most 255
            // bands.
            const uint16_t t = uint16_t(j + i * (n + 1));
            const uint16_t u = uint16_t(j + (i + 1) * (n + 1));
            for (const uint16_t index : {t, u, uint16_t(t + 1), uint16_t(t + 1), u, uint16_t(u + 1)})
                shape.m_indices[k++] = index;
        }
    }
    return shape;
}

// Builds a cone with its apex at the origin and its base, of radius 1, at z = -1. Vertex 0 keeps
// the zeros of the value initialisation and is the apex, vertex 1 is the centre of the base, and
// the rim starts at vertex 2. lightVolumeTransform relies on this unit size.
PConeLightVolume buildCone()
{
    PConeLightVolume shape{};
    const uint32_t n = kConeLightVolumeSides;
    shape.m_vertices[1][2] = -1.0f;
    const float step = 6.2831855f / float(n);
    float alpha = 0.0f;
    for (uint32_t k = 0; k < n; ++k, alpha += step) {
        shape.m_vertices[2 + k][0] = std::cos(alpha);
        shape.m_vertices[2 + k][1] = std::sin(alpha);
        shape.m_vertices[2 + k][2] = -1.0f;
    }
    uint32_t i = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint16_t a = uint16_t(2 + k);
        // The modulo closes the ring: for the last side k is n - 1, so (k + 1) % n is 0 and b is
        // vertex 2, the first on the rim.
        const uint16_t b = uint16_t(2 + (k + 1) % n);
        // Each side gives two triangles, one from the apex to the rim edge and one from that edge
        // to the base centre. The edge runs a, b in the first and b, a in the second, which keeps
        // the winding consistent over the closed shape.
        for (const uint16_t index : {uint16_t(0), a, b, b, a, uint16_t(1)})
            shape.m_indices[i++] = index;
    }
    return shape;
}

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

// A null target is passed on as a null binding for the slot, the same form unbindColourAndDepth
// uses for slot 0.
PResult bindTarget(PRenderer& renderer, PRenderTarget* target, uint32_t slot)
{
    const PRenderTargetBinding binding(target, 0);
    return renderer.setRenderTarget(target ? &binding : nullptr, slot);
}

// Passes use this when they finish, because Direct3D 11 does not let a resource be read as a
// texture while it is still bound for output. Colour slot 0 and the depth target are released
// here; other slots are not touched.
PResult unbindColourAndDepth(PRenderer& renderer)
{
    if (const PResult result = renderer.setRenderTarget(nullptr, 0); result != PE_OK)
        return result;
    return renderer.setDepthRenderTarget(nullptr);
}

bool sizeIs(const PRenderTarget* target, uint32_t width, uint32_t height)
{
    uint32_t w = 0;
    uint32_t h = 0;
    // The tests run left to right, so a null target or a failed size query gives false before the
    // two sizes are compared.
    return target && target->getSize(w, h) == PE_OK && w == width && h == height;
}

// The shadow-mask value: 1 at the record's channel when it casts a shadow.
void shadowMask(const PDeferredLightRecord& record, float (&mask)[4])
{
    std::fill(std::begin(mask), std::end(mask), 0.0f);
    // The flag is tested first because gatherLights writes m_shadowChannel only when it grants a
    // channel, so a record without a shadow may still hold the channel of an earlier gathering. A
    // casting record on channel 2 gives (0, 0, 1, 0).
    if (record.m_castsShadow && record.m_shadowChannel >= 0 && record.m_shadowChannel < 4)
        mask[record.m_shadowChannel] = 1.0f;
}

// W times the scale that grows the unit volume to the light's range (and, for a spot light, its
// opening).
Matrix4 lightVolumeTransform(const PDeferredLightRecord& record)
{
    // The outer cone angle is measured from the axis to the edge, so the base radius is the
    // tangent of the angle times the range. With an angle of 45 degrees and a range of 10 the cone
    // is 10 long with a base radius of 10; at 30 degrees the radius is about 5.77. Other kinds are
    // scaled evenly by the range.
    const float r = record.m_outerRange;
    const float spread = record.m_kind == PDeferredLightRecord::kSpot ? std::tan(record.m_outerConeAngle) * r : r;
    return record.m_worldMatrix.toMatrix4() * Matrix4::scale(Vector3(spread, spread, r));
}

// Carries (x * d, y * d, d) at normalised device coordinates x, y and distance d to view space.
Matrix4 viewPositionScale(const Matrix4& projection)
{
    // The view looks down negative z, hence the -1. With a projection element (0, 0) of 2, a point
    // at x = 0.5 and distance 10 arrives as 5 and leaves as 2.5, with z = -10. Only the two
    // diagonal terms are used, so this holds for a projection that is not shifted off centre.
    return Matrix4::scale(Vector3(1.0f / projection.getElem(0, 0), 1.0f / projection.getElem(1, 1), -1.0f));
}

// Tells whether a pass type can be dispatched with this variant. It answers false when the pass
// type is unknown, when the variant lacks the pass or when the pass has no shaders. Only the first
// shader is examined, and one compute program among its passes is enough.
bool hasComputeProgram(const PEffectVariant& variant, const char* passTypeName)
{
    const PSceneRenderPassType* type = PSceneRenderPassType::find(passTypeName);
    const PSceneRenderPass* pass = type ? variant.getSceneRenderPass(type) : nullptr;
    if (!pass || pass->m_shaders.getCount() == 0)
        return false;
    const PArray<PShaderPass>& passes = pass->m_shaders[0].m_passes;
    for (uint32_t i = 0; i < passes.getCount(); ++i) {
        if (passes[i].m_computeProgram)
            return true;
    }
    return false;
}

// Shared by the effects in the process, so the warning about dropped lights and shadows appears
// once and not once per frame or per effect.
bool s_dropReported = false;

} // namespace

// The shape is built on the first call and kept until the process ends. Initialisation of a local
// static is synchronised by the language, so concurrent first calls still build it once.
const PSphereLightVolume& getSphereLightVolume()
{
    static const PSphereLightVolume shape = buildSphere();
    return shape;
}

const PConeLightVolume& getConeLightVolume()
{
    static const PConeLightVolume shape = buildCone();
    return shape;
}

// ---- Light gathering ----

PDeferredLightingBase::PDeferredLightingBase()
{
    // The shadow sampler only gets its settings here. Its device object is made later by
    // bindMaterial, so a setting that should count has to be in place before that call. With
    // comparison enabled, a lookup compares a reference depth with the shadow map instead of
    // returning the stored depth.
    m_mainLight.m_kind = PDeferredLightRecord::kDirectional;
    m_shadowSampler.setMinFilter(1);
    m_shadowSampler.setMagFilter(1);
    m_shadowSampler.setWrapS(2);
    m_shadowSampler.setWrapT(2);
    m_shadowSampler.setEnableCompare(true);
}

// Only the ambient, instant-light and fog settings are bound to the descriptor. The light records,
// counts and support flags are working state that setLights, set-up and bindMaterial fill at run
// time.
void PDeferredLightingBase::reflectRegister()
{
    PClassDescriptor& d = s_deferredLightingBaseDescriptor;
    bindMember<"m_ambientColor", &PDeferredLightingBase::m_ambientColor>(d);
    bindMember<"m_instantLightIntensity", &PDeferredLightingBase::m_instantLightIntensity>(d);
    bindMember<"m_instantLightScatteringIntensity", &PDeferredLightingBase::m_instantLightScatteringIntensity>(d);
    bindMember<"m_fogDistance", &PDeferredLightingBase::m_fogDistance>(d);
    bindMember<"m_fogNearDistance", &PDeferredLightingBase::m_fogNearDistance>(d);
    bindMember<"m_fogAmount", &PDeferredLightingBase::m_fogAmount>(d);
    bindMember<"m_fogColor", &PDeferredLightingBase::m_fogColor>(d);
}

// Does the work of both setLights overloads. The caller passes a walk that takes a visitor and
// calls it for each light, so the filtering, the limits and the copying exist once for worlds and
// clusters.
template <class Walk>
void PDeferredLightingBase::gatherLights(Walk walk)
{
    m_mainLight.m_kind = PDeferredLightRecord::kDirectional;
    // The main record may still carry the shadow flag of an earlier gathering, and that flag is
    // not cleared here. renderDeferredShadows skips a record without a source light, so the null
    // pointer keeps an old main light from casting a shadow when no directional light is found.
    m_mainLight.m_sourceLight = nullptr;
    // A black main light stands for no directional light: it fails the kLitThreshold test in
    // renderTiledLighting and so takes no directional entry there.
    std::fill(std::begin(m_mainLight.m_color), std::end(m_mainLight.m_color), 0.0f);
    m_mainLight.m_color[3] = 1.0f;
    const PLightType* directional = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    const PLightType* point = &PLightType::getBuiltIn(PLightType::BuiltIn::Point);
    const PLightType* spot = &PLightType::getBuiltIn(PLightType::BuiltIn::Spot);
    uint32_t filled = 0;
    int32_t channels = 0;
    uint32_t droppedLights = 0;
    uint32_t droppedShadows = 0;
    walk([&](PLight& light) {
        // A light with zero intensity is left out before it can take up one of the limited records
        // or shadow channels.
        if (light.m_intensity == 0.0f)
            return;
        PDeferredLightRecord* record = nullptr;
        // There is one record for directional lights, so when several are lit the last one visited
        // remains. Point and spot lights share the m_lights array, and lights of another type are
        // ignored.
        if (light.m_lightType == directional) {
            record = &m_mainLight;
            record->m_kind = PDeferredLightRecord::kDirectional;
        } else if (light.m_lightType == point || light.m_lightType == spot) {
            // A light past the limit is only counted for the warning. It returns before the shadow
            // step, so it does not use up a channel either.
            if (filled == kMaxLights) {
                ++droppedLights;
                return;
            }
            record = &m_lights[filled++];
            record->m_kind = light.m_lightType == point ? PDeferredLightRecord::kPoint : PDeferredLightRecord::kSpot;
        } else {
            return;
        }
        // A light without a world matrix is treated as standing at the origin, unrotated.
        record->m_worldMatrix =
            light.m_localToWorldMatrix ? light.m_localToWorldMatrix->getMatrix() : PMatrix4x3::identity();
        // Intensity is multiplied in here, into the fourth component as well, so later passes work
        // with the finished colour. Intensity 2 and colour (0.5, 0.25, 1, 1) give (1, 0.5, 2, 2).
        for (int c = 0; c < 4; ++c)
            record->m_color[c] = light.m_color[c] * light.m_intensity;
        // Records are reused from one gathering to the next, so the flag has to be cleared. The
        // channel and alpha below are written only when a channel is granted; code that reads them
        // must test the flag first.
        record->m_castsShadow = 0;
        const PShadowCaster* caster = light.m_shadowCaster;
        // A caster counts only if its first split already has a depth target. Without one there is
        // nothing to sample, and no channel is spent on it.
        if (caster && caster->m_splits.getCount() > 0 && caster->m_splits[0].m_depthRenderTarget) {
            // Channels go to casters in the order they are visited. A caster that comes too late
            // is still lit, but without a shadow, and is counted for the warning.
            if (channels < int32_t(kShadowChannels)) {
                record->m_shadowChannel = channels++;
                record->m_castsShadow = 1;
                record->m_shadowAlpha = 1.0f;
            } else {
                ++droppedShadows;
            }
        }
        record->m_innerConeAngle = light.m_innerConeAngle;
        record->m_outerConeAngle = light.m_outerConeAngle;
        // A range that does not compare below the limit (NaN too) becomes the limit.
        record->m_outerRange = light.m_outerRange < kMaxOuterRange ? light.m_outerRange : kMaxOuterRange;
        // The inner range is held to the limited outer range, so an inner range of 15 with an
        // outer range of 10 becomes 10 and the attenuation interval is not reversed.
        record->m_innerRange = std::min(light.m_innerRange, record->m_outerRange);
        record->m_scatteringIntensity = light.m_scatteringIntensity;
        // Plain pointer without ownership. renderDeferredShadows follows it to the shadow caster,
        // so the light must stay alive until the shadows are drawn or the lights are gathered
        // again.
        record->m_sourceLight = &light;
    });
    // Passes read only the first m_lightCount records. Those beyond it keep old contents and must
    // not be used.
    m_lightCount = filled;
    // Both totals belong to the gathering that first went over a limit. Later ones are silent,
    // even if they drop more.
    if ((droppedLights || droppedShadows) && !s_dropReported) {
        s_dropReported = true;
        PError::report(PChannel::Warning,
                       "Deferred lighting: %u lights past the %u light records and %u shadows past the %u shadow "
                       "channels are not drawn.\n",
                       droppedLights, kMaxLights, droppedShadows, kShadowChannels);
    }
}

// Replaces the records with the lights of a world. Nothing is added to an earlier gathering, so
// calling this and the cluster overload in turn leaves just the lights of the second call.
void PDeferredLightingBase::setLights(const PWorld& world)
{
    gatherLights([&](auto visit) {
        for (PWorld::ObjectIterator it(world, getClassDescriptorFor<PLight>()); it.getObject(); it.next())
            visit(*static_cast<PLight*>(static_cast<PBase*>(it.getObject())));
    });
}

void PDeferredLightingBase::setLights(const PCluster& cluster)
{
    gatherLights([&](auto visit) {
        for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PLight>()); it.getObject(); it.next())
            visit(*static_cast<PLight*>(static_cast<PBase*>(it.getObject())));
    });
}

// One positive intensity is enough, for surface lighting or for scattering, but the support flag
// must hold as well. That flag is cleared by a full deferred set-up below feature level 11 and by
// bindMaterial when the variant lacks the instant-light compute program.
bool PDeferredLightingBase::usesInstantLights() const
{
    return (m_instantLightIntensity > 0.0f || m_instantLightScatteringIntensity > 0.0f) && m_instantLightsSupported;
}

// ---- Set-up ----

PDeferredLightingD3D11::PDeferredLightingD3D11() = default;

// Ownership differs by kind. The constant and structured buffers were made with new in this class
// and are deleted. Render targets only have their data released, and this covers targets the
// caller handed to one of the WithTargets functions, so the caller must not count on their
// contents after the effect is gone.
PDeferredLightingD3D11::~PDeferredLightingD3D11()
{
    // A braced list would copy plain pointers. Wrapping the members in std::ref lets the loop
    // variable refer to the member itself, so the assignment of null reaches it. The same pattern
    // is used in the other loops that reset members.
    for (PConstantBuffer*& buffer : {std::ref(m_lightConstantBuffer), std::ref(m_directionalLightConstantBuffer)}) {
        delete buffer;
        buffer = nullptr;
    }
    for (PStructuredBuffer*& buffer :
         {std::ref(m_lightingOutputBuffer), std::ref(m_scatteredLightingOutputBuffer), std::ref(m_instantLightBuffer),
          std::ref(m_instantLightCountBuffer)}) {
        delete buffer;
        buffer = nullptr;
    }
    m_instantLightCountValid = false;
    releaseLightVolumes();
    for (const PDeferredTargets* group : {&m_lightPrePassTargets, &m_lightPrePassWithShadowsTargets, &m_fullTargets}) {
        for (PRenderTarget* target : {group->m_composite, group->m_light, group->m_color, group->m_normalDepth,
                                      group->m_shadow, group->m_depth})
            releaseRenderTargetData(target);
    }
    releaseRenderTargetData(m_instantLightTarget);
}

// Maps the mode to its target group and gives null before a set-up. Other methods take that null
// as the sign that there are no targets yet.
const PDeferredTargets* PDeferredLightingD3D11::currentTargets() const
{
    switch (m_lightingMode) {
    case kLightPrePass: return &m_lightPrePassTargets;
    case kLightPrePassWithShadows: return &m_lightPrePassWithShadowsTargets;
    case kFullDeferred: return &m_fullTargets;
    default: return nullptr;
    }
}

// Only the full deferred mode keeps a colour target; the light pre-pass modes answer null.
PRenderTarget* PDeferredLightingD3D11::getColorTarget() const
{
    return m_lightingMode == kFullDeferred ? m_fullTargets.m_color : nullptr;
}

PRenderTarget* PDeferredLightingD3D11::getNormalDepthTarget() const
{
    const PDeferredTargets* targets = currentTargets();
    return targets ? targets->m_normalDepth : nullptr;
}

// The plain light pre-pass has no shadow target, so it answers null just as an effect without a
// set-up does.
PRenderTarget* PDeferredLightingD3D11::getShadowTarget() const
{
    const PDeferredTargets* targets = currentTargets();
    return targets && m_lightingMode != kLightPrePass ? targets->m_shadow : nullptr;
}

PRenderTarget* PDeferredLightingD3D11::getDepthTarget() const
{
    const PDeferredTargets* targets = currentTargets();
    return targets ? targets->m_depth : nullptr;
}

PRenderTarget* PDeferredLightingD3D11::getCompositeTarget() const
{
    return m_lightingMode == kFullDeferred ? m_fullTargets.m_composite : nullptr;
}

namespace {

// Each set-up's targets by the table: which it takes and which must share the depth's multisample
// setting or be single-sampled.
struct SetUpShape {
    bool m_composite;
    bool m_color;
    bool m_shadow;
    const char* m_lightFormat;
};

// A mode other than the first two gets the plain light pre-pass shape. The full mode takes a
// floating-point light target because the sum of several lights can exceed 1, which an RGBA8
// target would clamp.
constexpr SetUpShape shapeOf(int32_t mode)
{
    return mode == PDeferredLightingBase::kFullDeferred ? SetUpShape{true, true, true, "RGBA16F"}
           : mode == PDeferredLightingBase::kLightPrePassWithShadows ? SetUpShape{false, false, true, "RGBA8"}
                                                                      : SetUpShape{false, false, false, "RGBA8"};
}

// The depth target sets the standard: the other targets the mode needs must match its size. Colour
// and normal-depth must also match its sample setting, since bindGeometryBuffer binds them
// together with it and Direct3D 11 requires equal sample counts there. The shadow target must be
// single-sampled. A target the mode does not use is not examined and may be null.
bool validTargets(const PDeferredTargets& targets, const SetUpShape& shape)
{
    const PRenderTarget* depth = targets.m_depth;
    if (!depth || (depth->m_msaaType != kSingleSampled && depth->m_msaaType != kMultisampled))
        return false;
    const PTexture2D* depthTexture = texture2DOf(depth);
    if (!depthTexture)
        return false;
    const uint32_t w = depthTexture->m_width;
    const uint32_t h = depthTexture->m_height;
    // sizeIs comes first because it rejects a null target, and only then may m_msaaType be read.
    const auto sampled = [&](const PRenderTarget* target, uint8_t samples) {
        return sizeIs(target, w, h) && target->m_msaaType == samples;
    };
    return (!shape.m_composite || sizeIs(targets.m_composite, w, h)) && sizeIs(targets.m_light, w, h) &&
           (!shape.m_color || sampled(targets.m_color, depth->m_msaaType)) &&
           sampled(targets.m_normalDepth, depth->m_msaaType) &&
           (!shape.m_shadow || sampled(targets.m_shadow, kSingleSampled));
}

// The set-up's targets in the cluster, in the order setup 3 makes them; `made` false when the cluster
// could not even hold one (no error then).
PResult createTargets(PCluster& cluster, uint32_t width, uint32_t height, uint8_t samples, const SetUpShape& shape,
                      PDeferredTargets& targets, bool& made)
{
    // m_target is a reference into the caller's targets, so storing through a slot fills the
    // matching field of that structure.
    struct Slot {
        bool m_wanted;
        PRenderTarget*& m_target;
        const char* m_format;
        uint8_t m_samples;
    };
    const Slot slots[] = {
        {shape.m_composite, targets.m_composite, "RGBA8", kSingleSampled},
        {true, targets.m_light, shape.m_lightFormat, kSingleSampled},
        {true, targets.m_normalDepth, "RGBA8", samples},
        {shape.m_color, targets.m_color, "RGBA8", samples},
        {shape.m_shadow, targets.m_shadow, "RGBA8", kSingleSampled},
        {true, targets.m_depth, "DEPTH24S8", samples},
    };
    made = true;
    for (const Slot& slot : slots) {
        if (!slot.m_wanted)
            continue;
        PResult error = PE_OK;
        // Two outcomes are kept apart. An error ends the loop and is returned, while a null target
        // without an error only clears made, which lets the caller tell a full cluster from a
        // failure.
        slot.m_target = createRenderTarget(cluster, width, height, format(slot.m_format), 0, slot.m_samples, &error);
        if (error != PE_OK)
            return error;
        made &= slot.m_target != nullptr;
    }
    return PE_OK;
}

} // namespace

// All set-up functions end here. The targets are checked before anything is stored, so a rejected
// call leaves the effect without a set-up and free to be set up again.
PResult PDeferredLightingD3D11::setUp(PCluster& cluster, const PDeferredTargets& targets, int32_t mode)
{
    // A set-up happens once per effect. Changing the size is the task of resizeTargets, and the
    // mode cannot be changed afterwards.
    if (m_lightingMode != kNotSetUp)
        return PE_ALREADY_SET;
    const SetUpShape shape = shapeOf(mode);
    if (!validTargets(targets, shape))
        return PE_INVALID_ARGUMENT;
    PDeferredTargets& stored =
        mode == kFullDeferred ? m_fullTargets : mode == kLightPrePass ? m_lightPrePassTargets : m_lightPrePassWithShadowsTargets;
    // The group is emptied and then given only the targets its mode uses. An extra target passed
    // by the caller is therefore not remembered, and neither resizeTargets nor the destructor will
    // touch it.
    stored = {};
    stored.m_light = targets.m_light;
    stored.m_normalDepth = targets.m_normalDepth;
    stored.m_depth = targets.m_depth;
    if (shape.m_composite)
        stored.m_composite = targets.m_composite;
    if (shape.m_color)
        stored.m_color = targets.m_color;
    if (shape.m_shadow)
        stored.m_shadow = targets.m_shadow;
    // The mode is recorded before the steps that can still fail, so after an error below a further
    // set-up is answered with PE_ALREADY_SET.
    m_lightingMode = mode;
    createLightVolumeMeshes(cluster);
    // The texture is known to exist, as validTargets refuses a depth target without one. Its size
    // is the size of the whole set-up.
    const PTexture2D* depth = texture2DOf(targets.m_depth);
    if (const PResult result = createLightingBuffers(depth->m_width, depth->m_height); result != PE_OK)
        return result;
    // The instant-light target has a fixed side length that does not depend on the screen size,
    // which is why resizeTargets leaves it alone. Only the full mode needs it.
    if (mode == kFullDeferred) {
        PResult error = PE_OK;
        m_instantLightTarget = createRenderTarget(cluster, kInstantLightSide, kInstantLightSide, format("RGBA8"), 0,
                                                  kSingleSampled, &error);
        if (error != PE_OK)
            return error;
    }
    if (const PResult result = createLightBuffers(); result != PE_OK)
        return result;
    // Both flags select compute work. With them off, renderLighting draws light volumes and
    // usesInstantLights answers false.
    if (mode == kFullDeferred && getD3D11Context().getFeatureLevel() < kFeatureLevel11) {
        m_useTiledLighting = false;
        m_instantLightsSupported = false;
    }
    return PE_OK;
}

namespace {

// Shared front half of the three set-ups by size: it creates the targets and hands them to the
// given function, which continues with the checks in setUp.
template <class Made>
PResult initializeBySize(PCluster& cluster, int32_t lightingMode, int32_t mode, uint32_t width, uint32_t height,
                         uint8_t samples, Made setUpWith)
{
    // setUp makes the same test, but by then the targets would have been created. Testing here
    // keeps a repeated call from filling the cluster with targets nobody uses.
    if (lightingMode != PDeferredLightingBase::kNotSetUp)
        return PE_ALREADY_SET;
    // The sample setting is checked before creation for the same reason; validTargets would look
    // at it only on finished targets.
    if (samples != kSingleSampled && samples != kMultisampled)
        return PE_INVALID_ARGUMENT;
    PDeferredTargets targets;
    bool made = false;
    if (const PResult created = createTargets(cluster, width, height, samples, shapeOf(mode), targets, made);
        created != PE_OK)
        return created;
    // Without room in the cluster the effect stays without a set-up, which render answers.
    return made ? setUpWith(targets) : PE_OK;
}

} // namespace

// Makes its own targets in the cluster for the full deferred mode. PE_OK does not prove that a
// set-up took place: when the cluster has no room the result is still PE_OK and the mode stays
// kNotSetUp.
PResult PDeferredLightingD3D11::initializeWithSize(PCluster& cluster, uint32_t width, uint32_t height,
                                                   uint8_t multisample)
{
    return initializeBySize(cluster, m_lightingMode, kFullDeferred, width, height, multisample,
                            [&](const PDeferredTargets& targets) { return initializeWithTargets(cluster, targets); });
}

// Takes targets that already exist. They have to pass validTargets for the full shape, which asks
// for all six: composite, light, colour, normal-depth, shadow and depth.
PResult PDeferredLightingD3D11::initializeWithTargets(PCluster& cluster, const PDeferredTargets& targets)
{
    return setUp(cluster, targets, kFullDeferred);
}

PResult PDeferredLightingD3D11::initializeLightPrePass(PCluster& cluster, uint32_t width, uint32_t height,
                                                       uint8_t multisample)
{
    return initializeBySize(cluster, m_lightingMode, kLightPrePass, width, height, multisample,
                            [&](const PDeferredTargets& targets) { return initializeLightPrePassWithTargets(cluster, targets); });
}

// Needs only the light, normal-depth and depth targets; other fields of the structure are ignored.
PResult PDeferredLightingD3D11::initializeLightPrePassWithTargets(PCluster& cluster, const PDeferredTargets& targets)
{
    return setUp(cluster, targets, kLightPrePass);
}

PResult PDeferredLightingD3D11::initializeLightPrePassWithShadows(PCluster& cluster, uint32_t width, uint32_t height,
                                                                  uint8_t multisample)
{
    return initializeBySize(cluster, m_lightingMode, kLightPrePassWithShadows, width, height, multisample,
                            [&](const PDeferredTargets& targets) {
                                return initializeLightPrePassWithShadowsWithTargets(cluster, targets);
                            });
}

// Like the plain light pre-pass, but a single-sampled shadow target of the same size is required
// too.
PResult PDeferredLightingD3D11::initializeLightPrePassWithShadowsWithTargets(PCluster& cluster,
                                                                             const PDeferredTargets& targets)
{
    return setUp(cluster, targets, kLightPrePassWithShadows);
}

// Both volumes are unit shapes shared by the lights of their kind; lightVolumeTransform sizes them
// for each light at draw time. The instances are made in the cluster, so this class does not
// delete them. bindMaterial tests both pointers and refuses to go on if one is null.
void PDeferredLightingD3D11::createLightVolumeMeshes(PCluster& cluster)
{
    const auto& sphere = getSphereLightVolume();
    const auto& cone = getConeLightVolume();
    m_pointLightMesh = createIndexedMeshInstance(cluster, sphere.m_vertices, sphere.m_indices);
    m_spotLightMesh = createIndexedMeshInstance(cluster, cone.m_vertices, cone.m_indices);
}

void PDeferredLightingD3D11::releaseLightVolumes()
{
    // The sampler has a device object only after bindMaterial has run, so an effect that was set
    // up but not bound skips this.
    if (m_shadowSampler.isCreated())
        m_shadowSampler.releasePlatformData();
    // Vertex and index data are unbound before the pointers are dropped, so that the volumes do
    // not stay bound to the device. The mesh instances themselves are left to the cluster.
    for (PMeshInstance*& mesh : {std::ref(m_pointLightMesh), std::ref(m_spotLightMesh)}) {
        if (mesh && mesh->m_mesh) {
            for (uint32_t s = 0; s < mesh->m_mesh->m_meshSegments.getCount(); ++s) {
                PGeometry::PMeshSegment& segment = mesh->m_mesh->m_meshSegments[s];
                for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b)
                    segment.m_vertexData[b].unbindIfBound();
                segment.m_indexData.unbindIfBound();
            }
        }
        mesh = nullptr;
    }
}

// Resizes the targets of the current mode, each with the sample setting it already has, and
// rebuilds the per-pixel buffers. It stops at the first target that fails, with those before it
// already at the new size.
PResult PDeferredLightingD3D11::resizeTargets(uint32_t width, uint32_t height)
{
    if (const PDeferredTargets* targets = currentTargets()) {
        for (PRenderTarget* target : {targets->m_composite, targets->m_light, targets->m_color, targets->m_normalDepth,
                                      targets->m_shadow, targets->m_depth}) {
            // Fields the mode does not use are null in the stored group.
            if (!target)
                continue;
            if (const PResult resized = target->resizeWithSamples(width, height, target->m_msaaType); resized != PE_OK)
                return resized;
        }
    }
    return createLightingBuffers(width, height);
}

// ---- Material ----

PResult PDeferredLightingD3D11::bindMaterial(PCluster& cluster, PEffectVariant& variant)
{
    // The volume meshes come from set-up, so a set-up has to precede this call.
    if (!m_pointLightMesh || !m_spotLightMesh)
        return PE_NOT_INITIALISED;
    PMaterial* material = buildWorkingMaterial(cluster, variant, m_effectMaterial, m_workingMaterial, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    // From here on the passes accept the effect: most of them test m_workingMaterial and answer
    // PE_NOT_INITIALISED while it is null.
    m_workingMaterial = material;
    // Definitions belong to the variant, so they are looked up again at each binding. One can be
    // null when the variant has no such parameter; writeCount and renderInstantLightLighting test
    // for that case.
    for (uint32_t p = 0; p < kParameterCount; ++p)
        m_parameters[p] = findShaderParameterDefinition(variant, kParameterNames[p]);
    // This turns the settings made in the constructor into a device object, and it must come
    // before the sampler is written to the parameter buffer below.
    if (const PResult created = m_shadowSampler.createPlatformData(); created != PE_OK)
        return created;
    PParameterBuffer& buffer = *material->m_parameterBuffer;
    if (const PResult written =
            writeSamplerParameter(buffer, findShaderParameterDefinition(variant, "PointClampSampler"), getPointClampSampler());
        written != PE_OK)
        return written;
    if (const PResult written =
            writeSamplerParameter(buffer, findShaderParameterDefinition(variant, "ShadowMapSampler"), m_shadowSampler);
        written != PE_OK)
        return written;
    // The compute paths need programs this variant may not have: without them the volumes draw.
    if (!hasComputeProgram(variant, "GenerateLightingTiled"))
        m_useTiledLighting = false;
    // The two tests only switch paths off. Binding a variant that does have the programs later
    // does not switch them on again here.
    if (!hasComputeProgram(variant, "GenerateLightingInstantLightsTiled"))
        m_instantLightsSupported = false;
    return PE_OK;
}

// Returns the working material if its variant has a DownsampleDepth pass, and null otherwise or
// before bindMaterial. The material remains the effect's own.
PMaterial* PDeferredLightingD3D11::getDepthDownsampleMaterial() const
{
    const PSceneRenderPassType* type = PSceneRenderPassType::find("DownsampleDepth");
    const PEffectVariant* variant = m_workingMaterial ? m_workingMaterial->m_effectVariant : nullptr;
    return variant && type && variant->getSceneRenderPass(type) ? m_workingMaterial : nullptr;
}

// ---- Lighting ----

namespace {

PResult writeFloats(PMaterial& material, const PShaderParameterDefinition* definition, std::span<const float> values)
{
    return writeFloatsParameter(*material.m_parameterBuffer, definition, values);
}

// Textures written this way go with the point clamp sampler, so texels are read unfiltered. Shadow
// maps use the comparison sampler and are written directly in renderDeferredShadows.
PResult writeTexture(PMaterial& material, const PShaderParameterDefinition* definition, PRenderTarget* target)
{
    return writeTextureParameter(*material.m_parameterBuffer, definition, texture2DOf(target), getPointClampSampler());
}

// Passes the 16 elements in the order Vectormath stores them, which is column after column.
PResult writeMatrix(PMaterial& material, const PShaderParameterDefinition* definition, const Matrix4& matrix)
{
    return writeFloats(material, definition, {matrix.m_elements, 16});
}

// A variant without this parameter is not an error: nothing is written and PE_OK is returned.
PResult writeCount(PMaterial& material, const PShaderParameterDefinition* definition, uint32_t count)
{
    return definition ? material.m_parameterBuffer->setShaderParameterBytes(*definition, &count, sizeof count) : PE_OK;
}

// Runs the steps in order until one fails and returns that error. If the second of three fails,
// the third is not called. Steps with side effects can therefore be listed in the order they
// depend on each other, and a later one may rely on the earlier ones having succeeded.
template <class... Steps>
PResult firstError(Steps... steps)
{
    PResult result = PE_OK;
    ((result = result == PE_OK ? steps() : result), ...);
    return result;
}

} // namespace

// Binds the targets for the geometry pass. In the full mode colour is slot 0 and normal-depth slot
// 1; in the pre-pass modes normal-depth moves to slot 0. The outputs of the geometry shaders must
// follow the same layout.
PResult PDeferredLightingD3D11::bindGeometryBuffer(PRenderer& renderer)
{
    const PDeferredTargets* targets = currentTargets();
    if (!targets)
        return PE_NOT_INITIALISED;
    if (m_lightingMode == kFullDeferred) {
        if (const PResult bound = bindTarget(renderer, targets->m_color, 0); bound != PE_OK)
            return bound;
        if (const PResult bound = bindTarget(renderer, targets->m_normalDepth, 1); bound != PE_OK)
            return bound;
    } else if (const PResult bound = bindTarget(renderer, targets->m_normalDepth, 0); bound != PE_OK) {
        return bound;
    }
    const PRenderTargetBinding depth(targets->m_depth, 0);
    return renderer.setDepthRenderTarget(&depth);
}

// Lights and composites a frame. It expects the geometry pass to have filled the targets and, if
// shadows are wanted, renderDeferredShadows to have filled the shadow target. Without an output
// target the result goes to the composite target of the set-up.
PResult PDeferredLightingD3D11::renderLighting(PRenderer& renderer, const PViewRecord& camera,
                                               PRenderTarget* outputTarget)
{
    // The light pre-pass modes are not composited here. In them the full group is empty, and the
    // call ends with PE_WRONG_TYPE.
    const PDeferredTargets& t = m_fullTargets;
    if (m_lightingMode != kFullDeferred || !t.m_composite || !t.m_color || !t.m_normalDepth || !t.m_shadow ||
        !t.m_depth)
        return PE_WRONG_TYPE;
    if (!m_workingMaterial)
        return PE_NOT_INITIALISED;
    PRenderTarget* output = outputTarget ? outputTarget : t.m_composite;
    PMaterial& material = *m_workingMaterial;
    // Inverse of the projection's two diagonal scales, with which a shader can turn a screen
    // position and a distance into a view-space position. A scale of 2 gives 0.5.
    const float invProj[4] = {1.0f / camera.m_projectionMatrix.getElem(0, 0),
                              1.0f / camera.m_projectionMatrix.getElem(1, 1), 0.0f, 0.0f};
    // The span is kept off zero so that equal near and far distances give a sharp edge, not infinity.
    const float fog[4] = {m_fogNearDistance, m_fogDistance,
                          1.0f / std::max(m_fogDistance - m_fogNearDistance, 0.0001f), m_fogAmount};
    // These values serve both lighting paths, so they are written before the branch. What differs
    // from light to light is written by renderLight or goes into the tiled path's buffers.
    if (const PResult written = firstError(
            [&] { return writeTexture(material, m_parameters[ColorBuffer], t.m_color); },
            [&] { return writeTexture(material, m_parameters[DepthBuffer], t.m_depth); },
            [&] { return writeTexture(material, m_parameters[NormalDepthBuffer], t.m_normalDepth); },
            [&] { return writeTexture(material, m_parameters[ShadowBuffer], t.m_shadow); },
            [&] { return writeTexture(material, m_parameters[LightBuffer], t.m_light); },
            [&] { return writeFloats(material, m_parameters[InvProjXY], invProj); },
            [&] { return writeFloats(material, m_parameters[DeferredInstantIntensity], {&m_instantLightIntensity, 1}); },
            [&] {
                return writeFloats(material, m_parameters[DeferredInstantScatteringIntensity],
                                   {&m_instantLightScatteringIntensity, 1});
            },
            [&] { return writeFloats(material, m_parameters[FogCoefficients], fog); },
            [&] { return writeFloats(material, m_parameters[FogColor], {m_fogColor.m_elements, 4}); },
            [&] { return writeTexture(material, m_parameters[InstantLightColorBuffer], m_instantLightTarget); });
        written != PE_OK)
        return written;
    const PMaterialSelectorMaterialArray selector(m_materials);
    // Both dispatches are given m_lightingOutputBuffer as their output, so they come before the
    // composite pass. The light target is not drawn to on this path.
    if (m_useTiledLighting) {
        renderTiledLighting(renderer, camera);
        renderInstantLightLighting(renderer, camera);
        return firstError([&] { return bindTarget(renderer, output, 0); },
                          [&] { return drawFullScreenScene(renderer, PSceneRenderPassType::find("CompositeToScreenTiled"), selector, PRenderer::kClearColor); },
                          [&] { return unbindColourAndDepth(renderer); });
    }
    // The ambient colour is the clear colour of the light target, so a pixel that no light reaches
    // still has the ambient light.
    const Vector4& ambient = m_ambientColor;
    // The light target is drawn first and unbound before the composite pass, which reads it as
    // LightBuffer. Joining the two parts without that unbinding would leave one resource bound for
    // reading and writing.
    return firstError(
        [&] { return bindTarget(renderer, t.m_light, 0); }, [&] { return renderer.setDepthRenderTarget(nullptr); },
        [&] { return renderer.setClearColor(ambient.getX(), ambient.getY(), ambient.getZ(), ambient.getW()); },
        [&] { return renderer.beginScene(PRenderer::kClearColor); },
        [&] {
            // The main light goes first, then the gathered point and spot lights. The first failed
            // draw ends the loop and, through firstError, the rest of the sequence.
            if (const PResult drawn = renderLight(renderer, m_mainLight); drawn != PE_OK)
                return drawn;
            for (uint32_t i = 0; i < m_lightCount; ++i) {
                if (const PResult drawn = renderLight(renderer, m_lights[i]); drawn != PE_OK)
                    return drawn;
            }
            return PE_OK;
        },
        [&] { return renderer.endScene(); }, [&] { return unbindColourAndDepth(renderer); },
        [&] { return bindTarget(renderer, output, 0); },
        [&] { return drawFullScreenScene(renderer, PSceneRenderPassType::find("CompositeToScreen"), selector, PRenderer::kClearColor); },
        [&] { return unbindColourAndDepth(renderer); });
}

// Draws the shape that covers the pixels a light can reach, with the pass type for its kind.
// Lighting and shadow drawing share it and differ only in the three pass names they supply. The
// light's parameters must be written beforehand.
PResult PDeferredLightingD3D11::drawLightVolume(PRenderer& renderer, const PDeferredLightRecord& record,
                                                const char* point, const char* spot, const char* directional)
{
    if (const PResult cleared = renderer.clear(PRenderer::kClearStencil); cleared != PE_OK)
        return cleared;
    PMeshInstance* mesh = nullptr;
    const char* passType = nullptr;
    switch (record.m_kind) {
    case PDeferredLightRecord::kPoint: mesh = m_pointLightMesh, passType = point; break;
    case PDeferredLightRecord::kSpot: mesh = m_spotLightMesh, passType = spot; break;
    // A directional light has no position or range and so may reach the whole screen, which is why
    // the full-screen mesh replaces a volume.
    case PDeferredLightRecord::kDirectional: mesh = getFullScreenMeshInstance(), passType = directional; break;
    // A record of an unknown kind draws nothing and does not stop the lights that follow.
    default: return PE_OK;
    }
    if (!mesh)
        return PE_NOT_INITIALISED;
    // The pass type is state held by the renderer and decides which shader pass the mesh is drawn
    // with, so it has to be set before the draw.
    renderer.setCurrentPassType(PSceneRenderPassType::find(passType));
    const PMaterialSelectorMaterialArray selector(m_materials);
    return renderer.renderMeshInstance(*mesh, &selector, nullptr, renderer.getFrameCount());
}

// Writes one light's values into the shared working material and draws its volume at once. The
// next light overwrites the same parameters, so writing and drawing cannot be split into separate
// loops.
PResult PDeferredLightingD3D11::renderLight(PRenderer& renderer, const PDeferredLightRecord& record)
{
    if (!m_workingMaterial)
        return PE_NOT_INITIALISED;
    PMaterial& material = *m_workingMaterial;
    const Matrix4 world = record.m_worldMatrix.toMatrix4();
    const Vector3 position = world.getTranslation();
    // The third column is the matrix's z axis. Position and direction are in world space here,
    // while renderTiledLighting converts both to view space.
    const Vector3 direction = world.getCol(2).getXYZ();
    const float positionValues[3] = {position.getX(), position.getY(), position.getZ()};
    const float directionValues[3] = {direction.getX(), direction.getY(), direction.getZ()};
    // The angles are moved apart so that a cone with equal inner and outer angles still has a
    // transition: 0.5 and 0.5 become 0.499999 and 0.500001.
    const float inner = record.m_innerConeAngle - kConeEpsilon;
    const float outer = record.m_outerConeAngle + kConeEpsilon;
    const float angles[4] = {inner, outer, std::cos(inner), std::cos(outer)};
    const float attenuation[4] = {record.m_innerRange, record.m_outerRange, 0.0f, 0.0f};
    float mask[4];
    shadowMask(record, mask);
    if (const PResult written =
            firstError([&] { return writeFloats(material, m_parameters[DeferredPos], positionValues); },
                       [&] { return writeFloats(material, m_parameters[DeferredDir], directionValues); },
                       [&] {
                           return writeMatrix(material, m_parameters[DeferredWorldTransform],
                                              lightVolumeTransform(record));
                       },
                       [&] { return writeFloats(material, m_parameters[DeferredColor], record.m_color); },
                       [&] { return writeFloats(material, m_parameters[DeferredSpotAngles], angles); },
                       [&] { return writeFloats(material, m_parameters[DeferredAttenParams], attenuation); },
                       [&] { return writeFloats(material, m_parameters[DeferredShadowMask], mask); });
        written != PE_OK)
        return written;
    return drawLightVolume(renderer, record, "RenderPointLight", "RenderSpotLight", "RenderDirectionalLight");
}

// Draws a texture to the target with the copy pass. The source travels in the NormalDepthBuffer
// parameter and replaces the texture held there; renderLighting and renderDeferredShadows write
// that parameter again before they draw.
PResult PDeferredLightingD3D11::copyCompositedOutputToScreen(PRenderer& renderer, PRenderTarget* target,
                                                             PTexture2D* sourceTexture)
{
    if (!sourceTexture)
        return PE_INVALID_ARGUMENT;
    if (!m_workingMaterial)
        return PE_NOT_INITIALISED;
    if (const PResult written = writeTextureParameter(*m_workingMaterial->m_parameterBuffer,
                                                      m_parameters[NormalDepthBuffer], sourceTexture,
                                                      getPointClampSampler());
        written != PE_OK)
        return written;
    return drawFullScreenPass(renderer, target, PSceneRenderPassType::find("CopyCompositedOutputToScreen"),
                              m_materials);
}

// ---- Shadows ----

PResult PDeferredLightingD3D11::renderDeferredShadows(PRenderTarget* shadowTarget, PRenderTarget* normalDepthTarget,
                                                      PRenderTarget* depthTarget, PRenderer& renderer,
                                                      const PViewRecord& camera)
{
    // Shadows of the gathered lights are drawn into one target, each light in the channel it was
    // given. The call needs setLights for the records and bindMaterial for the parameters, and it
    // has to come before renderLighting, which reads the target as ShadowBuffer.
    if (!m_workingMaterial)
        return PE_NOT_INITIALISED;
    PMaterial& material = *m_workingMaterial;
    const Matrix4 cameraToWorld = inverse(camera.m_viewMatrix.toMatrix4());
    // Takes a screen position scaled by distance through view space to world space. Multiplied by
    // a split's shadow transform below, it leads straight from the screen to the shadow map, so
    // one matrix per split is enough.
    const Matrix4 viewRay = cameraToWorld * viewPositionScale(camera.m_projectionMatrix);
    const float invProj[4] = {1.0f / camera.m_projectionMatrix.getElem(0, 0),
                              1.0f / camera.m_projectionMatrix.getElem(1, 1), 0.0f, 0.0f};
    // The target is cleared to zero in all channels before the lights are drawn. Depth is read as
    // a texture in this pass, so no depth target is bound.
    const PResult opened = firstError(
        [&] { return renderer.pushDebugMarker("DeferredShadows"); }, [&] { return bindTarget(renderer, shadowTarget, 0); },
        [&] { return renderer.setDepthRenderTarget(nullptr); },
        [&] { return renderer.setClearColor(0.0f, 0.0f, 0.0f, 0.0f); },
        [&] { return writeTexture(material, m_parameters[DepthBuffer], depthTarget); },
        [&] { return writeTexture(material, m_parameters[NormalDepthBuffer], normalDepthTarget); },
        [&] { return writeFloats(material, m_parameters[InvProjXY], invProj); },
        [&] { return renderer.beginScene(PRenderer::kClearColor); });
    if (opened != PE_OK)
        return opened;
    // Lists the four split parameters in split order, so that the loop over k can index them.
    static constexpr Parameter kSplits[4] = {DeferredShadowMatrixSplit0, DeferredShadowMatrixSplit1,
                                             DeferredShadowMatrixSplit2, DeferredShadowMatrixSplit3};
    PResult result = PE_OK;
    // Index 0 stands for the main light and index i for m_lights[i - 1], which is why the bound is
    // inclusive: three gathered lights give four turns. An error ends the loop through its
    // condition.
    for (uint32_t i = 0; i <= m_lightCount && result == PE_OK; ++i) {
        const PDeferredLightRecord& record = i == 0 ? m_mainLight : m_lights[i - 1];
        // Skips records without a granted channel. The source light's caster is tested again
        // because it is read now, not when the lights were gathered, and may have been removed
        // since.
        if (!record.m_castsShadow || record.m_shadowChannel >= int32_t(kShadowChannels) || !record.m_sourceLight ||
            !record.m_sourceLight->m_shadowCaster)
            continue;
        const PShadowCaster& caster = *record.m_sourceLight->m_shadowCaster;
        const uint32_t splits = caster.m_splits.getCount();
        PRenderTarget* shadowMap = splits ? caster.m_splits[0].m_depthRenderTarget : nullptr;
        if (!shadowMap) {
            static bool s_reported = false;
            if (!s_reported) {
                s_reported = true;
                PError::report(PChannel::Warning, "Error: shadow caster has no shadow map for this split.\n");
            }
        }
        // Slots past the caster's splits get a very large distance. Two splits that end at 20 and
        // 80 give (20, 80, 100000, 100000).
        float distances[4];
        for (uint32_t k = 0; k < 4; ++k)
            distances[k] = k < splits ? caster.m_splits[k].m_farPlane : kNoSplitDistance;
        float mask[4];
        shadowMask(record, mask);
        result = firstError(
            [&] { return writeMatrix(material, m_parameters[DeferredWorldTransform], lightVolumeTransform(record)); },
            [&] {
                return writeTextureParameter(*material.m_parameterBuffer, m_parameters[ShadowTexture],
                                             texture2DOf(shadowMap), m_shadowSampler);
            },
            [&] {
                // The first split's matrix is written here and again as split 0 below. A caster
                // whose splits are gone has no matrix to write, hence the test.
                return splits ? writeMatrix(material, m_parameters[DeferredShadowMatrix],
                                            caster.m_splits[0].m_shadowTransform * viewRay)
                              : PE_OK;
            },
            [&] { return writeFloats(material, m_parameters[DeferredShadowAlpha], {&record.m_shadowAlpha, 1}); },
            [&] { return writeFloats(material, m_parameters[DeferredShadowMask], mask); },
            [&] {
                // At most four splits are used. For a caster with fewer, the remaining matrix
                // parameters keep the values of an earlier light, while their entries in
                // DeferredSplitDistances hold kNoSplitDistance.
                for (uint32_t k = 0; k < 4 && k < splits; ++k) {
                    if (const PResult written = writeMatrix(material, m_parameters[kSplits[k]],
                                                            caster.m_splits[k].m_shadowTransform * viewRay);
                        written != PE_OK)
                        return written;
                }
                return PE_OK;
            },
            [&] { return writeFloats(material, m_parameters[DeferredSplitDistances], distances); },
            [&] {
                return drawLightVolume(renderer, record, "ShadowPointLight", "ShadowSpotLight",
                                       "ShadowDirectionalLight");
            });
    }
    if (result != PE_OK)
        return result;
    // Writing is enabled for all four colour channels again so that later draws are not limited to
    // one light's channel. The target is then unbound, which lets renderLighting read it.
    return firstError([&] { return renderer.setColorWriteMask(1, 1, 1, 1); }, [&] { return renderer.endScene(); },
                      [&] { return unbindColourAndDepth(renderer); }, [&] { return renderer.popDebugMarker(); });
}

// ---- Tiled lighting and instant lights ----

namespace {

// Little-endian 32-bit fields at byte offsets of a mapped entry.
void putFloats(uint8_t* entry, uint32_t offset, std::initializer_list<float> values)
{
    // Copying bytes avoids alignment and aliasing trouble with a plain byte pointer. Offsets are
    // in bytes, but the number of values is in floats, so 16 floats fill 64 bytes.
    std::memcpy(entry + offset, values.begin(), values.size() * sizeof(float));
}

void putFloats(uint8_t* entry, uint32_t offset, const float* values, uint32_t count)
{
    std::memcpy(entry + offset, values, count * sizeof(float));
}

void putInteger(uint8_t* entry, uint32_t offset, int32_t value) { std::memcpy(entry + offset, &value, sizeof value); }

// Gives a light's z axis in view space with length 1. The fourth component is 0 so that the
// camera's translation has no effect on a direction. An axis of length zero is returned as it is,
// which avoids a division by zero.
Vector3 viewDirection(const Matrix4& view, const Matrix4& world)
{
    const Vector4 axis = view * Vector4(world.getCol(2).getXYZ(), 0.0f);
    const Vector3 direction = axis.getXYZ();
    const float length = Vectormath::Scalar::Aos::length(direction);
    return length > 0.0f ? direction / length : direction;
}

} // namespace

// Packs the records into two constant buffers and dispatches the tile shader. Both the byte
// offsets and the sizes are a contract with the shader, so a field moved here has to move there as
// well.
PResult PDeferredLightingD3D11::renderTiledLighting(PRenderer& renderer, const PViewRecord& camera)
{
    if (!m_workingMaterial || !m_lightConstantBuffer || !m_directionalLightConstantBuffer)
        return PE_NOT_INITIALISED;
    const Matrix4 view = camera.m_viewMatrix.toMatrix4();
    // This count, not the buffer, tells the shader whether there is a directional light. When the
    // main light is dark the buffer's contents are left unwritten and the count stays 0.
    uint32_t directionalCount = 0;
    void* mapped = nullptr;
    if (const PResult result = m_directionalLightConstantBuffer->mapNextBuffer(&mapped); result != PE_OK)
        return result;
    auto* directional = static_cast<uint8_t*>(mapped);
    const float* colour = m_mainLight.m_color;
    // One channel above the threshold is enough, so a purely red or blue light still gets an
    // entry.
    if (colour[0] > kLitThreshold || colour[1] > kLitThreshold || colour[2] > kLitThreshold) {
        float mask[4];
        shadowMask(m_mainLight, mask);
        const Vector3 direction = viewDirection(view, m_mainLight.m_worldMatrix.toMatrix4());
        // The directional entry has the colour at byte 0, the shadow mask at 16 and the view-space
        // direction at 32, each at the start of a 16-byte constant register.
        putFloats(directional, 0, colour, 4);
        putFloats(directional, 16, mask, 4);
        putFloats(directional, 32, {direction.getX(), direction.getY(), direction.getZ()});
        directionalCount = 1;
    }
    // The mapped buffer is committed even when nothing was written, so each map has its matching
    // commit.
    if (const PResult result = m_directionalLightConstantBuffer->commitNextBuffer(); result != PE_OK)
        return result;

    if (const PResult result = m_lightConstantBuffer->mapNextBuffer(&mapped); result != PE_OK)
        return result;
    auto* entries = static_cast<uint8_t*>(mapped);
    uint32_t lightCount = 0;
    // The tiled path has its own limit, kMaxTiledLights. Once that many entries are filled, the
    // remaining records are not passed to the shader.
    for (uint32_t i = 0; i < m_lightCount && lightCount < kMaxTiledLights; ++i) {
        const PDeferredLightRecord& record = m_lights[i];
        if (record.m_kind != PDeferredLightRecord::kPoint && record.m_kind != PDeferredLightRecord::kSpot)
            continue;
        // The counter advances only for records that are written, so entries lie without gaps even
        // if a record was skipped. The third light written starts at 2 * kLightEntryBytes.
        uint8_t* entry = entries + lightCount++ * kLightEntryBytes;
        const Matrix4 world = record.m_worldMatrix.toMatrix4();
        // After the transpose the 64 bytes hold the rows of the light-to-view matrix one after
        // another instead of its columns.
        const Matrix4 lightToView = transpose(view * world);
        putFloats(entry, 0, lightToView.m_elements, 16);
        float mask[4];
        shadowMask(record, mask);
        putFloats(entry, 64, mask, 4);
        putFloats(entry, 80, record.m_color, 4);
        // A position takes 1 as its fourth component so that the camera's translation applies, in
        // contrast to the 0 in viewDirection.
        const Vector4 position = view * Vector4(world.getTranslation(), 1.0f);
        const float tangent = std::tan(record.m_outerConeAngle);
        // The fourth float is the radius of the cone's base, the same product lightVolumeTransform
        // uses: a range of 10 and an angle of 30 degrees give about 5.77.
        putFloats(entry, 96, {position.getX(), position.getY(), position.getZ(), tangent * record.m_outerRange});
        const Vector3 direction = viewDirection(view, world);
        putFloats(entry, 112, {direction.getX(), direction.getY(), direction.getZ(), record.m_scatteringIntensity});
        // Five floats take 20 bytes, from 128 to 148, and the light's kind follows directly as an
        // integer. The numeric values of the kinds are therefore part of the layout the shader
        // sees.
        putFloats(entry, 128,
                  {std::cos(record.m_innerConeAngle - kConeEpsilon), std::cos(record.m_outerConeAngle - kConeEpsilon),
                   record.m_innerRange, record.m_outerRange, tangent});
        putInteger(entry, 148, record.m_kind);
    }
    if (const PResult result = m_lightConstantBuffer->commitNextBuffer(); result != PE_OK)
        return result;

    // The lighting buffer is written twice, as the writable output and as the readable buffer,
    // because later passes read what this dispatch produced.
    PMaterial& material = *m_workingMaterial;
    PParameterBuffer& buffer = *material.m_parameterBuffer;
    if (const PResult written = firstError(
            [&] {
                return writeConstantBufferParameter(buffer, m_parameters[DeferredLightConstantBuffer],
                                                    m_lightConstantBuffer);
            },
            [&] {
                return writeConstantBufferParameter(buffer, m_parameters[DeferredDirectionalLightConstantBuffer],
                                                    m_directionalLightConstantBuffer);
            },
            [&] { return writeCount(material, m_parameters[NumDeferredLights], lightCount); },
            [&] { return writeCount(material, m_parameters[NumDeferredDirectionalLights], directionalCount); },
            [&] { return writeFloats(material, m_parameters[DeferredAmbientColor], {m_ambientColor.m_elements, 4}); },
            [&] {
                return writeRWStructuredBufferParameter(buffer, m_parameters[RWLightingOutputBuffer],
                                                        m_lightingOutputBuffer);
            },
            [&] {
                return writeRWStructuredBufferParameter(buffer, m_parameters[RWScatteredLightingOutputBuffer],
                                                        m_scatteredLightingOutputBuffer);
            },
            [&] {
                return writeStructuredBufferParameter(buffer, m_parameters[LightingOutputBuffer],
                                                      m_lightingOutputBuffer);
            });
        written != PE_OK)
        return written;
    return dispatchTiles(renderer, "GenerateLightingTiled");
}

PResult PDeferredLightingD3D11::dispatchTiles(PRenderer& renderer, const char* passType)
{
    // The tile grid covers the size of the depth target. Without a depth texture the size is 0,
    // the division below gives 0, and no groups are dispatched.
    const PTexture2D* depth = texture2DOf(getDepthTarget());
    const uint32_t width = depth ? depth->m_width : 0;
    const uint32_t height = depth ? depth->m_height : 0;
    renderer.setCurrentPassType(PSceneRenderPassType::find(passType));
    // The division rounds up so that a partly covered tile at the right or bottom edge is
    // processed too. With a tile side of 16, a 1920 by 1080 target gives 120 by 68 groups, where
    // rounding down would lose the last 8 rows.
    return renderer.dispatch(*m_workingMaterial->m_effectVariant, *m_workingMaterial->m_parameterBuffer,
                             (width + kTileSide - 1) / kTileSide, (height + kTileSide - 1) / kTileSide, 1);
}

// Second dispatch of the tiled path, which uses the lights captured between beginEmissiveCapture
// and endEmissiveCapture. The camera is not needed, as renderLighting has already written the
// shared parameters.
PResult PDeferredLightingD3D11::renderInstantLightLighting(PRenderer& renderer, const PViewRecord&)
{
    if (!m_workingMaterial)
        return PE_NOT_INITIALISED;
    PParameterBuffer& buffer = *m_workingMaterial->m_parameterBuffer;
    if (const PResult written =
            writeStructuredBufferParameter(buffer, m_parameters[DeferredInstantLights], m_instantLightBuffer);
        written != PE_OK)
        return written;
    // A variant may lack the count parameter, in which case the clear and the write are skipped.
    if (m_parameters[DeferredLightCount]) {
        // Without a capture this frame the count is cleared, so that no stale instant lights are read.
        if (!m_instantLightCountValid && m_instantLightCountBuffer) {
            if (const PResult cleared = renderer.clearStructuredBuffer(*m_instantLightCountBuffer, 0); cleared != PE_OK)
                return cleared;
        }
        if (const PResult written =
                writeStructuredBufferParameter(buffer, m_parameters[DeferredLightCount], m_instantLightCountBuffer);
            written != PE_OK)
            return written;
    }
    // Both views of the lighting buffer are written again so that this dispatch does not depend on
    // what an earlier pass left in the parameters.
    if (const PResult written = firstError(
            [&] {
                return writeRWStructuredBufferParameter(buffer, m_parameters[RWLightingOutputBuffer],
                                                        m_lightingOutputBuffer);
            },
            [&] {
                return writeStructuredBufferParameter(buffer, m_parameters[LightingOutputBuffer],
                                                      m_lightingOutputBuffer);
            });
        written != PE_OK)
        return written;
    const PResult dispatched = dispatchTiles(renderer, "GenerateLightingInstantLightsTiled");
    // A captured count serves one dispatch. Dropping the flag makes the next call clear the count
    // unless endEmissiveCapture has set it again. After a failed dispatch the count remains valid.
    if (dispatched == PE_OK)
        m_instantLightCountValid = false;
    return dispatched;
}

// Opens the capture: the append counter returns to 0, the buffer is offered to the scene through
// the shared context, and the instant-light target is bound without depth. What is drawn until
// endEmissiveCapture can fill the buffer. Below feature level 11 there is no such buffer and the
// call answers PE_NOT_INITIALISED.
PResult PDeferredLightingD3D11::beginEmissiveCapture(PRenderer& renderer, PSceneWideDeviceState& sceneContext)
{
    if (!m_instantLightBuffer)
        return PE_NOT_INITIALISED;
    // The counter is reset before the buffer is made available, so new entries start at index 0
    // and not behind those of the last capture.
    return firstError([&] { return renderer.setStructuredBufferCounter(*m_instantLightBuffer, 0); },
                      [&] {
                          sceneContext.m_capturedTriangleBuffer = m_instantLightBuffer;
                          return bindTarget(renderer, m_instantLightTarget, 0);
                      },
                      [&] { return renderer.setDepthRenderTarget(nullptr); });
}

// Closes the capture. The context pointer is taken back so that later scene passes do not write to
// the buffer, and the number of captured entries is then copied to where the shader can read it.
PResult PDeferredLightingD3D11::endEmissiveCapture(PRenderer& renderer, PSceneWideDeviceState& sceneContext)
{
    if (!m_instantLightBuffer)
        return PE_NOT_INITIALISED;
    if (const PResult unbound = unbindColourAndDepth(renderer); unbound != PE_OK)
        return unbound;
    sceneContext.m_capturedTriangleBuffer = nullptr;
    if (!m_instantLightCountBuffer)
        return PE_NOT_INITIALISED;
    // The counter is hidden inside the buffer, so its value is copied to a small buffer of its
    // own. Only a successful copy marks the count valid; otherwise renderInstantLightLighting
    // clears it.
    const PResult copied = renderer.copyStructureCount(*m_instantLightCountBuffer, *m_instantLightBuffer);
    if (copied == PE_OK)
        m_instantLightCountValid = true;
    return copied;
}

// Draws the scattered light over the picture. It depends on the buffer that renderTiledLighting
// was given for scattered light, so it has to follow renderLighting, and without the tiled path it
// returns PE_OK and draws nothing.
PResult PDeferredLightingD3D11::renderLightScattering(PRenderer& renderer, PRenderTarget* colourTarget)
{
    if (!m_useTiledLighting || !m_workingMaterial)
        return PE_OK;
    PMaterial& material = *m_workingMaterial;
    PParameterBuffer& buffer = *material.m_parameterBuffer;
    // The pass for gathered lights is drawn only if a point or spot light scatters noticeably. The
    // instant-light pass below does not depend on this.
    bool scatters = false;
    for (uint32_t i = 0; i < m_lightCount; ++i) {
        scatters |= m_lights[i].m_kind != PDeferredLightRecord::kDirectional &&
                    m_lights[i].m_scatteringIntensity > kLitThreshold;
    }
    const PMaterialSelectorMaterialArray selector(m_materials);
    const auto draw = [&](const char* passType) {
        renderer.setCurrentPassType(PSceneRenderPassType::find(passType));
        PMeshInstance* triangle = getFullScreenMeshInstance();
        return triangle ? renderer.renderMeshInstance(*triangle, &selector, nullptr, renderer.getFrameCount())
                        : PE_NOT_INITIALISED;
    };
    // The scene begins without a clear flag, so the existing picture stays. With no colour target
    // given, the one already bound is used. LightingOutputBuffer is pointed at the scattered
    // buffer only between the two draws, and it stays so until renderTiledLighting writes the
    // parameter again.
    return firstError(
        [&] { return writeFloats(material, m_parameters[DeferredInstantIntensity], {&m_instantLightIntensity, 1}); },
        [&] {
            return writeFloats(material, m_parameters[DeferredInstantScatteringIntensity],
                               {&m_instantLightScatteringIntensity, 1});
        },
        [&] { return colourTarget ? bindTarget(renderer, colourTarget, 0) : PE_OK; },
        [&] { return renderer.beginScene(0); },
        [&] { return scatters ? draw("GenerateLightScattering") : PE_OK; },
        [&] { return writeStructuredBufferParameter(buffer, m_parameters[DeferredInstantLights], m_instantLightBuffer); },
        [&] {
            return writeStructuredBufferParameter(buffer, m_parameters[LightingOutputBuffer],
                                                  m_scatteredLightingOutputBuffer);
        },
        [&] { return draw("GenerateLightScatteringInstantLights"); }, [&] { return renderer.endScene(); },
        [&] { return unbindColourAndDepth(renderer); });
}

// ---- Buffers ----

PResult PDeferredLightingD3D11::createLightBuffers()
{
    // The reference lets the loop below store the new buffer directly in the member.
    struct Ring {
        PConstantBuffer*& m_buffer;
        uint32_t m_bytes;
    };
    const Ring rings[] = {{m_lightConstantBuffer, kMaxTiledLights * kLightEntryBytes},
                          {m_directionalLightConstantBuffer, kMaxTiledLights * kDirectionalEntryBytes}};
    for (const Ring& ring : rings) {
        // An earlier buffer is deleted first, so a repeated call does not leak; deleting null has
        // no effect.
        delete ring.m_buffer;
        ring.m_buffer = new PConstantBuffer;
        // The number of buffers in the ring is set before the device objects are created. Mapping
        // moves to the next buffer, so data written for one frame is not overwritten by the
        // following one straight away.
        if (const PResult counted = ring.m_buffer->setBufferCount(kConstantBufferRing); counted != PE_OK)
            return counted;
        if (const PResult created = ring.m_buffer->createPlatformData(ring.m_bytes, nullptr); created != PE_OK)
            return created;
    }
    // The structured buffers below need feature level 11. Leaving them null is not an error here;
    // the capture functions test for it.
    if (getD3D11Context().getFeatureLevel() < kFeatureLevel11)
        return PE_OK;
    struct Made {
        PStructuredBuffer*& m_buffer;
        uint32_t m_count;
        uint32_t m_size;
        uint32_t m_flags;
    };
    // The instant-light buffer has one entry for each texel of the square instant-light target,
    // with the same entry size as the tiled lights. Its hidden counter is what
    // beginEmissiveCapture resets and endEmissiveCapture copies out.
    const Made made[] = {
        {m_instantLightBuffer, kInstantLightSide * kInstantLightSide, kLightEntryBytes,
         PStructuredBufferBase::kClearable | PStructuredBufferBase::kHiddenCounter},
        {m_instantLightCountBuffer, 4, 4, PStructuredBufferBase::kClearable},
    };
    // A new count buffer holds no captured count, so a flag from the old buffer must not survive.
    m_instantLightCountValid = false;
    for (const Made& buffer : made) {
        delete buffer.m_buffer;
        buffer.m_buffer = new PStructuredBuffer;
        if (const PResult created = buffer.m_buffer->createPlatformData(buffer.m_count, buffer.m_size, buffer.m_flags,
                                                                        nullptr);
            created != PE_OK)
            return created;
    }
    return PE_OK;
}

// Both buffers hold one element per pixel, so 1920 by 1080 needs 2,073,600 elements each. Set-up
// and resizeTargets call this, the latter because the old buffers no longer fit the screen.
PResult PDeferredLightingD3D11::createLightingBuffers(uint32_t width, uint32_t height)
{
    for (PStructuredBuffer*& buffer : {std::ref(m_lightingOutputBuffer), std::ref(m_scatteredLightingOutputBuffer)}) {
        delete buffer;
        // The member is null before a new buffer is attempted, so a zero size does not leave a
        // pointer to deleted memory. With a width or height of 0 there is simply no buffer.
        buffer = nullptr;
        if (width == 0 || height == 0)
            continue;
        buffer = new PStructuredBuffer;
        if (const PResult created = buffer->createPlatformData(width * height, kLightingElementBytes,
                                                               PStructuredBufferBase::kClearable, nullptr);
            created != PE_OK)
            return created;
    }
    // During the first set-up there is usually no material yet, and the passes write the buffers
    // later. After a resize the material still refers to the deleted buffers, so the three
    // parameters have to be replaced here.
    if (!m_workingMaterial)
        return PE_OK;
    PParameterBuffer& buffer = *m_workingMaterial->m_parameterBuffer;
    return firstError(
        [&] { return writeRWStructuredBufferParameter(buffer, m_parameters[RWLightingOutputBuffer], m_lightingOutputBuffer); },
        [&] {
            return writeRWStructuredBufferParameter(buffer, m_parameters[RWScatteredLightingOutputBuffer],
                                                    m_scatteredLightingOutputBuffer);
        },
        [&] { return writeStructuredBufferParameter(buffer, m_parameters[LightingOutputBuffer], m_lightingOutputBuffer); });
}

// ---- The public effect ----

PDeferredLighting::PDeferredLighting() { m_effectClass = &s_deferredLightingDescriptor; }

// The effect is set up as full deferred, single-sampled and in the shared post-processing cluster.
// The mode is tested before initializeWith so that a second call leaves the stored state
// untouched.
PResult PDeferredLighting::initialize(uint32_t width, uint32_t height)
{
    if (m_lightingMode != kNotSetUp)
        return PE_ALREADY_SET;
    return initializeWith(width, height, [&](uint32_t w, uint32_t h) {
        return initializeWithSize(getPostProcessingCluster(), w, h, 0);
    });
}

// Binds with the shared post-processing cluster, the same one initialize uses, so the working
// material and the targets are made in one place.
PResult PDeferredLighting::rebindMaterial()
{
    return rebindWith(
        [&](PEffectVariant& variant) { return bindMaterial(getPostProcessingCluster(), variant); });
}

// resizeTargets does the work on the existing targets; the mode and the bound material remain.
PResult PDeferredLighting::resize(uint32_t width, uint32_t height)
{
    return resizeWith(width, height, [&](uint32_t w, uint32_t h) { return resizeTargets(w, h); });
}

// Lighting reads the targets of its own set-up, so it asks for no input for any pass type.
bool PDeferredLighting::usesInput(const PSceneRenderPassType*, bool) const { return false; }

// Runs renderLighting with the renderer's current camera. The input texture is handed only to
// renderInOrder and is not read by the lighting, and the last two textures are ignored. setLights
// must have been called for the frame, since nothing here gathers lights.
PResult PDeferredLighting::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                                  PTexture2D*, PTexture2D*)
{
    return renderInOrder(inputTexture, [&]() -> PResult {
        const PViewRecord* camera = renderer.getCamera();
        // Projection and view come from the camera, so without one the call answers
        // PE_NOT_INITIALISED and draws nothing.
        if (!camera)
            return PE_NOT_INITIALISED;
        return renderLighting(renderer, *camera, outputTarget);
    });
}

PResult PDeferredLighting::reflectFixupInstance(PInstanceList& instanceList)
{
    return initialiseLoadedEffects(instanceList);
}

} // namespace Plinth::PPostProcessing
