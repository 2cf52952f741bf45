/*
 * Blurs an image along the motion between the previous frame's camera and object matrices and the
 * current ones. computeMatrices turns both frames' matrices into transforms from a current pixel
 * to its previous clip position and then stores the current ones as history, so it should run once
 * per frame. Camera blur is a single pass that computes its own matrices. Object blur takes two
 * steps: renderVelocityBuffer computes the matrices and draws velocities, then renderMotionBlur
 * reads them. All passes write their inputs into the parameter buffer of one working material, so
 * a value stays there until a later pass replaces it.
 */
#include "engine/postprocessing/PMotionBlur.h"

#include <algorithm>
#include <cstring>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/postprocessing/PLoadedPostEffectDescriptor.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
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
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_motionBlurBaseDescriptor,
                        PCompiledClassDescriptor<PMotionBlurBase, PPostEffectBase>("PMotionBlurBase"));
PLINTH_CLASS_DESCRIPTOR(s_motionBlurD3D11Descriptor,
                        PCompiledClassDescriptor<PMotionBlurD3D11, PMotionBlurBase>("PMotionBlurD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_motionBlurDescriptor,
                        PCompiledClassDescriptor<PMotionBlur, PMotionBlurD3D11, PLoadedPostEffectDescriptor>(
                            "PMotionBlur"));

namespace {

// Carries (x * d, y * d, d), for a pixel at normalised device coordinates x and y and at distance
// d in front of the camera, to its position in view space.
Matrix4 viewPositionScale(const Matrix4& projection)
{
    // Undoes the projection's x and y scale and points z away from the camera, which looks along
    // negative z. With a scale of 2, a pixel at x = 0.5 and distance 10 arrives as (5, ..., 10)
    // and leaves with x = 2.5 and z = -10; projecting 2.5 gives 5 / 10 = 0.5 again. This holds for
    // a projection without an off-centre shift.
    return Matrix4::scale(Vector3(1.0f / projection.getElem(0, 0), 1.0f / projection.getElem(1, 1), -1.0f));
}

// A missing target gives PE_NULL_POINTER, as one without a 2D texture does.
PResult resizeTarget(PRenderTarget* target, uint32_t width, uint32_t height)
{
    return target ? target->resize(width, height) : PE_NULL_POINTER;
}

} // namespace

PMotionBlurBase::PMotionBlurBase()
{
    // Vectormath matrices are not initialised by default. Identity in both frames means a slot
    // that is never set has no motion of its own and follows the camera's.
    std::fill(std::begin(m_objectMatrices), std::end(m_objectMatrices), Matrix4::identity());
    std::fill(std::begin(m_previousObjectMatrices), std::end(m_previousObjectMatrices), Matrix4::identity());
    std::fill(std::begin(m_objectViewToPreviousViewProjection), std::end(m_objectViewToPreviousViewProjection),
              Matrix4::identity());
}

void PMotionBlurBase::reflectRegister()
{
    // Makes the scale reachable by name through reflection; the string has to match the name that
    // stored data uses.
    bindMember<"m_velocityScale", &PMotionBlurBase::m_velocityScale>(s_motionBlurBaseDescriptor);
}

PResult PMotionBlurD3D11::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // Refused before anything is made, so a second call cannot replace targets already in use.
    if (m_velocityTargetRG16F)
        return PE_ALREADY_SET;
    PResult error = PE_OK;
    PRenderTarget* velocity =
        createRenderTarget(cluster, width, height, PTextureFormatBase::findStaticFormat("RG16F"), 0, 0, &error);
    if (error != PE_OK)
        return error;
    if (!velocity)
        return PE_OK;
    // Stored without a check of its own. If it is null, renderVelocityBuffer answers
    // PE_NOT_INITIALISED.
    m_velocityTargetRGBA8 =
        createRenderTarget(cluster, width, height, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    return setVelocityTarget(cluster, velocity);
}

PResult PMotionBlurD3D11::setVelocityTarget(PCluster&, PRenderTarget* target)
{
    if (m_velocityTargetRG16F)
        return PE_ALREADY_SET;
    // The half-resolution pass tests for the same format before it draws into this target.
    if (!hasFormat(texture2DOf(target), "RG16F"))
        return PE_INVALID_ARGUMENT;
    m_velocityTargetRG16F = target;
    return PE_OK;
}

PResult PMotionBlurD3D11::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, m_effectMaterial, m_material, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_material = material;
    // Holds a reference to the member pointer, so assigning through the table sets the member
    // itself.
    struct Lookup {
        const char* m_name;
        const PShaderParameterDefinition*& m_definition;
    };
    const Lookup lookups[] = {
        {"ColorBuffer", m_colorBufferParameter},
        {"DepthBuffer", m_depthBufferParameter},
        {"VelocityBuffer", m_velocityBufferParameter},
        {"GaussianBlurWeights", m_gaussianBlurWeightsParameter},
        {"GaussianBlurOffsets", m_gaussianBlurOffsetsParameter},
        {"VelocityScale", m_velocityScaleParameter},
        {"ViewToPreviousViewProjection", m_viewToPreviousViewProjectionParameter},
        {"ObjectViewToPreviousViewProjection", m_objectViewToPreviousViewProjectionParameter},
        {"DepthToDistance", m_depthToDistanceParameter},
    };
    // Each member is overwritten, with null where the variant lacks the name, so no definition of
    // an earlier variant survives. writeTexture and writeBytes skip null definitions, which lets
    // one class serve variants with different parameters.
    for (const Lookup& lookup : lookups)
        lookup.m_definition = findShaderParameterDefinition(effectVariant, lookup.m_name);
    return writeSharedSamplers(*m_material->m_parameterBuffer, effectVariant);
}

