/*
 * Computes an atmosphere's scattering lookup tables on the GPU and draws the atmosphere over a
 * frame with them. Two tables drive the work: one maps a table number to its 2D or volume texture,
 * the other gives the pass, bindings and size of a precompute step. Attaching a material finds the
 * shader parameters and makes the textures and their targets. A frame that finds the tables out of
 * date resets and precomputes them, by dispatch where the effect has a compute program and
 * otherwise by drawing, and then runs the full-screen pass. The steps pass results to each other
 * through the shared tables, so their order matters.
 */
#include "engine/postprocessing/PAtmospherics.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;

// The three descriptors form a chain that mirrors the inheritance: PPostEffectBase,
// PAtmosphericsBase, PAtmosphericsD3D11, PAtmospherics. The members are bound on the base one, and
// the PAtmospherics constructor makes the last one its effect class.
PLINTH_CLASS_DESCRIPTOR(s_atmosphericsBaseDescriptor,
                        PCompiledClassDescriptor<PAtmosphericsBase, PPostEffectBase>("PAtmosphericsBase"));
PLINTH_CLASS_DESCRIPTOR(s_atmosphericsD3D11Descriptor,
                        PCompiledClassDescriptor<PAtmosphericsD3D11, PAtmosphericsBase>("PAtmosphericsD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_atmosphericsDescriptor,
                        PCompiledClassDescriptor<PAtmospherics, PAtmosphericsD3D11>("PAtmospherics"));

// Indexed by the Parameter enum: attachMaterial looks up name i and stores the definition in
// m_parameters[i]. A name added or moved here needs the same change in the enum, or values go to
// the wrong shader parameter.
const char* const PAtmosphericsBase::ParameterNames[kParameterCount] = {
    "ProjInverse", "InnerRadius", "InnerRadiusSq", "OuterRadius", "OuterRadiusSq", "Asymmetry", "BetaR", "BetaM",
    "Resolutions", "InverseHR", "InverseHM", "SunIntensity", "SunDir", "FogParams", "NumSamples", "FirstOrder",
    "ColorBuffer", "DepthBuffer", "RWTransmittanceBuffer", "RWIrradianceBuffer", "RWInscatterBuffer",
    "TransmittanceBuffer", "IrradianceBuffer", "InscatterBuffer", "DeltaIrradiance", "RWDeltaIrradiance",
    "DeltaRadiance", "RWDeltaRadiance", "DeltaSR", "RWDeltaSR", "DeltaSM", "RWDeltaSM", "IrradianceCopy",
    "RWIrradianceCopy", "InscatterCopy", "RWInscatterCopy",
};

namespace {

using P = PAtmosphericsBase;

// A table capability of the "RGBA32F" format: it can be a volume that compute passes write.
constexpr uint32_t kVolumeCapability = 0x10;
// Feature levels compare as numbers, so a later level passes the same test in
// updateComputeSupport.
constexpr uint32_t kFeatureLevel11 = 0xb000;
// As the deferred lighting's fog coefficients: a fog of no depth would have an infinite reciprocal.
constexpr float kShortestFogSpan = 0.0001f;

// Which of the three configured sizes a table takes. Tables that are copied or added to one
// another share a size, so a texel has the same place in each.
enum class TableSize : uint8_t { Transmittance, Irradiance, Inscatter };

// Names a texture member of the class through a member pointer. Exactly one of the two pointers is
// set in a row, and code tells a volume from a flat table by testing m_volume.
struct TableRow {
    PTexture2D* P::*m_flat;
    PTexture3D* P::*m_volume;
    TableSize m_size;
};

// Indexed by the Table enum, so the rows must stay in its order. The first three tables are the
// results that the final pass reads; the other six are used only while precomputing.
constexpr TableRow Tables[P::kTableCount] = {
    {&P::m_transmittanceTexture, nullptr, TableSize::Transmittance},
    {&P::m_irradianceTexture, nullptr, TableSize::Irradiance},
    {nullptr, &P::m_inscatterTexture, TableSize::Inscatter},
    {&P::m_deltaIrradianceTexture, nullptr, TableSize::Irradiance},
    {nullptr, &P::m_deltaRadianceTexture, TableSize::Inscatter},
    {nullptr, &P::m_deltaSRTexture, TableSize::Inscatter},
    {nullptr, &P::m_deltaSMTexture, TableSize::Inscatter},
    {&P::m_irradianceCopyTexture, nullptr, TableSize::Irradiance},
    {nullptr, &P::m_inscatterCopyTexture, TableSize::Inscatter},
};

// Ties a shader parameter to the table it is given in one step. The same table goes under
// different parameters by use: Inscatter is written as RWInscatterBuffer and read as
// InscatterBuffer.
struct TableBinding {
    P::Parameter m_parameter;
    P::Table m_table;
};

// How many groups a dispatch of the step runs: the reset one per inscatter texel, the others one per
// 4 by 4 (by 4) texels of the table they write.
enum class Groups : uint8_t { InscatterTexels, Transmittance, Irradiance, Inscatter };

// The widest rows set this limit: the reset step writes and draws four tables, and
// PrecomputeRadiance reads four. The local arrays in drawStep have this size too.
constexpr uint32_t kMostBindings = 4;

// What runStep needs for one step. The written and read lists become shader parameters on both
// paths, the group kind counts for a dispatch only, and the drawn list for a draw only.
struct StepRow {
    const char* m_passType;
    Groups m_groups;
    uint32_t m_writtenCount;
    TableBinding m_written[kMostBindings];
    uint32_t m_readCount;
    TableBinding m_read[kMostBindings];
    // Where the pass is drawn rather than dispatched, the tables it draws into. The multiple
    // scattering's program leaves the new order in delta SR (still designated "RWDeltaSR"), which
    // the inscatter sum then adds: drawn, it writes there.
    uint32_t m_drawnCount;
    // Order matters here: a table's place among those of its own kind, flat or volume, is its
    // render target slot.
    P::Table m_drawn[kMostBindings];
};

// Indexed by the Step enum, so the rows must stay in its order. No row both reads and writes one
// table, because Direct3D 11 does not keep a resource bound for input and output at once; that is
// why the sums go through the two copy tables.
constexpr StepRow Steps[P::kStepCount] = {
    {"ResetTextures", Groups::InscatterTexels, 4,
     {{P::RWIrradianceCopy, P::IrradianceCopyTable}, {P::RWInscatterCopy, P::InscatterCopyTable},
      {P::RWIrradianceBuffer, P::Irradiance}, {P::RWInscatterBuffer, P::Inscatter}},
     0, {}, 4, {P::IrradianceCopyTable, P::InscatterCopyTable, P::Irradiance, P::Inscatter}},
    {"PrecomputeTransmittance", Groups::Transmittance, 1, {{P::RWTransmittanceBuffer, P::Transmittance}}, 0, {}, 1,
     {P::Transmittance}},
    {"PrecomputeSingleIrradiance", Groups::Irradiance, 1, {{P::RWDeltaIrradiance, P::DeltaIrradianceTable}}, 1,
     {{P::TransmittanceBuffer, P::Transmittance}}, 1, {P::DeltaIrradianceTable}},
    {"PrecomputeSingleScattering", Groups::Inscatter, 2,
     {{P::RWDeltaSR, P::DeltaSRTable}, {P::RWDeltaSM, P::DeltaSMTable}}, 1, {{P::TransmittanceBuffer, P::Transmittance}},
     2, {P::DeltaSRTable, P::DeltaSMTable}},
    {"InitialiseInscattering", Groups::Inscatter, 1, {{P::RWInscatterBuffer, P::Inscatter}}, 2,
     {{P::DeltaSR, P::DeltaSRTable}, {P::DeltaSM, P::DeltaSMTable}}, 1, {P::Inscatter}},
    {"PrecomputeRadiance", Groups::Inscatter, 1, {{P::RWDeltaRadiance, P::DeltaRadianceTable}}, 4,
     {{P::TransmittanceBuffer, P::Transmittance}, {P::DeltaIrradiance, P::DeltaIrradianceTable},
      {P::DeltaSR, P::DeltaSRTable}, {P::DeltaSM, P::DeltaSMTable}},
     1, {P::DeltaRadianceTable}},
    {"PrecomputeMultipleIrradiance", Groups::Irradiance, 1, {{P::RWDeltaIrradiance, P::DeltaIrradianceTable}}, 2,
     {{P::DeltaSR, P::DeltaSRTable}, {P::DeltaSM, P::DeltaSMTable}}, 1, {P::DeltaIrradianceTable}},
    {"PrecomputeMultipleScattering", Groups::Inscatter, 1, {{P::RWInscatterBuffer, P::Inscatter}}, 2,
     {{P::TransmittanceBuffer, P::Transmittance}, {P::DeltaRadiance, P::DeltaRadianceTable}}, 1, {P::DeltaSRTable}},
    {"CopyIrradiance", Groups::Irradiance, 1, {{P::RWIrradianceCopy, P::IrradianceCopyTable}}, 1,
     {{P::IrradianceBuffer, P::Irradiance}}, 1, {P::IrradianceCopyTable}},
    {"CopyInscatter", Groups::Inscatter, 1, {{P::RWInscatterCopy, P::InscatterCopyTable}}, 1,
     {{P::InscatterBuffer, P::Inscatter}}, 1, {P::InscatterCopyTable}},
    {"AddToIrradiance", Groups::Irradiance, 1, {{P::RWIrradianceBuffer, P::Irradiance}}, 2,
     {{P::IrradianceCopy, P::IrradianceCopyTable}, {P::DeltaIrradiance, P::DeltaIrradianceTable}}, 1,
     {P::Irradiance}},
    {"AddToInscatter", Groups::Inscatter, 1, {{P::RWInscatterBuffer, P::Inscatter}}, 2,
     {{P::InscatterCopy, P::InscatterCopyTable}, {P::DeltaSR, P::DeltaSRTable}}, 1, {P::Inscatter}},
};

bool isVolume(P::Table table) { return Tables[table].m_volume != nullptr; }

const PTextureFormatBase* tableFormat() { return PTextureFormatBase::findStaticFormat("RGBA32F"); }

// A format that is not found counts as unsupported, the same as one without the capability flag.
bool volumesSupported()
{
    const PTextureFormatBase* format = tableFormat();
    return format && (format->getFlags() & kVolumeCapability);
}

// Comparing bits rather than values makes a NaN equal to itself, so a NaN setting does not force a
// precompute on every frame. In return 0.0 and -0.0 count as different.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Goes component by component, so padding inside the vector type cannot look like a change.
bool sameBits(const Vectormath::Scalar::Aos::Vector3& a, const Vectormath::Scalar::Aos::Vector3& b)
{
    return sameBits(a.getX(), b.getX()) && sameBits(a.getY(), b.getY()) && sameBits(a.getZ(), b.getZ());
}

// Whether the variant's shader for the pass type has a compute program to dispatch.
bool hasComputeProgram(const PEffectVariant& variant, const PSceneRenderPassType& passType)
{
    const PSceneRenderPass* pass = variant.getSceneRenderPass(&passType);
    if (!pass || pass->m_shaders.getCount() == 0)
        return false;
    // Only the first shader of the pass is looked at; one compute program in any of its passes is
    // enough.
    const PShader& shader = pass->m_shaders[0];
    for (uint32_t i = 0; i < shader.m_passes.getCount(); ++i) {
        if (shader.m_passes[i].m_computeProgram)
            return true;
    }
    return false;
}

// Creates one texture inside the cluster, through the class descriptor. Returns null on failure,
// which createLookupTextures turns into PE_OUT_OF_MEMORY.
template <class Texture>
Texture* createTable(PCluster& cluster)
{
    void* created = cluster.create(1, getClassDescriptorFor<Texture>());
    return created ? static_cast<Texture*>(static_cast<PBase*>(created)) : nullptr;
}

// The target's constructor needs the texture, so the cluster gives raw storage here and the object
// is constructed in place. If this fails the target stays null, and drawStep then answers
// PE_NOT_INITIALISED, while a dispatch does not use the target.
template <class Texture>
PRenderTarget* createTableTarget(PCluster& cluster, Texture& texture)
{
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PRenderTarget>(), 0);
    return list ? new (list->m_firstObject) PRenderTarget(texture) : nullptr;
}

// Sized, writable by compute passes, with a target over it, then made on the device: the target
// must exist first for the texture to be made drawable.
template <class Texture, class Size>
PResult prepareTable(PCluster& cluster, Texture& texture, PRenderTarget*& target, Size size)
{
    if (const PResult sized = size(texture); sized != PE_OK)
        return sized;
    // The steps write one level of a table, so a full mip chain is ruled out. The flags must be
    // set before the texture is made on the device.
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    texture.m_textureFlags |= Texture::kUnorderedAccess;
    if (texture.m_format == PTextureFormatBase::getUnknownFormat())
        return PE_INSUFFICIENT_INFORMATION;
    // An existing target is kept, so attaching again does not use more cluster memory for a second
    // one.
    if (!target)
        target = createTableTarget(cluster, texture);
    PD3D11ContextLock lock;
    return texture.isCreated() ? PE_OK : texture.ensureCreated();
}

} // namespace

