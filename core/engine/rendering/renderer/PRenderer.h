#pragma once
// The main thread's renderer: records into one block cut into 16 parts, paced by its own part tokens,
// and brackets scenes and frames. A frame's present waits until the render thread has presented the
// frame before, so the main thread runs at most one frame ahead of the screen.
#include "engine/core/containers/PArray.h"
#include "engine/rendering/renderer/PRendererBase.h"
#include "engine/rendering/resources/PRenderTargetState.h"

namespace Plinth {
class PCluster;
class PWorld;
} // namespace Plinth

namespace Plinth::PRendering {

class PEffectVariant;
class PInstanceListWriter;
class PMaterial;
class PMaterialSelectorBase;
class PMeshInstance;
class PMeshInstanceBounds;
class PMeshInstanceSegmentContext;
struct PDrawContext;
class PParameterBuffer;
class PRendererForJobs;
class PShader;
struct PViewRecord;

// The job renderers a batch of mesh-instance draws may be cut across; none: drawn on the caller.
struct PRenderBatchContext {
    PRendererForJobs* m_jobRenderers = nullptr;
    uint32_t m_jobRendererCount = 0;
};

// What drawing one instance of a single segment takes from a renderer's areas, measured on the
// job pool ahead of the job path's dispatch.
struct PInstanceMeasure {
    uint32_t m_bytes;
    uint16_t m_commands;
    // 1 when the instance has one segment and was measured.
    uint8_t m_measured;
    // 1 when its bone buffers wait for this frame's refresh.
    uint8_t m_stale;
};

class PRenderer : public PRendererBase {
public:
    static constexpr uint32_t kPartCount = 16;
    // The application's block: data area first, then the command area.
    static constexpr uint32_t kDataBytes = 0x400000;
    static constexpr uint32_t kCommandBytes = 0x200000;

    // Bits of the clear flags of beginScene and clear.
    static constexpr uint32_t kClearColor = 1;
    static constexpr uint32_t kClearDepth = 2;
    static constexpr uint32_t kClearStencil = 8;
    // Bit of a structured buffer's flags that allows clearing it.
    static constexpr uint32_t kStructuredBufferClearable = 8;

    explicit PRenderer(PRenderContext* context) : PRendererBase(context) {}
    ~PRenderer() override;

    // Records into one 16-byte-aligned block: dataBytes (rounded down to 16) of data, then the commands.
    // First, under the context lock, takes the back buffer's size as the viewport and, once the
    // device exists, makes the placeholder textures still missing; then creates the part tokens:
    // their creation's result when that fails, nothing else set up. Recording already under way is
    // finished first.
    PResult initializeCommandBuffer(void* buffer, uint32_t dataBytes, uint32_t commandBytes);
    // Waits until the render thread has run everything handed to it, then ends recording, gives the
    // part tokens up and releases the placeholder textures' device objects.
    void finishRecording() override;
    bool isReady() const { return m_ready; }

    // PE_ALREADY_SET while a scene is open. The scene counts as open only once its command is queued.
    PResult beginScene(uint32_t clearFlags);
    // PE_ALREADY_SET unless a scene is open.
    PResult clear(uint32_t clearFlags);
    // PE_ALREADY_SET unless a scene is open. The scene counts as closed only once its command is queued.
    PResult endScene();
    // Queues the present and hands the frame to the render thread, having waited until the previous
    // frame was presented. PE_ALREADY_SET while a scene is open.
    PResult endFrame();
    PResult queueNoOp();
    // The back buffer as rows of 3-byte pixels, bottom row first, once the command has run.
    PResult readBackBuffer(void* destination);
    // Fills the buffer's current entry with the value in every channel; PE_ALREADY_SET for a buffer not
    // made for clearing.
    PResult clearStructuredBuffer(PStructuredBuffer& buffer, uint32_t value);
    // The source's hidden element counter into the destination's first element, when both allow it.
    PResult copyStructureCount(PStructuredBuffer& destination, PStructuredBuffer& source);

    // Queues a dispatch of x by y by z thread groups for each pass with a compute program of the
    // variant's shader in the current pass type, reading a copy of the parameter buffer taken now.
    // PE_ALREADY_SET while a scene is open, PE_NOT_INITIALISED without a current pass type,
    // PE_INSUFFICIENT_INFORMATION when the variant has no shader for it, PE_OUT_OF_MEMORY, with
    // nothing queued, when the copy and the commands cannot share one part, PE_OUT_OF_RANGE when the
    // buffer names more resources than a counter list holds. The resources the copy names stay in
    // use until the commands have run.
    PResult dispatch(PEffectVariant& variant, PParameterBuffer& parameters, uint32_t x, uint32_t y, uint32_t z);
    // As dispatch, the group counts read from the arguments buffer on the render thread; the buffer
    // counts each command queued as a pending use.
    PResult dispatchIndirect(PEffectVariant& variant, PParameterBuffer& parameters, PIndirectArgsBuffer& arguments);
    // The shader whose passes a dispatch of the variant queues: the first of its scene render pass
    // for the current pass type. PE_NOT_INITIALISED without a current pass type,
    // PE_INSUFFICIENT_INFORMATION when the variant has no pass for it or the pass no shader.
    PResult findDispatchPasses(const PEffectVariant& variant, const PShader*& shader) const;

    // Draws the bounds' box on the render thread as twelve debug lines through the camera's
    // view-projection: red for a mesh instance's bounds, else green. The bounds must stay until the
    // command has run.
    PResult drawBoundsDebug(const PMeshInstanceBounds& bounds, const PViewRecord& camera);

