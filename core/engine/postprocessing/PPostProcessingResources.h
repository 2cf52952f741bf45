#pragma once
// What every post effect shares: the module's cluster, in which effects and the manager make their
// targets, textures and working materials; a full-screen triangle and a point-clamp and a linear-clamp
// sampler, which exist from createPostProcessingResources to releasePostProcessingResources; and the
// procedures that write pass parameters and draw one full-screen pass.
//
// The triangle: positions (-1, -1, 1), (3, -1, 1), (-1, 3, 1) and texture coordinates (0, 0), (2, 0),
// (0, 2), so it covers clip space with coordinates 0 to 1 across the screen, rising upwards.
#include <cstdint>
#include <span>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/materials/PMaterialSelector.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PRendering {
class PConstantBuffer;
class PEffectVariant;
class PMaterial;
class PMeshInstance;
class PParameterBufferBase;
class PRenderer;
class PRenderTarget;
class PSamplerState;
class PSceneRenderPassType;
class PShaderParameterDefinition;
class PStructuredBuffer;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

PCluster& getPostProcessingCluster();

// Builds the triangle (again, each time) and the two samplers (once: a sampler with a device object
// keeps it and its settings). The mesh is built whatever happens; the first sampler's error is
// returned. Called once the renderer's device is up, under the context lock, before the render
// thread starts.
PResult createPostProcessingResources();
// Unbinds and empties the triangle's data and releases the samplers' device objects.
void releasePostProcessingResources();

// Null outside the window above.
PRendering::PMeshInstance* getFullScreenMeshInstance();
PRendering::PSamplerState& getPointClampSampler();
PRendering::PSamplerState& getLinearClampSampler();

// The target's texture when it is a 2D texture, else null (also for a null target).
PRendering::PTexture2D* texture2DOf(const PRendering::PRenderTarget* target);
// Whether the texture exists and has the named format.
bool hasFormat(const PRendering::PTexture2D* texture, const char* format);

// Releases the device objects of the target's texture when it has made them; nothing for a null
// target, one without texture, or one the module's clusters no longer hold (they went first).
void releaseRenderTargetData(PRendering::PRenderTarget* target);

// Deletes the target and its texture from the cluster, the texture's device objects released first;
// nothing for null. For targets that an effect made and gives up, so that a retry adds nothing.
void deleteRenderTarget(PCluster& cluster, PRendering::PRenderTarget* target);
// Deletes a working material that an effect made, with its parameter buffer; nothing for null.
void deleteWorkingMaterial(PCluster& cluster, PRendering::PMaterial* material);

// A private full-screen triangle with its own mesh, made in the cluster; null when the cluster cannot
// make the instance.
PRendering::PMeshInstance* createFullScreenMeshInstance(PCluster& cluster);

// A mesh of one triangle-list segment, positions ("Vertex", three floats) indexed by 16-bit
// indices, made in the cluster with an instance over it; null when the cluster cannot make them.
PRendering::PMeshInstance* createIndexedMeshInstance(PCluster& cluster, std::span<const float[3]> positions,
                                                     std::span<const uint16_t> indices);

// Segment i draws with material i of the array; nothing past its end.
class PMaterialSelectorMaterialArray : public PRendering::PMaterialSelectorBase {
public:
    explicit PMaterialSelectorMaterialArray(const PSharray<PRendering::PMaterial*>& materials)
        : m_materials(materials)
    {
    }
    PRendering::PMaterial* selectMaterial(const PGeometry::PMeshSegment& segment) const override;

    const PSharray<PRendering::PMaterial*>& m_materials;
};

// One full-screen pass of the pass type into the target's surface 0, or into the display without a
// target, with no depth target, in a scene of its own; colour slot 0 is left unbound. Stops at the
// renderer's first error.
PResult drawFullScreenPass(PRendering::PRenderer& renderer, PRendering::PRenderTarget* target,
                           const PRendering::PSceneRenderPassType* passType,
                           const PRendering::PMaterialSelectorBase& selector);
// The same with a triangle of the caller's own (createFullScreenMeshInstance).
PResult drawFullScreenPass(PRendering::PRenderer& renderer, PRendering::PRenderTarget* target,
                           const PRendering::PSceneRenderPassType* passType, PRendering::PMeshInstance& meshInstance,
                           const PRendering::PMaterialSelectorBase& selector);