// The precompute steps use the point sampler and the final pass the linear one. The two differ in
// their filters alone and share the same wrap mode on all three axes.
PAtmosphericsBase::PAtmosphericsBase()
{
    m_pointClampSampler.m_minFilter = 0;
    m_pointClampSampler.m_magFilter = 0;
    m_linearClampSampler.m_minFilter = 1;
    m_linearClampSampler.m_magFilter = 1;
    for (PSamplerState* sampler : {&m_pointClampSampler, &m_linearClampSampler})
        sampler->m_wrapS = sampler->m_wrapT = sampler->m_wrapR = 2;
}

// The samplers are members of this object, so their device state is released here if it was made.
// Of the full-screen triangle just the mesh arrays are released; the instance is not deleted.
PAtmosphericsBase::~PAtmosphericsBase()
{
    for (PSamplerState* sampler : {&m_pointClampSampler, &m_linearClampSampler}) {
        if (sampler->m_samplerState)
            sampler->releasePlatformData();
    }
    if (m_fullScreenMeshInstance) {
        m_fullScreenMeshInstance->getMesh().releaseArrays();
        m_fullScreenMeshInstance = nullptr;
    }
}

// Makes the physical settings, the sun, the fog and the debug switch reachable by name through
// reflection. Table sizes, sample counts and the iteration count are not bound here.
void PAtmosphericsBase::reflectRegister()
{
    PClassDescriptor& d = s_atmosphericsBaseDescriptor;
    bindMember<"m_radius", &PAtmosphericsBase::m_radius>(d);
    bindMember<"m_atmosphereStart", &PAtmosphericsBase::m_atmosphereStart>(d);
    bindMember<"m_asymmetry", &PAtmosphericsBase::m_asymmetry>(d);
    bindMember<"m_betaR", &PAtmosphericsBase::m_betaR>(d);
    bindMember<"m_betaM", &PAtmosphericsBase::m_betaM>(d);
    bindMember<"m_invHR", &PAtmosphericsBase::m_invHR>(d);
    bindMember<"m_invHM", &PAtmosphericsBase::m_invHM>(d);
    bindMember<"m_sunIntensity", &PAtmosphericsBase::m_sunIntensity>(d);
    bindMember<"m_sunDir", &PAtmosphericsBase::m_sunDir>(d);
    bindMember<"m_fogParameters", &PAtmosphericsBase::m_fogParameters>(d);
    bindMember<"m_renderDebugTextures", &PAtmosphericsBase::m_renderDebugTextures>(d);
}

