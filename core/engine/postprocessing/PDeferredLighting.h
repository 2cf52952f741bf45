#pragma once
// Deferred lighting: the opaque "DeferredRender" pass writes colour and normal-and-depth into the
// effect's geometry buffer over its depth target; afterwards the shadows of up to four lights are
// resolved into the channels of a shadow target, every light of the frame is added into a light
// target by one volume per light (a sphere, a cone, or the whole screen for the directional light),
// and a composite combines colour, light, shadow and fog into the output. On devices that run
// compute programs for them, two tiled dispatches over 8 by 8 pixel tiles replace the volumes and
// read the lights from constant buffers and the emissive surfaces captured as instant lights.
//
// Matrices apply to column vectors. The viewport and the manager drive the effect around the scene
// passes; its own render is only the lighting.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth {
class PCluster;
class PInstanceList;
class PWorld;
} // namespace Plinth

namespace Plinth::PGeometry {
class PMesh;
}

namespace Plinth::PRendering {
class PConstantBuffer;
class PLight;
class PMeshInstance;
class PShadowCaster;
class PStructuredBuffer;
struct PSceneWideDeviceState;
struct PViewRecord;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

// One light as gathered for the frame.
struct PDeferredLightRecord {
    enum Kind : int32_t { kPoint = 0, kDirectional = 1, kSpot = 2 };

    // Its third axis is the light's direction, its translation the position.
    PMatrix4x3 m_worldMatrix = PMatrix4x3::identity();
    // Colour times intensity, alpha too.
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_kind = kPoint;
    float m_innerRange = 50.0f;
    float m_outerRange = 100.0f;
    float m_innerConeAngle = 0.0f;
    float m_outerConeAngle = 1.0f;
    int32_t m_castsShadow = 0;
    // The channel of the shadow target that holds the light's shadow, 0 to 3.
    int32_t m_shadowChannel = 0;
    float m_shadowAlpha = 1.0f;
    float m_scatteringIntensity = 0.0f;
    PRendering::PLight* m_sourceLight = nullptr;
};

// A light volume's positions and triangle-list indices.
template <uint32_t Vertices, uint32_t Indices>
struct PLightVolumeShape {
    float m_vertices[Vertices][3];
    uint16_t m_indices[Indices];
};
// The unit sphere of a point light, n bands each way, and the unit cone of a spot light, n sides,
// its apex at the light and its base one unit down the local -z axis.
constexpr uint32_t kSphereLightVolumeBands = 8;
constexpr uint32_t kConeLightVolumeSides = 16;
using PSphereLightVolume = PLightVolumeShape<(kSphereLightVolumeBands + 1) * (kSphereLightVolumeBands + 1),
                                             6 * kSphereLightVolumeBands * kSphereLightVolumeBands>;
using PConeLightVolume = PLightVolumeShape<kConeLightVolumeSides + 2, 6 * kConeLightVolumeSides>;
const PSphereLightVolume& getSphereLightVolume();
const PConeLightVolume& getConeLightVolume();

// The targets of a set-up, in the order the set-ups take them: setup 3 uses all six, the light
// pre-pass (1) light, normal-and-depth and depth, the one with shadows (2) the shadow target too.
struct PDeferredTargets {
    PRendering::PRenderTarget* m_composite = nullptr;
    PRendering::PRenderTarget* m_light = nullptr;
    PRendering::PRenderTarget* m_color = nullptr;
    PRendering::PRenderTarget* m_normalDepth = nullptr;
    PRendering::PRenderTarget* m_shadow = nullptr;
    PRendering::PRenderTarget* m_depth = nullptr;
};

class PDeferredLightingBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PDeferredLightingBase);

    static constexpr uint32_t kMaxLights = 128;
    static constexpr uint32_t kShadowChannels = 4;
    // Outer ranges are clamped to this, which bounds a light volume.
    static constexpr float kMaxOuterRange = 300.0f;
    // Lighting modes: which target set-up is in use.
    static constexpr int32_t kNotSetUp = 0;
    static constexpr int32_t kLightPrePass = 1;
    static constexpr int32_t kLightPrePassWithShadows = 2;
    static constexpr int32_t kFullDeferred = 3;

    PDeferredLightingBase();
    ~PDeferredLightingBase() override = default;

    static void reflectRegister();

    // Every light of the world's, or of one cluster's, light lists: the last directional light into
    // the main light, point and spot lights into the records (up to 128), the first four that have
    // a shadow map a channel each. Lights of intensity 0 and ambient lights take no part. The first
    // gathering that drops lights reports how many, once a run.
    void setLights(const PWorld& world);
    void setLights(const PCluster& cluster);
    void setLightCount(uint32_t count) { m_lightCount = count; }
    // Captures run only when the instant lights have any strength and the device supports them.
    bool usesInstantLights() const;
    PDeferredLightRecord* getMainLight() { return &m_mainLight; }
    // Null past the records.
    PDeferredLightRecord* getLight(uint32_t index) { return index < kMaxLights ? &m_lights[index] : nullptr; }

    PDeferredLightRecord m_lights[kMaxLights];
    PDeferredLightRecord m_mainLight;
    Vectormath::Scalar::Aos::Vector4 m_ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    float m_instantLightIntensity = 1.0f;
    float m_instantLightScatteringIntensity = 1.0f;
    float m_fogDistance = 100.0f;
    float m_fogNearDistance = 20.0f;
    float m_fogAmount = 0.0f;
    Vectormath::Scalar::Aos::Vector4 m_fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t m_lightCount = 0;
    int32_t m_lightingMode = kNotSetUp;
    PRendering::PMaterial* m_workingMaterial = nullptr;
    PRendering::PMeshInstance* m_pointLightMesh = nullptr;
    PRendering::PMeshInstance* m_spotLightMesh = nullptr;
    // Linear, clamped, comparing: the shadow maps' sampler.
    PRendering::PSamplerState m_shadowSampler;
    bool m_instantLightsSupported = true;

