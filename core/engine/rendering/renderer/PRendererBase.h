#pragma once
// A renderer's recording side: fixed-size commands go to a command area and their variable-size data
// to a data area, both cut into equal parts. The renderer writes into one part of each at a time and
// hands the commands of a finished part to the render thread as one range; it enters a part again
// only once the render thread has given that part's token back, so it never writes over commands the
// render thread still reads.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PLightSemaphore.h"
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth::PGeometry {
class PDataBlock;
class PIndexDataBlock;
class PMeshSegment;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {

class PDynamicMeshInstance;
class PHeldCounterRaises;
class PEffectVariant;
class PLight;
class PMaterial;
class PMaterialSelectorBase;
class PMeshInstance;
class PMeshInstanceSegmentContext;
class PMeshSegmentContext;
class PParameterBuffer;
class PParameterBufferBase;
class PSceneRenderPassType;
class PSceneWideParameterBuffer;
class PSceneWideParameterSet;
class PShader;
struct PDrawContext;
struct PDrawDataSize;
struct PParameterSources;
struct PViewRecord;

// Blocks in a renderer's data area start on 16-byte boundaries; sizes reserved there round up to them.
constexpr size_t roundUp16(size_t bytes) { return (bytes + 15) & ~size_t(15); }

class PRendererBase : public PMemoryBase {
public:
    // Bit of the scene flags.
    static constexpr uint32_t kSceneOpen = 1;

    explicit PRendererBase(PRenderContext* context) : m_context(context) {}
    virtual ~PRendererBase() = default;
    PRendererBase(const PRendererBase&) = delete;
    PRendererBase& operator=(const PRendererBase&) = delete;

    // Records over a data block and a command block (aligned for commands), each cut into `parts` equal
    // parts, and begins the first part. Data parts are whole multiples of 16 bytes and command parts
    // whole records; what is left after the last whole part is never used. Without a part semaphore
    // (setPartSemaphore) nothing waits for the render thread.
    void initializeCommandBuffer(void* data, uint32_t dataBytes, void* commands, uint32_t commandBytes,
                                 uint32_t parts);
    // Ends recording: forgets both areas and the part semaphore; every later reservation answers
    // PE_OUT_OF_MEMORY. Commands recorded since the last flush are dropped, and the counters they
    // raised lowered again.
    virtual void finishRecording();
    // Hands the current part's commands (possibly none) to the render thread with the part semaphore
    // as their completion, then begins the next part.
    virtual PResult flushCommands();

    // True when the current part of each area can take `bytes` of data (rounded up to 16) and that
    // many commands.
    bool hasRoomFor(size_t bytes, uint32_t commands) const;
    // Reserves one command with the id written and, when bytes is not 0, a 16-byte-aligned data block
    // of bytes rounded up to 16 (data stays null otherwise). Flushes first when the current parts have
    // no room; PE_OUT_OF_MEMORY, with nothing reserved, when even a fresh part cannot take them.
    PResult reserveCommand(PRenderCommandId id, size_t bytes, PRenderCommand** command, void** data);
    // A 16-byte-aligned block of bytes rounded up to 16 in the current data part, recorded with no
    // command of its own; null when the part has no room for it (nothing is flushed).
    void* reserveData(size_t bytes);
    // Begins the next part: takes its token (blocking while every part is queued), empties the
    // recorded range and moves both areas to the next part, from the start after the last whole part.
    void restartRecording();

    // Takes `bytes` (rounded up to 16) of data and `commands` records from the current parts for
    // another recorder, outside the pending range. When the current parts have no room, begins the
    // next part first (flushing what is pending); when nothing was pending it answers true in
    // `newPart`: the taker's range must then carry the part semaphore, so that the token of the part
    // left returns once that range has run. PE_OUT_OF_MEMORY, nothing taken, when even a
    // fresh part is too small.
    PResult reserveRegion(size_t bytes, uint32_t commands, void** data, PRenderCommand** commandRecords,
                          bool& newPart);
    PLightSemaphore* getPartSemaphore() const { return m_partSemaphore; }
    // Takes over what the other renderer's draws read: scene flags, pass type, viewport, camera and
    // its matrices, lights, blending, the scene-wide source and its block (filled first, so that every
    // renderer drawing the scene reads the same one).
    void copyDrawState(PRendererBase& from);

    // Queues a call of function with the argument on the render thread; PE_NULL_POINTER for a null
    // function.
    PResult queueCallback(PRenderCallback function, void* argument);
    // As queueCallback with a 16-byte-aligned data block of `bytes` as the argument (null when bytes
    // is 0), returned for the caller to fill.
    PResult queueCallbackWithData(PRenderCallback function, uint32_t bytes, void** data);

    // State commands: each queues one command for the render thread; PE_OUT_OF_MEMORY when none can
    // be reserved. Viewport and scissor rows count from the bottom of the target.
    PResult setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    // The last viewport queued, or the size of the last target bound.
    void getViewport(uint32_t& x, uint32_t& y, uint32_t& width, uint32_t& height) const;
    PResult setScissorRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    // The last scissor rectangle queued, or the size of the last target bound; what a draw that
    // clips restores afterwards.
    void getScissorRect(uint32_t& x, uint32_t& y, uint32_t& width, uint32_t& height) const;
    PResult setClearColor(float red, float green, float blue, float alpha);
    // Red in bits 16-23, green 8-15, blue 0-7, alpha 24-31.
    PResult setClearColorPacked(uint32_t color);
    PResult setClearColorPacked64(uint64_t color);
    PResult setClearDepth(float depth);
    PResult setClearStencil(uint32_t stencil);
    // The text is copied; null reads as empty.
    PResult setDebugMarker(const char* text);
    PResult pushDebugMarker(const char* text);
    PResult popDebugMarker();
    PResult setBlendFunction(uint8_t enable, uint32_t source, uint32_t destination);
    PResult setBlendFunctionSeparate(uint8_t enable, uint32_t source, uint32_t destination, uint32_t alphaSource,
                                     uint32_t alphaDestination);
    PResult setBlendOperation(uint32_t color, uint32_t alpha);
    PResult setDepthTest(uint8_t enable, uint32_t comparison);
    PResult setDepthWrite(uint8_t enable);
    // 0 none, 1 front, 2 back.
    PResult setCullMode(uint32_t mode);
    // 1 wireframe, anything else solid.
    PResult setFillMode(uint32_t mode);
    PResult setPolygonOffset(uint8_t enable, float factor, float units);
    PResult setColorWriteMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    PResult setStencil(uint8_t enable, const PStencilFace& front, const PStencilFace& back);
    // States that other back ends may give a meaning; the Direct3D 11 back end ignores them.
    PResult setStateColor(float red, float green, float blue, float alpha);
    PResult setStateEnableFunctionValue(uint8_t enable, uint32_t function, float value);
    PResult setStateEnableFunction(uint8_t enable, uint32_t function);
    PResult setStateScalarA(float value);
    PResult setStateScalarB(float value);
    PResult setStateValue(uint32_t value);
    PResult setStateEnableRange(uint8_t enable, float first, float second);
    // Sets the counter of the buffer's current entry; PE_ALREADY_SET for a buffer not made for
    // unordered access.
    PResult setStructuredBufferCounter(PStructuredBuffer& buffer, uint32_t count);
    // Uploads the entry's processor copy on the render thread.
    PResult commitStructuredBuffer(PStructuredBuffer& buffer, uint32_t entry);

    // Takes the camera's world transform (the inverse of its own view matrix when it has no world
    // matrix) as the camera matrix and its inverse as the view matrix; queues nothing. The renderer
    // keeps the record's address and reads it at later draws: it must live, and stay current, that long.
    void setCamera(const PViewRecord& camera);
    const PViewRecord* getCamera() const { return m_camera; }
    const Vectormath::Scalar::Aos::Matrix4& getCameraMatrix() const { return m_cameraMatrix; }
    const Vectormath::Scalar::Aos::Matrix4& getViewMatrix() const { return m_viewMatrix; }

    // The pass type whose passes draws and dispatches record; null for none.
    void setCurrentPassType(const PSceneRenderPassType* passType) { m_passType = passType; }
    const PSceneRenderPassType* getCurrentPassType() const { return m_passType; }

    // The scene-wide parameters the renderer's draws read; null for none. Setting it drops the
    // cached block.
    void setSceneWideSource(PSceneWideParameterSet* source);
    // The scene-wide block for the current camera and targets, filled on first use and cached until
    // the camera or a target changes; null without a source or a camera.
    PSceneWideParameterBuffer* getSceneWideBlock();

    // The parameter blocks of one draw, each built in the current data part (null when it has no
    // room for the block) from what the draw context holds:
    // - the material's values copied so that later changes do not reach the queued draw, each
    //   resource named by its current platform copy and missing textures and samplers replaced by
    //   the defaults;
    PParameterBufferBase* buildMaterialParameterBuffer(const PParameterBuffer& material);
    // - the instance's transforms for the current camera, its bone count and the segment's skinning
    //   palette (null as well without a camera);
    PParameterBufferBase* buildInstanceParameterBuffer(const PDrawContext& draw);
    // - the shader's light, shadow, object and level-of-detail values for the lights the segment
    //   context holds, with `extraBytes` more after the values for the caller.
    PParameterBufferBase* buildPassParameterBuffer(const PDrawContext& draw, const PMeshSegmentContext& lights,
                                                   uint32_t extraBytes);
    // The blocks the shader's frequency bits ask for (PShader), and the dynamic vertex data of the
    // dynamic mesh instance when it has any; `instanceCount` stays 0 for a plain draw.
    PResult gatherParameterSources(PParameterSources& sources, uint32_t frequencyMask, const PParameterBuffer* material,
                                   const PDrawContext& draw, const PMeshSegmentContext& lights,
                                   uint32_t& instanceCount, PDynamicMeshInstance* dynamicMeshInstance);
    // The ring space a draw of the shader with these blocks takes (PDrawDataSize). A dynamic mesh
    // instance's parts depend on the draw: they are counted only when it is given.
    static void computeDrawDataSize(PDrawDataSize& size, uint32_t frequencyMask, const PParameterBuffer* material,
                                    const PEffectVariant& variant, const PShader& shader,
                                    const PDynamicMeshInstance* dynamicMeshInstance,
                                    const PDrawContext* draw = nullptr);

    // Queues the draws of each segment of the instance in the current pass type, one per pass of
    // the shader its material's variant has for the segment's context variant; a segment without
    // one is skipped. The selector chooses the materials (null: the instance's own set); a null
    // instance segment means the instance's. PE_ALREADY_SET outside a scene, PE_NOT_INITIALISED
    // without a pass type, PE_INSUFFICIENT_INFORMATION at the first segment without a material
    // (earlier segments stay queued), PE_NOT_FOUND for a vertex stream nothing feeds.
    PResult renderMeshInstance(PMeshInstance& instance, const PMaterialSelectorBase* selector,
                               PGeometry::PMeshSegment* instanceSegment, uint32_t frameNumber)
    {
        return renderMeshInstanceSegments(instance, selector, instanceSegment, frameNumber, 0, UINT32_MAX);
    }
    // As renderMeshInstance for the segments first <= i < end only.
    PResult renderMeshInstanceSegments(PMeshInstance& instance, const PMaterialSelectorBase* selector,
                                       PGeometry::PMeshSegment* instanceSegment, uint32_t frameNumber,
                                       uint32_t firstSegment, uint32_t endSegment);
    // The shader that draws the segment with the material in the current pass type (the material's
    // pass remap applied), its context variant cached in the segment context while the variant
    // stays the same; null when there is none.
    const PShader* selectEffectVariantPass(const PMaterial& material, PMeshInstance& instance,
                                           PMeshInstanceSegmentContext& segmentContext, const PDrawContext& draw) const;

    // The lights that reach the draws recorded next, in the order the lights switch takes them;
    // the renderer keeps the pointers, not the lights.
    void setLights(const PLight* const* lights, uint32_t count)
    {
        m_lights = lights;
        m_lightCount = count;
    }
    const PLight* const* getLights() const { return m_lights; }
    uint32_t getLightCount() const { return m_lightCount; }
    // Whether instances between two levels of detail are drawn blended.
    void setLODBlending(bool enabled) { m_lodBlending = enabled; }
    bool isLODBlending() const { return m_lodBlending; }

    bool isSceneOpen() const { return (m_sceneFlags & kSceneOpen) != 0; }
    uint32_t getDataPartSize() const { return m_dataPartSize; }
    // In records.
    uint32_t getCommandPartSize() const { return m_commandPartSize; }
    const PRenderCommand* getPendingFirst() const { return m_pendingFirst; }
    const PRenderCommand* getPendingEnd() const { return m_pendingEnd; }
    // The device context the renderer records for; null for a renderer without one.
    PRenderContext* getRenderContext() const { return m_context; }

protected:
    // The token count that keeps the writer out of parts the render thread still reads; null for none.
    void setPartSemaphore(PLightSemaphore* semaphore) { m_partSemaphore = semaphore; }

    // One command without a payload.
    PResult queueCommand(PRenderCommandId id)
    {
        PRenderCommand* command = nullptr;
        return reserveCommand(id, 0, &command, nullptr);
    }
    // One command with its payload.
    template <class Payload>
    PResult queueCommand(PRenderCommandId id, Payload PRenderCommand::*member, const Payload& payload)
    {
        PRenderCommand* command = nullptr;
        if (PResult result = reserveCommand(id, 0, &command, nullptr); result != PE_OK)
            return result;
        command->*member = payload;
        return PE_OK;
    }

    // A marker command whose text is kept in the record when it fits, else in the data area.
    PResult queueMarker(PRenderCommandId id, const char* text);
    // A rectangle command (viewport or scissor), recorded in `recorded` once queued.
    PResult queueRect(PRenderCommandId id, uint32_t (&recorded)[4], uint32_t x, uint32_t y, uint32_t width,
                      uint32_t height);
    static void readRect(const uint32_t (&recorded)[4], uint32_t& x, uint32_t& y, uint32_t& width, uint32_t& height);
    // Where the raises of recorded draws' counters wait for the hand-over; null: raised at once.
    virtual PHeldCounterRaises* getHeldCounterRaises() { return nullptr; }
    // As finishRecording for commands already handed over: nothing recorded is dropped.
    void forgetAreas();

    uint32_t m_sceneFlags = 0;
    PRenderContext* m_context;
    // x, y, width, height.
    uint32_t m_viewport[4] = {};
    uint32_t m_scissor[4] = {};
    const PSceneRenderPassType* m_passType = nullptr;
    const PViewRecord* m_camera = nullptr;
    Vectormath::Scalar::Aos::Matrix4 m_cameraMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    Vectormath::Scalar::Aos::Matrix4 m_viewMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    const PLight* const* m_lights = nullptr;
    uint32_t m_lightCount = 0;
    bool m_lodBlending = false;
    PSceneWideParameterSet* m_sceneWideSource = nullptr;
    // Null: fill it again at the next draw that reads it.
    PSceneWideParameterBuffer* m_sceneWideBlock = nullptr;

private:
    // One draw command per pass of the draw's shader, each naming the segment's blocks (the dynamic
    // ones when given) and the counter list of what the draws read, raised by the pass count: the
    // material snapshot's resources are found through the material's definitions. PE_OUT_OF_RANGE
    // for a counter list too long, PE_OUT_OF_MEMORY without room in the part for it and the commands.
    PResult queueSegmentDraws(const PDrawContext& draw, const PParameterSources& sources,
                              const PParameterBuffer* material, uint32_t instanceCount,
                              PGeometry::PDataBlock* dynamicBlocks, PGeometry::PIndexDataBlock* dynamicIndices);

    // The data area and the command area.
    uint8_t* m_dataBase = nullptr;
    uint32_t m_dataPartSize = 0;
    uint8_t* m_dataWrite = nullptr;
    uint8_t* m_dataLimit = nullptr;
    PRenderCommand* m_commandBase = nullptr;
    uint32_t m_commandPartSize = 0;
    PRenderCommand* m_commandWrite = nullptr;
    PRenderCommand* m_commandLimit = nullptr;
    uint32_t m_partCount = 0;
    // The part being written, 0..m_partCount - 1.
    uint32_t m_part = 0;
    PLightSemaphore* m_partSemaphore = nullptr;
    // The commands recorded in the current part; null when none.
    PRenderCommand* m_pendingFirst = nullptr;
    PRenderCommand* m_pendingEnd = nullptr;
};

} // namespace Plinth::PRendering