// The row decides which member to read; the result is null while that texture has not been
// created.
PTextureCommonBase* PAtmosphericsBase::getTable(Table table) const
{
    const TableRow& row = Tables[table];
    if (row.m_volume)
        return this->*row.m_volume;
    return this->*row.m_flat;
}

// Binds the effect to a new variant: triangle and material set on first use, then the material,
// the parameter definitions, the samplers and the tables. An early return leaves the later parts
// as they were, so a failed material build keeps the previous m_material.
PResult PAtmosphericsBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    // The triangle, its material set and the tables outlive a re-attach: only the material is new.
    if (!m_fullScreenMeshInstance) {
        m_fullScreenMeshInstance = createFullScreenMeshInstance(cluster);
        if (!m_fullScreenMeshInstance)
            return PE_NOT_INITIALISED;
    }
    if (!m_materialSet) {
        void* created = cluster.create(1, getClassDescriptorFor<PGeometry::PMaterialSet>());
        if (!created)
            return PE_OUT_OF_MEMORY;
        auto* set = static_cast<PGeometry::PMaterialSet*>(static_cast<PBase*>(created));
        // The set is brought to exactly one empty slot, which buildWorkingMaterial is handed below
        // along with the previous material.
        set->m_materials.destroy();
        if (set->m_materials.resize(1) != PE_OK)
            return PE_OUT_OF_MEMORY;
        set->m_materials[0] = nullptr;
        m_materialSet = set;
    }
    m_fullScreenMeshInstance->m_materialSet = m_materialSet;
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, nullptr, m_material, m_materialSet->m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_material = material;
    // Definitions belong to a variant, so all are looked up again on each attach. One that the
    // effect lacks becomes null, and the write functions skip it, so an effect may leave out
    // parameters it does not use.
    for (uint32_t i = 0; i < kParameterCount; ++i)
        m_parameters[i] = findShaderParameterDefinition(effectVariant, ParameterNames[i]);
    m_sliceIndexParameter = findShaderParameterDefinition(effectVariant, "SliceIndex");
    m_viewToWorldParameter = findShaderParameterDefinition(effectVariant, "ViewToWorld");
    {
        // The braces end the context lock as soon as the sampler states exist, before the
        // parameter writes and the table creation, which takes the lock for itself.
        PD3D11ContextLock lock;
        for (PSamplerState* sampler : {&m_pointClampSampler, &m_linearClampSampler}) {
            if (const PResult created = sampler->createPlatformData(); created != PE_OK)
                return created;
        }
    }
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    if (const PResult written = writeSamplerParameter(
            buffer, findShaderParameterDefinition(effectVariant, "PointClampSampler"), m_pointClampSampler);
        written != PE_OK)
        return written;
    if (const PResult written = writeSamplerParameter(
            buffer, findShaderParameterDefinition(effectVariant, "LinearClampSampler"), m_linearClampSampler);
        written != PE_OK)
        return written;
    createLookupTextures(cluster);
    return PE_OK;
}

