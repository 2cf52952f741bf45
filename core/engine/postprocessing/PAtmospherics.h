#pragma once
// Sky and aerial perspective over the rendered frame, for a spherical planet with Rayleigh and Mie
// scatterers. Lookup tables of transmittance, ground irradiance and inscattering (a 4D table packed
// into a volume) are computed on the GPU whenever the physical members change; one full-screen pass
// then reads the frame's colour and depth with the tables and writes the output.
//
// A precomputation step dispatches its pass type when the effect variant has a compute program for
// it; otherwise it draws the same pass type, with the same parameters, into the tables it writes:
// a 2D table as one render target, a volume one depth slice at a time with "SliceIndex" set to the
// slice for each draw.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PGeometry {
class PMaterialSet;
}

namespace Plinth::PRendering {
class PMeshInstance;
class PTexture3D;
class PTextureCommonBase;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

class PAtmosphericsBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PAtmosphericsBase);

    using Vector2 = Vectormath::Scalar::Aos::Vector2;
    using Vector3 = Vectormath::Scalar::Aos::Vector3;
    using Vector4 = Vectormath::Scalar::Aos::Vector4;

    // The shader parameters in their lookup order.
    enum Parameter : uint32_t {
        ProjInverse, InnerRadius, InnerRadiusSq, OuterRadius, OuterRadiusSq, Asymmetry, BetaR, BetaM, Resolutions,
        InverseHR, InverseHM, SunIntensity, SunDir, FogParams, NumSamples, FirstOrder, ColorBuffer, DepthBuffer,
        RWTransmittanceBuffer, RWIrradianceBuffer, RWInscatterBuffer, TransmittanceBuffer, IrradianceBuffer,
        InscatterBuffer, DeltaIrradiance, RWDeltaIrradiance, DeltaRadiance, RWDeltaRadiance, DeltaSR, RWDeltaSR,
        DeltaSM, RWDeltaSM, IrradianceCopy, RWIrradianceCopy, InscatterCopy, RWInscatterCopy,
        kParameterCount
    };
    // The lookup tables in their creation order.
    enum Table : uint32_t {
        Transmittance, Irradiance, Inscatter, DeltaIrradianceTable, DeltaRadianceTable, DeltaSRTable, DeltaSMTable,
        IrradianceCopyTable, InscatterCopyTable,
        kTableCount
    };
    // The precomputation's steps in the order they run.
    enum Step : uint32_t {
        Reset, PrecomputeTransmittance, PrecomputeSingleIrradiance, PrecomputeSingleScattering,
        InitialiseInscattering, PrecomputeRadiance, PrecomputeMultipleIrradiance, PrecomputeMultipleScattering,
        CopyIrradiance, CopyInscatter, AddToIrradiance, AddToInscatter,
        kStepCount
    };

    static const char* const ParameterNames[kParameterCount];

    PAtmosphericsBase();
    // Releases the samplers' device objects and the triangle's arrays; tables, targets, material
    // and mesh stay in their cluster.
    ~PAtmosphericsBase() override;

    static void reflectRegister();

    // The first attach makes the effect's triangle with its one-element material set, its samplers
    // and its tables; every attach builds a new material of the variant (the effect material's
    // values are not copied), deleting the one before, and looks the parameters up again.
    // PE_NOT_INITIALISED without a triangle; a sampler's device error; a table's error is not
    // returned (the tables made before it stay).
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // Each table not yet made, with a render target over it so that its pass can draw into it;
    // a volume only where "RGBA32F" can be one. PE_INSUFFICIENT_INFORMATION for an unknown format,
    // else the first device error, leaving the later tables unmade.
    PResult createLookupTextures(PCluster& cluster);
    // The physical and scalar parameters; PE_OUT_OF_RANGE for a slot outside the buffer. The fog
    // span is kept off zero, so that its reciprocal stays finite.
    PResult setAtmosphereParameters();
    // The change check, the precomputation when due, then the final pass. PE_NOT_INITIALISED, with
    // nothing drawn, without the material or, where the effect reads the camera, a camera.
    PResult renderAtmosphere(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                             PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture);

    // Whether a physical member's bits differ from those the tables were computed from: a NaN
    // member thus precomputes once, not every frame.
    bool physicalMembersChanged() const;
    // The steps, each PE_OK doing nothing without compute support.
    PResult resetTextures(PRendering::PRenderer& renderer);
    PResult precomputeTextures(PRendering::PRenderer& renderer);
    PResult precomputeTransmittance(PRendering::PRenderer& renderer);
    PResult precomputeSingleIrradiance(PRendering::PRenderer& renderer);
    PResult precomputeSingleScattering(PRendering::PRenderer& renderer);
    PResult initialiseInscattering(PRendering::PRenderer& renderer);
    PResult precomputeRadiance(PRendering::PRenderer& renderer);
    PResult precomputeMultipleIrradiance(PRendering::PRenderer& renderer);
    PResult precomputeMultipleScattering(PRendering::PRenderer& renderer);
    // Copies the sums, then adds the current order to them; the first error.
    PResult accumulateScattering(PRendering::PRenderer& renderer);
    // One step: its parameters, its written then its read tables, then the dispatch or the draws.
    PResult runStep(PRendering::PRenderer& renderer, Step step);

    // Feature level 11_0 and a "RGBA32F" that can be a volume.
    void updateComputeSupport();
    PResult setLookupTableSizes(uint32_t transmittanceWidth, uint32_t transmittanceHeight, uint32_t irradianceWidth,
                                uint32_t irradianceHeight, uint32_t inscatterWidth, uint32_t inscatterHeight,
                                uint32_t inscatterDepth);
    PResult setTransmittanceSize(uint32_t width, uint32_t height);
    PResult setIrradianceSize(uint32_t width, uint32_t height);
    PResult setInscatterSize(uint32_t width, uint32_t height, uint32_t depth);
    // The device objects of the six intermediate tables; the first error.
    PResult releaseIntermediateTextures();

    // The table's texture, 2D or volume; null when not made.
    PRendering::PTextureCommonBase* getTable(Table table) const;

    PRendering::PSamplerState m_pointClampSampler;
    PRendering::PSamplerState m_linearClampSampler;
    PRendering::PMeshInstance* m_fullScreenMeshInstance = nullptr;
    PGeometry::PMaterialSet* m_materialSet = nullptr;
    PRendering::PMaterial* m_material = nullptr;
    bool m_computeSupported = false;
    bool m_renderDebugTextures = false;
    bool m_texturesDirty = false;
    uint32_t m_transmittanceWidth = 256;
    uint32_t m_transmittanceHeight = 64;
    uint32_t m_irradianceWidth = 64;
    uint32_t m_irradianceHeight = 16;
    uint32_t m_inscatterWidth = 256;
    uint32_t m_inscatterHeight = 128;
    uint32_t m_inscatterDepth = 32;
    uint32_t m_scatteringIterations = 2;
    float m_radius = 6360.0f;
    float m_atmosphereStart = 0.01f;
    float m_asymmetry = 0.8f;
    Vector3 m_betaR{0.0058f, 0.0135f, 0.0331f};
    Vector3 m_betaM{0.004f, 0.004f, 0.004f};
    Vector4 m_resolutions{32.0f, 128.0f, 32.0f, 8.0f};
    float m_invHR = 0.25f;
    float m_invHM = 1.0f / 1.2f;
    float m_sunIntensity = 20.0f;
    Vector3 m_sunDir{0.0f, 1.0f, 0.0f};
    Vector2 m_fogParameters{10.0f, 150.0f};
    Vector4 m_numSamples{128.0f, 4.0f, 32.0f, 4.0f};
    float m_precomputedRadius = 0.0f;
    float m_precomputedAtmosphereStart = 0.0f;
    float m_precomputedAsymmetry = 0.0f;
    Vector3 m_precomputedBetaR{0.0f, 0.0f, 0.0f};
    Vector3 m_precomputedBetaM{0.0f, 0.0f, 0.0f};
    float m_precomputedInvHR = 0.0f;
    float m_precomputedInvHM = 0.0f;
    PRendering::PTexture2D* m_transmittanceTexture = nullptr;
    PRendering::PTexture2D* m_irradianceTexture = nullptr;
    PRendering::PTexture3D* m_inscatterTexture = nullptr;
    PRendering::PTexture2D* m_deltaIrradianceTexture = nullptr;
    PRendering::PTexture3D* m_deltaRadianceTexture = nullptr;
    PRendering::PTexture3D* m_deltaSRTexture = nullptr;
    PRendering::PTexture3D* m_deltaSMTexture = nullptr;
    PRendering::PTexture2D* m_irradianceCopyTexture = nullptr;
    PRendering::PTexture3D* m_inscatterCopyTexture = nullptr;
    // The render target over each table, by table.
    PRendering::PRenderTarget* m_tableTargets[kTableCount] = {};
    const PRendering::PShaderParameterDefinition* m_parameters[kParameterCount] = {};
    // Where a table is drawn into rather than dispatched: the volume slice of each draw.
    const PRendering::PShaderParameterDefinition* m_sliceIndexParameter = nullptr;
    // "ViewToWorld": the camera's world transform, by which the final pass turns its view rays and
    // places the eye. The effect writes it itself: scene-wide values would give each of the
    // precomputation's many target changes a block of its own.
    const PRendering::PShaderParameterDefinition* m_viewToWorldParameter = nullptr;