private:
    // Both gathering forms walk their lights through this.
    template <class Walk>
    void gatherLights(Walk walk);
};

class PDeferredLightingD3D11 : public PDeferredLightingBase {
public:
    PLINTH_REFLECTED_CLASS(PDeferredLightingD3D11);

    // Sizes of the buffers the tiled path reads and writes.
    static constexpr uint32_t kConstantBufferRing = 8;
    static constexpr uint32_t kMaxTiledLights = 64;
    static constexpr uint32_t kLightEntryBytes = 160;
    static constexpr uint32_t kDirectionalEntryBytes = 48;
    static constexpr uint32_t kTileSide = 8;
    static constexpr uint32_t kInstantLightSide = 128;
    static constexpr uint32_t kLightingElementBytes = 8;

    PDeferredLightingD3D11();
    // Releases the buffers', the sampler's, the light volumes' and the targets' device data; the
    // objects themselves belong to their clusters.
    ~PDeferredLightingD3D11() override;

    // Set-ups: PE_ALREADY_SET once one exists, PE_INVALID_ARGUMENT for a multisample setting other
    // than 0 or 2 or targets that are missing or do not match (nothing stored), else the first
    // creation error. The size forms make their targets in the cluster first.
    PResult initializeWithSize(PCluster& cluster, uint32_t width, uint32_t height, uint8_t multisample);
    PResult initializeWithTargets(PCluster& cluster, const PDeferredTargets& targets);
    PResult initializeLightPrePass(PCluster& cluster, uint32_t width, uint32_t height, uint8_t multisample);
    PResult initializeLightPrePassWithTargets(PCluster& cluster, const PDeferredTargets& targets);
    PResult initializeLightPrePassWithShadows(PCluster& cluster, uint32_t width, uint32_t height, uint8_t multisample);
    PResult initializeLightPrePassWithShadowsWithTargets(PCluster& cluster, const PDeferredTargets& targets);

    // A new working material for the variant, the previous one deleted; the shared and the shadow
    // samplers written and every parameter looked up. PE_NOT_INITIALISED without light volumes.
    PResult bindMaterial(PCluster& cluster, PRendering::PEffectVariant& variant);
    // The targets the "DeferredRender" pass writes, and the depth target.
    PResult bindGeometryBuffer(PRendering::PRenderer& renderer);
    // Light target cleared to the ambient colour, every light added, then the composite into
    // `outputTarget` (the composite target when null). PE_NOT_INITIALISED without setup 3.
    PResult renderLighting(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera,
                           PRendering::PRenderTarget* outputTarget);
    // One light volume into the bound light target; a kind other than the three draws nothing.
    PResult renderLight(PRendering::PRenderer& renderer, const PDeferredLightRecord& record);
    // The source into `target` (the display when null). PE_INVALID_ARGUMENT without a source.
    PResult copyCompositedOutputToScreen(PRendering::PRenderer& renderer, PRendering::PRenderTarget* target,
                                         PRendering::PTexture2D* sourceTexture);

    // The shadows of the lights that have a channel into the shadow target's channels.
    PResult renderDeferredShadows(PRendering::PRenderTarget* shadowTarget, PRendering::PRenderTarget* normalDepthTarget,
                                  PRendering::PRenderTarget* depthTarget, PRendering::PRenderer& renderer,
                                  const PRendering::PViewRecord& camera);
    PResult renderTiledLighting(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera);
    PResult renderInstantLightLighting(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera);
    // Around the "CaptureEmissiveSurfaces" pass; PE_NOT_INITIALISED without the instant-light buffer.
    PResult beginEmissiveCapture(PRendering::PRenderer& renderer, PRendering::PSceneWideDeviceState& sceneContext);
    PResult endEmissiveCapture(PRendering::PRenderer& renderer, PRendering::PSceneWideDeviceState& sceneContext);
    // Before the "Transparent" pass, into the colour target; nothing without the tiled path.
    PResult renderLightScattering(PRendering::PRenderer& renderer, PRendering::PRenderTarget* colourTarget);