// Creates, sizes and readies each table from the sizes stored at this moment, and stops at the
// first failure with the earlier tables ready. Texture objects that exist are reused, so it can
// run again after a resize or a release.
PResult PAtmosphericsBase::createLookupTextures(PCluster& cluster)
{
    const PTextureFormatBase* format = tableFormat();
    for (uint32_t i = 0; i < kTableCount; ++i) {
        const Table table = Table(i);
        const TableRow& row = Tables[table];
        // The inscatter size is the default, and the two flat sizes replace it. The depth is used
        // for volumes alone.
        uint32_t width = m_inscatterWidth, height = m_inscatterHeight;
        if (row.m_size == TableSize::Transmittance) {
            width = m_transmittanceWidth;
            height = m_transmittanceHeight;
        } else if (row.m_size == TableSize::Irradiance) {
            width = m_irradianceWidth;
            height = m_irradianceHeight;
        }
        PResult prepared = PE_OK;
        if (row.m_volume) {
            // Without volume support the volume tables are passed over instead of failing, so the
            // flat ones are still made. The same test keeps m_computeSupported false, so no step
            // then runs on the missing volumes.
            if (!volumesSupported())
                continue;
            PTexture3D*& texture = this->*row.m_volume;
            if (!texture && !(texture = createTable<PTexture3D>(cluster)))
                return PE_OUT_OF_MEMORY;
            prepared = prepareTable(cluster, *texture, m_tableTargets[table], [&](PTexture3D& volume) {
                return volume.setDimensions(width, height, m_inscatterDepth, format, 0);
            });
        } else {
            PTexture2D*& texture = this->*row.m_flat;
            if (!texture && !(texture = createTable<PTexture2D>(cluster)))
                return PE_OUT_OF_MEMORY;
            prepared = prepareTable(cluster, *texture, m_tableTargets[table], [&](PTexture2D& flat) {
                return flat.setDimensions(width, height, format, 0);
            });
        }
        if (prepared != PE_OK)
            return prepared;
    }
    return PE_OK;
}

// The count is in floats, not bytes: three floats write 12 bytes. A parameter the effect lacks, or
// a missing material, is a success that writes nothing.
PResult PAtmosphericsBase::writeFloats(Parameter parameter, const float* values, uint32_t count)
{
    const PShaderParameterDefinition* definition = m_parameters[parameter];
    if (!definition || !m_material)
        return PE_OK;
    return m_material->m_parameterBuffer->setShaderParameterBytes(*definition, values, count * sizeof(float));
}