void PMotionBlurD3D11::computeObjectMatrices(const PViewRecord& camera)
{
    const Matrix4 view = camera.m_viewMatrix.toMatrix4();
    // Takes a scaled pixel to view space and on to world space, and is the same for each object
    // slot.
    const Matrix4 currentViewToPosition = inverse(view) * viewPositionScale(camera.m_projectionMatrix);
    const Matrix4 previousViewProjection = m_previousProjectionMatrix * m_previousViewMatrix;
    for (uint32_t slot = 0; slot < kObjectSlots; ++slot) {
        // Read right to left: pixel to world, world to the object's own space by its current
        // matrix, back to world by its previous matrix, then to the previous clip space. For an
        // object that has not moved, the two middle matrices cancel and the camera's motion is
        // left. Each object matrix must be invertible.
        m_objectViewToPreviousViewProjection[slot] = previousViewProjection * m_previousObjectMatrices[slot] *
                                                     inverse(m_objectMatrices[slot]) * currentViewToPosition;
        // Becomes history right after use, so a second call in the same frame would see the
        // objects standing still.
        m_previousObjectMatrices[slot] = m_objectMatrices[slot];
    }
}

void PMotionBlurD3D11::computeMatrices(const PViewRecord& camera)
{
    const Matrix4 view = camera.m_viewMatrix.toMatrix4();
    // Without history the current camera stands in for the previous one. The two views then cancel
    // and the first frame has no camera motion.
    if (!m_hasPreviousCamera) {
        m_previousViewMatrix = view;
        m_previousProjectionMatrix = camera.m_projectionMatrix;
        m_hasPreviousCamera = true;
    }
    // Must come before the camera history is overwritten below, because it reads the previous view
    // and projection.
    computeObjectMatrices(camera);
    // The same chain as for an object, without the object matrices. The inverse view leads to
    // world space, and the previous camera leads from there to clip space.
    m_viewToPreviousViewProjection = m_previousProjectionMatrix * m_previousViewMatrix * inverse(view) *
                                     viewPositionScale(camera.m_projectionMatrix);
    m_previousViewMatrix = view;
    m_previousProjectionMatrix = camera.m_projectionMatrix;
}

PResult PMotionBlurD3D11::writeTexture(const PShaderParameterDefinition* definition, PTexture2D* texture,
                                       PSamplerState* sampler)
{
    if (!definition)
        return PE_OK;
    // Without a sampler the texture argument is ignored and the slot is emptied. m_material must
    // be set whenever the definition is, so the passes check it before writing.
    if (sampler)
        return writeTextureParameter(*m_material->m_parameterBuffer, *definition, texture, *sampler);
    // The empty value: neither texture nor sampler.
    const PShaderParameterCaptureBufferTexture2D empty;
    return m_material->m_parameterBuffer->setTexture2DParameter(*definition, &empty);
}

PResult PMotionBlurD3D11::writeBytes(const PShaderParameterDefinition* definition, const void* value, uint32_t size)
{
    return definition ? m_material->m_parameterBuffer->setShaderParameterBytes(*definition, value, size) : PE_OK;
}