// `clearFlags` (the renderer's) clear the target as the scene begins.
PResult drawFullScreenPass(PRendering::PRenderer& renderer, PRendering::PRenderTarget* target,
                           const PRendering::PSceneRenderPassType* passType,
                           const PSharray<PRendering::PMaterial*>& materials, uint32_t clearFlags = 0);
// The scene of such a pass alone, into whatever targets are bound: begun without clearing, the pass
// type made current, the triangle drawn, ended; `clearFlags` clears the targets first. Stops at the renderer's first error.
PResult drawFullScreenScene(PRendering::PRenderer& renderer, const PRendering::PSceneRenderPassType* passType,
                            const PRendering::PMaterialSelectorBase& selector, uint32_t clearFlags = 0);
// The same with a triangle of the caller's own.
PResult drawFullScreenScene(PRendering::PRenderer& renderer, const PRendering::PSceneRenderPassType* passType,
                            PRendering::PMeshInstance& meshInstance, const PRendering::PMaterialSelectorBase& selector);

// An effect's working material: a new material of the variant in the cluster that starts with the
// values of `effectMaterial` when both buffers are laid out alike, stored as element 0 of
// `materials` when the set has one. `previous`, the working material it replaces, is deleted with its
// buffer, so that rebinding does not grow the cluster. Null, keeping `previous`, when the cluster
// cannot make it.
PRendering::PMaterial* buildWorkingMaterial(PCluster& cluster, PRendering::PEffectVariant& variant,
                                            const PRendering::PMaterial* effectMaterial,
                                            PRendering::PMaterial* previous, PSharray<PRendering::PMaterial*>& materials);

// Buffer values by a looked-up definition (null: skipped with PE_OK): PE_INVALID_ARGUMENT for a
// parameter of another kind, and for a read-write value a buffer made without an unordered view.
// A null buffer is written as null.
PResult writeConstantBufferParameter(PRendering::PParameterBufferBase& buffer,
                                     const PRendering::PShaderParameterDefinition* definition,
                                     PRendering::PConstantBuffer* value);
PResult writeStructuredBufferParameter(PRendering::PParameterBufferBase& buffer,
                                       const PRendering::PShaderParameterDefinition* definition,
                                       PRendering::PStructuredBuffer* value);
PResult writeRWStructuredBufferParameter(PRendering::PParameterBufferBase& buffer,
                                         const PRendering::PShaderParameterDefinition* definition,
                                         PRendering::PStructuredBuffer* value);

// The shared point-clamp and linear-clamp samplers into "PointClampSampler" and
// "LinearClampSampler", each where the variant has it; the first refused write.
PResult writeSharedSamplers(PRendering::PParameterBufferBase& buffer, const PRendering::PEffectVariant& variant);

// Colour slots 1 and 0, then the depth target, each while the step before succeeded.
PResult unbindAllTargets(PRendering::PRenderer& renderer);

// Parameter writes by definition: PE_OUT_OF_RANGE for a slot outside the buffer, and for a texture
// PE_INVALID_ARGUMENT on a parameter that holds none; a refused write leaves the buffer as it was.
// A texture is prepared for its platform before it is written; a null one is written as null.
PResult writeTextureParameter(PRendering::PParameterBufferBase& buffer,
                              const PRendering::PShaderParameterDefinition& definition,
                              PRendering::PTexture2D* texture, PRendering::PSamplerState& sampler);
PResult writeSamplerParameter(PRendering::PParameterBufferBase& buffer,
                              const PRendering::PShaderParameterDefinition& definition,
                              PRendering::PSamplerState& sampler);
// Floats, such as an inverse size (1/width, 1/height, 0, 0) or a scalar.
PResult writeFloatsParameter(PRendering::PParameterBufferBase& buffer,
                             const PRendering::PShaderParameterDefinition& definition, std::span<const float> values);
// The same by a looked-up definition: a parameter the variant lacks (null) is skipped with PE_OK.
PResult writeTextureParameter(PRendering::PParameterBufferBase& buffer,
                              const PRendering::PShaderParameterDefinition* definition,
                              PRendering::PTexture2D* texture, PRendering::PSamplerState& sampler);
PResult writeSamplerParameter(PRendering::PParameterBufferBase& buffer,
                              const PRendering::PShaderParameterDefinition* definition,
                              PRendering::PSamplerState& sampler);
PResult writeFloatsParameter(PRendering::PParameterBufferBase& buffer,
                             const PRendering::PShaderParameterDefinition* definition, std::span<const float> values);

} // namespace Plinth::PPostProcessing