// Derives the shader constants from the settings and writes them to the material. With a radius of
// 100 and an atmosphere start of 0.25 the inner radius is 75, its square 5625 and the outer square
// 10000.
PResult PAtmosphericsBase::setAtmosphereParameters()
{
    const float ground = (1.0f - m_atmosphereStart) * m_radius;
    const float fogStart = m_fogParameters.getX();
    const float fogEnd = m_fogParameters.getY();
    const float fogSpan = fogEnd - fogStart;
    // The third value is the span as it is, while the reciprocal is bounded. Fog from 10 to 60
    // gives a span of 50 and 0.02; equal start and end give a span of 0 and about 10000 instead of
    // infinity.
    const float fog[4] = {fogStart, fogEnd, fogSpan, 1.0f / std::max(fogSpan, kShortestFogSpan)};
    const float betaR[3] = {m_betaR.getX(), m_betaR.getY(), m_betaR.getZ()};
    const float betaM[3] = {m_betaM.getX(), m_betaM.getY(), m_betaM.getZ()};
    const float sunDir[3] = {m_sunDir.getX(), m_sunDir.getY(), m_sunDir.getZ()};
    const float resolutions[4] = {m_resolutions.getX(), m_resolutions.getY(), m_resolutions.getZ(),
                                  m_resolutions.getW()};
    const float samples[4] = {m_numSamples.getX(), m_numSamples.getY(), m_numSamples.getZ(), m_numSamples.getW()};
    const float innerSq = ground * ground;
    const float outerSq = m_radius * m_radius;
    // The rows point at the locals above and at members, so they are good only until this function
    // returns. The loop uses them up before that.
    struct Write {
        Parameter m_parameter;
        const float* m_values;
        uint32_t m_count;
    };
    const Write writes[] = {
        {InnerRadius, &ground, 1},      {InnerRadiusSq, &innerSq, 1},  {OuterRadius, &m_radius, 1},
        {OuterRadiusSq, &outerSq, 1},   {Asymmetry, &m_asymmetry, 1},  {BetaR, betaR, 3},
        {BetaM, betaM, 3},              {Resolutions, resolutions, 4}, {InverseHR, &m_invHR, 1},
        {InverseHM, &m_invHM, 1},       {SunIntensity, &m_sunIntensity, 1}, {SunDir, sunDir, 3},
        {FogParams, fog, 4},            {NumSamples, samples, 4},
    };
    for (const Write& write : writes) {
        if (const PResult written = writeFloats(write.m_parameter, write.m_values, write.m_count); written != PE_OK)
            return written;
    }
    return PE_OK;
}

// Gives a table to a shader parameter, as a writable resource or as a texture to read. Skips a
// parameter the effect lacks, but expects the material to exist, which its callers check first.
PResult PAtmosphericsBase::writeTable(Parameter parameter, Table table, bool written, PSamplerState& sampler)
{
    const PShaderParameterDefinition* definition = m_parameters[parameter];
    if (!definition)
        return PE_OK;
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    const TableRow& row = Tables[table];
    if (written) {
        // The parameter's declared type must match the kind of record built below. A flat table
        // meant for a parameter declared as a volume ends in PE_INVALID_ARGUMENT before any record
        // is written.
        const uint32_t kind = row.m_volume ? 78 : 77;
        if (definition->m_parameterType != kind)
            return PE_INVALID_ARGUMENT;
        if (row.m_volume) {
            PShaderParameterCaptureBufferRWTexture3D record;
            record.m_samplerState = &sampler;
            record.m_texture = this->*row.m_volume;
            return buffer.setShaderParameterValue(*definition, &record);
        }
        PShaderParameterCaptureBufferRWTexture2D record;
        record.m_samplerState = &sampler;
        record.m_texture = this->*row.m_flat;
        return buffer.setShaderParameterValue(*definition, &record);
    }
    if (!row.m_volume)
        return writeTextureParameter(buffer, *definition, this->*row.m_flat, sampler);
    PShaderParameterCaptureBufferTexture3D record;
    record.m_samplerState = &sampler;
    record.m_texture = this->*row.m_volume;
    return buffer.setTexture3DParameter(*definition, &record);
}

// Draws the full-screen triangle once into the given tables, the first in slot 0, the next in slot
// 1. The slice picks the layer of a volume and is 0 for flat tables. The targets stay bound
// afterwards, and drawStep clears them.
PResult PAtmosphericsBase::drawIntoTables(PRenderer& renderer, const PSceneRenderPassType& passType,
                                          const Table* tables, uint32_t count, uint32_t slice)
{
    for (uint32_t slot = 0; slot < count; ++slot) {
        const PRenderTargetBinding binding(m_tableTargets[tables[slot]], slice);
        if (const PResult bound = renderer.setRenderTarget(&binding, slot); bound != PE_OK)
            return bound;
    }
    // Direct3D 11 wants depth and colour targets of the same size, so a depth target left from the
    // scene must not stay bound with the tables.
    if (const PResult unbound = renderer.setDepthRenderTarget(nullptr); unbound != PE_OK)
        return unbound;
    if (!m_fullScreenMeshInstance)
        return PE_NOT_INITIALISED;
    return drawFullScreenScene(renderer, &passType, *m_fullScreenMeshInstance,
                               PMaterialSelectorMaterialSet(m_materialSet));
}