PResult PMotionBlurD3D11::writeCameraTerms()
{
    // A parameter the variant lacks counts as written, so an error here means the buffer refused a
    // value.
    if (const PResult written = writeBytes(m_velocityScaleParameter, &m_velocityScale, sizeof m_velocityScale);
        written != PE_OK)
        return written;
    if (const PResult written = writeBytes(m_viewToPreviousViewProjectionParameter, &m_viewToPreviousViewProjection,
                                           sizeof m_viewToPreviousViewProjection);
        written != PE_OK)
        return written;
    // The matrices advanced: the previous projection is this frame's.
    const float depthTerms[4] = {m_previousProjectionMatrix.getElem(2, 2), m_previousProjectionMatrix.getElem(3, 2),
                                 0.0f, 0.0f};
    // In Vectormath's column-first indexing, (2, 2) and (3, 2) are the scale and offset that
    // projection applies to view-space z. The two zeros fill the vector up to four floats.
    return writeBytes(m_depthToDistanceParameter, depthTerms, sizeof depthTerms);
}

PResult PMotionBlurD3D11::writeBlurInputs(PTexture2D* inputTexture, PTexture2D* depthTexture)
{
    if (const PResult written = writeTexture(m_colorBufferParameter, inputTexture, &getLinearClampSampler());
        written != PE_OK)
        return written;
    if (const PResult written = writeTexture(m_depthBufferParameter, depthTexture, &getPointClampSampler());
        written != PE_OK)
        return written;
    return writeCameraTerms();
}

PResult PMotionBlurD3D11::renderCameraMotionBlur(PRenderer& renderer, PRenderTarget* outputTarget,
                                                 const PViewRecord& camera, PTexture2D* inputTexture,
                                                 PTexture2D* depthTexture)
{
    // Runs before the material check, so the history moves on even in a frame that cannot be
    // drawn, and the next drawn frame measures its motion from this one.
    computeMatrices(camera);
    if (!m_material)
        return PE_NOT_INITIALISED;
    if (const PResult written = writeBlurInputs(inputTexture, depthTexture); written != PE_OK)
        return written;
    // A target flagged for an inverted viewport needs its own pass. A null output has no flags and
    // takes the normal pass.
    const bool inverted = outputTarget && (outputTarget->m_renderTargetFlags & PRenderTarget::kInvertViewport);
    const PSceneRenderPassType* pass =
        PSceneRenderPassType::find(inverted ? "RenderCameraMotionBlurInverted" : "RenderCameraMotionBlur");
    return drawFullScreenPass(renderer, outputTarget, pass, m_materials);
}

PResult PMotionBlurD3D11::renderVelocityBuffer(PRenderer& renderer, const PViewRecord& camera,
                                               PTexture2D* depthTexture)
{
    // Checked before computeMatrices, so a call refused here leaves the history untouched.
    if (!m_velocityTargetRGBA8 || !m_material)
        return PE_NOT_INITIALISED;
    computeMatrices(camera);
    if (const PResult written = writeTexture(m_depthBufferParameter, depthTexture, &getPointClampSampler());
        written != PE_OK)
        return written;
    // renderMotionBlur leaves the RGBA8 target bound as "VelocityBuffer", and this pass draws into
    // that same target. Direct3D 11 does not allow a texture to be input and output at once, so
    // the slot is emptied first.
    for (const PShaderParameterDefinition* empty : {m_colorBufferParameter, m_velocityBufferParameter}) {
        if (const PResult written = writeTexture(empty, nullptr, nullptr); written != PE_OK)
            return written;
    }
    if (const PResult written = writeCameraTerms(); written != PE_OK)
        return written;
    if (const PShaderParameterDefinition* objects = m_objectViewToPreviousViewProjectionParameter) {
        // Slot 0 is the camera's own; the shader's array never reaches past the last slot.
        const uint32_t room = (kObjectSlots - 1) * sizeof(Matrix4);
        // A shader array shorter than the table receives only what its slot holds. Its first
        // element is object slot 1.
        const uint32_t bytes = std::min<uint32_t>(objects->m_bufferLoc.getSlotSize(), room);
        if (const PResult written = writeBytes(objects, &m_objectViewToPreviousViewProjection[1], bytes);
            written != PE_OK)
            return written;
    }
    // The pass writes every texel of the target: nothing of the last frame's velocities is left to clear.
    return drawFullScreenPass(renderer, m_velocityTargetRGBA8, PSceneRenderPassType::find("GenerateVelocityBuffer"),
                              m_materials);
}

