/*
 * Records scene, frame, clear, copy and dispatch commands for the render thread to execute later.
 * initializeCommandBuffer splits the caller's block into a data and a command area and starts
 * recording; finishRecording, which the destructor also runs while m_ready is set, drains the
 * render thread and gives the resources back. The open-scene bit in m_sceneFlags follows what has
 * been recorded, not what has run, and decides which calls are refused. endFrame hands the
 * recorded commands over, and a dispatch may do so earlier when the current part is too full.
 */
#include "engine/rendering/renderer/PRenderer.h"

#include <cstring>
#include <new>

#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/renderer/PRenderCounterListBuilder.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PShaderUsageStatistics.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PDefaultTextureSet.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {

namespace {

// What a bounds drawing hands the render thread.
struct BoundsDebugData {
    PMatrix4 m_viewProjection;
    // Kept by address, unlike the matrix, so the render thread reads the bounds as they are when
    // the callback runs.
    const PMeshInstanceBounds* m_bounds;
};

// Runs on the render thread as a queued callback: builds the box's eight corners in the bounds'
// own space and lets one combined matrix take them to clip space.
void drawBounds(const PRenderCallbackRecord& record)
{
    // Callbacks run even when the render thread has no command table, so a missing context has to
    // be handled here.
    if (!record.m_context)
        return;
    const auto& data = *static_cast<const BoundsDebugData*>(record.m_argument);
    const PMeshInstanceBounds& bounds = *data.m_bounds;
    Vectormath::Scalar::Aos::Matrix4 matrix = data.m_viewProjection.toMatrix4();
    // The world matrix goes on the right so that it applies to the corners before the
    // view-projection. Without one, the corners are taken as world positions already.
    if (bounds.m_worldMatrix)
        matrix = matrix * bounds.m_worldMatrix->getMatrix4();
    const PMatrix4 transform(matrix);
    // Corner i takes the size along x for bit 0, y for bit 1 and z for bit 2.
    float corners[8][4];
    // Corner 5 is binary 101: minimum plus size along x and z, the plain minimum along y.
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t axis = 0; axis < 3; ++axis)
            corners[i][axis] = bounds.m_min[axis] + (i >> axis & 1 ? bounds.m_size[axis] : 0.0f);
        corners[i][3] = 1.0f;
    }
    // Twelve index pairs, each joining two corners whose numbers differ in exactly one bit, so
    // each line runs along one axis: 0 to 4 follows z, 7 to 5 follows y.
    static constexpr uint32_t kEdges[24] = {0, 4, 0, 2, 0, 1, 7, 3, 7, 5, 7, 6, 4, 6, 4, 5, 2, 6, 2, 3, 1, 5, 1, 3};
    static constexpr float kInstance[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float kOther[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    record.m_context->drawDebugLines(PGeometry::PE_PRIMITIVE_LINELIST, corners, nullptr, kEdges, 24, &transform,
                                     bounds.m_meshInstance ? kInstance : kOther);
}

} // namespace

PRenderer::~PRenderer()
{
    // Queued parts still name the part tokens.
    if (m_ready)
        finishRecording();
}

PResult PRenderer::initializeCommandBuffer(void* buffer, uint32_t dataBytes, uint32_t commandBytes)
{
    if (m_ready)
        finishRecording();
    {
        // The lock covers the device work alone and is released before the part tokens are made.
        PD3D11ContextLock lock;
        useBackBufferSize();
        // A placeholder that cannot be made leaves the parameters that would use it unbound; drawing
        // goes on without it.
        if (m_context && m_context->getDevice())
            createPlaceholderTextures();
    }
    if (PResult result = m_partTokens.create(kPartCount); result != PE_OK)
        return result;
    setPartSemaphore(&m_partTokens);
    // Rounding down keeps the command area, which starts right after the data, on a 16-byte
    // boundary: 1000 bytes become 992.
    const uint32_t data = dataBytes & ~15u;
    PRendererBase::initializeCommandBuffer(buffer, data, static_cast<uint8_t*>(buffer) + data, commandBytes,
                                           kPartCount);
    setSceneWideSource(&getSceneWideParameterSet());
    // Set last, so after a failed token creation the destructor does not try to finish a recording
    // that never began.
    m_ready = true;
    return PE_OK;
}

void PRenderer::finishRecording()
{
    // The flush must come before the context lock is taken below: the render thread holds that
    // lock while it executes a range, so waiting for it with the lock held would never end. It
    // also has to precede the destruction of the tokens, which queued ranges release when they
    // complete.
    flushRenderThread();
    PRendererBase::finishRecording();
    m_partTokens.destroy();
    {
        PD3D11ContextLock lock;
        releasePlaceholderTextures();
    }
    m_ready = false;
}

PResult PRenderer::beginScene(uint32_t clearFlags)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    if (PResult result = queueCommand(PRenderCommandId::BeginScene, &PRenderCommand::m_clearFlags, {clearFlags});
        result != PE_OK)
        return result;
    m_sceneFlags |= kSceneOpen;
    return PE_OK;
}