    // The per-pixel lighting buffers at the size (none while either side is 0).
    PResult createLightingBuffers(uint32_t width, uint32_t height);
    // The two constant-buffer rings and, where supported, the instant-light buffers.
    PResult createLightBuffers();
    // The two light volumes, each one mesh in the cluster with a mesh instance over it; a mesh that
    // cannot be made stays null.
    void createLightVolumeMeshes(PCluster& cluster);
    PResult resizeTargets(uint32_t width, uint32_t height);
    void releaseLightVolumes();

    // Null for a set-up without that target.
    PRendering::PRenderTarget* getColorTarget() const;
    PRendering::PRenderTarget* getNormalDepthTarget() const;
    PRendering::PRenderTarget* getShadowTarget() const;
    PRendering::PRenderTarget* getDepthTarget() const;
    PRendering::PRenderTarget* getCompositeTarget() const;
    PRendering::PRenderTarget* getInstantLightTarget() const { return m_instantLightTarget; }
    // The material the viewport draws the particles' half-size depth with ("DownsampleDepth"): the
    // working material while its variant has that pass, else null.
    PRendering::PMaterial* getDepthDownsampleMaterial() const;

    PDeferredTargets m_lightPrePassTargets;
    PDeferredTargets m_lightPrePassWithShadowsTargets;
    PDeferredTargets m_fullTargets;
    PRendering::PConstantBuffer* m_lightConstantBuffer = nullptr;
    PRendering::PConstantBuffer* m_directionalLightConstantBuffer = nullptr;
    PRendering::PStructuredBuffer* m_lightingOutputBuffer = nullptr;
    PRendering::PStructuredBuffer* m_scatteredLightingOutputBuffer = nullptr;
    bool m_useTiledLighting = true;
    bool m_instantLightCountValid = false;
    PRendering::PRenderTarget* m_instantLightTarget = nullptr;
    PRendering::PStructuredBuffer* m_instantLightBuffer = nullptr;
    PRendering::PStructuredBuffer* m_instantLightCountBuffer = nullptr;

    // The shader parameters, looked up by name when the material is bound (kParameterNames gives
    // the names in lookup order); null where the variant lacks one.
    enum Parameter : uint32_t {
        NormalDepthBuffer, DepthBuffer, DeferredWorldTransform, ShadowTexture, DeferredShadowMatrix, InvProjXY,
        DeferredShadowAlpha, DeferredShadowMask, DeferredShadowMatrixSplit0, DeferredShadowMatrixSplit1,
        DeferredShadowMatrixSplit2, DeferredShadowMatrixSplit3, DeferredSplitDistances, FogCoefficients, FogColor,
        ColorBuffer, ShadowBuffer, LightBuffer, DeferredPos, DeferredDir, DeferredColor, DeferredSpotAngles,
        DeferredAttenParams, DeferredAmbientColor, DeferredLightConstantBuffer, DeferredInstantLights,
        NumDeferredLights, DeferredDirectionalLightConstantBuffer, NumDeferredDirectionalLights, LightingOutputBuffer,
        RWLightingOutputBuffer, RWScatteredLightingOutputBuffer, DeferredInstantIntensity,
        DeferredInstantScatteringIntensity, DeferredLightCount, InstantLightColorBuffer, kParameterCount
    };
    static const char* const kParameterNames[kParameterCount];
    const PRendering::PShaderParameterDefinition* m_parameters[kParameterCount] = {};

private:
    const PDeferredTargets* currentTargets() const;
    PResult setUp(PCluster& cluster, const PDeferredTargets& targets, int32_t mode);
    // A stencil clear, then the record's volume under the pass type of its kind.
    PResult drawLightVolume(PRendering::PRenderer& renderer, const PDeferredLightRecord& record, const char* point,
                            const char* spot, const char* directional);
    // Over 8 by 8 pixel tiles of the depth target.
    PResult dispatchTiles(PRendering::PRenderer& renderer, const char* passType);
};

class PDeferredLighting : public PDeferredLightingD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PDeferredLighting);

    PDeferredLighting();
    ~PDeferredLighting() override = default;

    // Setup 3 at the size with single-sampled targets; PE_ALREADY_SET after a set-up.
    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    // The lighting is driven around the scene passes, never in a chain.
    bool usesInput(const PRendering::PSceneRenderPassType* passType, bool withInput) const override;
    // The lighting into the output with the renderer's camera.
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;

    // The scene renderer's names: whether the frame captures emissive surfaces, the lights of the
    // world, and the composited texture onto `target` (the display when null).
    bool capturesEmissive() const { return usesInstantLights(); }
    void gatherLights(const PWorld& world) { setLights(world); }
    PResult compositeToViewport(PRendering::PRenderer& renderer, PRendering::PRenderTarget* target,
                                PRendering::PTexture2D* texture)
    {
        return copyCompositedOutputToScreen(renderer, target, texture);
    }

    // A loaded deferred lighting is set up at the back buffer's size with its material attached.
    static PResult reflectFixupInstance(PInstanceList& instanceList);
};

} // namespace Plinth::PPostProcessing