PResult PMotionBlurD3D11::renderHalfResolutionVelocityBuffer(PRenderer& renderer, const PViewRecord& camera,
                                                             PTexture2D* depthTexture)
{
    const PTexture2D* velocity = texture2DOf(m_velocityTargetRG16F);
    if (!velocity || !m_material)
        return PE_NOT_INITIALISED;
    // The depth texture must be exactly twice the target in both directions: a 960 by 540 target
    // takes 1920 by 1080. A depth texture of odd width or height is therefore refused.
    if (!hasFormat(depthTexture, "DEPTH24") || !hasFormat(velocity, "RG16F") ||
        depthTexture->m_width != 2 * velocity->m_width || depthTexture->m_height != 2 * velocity->m_height)
        return PE_INVALID_ARGUMENT;
    // Moves the object history on but not the camera's, so the previous view and projection are
    // those the last computeMatrices call stored.
    computeObjectMatrices(camera);
    if (const PResult written = writeTexture(m_depthBufferParameter, depthTexture, &getPointClampSampler());
        written != PE_OK)
        return written;
    if (const PResult written = writeBytes(m_velocityScaleParameter, &m_velocityScale, sizeof m_velocityScale);
        written != PE_OK)
        return written;
    return drawFullScreenPass(renderer, m_velocityTargetRG16F, PSceneRenderPassType::find("GenerateVelocityBuffer"),
                              m_materials);
}

PResult PMotionBlurD3D11::renderMotionBlur(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                                           PTexture2D* depthTexture)
{
    if (!m_velocityTargetRG16F || !m_material)
        return PE_NOT_INITIALISED;
    // Sends the matrices and depth terms already stored. Nothing is recomputed here, so the
    // frame's computeMatrices call must have come before.
    if (const PResult written = writeBlurInputs(inputTexture, depthTexture); written != PE_OK)
        return written;
    // Reads the target that renderVelocityBuffer fills, so that pass has to be drawn first.
    if (const PResult written =
            writeTexture(m_velocityBufferParameter, texture2DOf(m_velocityTargetRGBA8), &getLinearClampSampler());
        written != PE_OK)
        return written;
    return drawFullScreenPass(renderer, outputTarget, PSceneRenderPassType::find("RenderMotionBlur"), m_materials);
}

PMotionBlur::PMotionBlur() { m_effectClass = &s_motionBlurDescriptor; }

PMotionBlur::~PMotionBlur()
{
    releaseRenderTargetData(m_velocityTargetRG16F);
    releaseRenderTargetData(m_velocityTargetRGBA8);
}

PResult PMotionBlur::initialize(uint32_t width, uint32_t height)
{
    const PD3D11Context& context = getD3D11Context();
    if (const PResult created =
            createRenderTargets(getPostProcessingCluster(), width ? width : context.getBackBufferWidth(),
                                height ? height : context.getBackBufferHeight());
        created != PE_OK)
        return created;
    // History from before this point would belong to another view or size. Clearing the flag makes
    // the next computeMatrices call start from its own camera.
    m_hasPreviousCamera = false;
    return PPostEffectBase::initialize(width, height);
}

PResult PMotionBlur::rebindMaterial()
{
    // Without a variant the base step still runs, and the material and definitions stay as they
    // are.
    if (PEffectVariant* variant = getEffectVariant()) {
        if (const PResult attached = attachMaterial(getPostProcessingCluster(), *variant); attached != PE_OK)
            return attached;
    }
    return PPostEffectBase::rebindMaterial();
}

PResult PMotionBlur::resize(uint32_t width, uint32_t height)
{
    // Before initialisation there are no targets, and resizeTarget would answer PE_NULL_POINTER
    // for them.
    if (m_initialized) {
        for (PRenderTarget* target : {m_velocityTargetRGBA8, m_velocityTargetRG16F}) {
            // Stops at the first error, which can leave the RGBA8 target at the new size and the
            // RG16F target at the old one.
            if (const PResult resized = resizeTarget(target, width, height); resized != PE_OK)
                return resized;
        }
    }
    return PPostEffectBase::resize(width, height);
}

PResult PMotionBlur::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                            PTexture2D* depthTexture, PTexture2D*)
{
    return renderInOrder(inputTexture, [&]() -> PResult {
        const PViewRecord* camera = renderer.getCamera();
        // The blur is measured from the camera's matrices, so without a camera nothing is drawn
        // and the history is not touched.
        if (!camera)
            return PE_NOT_INITIALISED;
        // A chain runs the camera blur alone; object motion and the velocity targets play no part
        // in the result.
        return renderCameraMotionBlur(renderer, outputTarget, *camera, inputTexture, depthTexture);
    });
}

} // namespace Plinth::PPostProcessing