// The drawing path of a step. Flat tables take one draw together and volumes one draw per depth
// slice. The reset row, with two of each and a depth of 32, takes 1 + 32 = 33 draws.
PResult PAtmosphericsBase::drawStep(PRenderer& renderer, Step step, const PSceneRenderPassType& passType)
{
    const StepRow& row = Steps[step];
    Table flat[kMostBindings];
    Table volumes[kMostBindings];
    uint32_t flatCount = 0, volumeCount = 0;
    for (uint32_t i = 0; i < row.m_drawnCount; ++i) {
        const Table table = row.m_drawn[i];
        if (!m_tableTargets[table])
            return PE_NOT_INITIALISED;
        // Each kind fills its own slots from 0. The reset row is the one that mixes kinds and has
        // two of each, so its volumes replace both flat targets; a row with more flat tables than
        // volumes would leave a flat one bound during the slice draws.
        if (isVolume(table))
            volumes[volumeCount++] = table;
        else
            flat[flatCount++] = table;
    }
    PResult result = PE_OK;
    if (flatCount)
        result = drawIntoTables(renderer, passType, flat, flatCount, 0);
    for (uint32_t slice = 0; result == PE_OK && volumeCount && slice < m_inscatterDepth; ++slice) {
        // The slice number goes to the shader as a float and must be written before each draw,
        // since the same material serves all slices.
        const float index = float(slice);
        if (m_sliceIndexParameter)
            result = m_material->m_parameterBuffer->setShaderParameterBytes(*m_sliceIndexParameter, &index,
                                                                            sizeof index);
        if (result == PE_OK)
            result = drawIntoTables(renderer, passType, volumes, volumeCount, slice);
    }
    // Runs after a failure too, because the next step may read a table that is still bound as a
    // target here. The first error is the one returned.
    const PResult unbound = unbindAllTargets(renderer);
    return result != PE_OK ? result : unbound;
}

// Carries out one row of Steps: constants, written tables, read tables, then a dispatch or a draw.
// Without compute support it does nothing and reports success, even where the step could have been
// drawn.
PResult PAtmosphericsBase::runStep(PRenderer& renderer, Step step)
{
    if (!m_computeSupported)
        return PE_OK;
    if (!m_material)
        return PE_NOT_INITIALISED;
    if (const PResult set = setAtmosphereParameters(); set != PE_OK)
        return set;
    const StepRow& row = Steps[step];
    for (uint32_t i = 0; i < row.m_writtenCount; ++i) {
        if (const PResult written = writeTable(row.m_written[i].m_parameter, row.m_written[i].m_table, true,
                                               m_pointClampSampler);
            written != PE_OK)
            return written;
    }
    for (uint32_t i = 0; i < row.m_readCount; ++i) {
        if (const PResult written =
                writeTable(row.m_read[i].m_parameter, row.m_read[i].m_table, false, m_pointClampSampler);
            written != PE_OK)
            return written;
    }
    const PSceneRenderPassType* passType = PSceneRenderPassType::find(row.m_passType);
    PEffectVariant& variant = *m_material->m_parameterBuffer->m_effectVariant;
    if (!hasComputeProgram(variant, *passType))
        return drawStep(renderer, step, *passType);
    // A group covers four texels along an axis and the shift rounds down, so table sizes should be
    // multiples of four: a width of 128 gives 32 groups, and so does 130.
    uint32_t x = m_inscatterWidth >> 2, y = m_inscatterHeight >> 2, z = m_inscatterDepth >> 2;
    switch (row.m_groups) {
    case Groups::InscatterTexels:
        x = m_inscatterWidth;
        y = m_inscatterHeight;
        z = m_inscatterDepth;
        break;
    case Groups::Transmittance:
        x = m_transmittanceWidth >> 2;
        y = m_transmittanceHeight >> 2;
        z = 1;
        break;
    case Groups::Irradiance:
        x = m_irradianceWidth >> 2;
        y = m_irradianceHeight >> 2;
        z = 1;
        break;
    case Groups::Inscatter:
        break;
    }
    // The dispatch call is given the variant and the parameters but no pass type, so the renderer
    // must be told the pass first.
    renderer.setCurrentPassType(passType);
    return renderer.dispatch(variant, *m_material->m_parameterBuffer, x, y, z);
}

PResult PAtmosphericsBase::resetTextures(PRenderer& renderer) { return runStep(renderer, Reset); }
PResult PAtmosphericsBase::precomputeTransmittance(PRenderer& renderer)
{
    return runStep(renderer, PrecomputeTransmittance);
}
PResult PAtmosphericsBase::precomputeSingleIrradiance(PRenderer& renderer)
{
    return runStep(renderer, PrecomputeSingleIrradiance);
}
PResult PAtmosphericsBase::precomputeSingleScattering(PRenderer& renderer)
{
    return runStep(renderer, PrecomputeSingleScattering);
}
PResult PAtmosphericsBase::initialiseInscattering(PRenderer& renderer)
{
    return runStep(renderer, InitialiseInscattering);
}
PResult PAtmosphericsBase::precomputeRadiance(PRenderer& renderer) { return runStep(renderer, PrecomputeRadiance); }
PResult PAtmosphericsBase::precomputeMultipleIrradiance(PRenderer& renderer)
{
    return runStep(renderer, PrecomputeMultipleIrradiance);
}
PResult PAtmosphericsBase::precomputeMultipleScattering(PRenderer& renderer)
{
    return runStep(renderer, PrecomputeMultipleScattering);
}