private:
    PResult writeFloats(Parameter parameter, const float* values, uint32_t count);
    // The table as the step's written or read value, with the sampler of the pass that reads it.
    PResult writeTable(Parameter parameter, Table table, bool written, PRendering::PSamplerState& sampler);
    // The step's pass into its written tables: the 2D ones together, then the volumes slice by slice.
    PResult drawStep(PRendering::PRenderer& renderer, Step step, const PRendering::PSceneRenderPassType& passType);
    PResult drawIntoTables(PRendering::PRenderer& renderer, const PRendering::PSceneRenderPassType& passType,
                           const Table* tables, uint32_t count, uint32_t slice);
    PResult drawFinalPass(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget);
};

class PAtmosphericsD3D11 : public PAtmosphericsBase {
public:
    PLINTH_REFLECTED_CLASS(PAtmosphericsD3D11);

    PAtmosphericsD3D11() = default;
    ~PAtmosphericsD3D11() override = default;
};

class PAtmospherics : public PAtmosphericsD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PAtmospherics);

    PAtmospherics();
    ~PAtmospherics() override = default;

    // Zero stands for the back buffer's width or height; decides whether the tables can be
    // computed. Makes no resources.
    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    // The tables do not depend on the frame's size.
    PResult resize(uint32_t width, uint32_t height) override;
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;
};

} // namespace Plinth::PPostProcessing