PResult PRenderer::clear(uint32_t clearFlags)
{
    if (!isSceneOpen())
        return PE_ALREADY_SET;
    return queueCommand(PRenderCommandId::Clear, &PRenderCommand::m_clearFlags, {clearFlags});
}

PResult PRenderer::endScene()
{
    if (!isSceneOpen())
        return PE_ALREADY_SET;
    if (PResult result = queueCommand(PRenderCommandId::EndScene); result != PE_OK)
        return result;
    // Clears the open bit alone and leaves the other scene flags as they are.
    m_sceneFlags &= ~kSceneOpen;
    return PE_OK;
}

PResult PRenderer::endFrame()
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    if (PResult result = queueCommand(PRenderCommandId::Present); result != PE_OK)
        return result;
    // The command is not handed over before the wait, so queuing it first changes nothing the render
    // thread sees, and a failed reservation costs no frame token.
    PRenderThread::instance().waitForFrame();
    // Counts the frame once its present is queued, even if the hand-over below then fails.
    ++m_frameCount;
    // The next frame's wait needs this present run: hand it over now rather than when the part fills.
    return flushCommands();
}

void PRenderer::dumpShaderUsageStatistics(uint32_t frameCount)
{
    if (PShaderUsageStatistics* statistics = PShaderUsageStatistics::get())
        statistics->dump(frameCount);
}

PResult PRenderer::queueNoOp()
{
    return queueCommand(PRenderCommandId::NoOp);
}

PResult PRenderer::clearStructuredBuffer(PStructuredBuffer& buffer, uint32_t value)
{
    if (!(buffer.m_flags & kStructuredBufferClearable))
        return PE_ALREADY_SET;
    // The current entry's index is recorded now, so the clear still hits this entry if the buffer
    // moves on to another before the command runs.
    return queueCommand(PRenderCommandId::ClearStructuredBuffer, &PRenderCommand::m_structuredBuffer,
                        {&buffer, value, buffer.m_bufferIndex});
}

PResult PRenderer::copyStructureCount(PStructuredBuffer& destination, PStructuredBuffer& source)
{
    // The command takes the source first, the reverse of this method's parameter order.
    return queueCommand(PRenderCommandId::CopyStructureCount, &PRenderCommand::m_copyStructureCount,
                        {&source, &destination});
}

PResult PRenderer::drawBoundsDebug(const PMeshInstanceBounds& bounds, const PViewRecord& camera)
{
    void* data = nullptr;
    if (PResult result = queueCallbackWithData(&drawBounds, sizeof(BoundsDebugData), &data); result != PE_OK)
        return result;
    // Filled in after the callback was queued, which works because the render thread does not see
    // the command until its part is handed over.
    new (data) BoundsDebugData{PMatrix4(camera.m_viewProjectionMatrix), &bounds};
    return PE_OK;
}

PResult PRenderer::findDispatchPasses(const PEffectVariant& variant, const PShader*& shader) const
{
    // Cleared first, so the caller gets null with every failure.
    shader = nullptr;
    if (!m_passType)
        return PE_NOT_INITIALISED;
    const PSceneRenderPass* pass = variant.getSceneRenderPass(m_passType);
    if (!pass || pass->m_shaders.getCount() == 0)
        return PE_INSUFFICIENT_INFORMATION;
    shader = &pass->m_shaders[0];
    return PE_OK;
}