    // Draws the instances of [first, end) in order, nearest first for a visible list (Reverse: last to
    // first), each with the selector (null: the instance's own set). With one job renderer per worker
    // of the job pool the draws are cut into jobs of at most 40 instances and 64 segments recorded on
    // the workers, their commands run in the same order; otherwise, or without a running job pool
    // or render thread, each instance is drawn here. Every instance is tried; the result is the last failure,
    // a job's included, or PE_OK.
    PResult renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* end, PRendererForJobs* jobRenderers,
                                uint32_t jobRendererCount, const PMaterialSelectorBase* selector);
    PResult renderMeshInstancesReverse(PMeshInstance* const* first, PMeshInstance* const* end,
                                       PRendererForJobs* jobRenderers, uint32_t jobRendererCount,
                                       const PMaterialSelectorBase* selector);
    // Whether those calls cut the draws into jobs for these job renderers.
    static bool recordsOnJobs(const PRendererForJobs* jobRenderers, uint32_t jobRendererCount);
    // As renderMeshInstances for the `count` instances that `writer` writes from `list`, when
    // recordsOnJobs: the writer's stretches are written on the job pool's workers, and the first
    // are cut into jobs while later ones are still being written. PE_INVALID_ARGUMENT, nothing
    // written, when the draws would not be cut into jobs or the writer has no stretch for a list or
    // too many.
    // Returns once every stretch written has been read.
    PResult renderWrittenMeshInstances(PMeshInstance** list, size_t count, const PInstanceListWriter& writer,
                                       PRendererForJobs* jobRenderers, uint32_t jobRendererCount,
                                       const PMaterialSelectorBase* selector);

    // The mesh instances of the cluster (or of every cluster of the world) that the camera can see,
    // culled on the job pool and drawn in depth order: nearest first for a sort flag of 0 or more,
    // farthest first below 0. The first failure to queue the culling, else the draw's result.
    PResult renderVisibleInCluster(const PCluster& cluster, const PViewRecord& camera, const PRenderBatchContext& batch,
                                   int32_t sortFlag, const PMaterialSelectorBase* selector);
    PResult renderVisibleInWorld(const PWorld& world, const PViewRecord& camera, const PRenderBatchContext& batch,
                                 int32_t sortFlag, const PMaterialSelectorBase* selector);

    uint32_t getFrameCount() const { return m_frameCount; }
    // The shader usage statistics (PShaderUsageStatistics) over that many frames, when they are on.
    static void dumpShaderUsageStatistics(uint32_t frameCount);

    // Target operations, refused with PE_ALREADY_SET while a scene is open. Binding a target caches
    // its size as the viewport (the back buffer's when the binding names none, or when the last
    // target goes) without queuing a viewport; a target without a texture answers
    // PE_NOT_INITIALISED after the binding was stored, and nothing is queued.
    // PE_OUT_OF_RANGE for a slot above 3.
    PResult setRenderTarget(const PRenderTargetBinding* binding, uint32_t slot);
    PResult setDepthRenderTarget(const PRenderTargetBinding* binding);
    // A copy from the source target into the destination (null targets name the back buffer),
    // stretched unless both match and the flag is 0.
    PResult stretchBlit(const PRenderTargetBinding& destination, const PRenderTargetBinding& source, uint32_t flag);
    // Unsupported on Direct3D 11, where the command does nothing.
    PResult blitToTarget(uint32_t value, const PRenderTargetBinding& source, uint32_t flag);

    // Checks of the bound targets; see PRenderTargetState.
    PResult validateColorFormats() const { return m_targets.validateColorFormats(); }
    PResult validateMsaaTypes() const { return m_targets.validateMsaaTypes(); }
    PResult validateTargetSizes() const { return m_targets.validateTargetSizes(); }
    PResult validateViewportFlip() const { return m_targets.validateViewportFlip(); }

    const PRenderTargetState& getTargets() const { return m_targets; }

private:
    // `writer`, when not null, writes the list from `first`, which is then writable.
    PResult renderMeshInstanceRange(PMeshInstance* const* first, PMeshInstance* const* end, bool reverse,
                                    const PInstanceListWriter* writer, PRendererForJobs* jobRenderers,
                                    uint32_t jobRendererCount, const PMaterialSelectorBase* selector);
    // Caches the back buffer's size as the viewport, when the context exists.
    void useBackBufferSize();
    // Prepares the target for binding and caches its size as the viewport.
    PResult useTargetSize(const PRenderTarget& target);
    // Queues `command` once per compute pass of the variant's shader, each with its pass binding.
    PResult queueDispatches(PEffectVariant& variant, PParameterBuffer& parameters, const PRenderCommand& command);
    // A target command with a copy of the binding in the data area (none for null).
    PResult queueTarget(PRenderCommandId id, const PRenderTargetBinding* binding, uint32_t slot);

    PRenderTargetState m_targets;
    PLightSemaphore m_partTokens;
    // The job path's measures of the instances of a range, one per instance; kept between ranges.
    PArray<PInstanceMeasure> m_instanceMeasures;
    uint32_t m_frameCount = 0;
    bool m_ready = false;
};

// The clear flags' text for diagnostics, such as "Clear Stencil,Depth,Color" for 11 (highest bit
// first) or "Clear None" for 0; null for a mask above 15.
const char* getClearMaskName(uint32_t mask);

} // namespace Plinth::PRendering