// Adds the newest scattering order to the running sums. Both copies come before the additions,
// which read the copy and write the original. The first failure ends the sequence, so no sum is
// built on a copy that failed.
PResult PAtmosphericsBase::accumulateScattering(PRenderer& renderer)
{
    for (Step step : {CopyIrradiance, CopyInscatter, AddToIrradiance, AddToInscatter}) {
        if (const PResult result = runStep(renderer, step); result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult PAtmosphericsBase::precomputeTextures(PRenderer& renderer)
{
    if (!m_computeSupported)
        return PE_OK;
    if (const PResult set = setAtmosphereParameters(); set != PE_OK)
        return set;
    // Remembers the settings the tables are about to be computed from, which
    // physicalMembersChanged compares on later frames.
    m_precomputedRadius = m_radius;
    m_precomputedAtmosphereStart = m_atmosphereStart;
    m_precomputedAsymmetry = m_asymmetry;
    m_precomputedBetaR = m_betaR;
    m_precomputedBetaM = m_betaM;
    m_precomputedInvHR = m_invHR;
    m_precomputedInvHM = m_invHM;
    // A failed step ends only itself; the next still runs.
    precomputeTransmittance(renderer);
    precomputeSingleIrradiance(renderer);
    precomputeSingleScattering(renderer);
    // Starts the inscatter sum from the two single-scattering tables, so it must follow the step
    // that writes them. The loop below adds the higher orders to it.
    initialiseInscattering(renderer);
    // Each round adds one scattering order. With three iterations FirstOrder is 1, 0, 0, as the
    // first round alone works from single scattering; with none the tables hold single scattering
    // only.
    for (uint32_t i = 0; i < m_scatteringIterations; ++i) {
        const float firstOrder = i == 0 ? 1.0f : 0.0f;
        if (const PResult written = writeFloats(FirstOrder, &firstOrder, 1); written != PE_OK)
            return written;
        // The order inside a round is fixed by what gets overwritten. The radiance step reads
        // delta irradiance before the next step replaces it, and both read delta SR before the
        // scattering step replaces that.
        precomputeRadiance(renderer);
        precomputeMultipleIrradiance(renderer);
        precomputeMultipleScattering(renderer);
        accumulateScattering(renderer);
    }
    return PE_OK;
}

// Tells whether the tables were computed from other settings than the present ones. Sun and fog
// are not compared: they are written as constants on every frame, so moving the sun costs no
// precompute.
bool PAtmosphericsBase::physicalMembersChanged() const
{
    return !sameBits(m_radius, m_precomputedRadius) || !sameBits(m_atmosphereStart, m_precomputedAtmosphereStart) ||
           !sameBits(m_betaR, m_precomputedBetaR) || !sameBits(m_betaM, m_precomputedBetaM) ||
           !sameBits(m_invHR, m_precomputedInvHR) || !sameBits(m_invHM, m_precomputedInvHM);
}

// Chooses the pass by name. The debug view wins over the inverted one, and a null output target
// takes the normal pass.
PResult PAtmosphericsBase::drawFinalPass(PRenderer& renderer, PRenderTarget* outputTarget)
{
    const char* passType = "RenderAtmosphere";
    if (m_renderDebugTextures)
        passType = "RenderTextures";
    else if (outputTarget && (outputTarget->m_renderTargetFlags & PRenderTarget::kInvertViewport))
        passType = "RenderAtmosphereInverted";
    if (!m_fullScreenMeshInstance)
        return PE_NOT_INITIALISED;
    return drawFullScreenPass(renderer, outputTarget, PSceneRenderPassType::find(passType), *m_fullScreenMeshInstance,
                              PMaterialSelectorMaterialSet(m_materialSet));
}

// Draws one frame: brings the tables up to date if needed, writes constants, matrices and
// textures, then runs the final pass. It needs a material, and a camera as soon as the effect uses
// one of the two matrices.
PResult PAtmosphericsBase::renderAtmosphere(PRenderer& renderer, PRenderTarget* outputTarget,
                                            PTexture2D* inputTexture, PTexture2D* depthTexture)
{
    if (!m_material)
        return PE_NOT_INITIALISED;
    const PViewRecord* camera = renderer.getCamera();
    if ((m_parameters[ProjInverse] || m_viewToWorldParameter) && !camera)
        return PE_NOT_INITIALISED;
    if (physicalMembersChanged())
        m_texturesDirty = true;
    if (m_computeSupported && m_texturesDirty) {
        PError::report(0, "Precomputing textures.\n");
        // The reset must come first. Irradiance is a running sum that the precompute steps only
        // add to, so without a reset the light of the previous settings would stay in it.
        resetTextures(renderer);
        precomputeTextures(renderer);
        PError::report(0, "Precompute complete.\n");
        m_texturesDirty = false;
    }
    // Needed although each precompute step writes the constants too: on most frames no step runs,
    // and the sun or fog may have changed.
    if (const PResult set = setAtmosphereParameters(); set != PE_OK)
        return set;
    if (m_parameters[ProjInverse]) {
        Matrix4 inverse;
        inverseAffineMatrix4(inverse, camera->m_projectionMatrix);
        if (const PResult written = writeFloats(ProjInverse, inverse.m_elements, 16); written != PE_OK)
            return written;
    }
    if (m_viewToWorldParameter) {
        Matrix4 world;
        // The camera's own world matrix is used if it has one; otherwise the view matrix, which
        // maps world to view, is inverted.
        if (camera->m_hasWorldMatrix)
            world = camera->m_worldMatrix.toMatrix4();
        else
            inverseAffineMatrix4(world, camera->m_viewMatrix.toMatrix4());
        if (const PResult written = m_material->m_parameterBuffer->setShaderParameterBytes(
                *m_viewToWorldParameter, world.m_elements, sizeof world.m_elements);
            written != PE_OK)
            return written;
    }
    // Must come after the precompute, whose steps write some of these same parameters with the
    // point sampler. The final pass reads the tables between texels, hence the linear one.
    for (const TableBinding& read :
         {TableBinding{TransmittanceBuffer, Transmittance}, {IrradianceBuffer, Irradiance}, {InscatterBuffer, Inscatter}}) {
        if (const PResult written = writeTable(read.m_parameter, read.m_table, false, m_linearClampSampler);
            written != PE_OK)
            return written;
    }
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    if (const PResult written =
            writeTextureParameter(buffer, m_parameters[ColorBuffer], inputTexture, m_linearClampSampler);
        written != PE_OK)
        return written;
    if (const PResult written =
            writeTextureParameter(buffer, m_parameters[DepthBuffer], depthTexture, m_linearClampSampler);
        written != PE_OK)
        return written;
    return drawFinalPass(renderer, outputTarget);
}

// Sets the flag that runStep, precomputeTextures and renderAtmosphere test. It needs both the
// feature level and a table format that allows writable volumes, and takes the context lock to ask
// the device.
void PAtmosphericsBase::updateComputeSupport()
{
    PD3D11ContextLock lock;
    m_computeSupported = getD3D11Context().getFeatureLevel() >= kFeatureLevel11 && volumesSupported();
}

// Stores the sizes without touching textures; they reach the tables at the next
// createLookupTextures. Group and slice counts read these members at once, so set them before the
// material is attached, or make the tables again before the next precompute.
PResult PAtmosphericsBase::setLookupTableSizes(uint32_t transmittanceWidth, uint32_t transmittanceHeight,
                                               uint32_t irradianceWidth, uint32_t irradianceHeight,
                                               uint32_t inscatterWidth, uint32_t inscatterHeight,
                                               uint32_t inscatterDepth)
{
    updateComputeSupport();
    setTransmittanceSize(transmittanceWidth, transmittanceHeight);
    setIrradianceSize(irradianceWidth, irradianceHeight);
    return setInscatterSize(inscatterWidth, inscatterHeight, inscatterDepth);
}

PResult PAtmosphericsBase::setTransmittanceSize(uint32_t width, uint32_t height)
{
    m_transmittanceWidth = width;
    m_transmittanceHeight = height;
    return PE_OK;
}

PResult PAtmosphericsBase::setIrradianceSize(uint32_t width, uint32_t height)
{
    m_irradianceWidth = width;
    m_irradianceHeight = height;
    return PE_OK;
}

PResult PAtmosphericsBase::setInscatterSize(uint32_t width, uint32_t height, uint32_t depth)
{
    m_inscatterWidth = width;
    m_inscatterHeight = height;
    m_inscatterDepth = depth;
    return PE_OK;
}

// Frees the device memory of the six tables that only the precompute uses; the final pass reads
// the other three. Texture objects and targets remain, so createLookupTextures can restore the
// tables, and it has to before they are computed again.
PResult PAtmosphericsBase::releaseIntermediateTextures()
{
    PResult first = PE_OK;
    for (Table table : {DeltaIrradianceTable, DeltaRadianceTable, DeltaSRTable, DeltaSMTable, IrradianceCopyTable,
                        InscatterCopyTable}) {
        PResult released = PE_OK;
        const TableRow& row = Tables[table];
        if (row.m_volume) {
            if (PTexture3D* texture = this->*row.m_volume; texture && texture->isCreated())
                released = texture->releasePlatformData();
        } else if (PTexture2D* texture = this->*row.m_flat; texture && texture->isCreated()) {
            released = texture->releasePlatformData();
        }
        // A failed release does not stop the loop: the rest are still released and the first error
        // is returned.
        if (first == PE_OK)
            first = released;
    }
    return first;
}

PAtmospherics::PAtmospherics() { m_effectClass = &s_atmosphericsDescriptor; }

// Compute support is settled before the base class starts, because until the flag is set each step
// returns success without doing anything.
PResult PAtmospherics::initialize(uint32_t width, uint32_t height)
{
    updateComputeSupport();
    return PPostEffectBase::initialize(width, height);
}

// The variant comes from rebindWith; the triangle, material and tables are created in the shared
// post-processing cluster rather than in one owned by this effect.
PResult PAtmospherics::rebindMaterial()
{
    return rebindWith([&](PEffectVariant& variant) { return attachMaterial(getPostProcessingCluster(), variant); });
}

PResult PAtmospherics::resize(uint32_t width, uint32_t height) { return PPostEffectBase::resize(width, height); }

// Wraps the frame in the base class's renderInOrder, which is handed the input texture and the
// drawing as a callable. The last texture parameter is unnamed because this effect does not use
// it.
PResult PAtmospherics::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                              PTexture2D* depthTexture, PTexture2D*)
{
    return renderInOrder(inputTexture,
                         [&] { return renderAtmosphere(renderer, outputTarget, inputTexture, depthTexture); });
}

} // namespace Plinth::PPostProcessing