// Works in two stages: everything that can be checked or measured comes first, then the data and
// commands are reserved together. For a shader with three passes, two of them with compute
// programs, it queues two commands that share one parameter copy and one counter list.
PResult PRenderer::queueDispatches(PEffectVariant& variant, PParameterBuffer& parameters,
                                   const PRenderCommand& command)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    const PShader* shader = nullptr;
    if (PResult result = findDispatchPasses(variant, shader); result != PE_OK)
        return result;
    uint32_t passCount = 0;
    const PArray<PShaderPass>& passes = shader->m_passes;
    for (uint32_t i = 0; i < passes.getCount(); ++i)
        passCount += passes[i].m_computeProgram != nullptr;
    // A shader without compute passes counts as success with nothing queued.
    if (passCount == 0)
        return PE_OK;
    // The shader's required frequencies decide what is bound: without the material bit no
    // parameter copy is made, and without the scene-wide bit that slot stays null.
    const uint32_t frequencies = shader->m_parameterBufferFrequenciesRequired;
    const size_t copyBytes = (frequencies & PShader::kMaterialParameters) ? parameters.m_parameterBufferSize : 0;
    PSceneWideParameterBuffer* sceneWide = (frequencies & PShader::kSceneWideParameters) ? getSceneWideBlock() : nullptr;
    PRenderCounterListBuilder counters;
    if (sceneWide)
        counters.add(&sceneWide->m_inFlightCount);
    // The copy holds the same records as the source.
    if (copyBytes)
        collectParameterResourceCounters(counters, parameters, parameters.m_tweakableShaderParameterDefinitions);
    // Checked before anything is reserved, so a list that is too long leaves no half-recorded
    // dispatch behind.
    if (!counters.isComplete())
        return PE_OUT_OF_RANGE;
    // The copy, the counter list and every command go into one part, so the commands never outlive
    // what they read.
    const size_t dataBytes = roundUp16(copyBytes) + roundUp16(counters.getBytes());
    if (!hasRoomFor(dataBytes, passCount)) {
        // Handing over the current part lets recording go on in a fresh one. If the dispatch does
        // not fit there either, it is too large for a part.
        flushCommands();
        if (!hasRoomFor(dataBytes, passCount))
            return PE_OUT_OF_MEMORY;
    }
    PPassBinding binding{};
    binding.m_effectVariant = &variant;
    binding.m_parameters[PPassBinding::SceneWide] = sceneWide;
    if (copyBytes) {
        void* copy = reserveData(copyBytes);
        // Copies the whole parameter buffer by its stored size, so the caller may change the
        // original as soon as this returns.
        std::memcpy(copy, static_cast<const void*>(&parameters), copyBytes);
        binding.m_parameters[PPassBinding::Material] = static_cast<PParameterBufferBase*>(copy);
    }
    // Each command lowers the listed counters by one after it has run, so the shared list is
    // written for as many uses as there are commands. With two compute passes, the resources stay
    // in use until both have run.
    PRenderCounterList* list = counters.write(reserveData(counters.getBytes()), int32_t(passCount), nullptr);
    for (uint32_t i = 0; i < passes.getCount(); ++i) {
        PShaderPass& pass = passes[i];
        if (!pass.m_computeProgram)
            continue;
        PRenderCommand* record = nullptr;
        if (PResult result = reserveCommand(command.m_id, 0, &record, nullptr); result != PE_OK)
            return result;
        *record = command;
        // The template assignment overwrites the whole record, so the pass binding and the counter
        // list have to be filled in after it. The one local binding is reused, with just its pass
        // changing between records.
        binding.m_pass = &pass;
        record->m_dispatch.m_compute.m_binding = binding;
        record->m_dispatch.m_compute.m_counters = list;
        // Added per command and after its reservation succeeded, to match the single use that is
        // given back when that command has run or is discarded.
        if (command.m_id == PRenderCommandId::DispatchIndirect)
            record->m_dispatchIndirect.m_arguments->addPendingUses(1);
    }
    return PE_OK;
}

PResult PRenderer::dispatch(PEffectVariant& variant, PParameterBuffer& parameters, uint32_t x, uint32_t y, uint32_t z)
{
    // A template: queueDispatches copies it into one record per compute pass and adds the binding
    // there.
    PRenderCommand command{};
    command.m_id = PRenderCommandId::Dispatch;
    command.m_dispatch.m_x = x;
    command.m_dispatch.m_y = y;
    command.m_dispatch.m_z = z;
    return queueDispatches(variant, parameters, command);
}

PResult PRenderer::dispatchIndirect(PEffectVariant& variant, PParameterBuffer& parameters,
                                   PIndirectArgsBuffer& arguments)
{
    PRenderCommand command{};
    command.m_id = PRenderCommandId::DispatchIndirect;
    // Recorded by address, as the group counts are not known until the render thread reads them,
    // so the buffer must outlive the queued commands.
    command.m_dispatchIndirect.m_arguments = &arguments;
    return queueDispatches(variant, parameters, command);
}

const char* getClearMaskName(uint32_t mask)
{
    // The mask is the index, so the order of the entries matters: 1 adds Color, 2 Depth, 4 Accum
    // and 8 Stencil. Mask 9 is 8 + 1 and gives "Clear Stencil,Color".
    static constexpr const char* kNames[16] = {
        "Clear None",
        "Clear Color",
        "Clear Depth",
        "Clear Depth,Color",
        "Clear Accum",
        "Clear Accum,Color",
        "Clear Accum,Depth",
        "Clear Accum,Depth,Color",
        "Clear Stencil",
        "Clear Stencil,Color",
        "Clear Stencil,Depth",
        "Clear Stencil,Depth,Color",
        "Clear Stencil,Accum",
        "Clear Stencil,Accum,Color",
        "Clear Stencil,Accum,Depth",
        "Clear Stencil,Accum,Depth,Color",
    };
    return mask < 16 ? kNames[mask] : nullptr;
}

// Records just the address; the pixels are written when the command runs, so the destination must
// stay valid until then.
PResult PRenderer::readBackBuffer(void* destination)
{
    return queueCommand(PRenderCommandId::ReadBackBuffer, &PRenderCommand::m_readBack, {destination});
}

} // namespace Plinth::PRendering
