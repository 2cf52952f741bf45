#pragma once
// One render command: an id and the payload that id names. Recorders write commands in place in a
// renderer's command area and the render thread reads them there, so every record has one size,
// that of the largest payload with native pointers; the buffer's part arithmetic derives from it.
#include <cstddef>
#include <cstdint>
#include <span>

namespace Plinth::PGeometry {
class PDynamicMesh;
class PIndexDataBlock;
class PMeshSegment;
} // namespace Plinth::PGeometry

namespace Plinth::PRendering {

class PRenderContext;
class PDynamicMeshInstance;
class PEffectVariant;
class PIndirectArgsBuffer;
class PParameterBufferBase;
class PShaderPass;
class PStructuredBuffer;
struct PRenderTargetBinding;

enum class PRenderCommandId : uint32_t {
    Draw = 1,
    DrawInstanced = 2,
    Dispatch = 3,
    DispatchIndirect = 4,
    SetViewport = 5,
    SetScissorRect = 6,
    SetClearColor = 7,
    SetClearColorPacked = 8,
    SetClearColorPacked64 = 9,
    SetClearDepth = 10,
    SetClearStencil = 11,
    SetRenderTarget = 12,
    SetDepthRenderTarget = 13,
    ReadBackBuffer = 14,
    StretchBlit = 15,
    Unused = 16,
    ClearStructuredBuffer = 17,
    SetStructuredBufferCounter = 18,
    CopyStructureCount = 19,
    BeginScene = 20,
    Clear = 21,
    EndScene = 22,
    Present = 23,
    NoOp = 24,
    SetBlendFunction = 25,
    SetBlendFunctionSeparate = 26,
    SetStateColor = 27,
    SetStateEnableFunctionValue = 28,
    SetStateEnableFunction = 29,
    SetBlendOperation = 30,
    SetDepthTest = 31,
    SetDepthWrite = 32,
    SetCullMode = 33,
    SetFillMode = 34,
    SetPolygonOffset = 35,
    SetColorWriteMask = 36,
    SetStateScalarA = 37,
    SetStateScalarB = 38,
    SetStateValue = 39,
    SetStencil = 40,
    SetStateEnableRange = 41,
    CommitStructuredBuffer = 42,
    SetDebugMarker = 43,
    PushDebugMarker = 44,
    PopDebugMarker = 45,
    Callback = 46,
};
// Ids run from 1 to this; anything else in a range is skipped.
constexpr uint32_t kRenderCommandIdCount = 46;

// Counters of objects that queued commands still read: a count followed by that many pointers, written
// in the data area. The recorder has already added the number of commands that refer to each; the
// render thread takes 1 off each after every such command.
struct PRenderCounterList {
    size_t m_count;

    std::span<int32_t* const> getCounters() const
    {
        return {reinterpret_cast<int32_t* const*>(this + 1), m_count};
    }
};

// What a queued callback is called with: the device context and the argument it was queued with.
struct PRenderCallbackRecord {
    PRenderContext* m_context;
    void* m_argument;
};
using PRenderCallback = void (*)(const PRenderCallbackRecord& record);

// What a draw or dispatch binds before it runs: the pass with its four parameter rows, and the effect
// variant and mesh segment it belongs to (no segment for a dispatch). The render thread keeps the
// last one bound current and switches only what the next one changes.
struct PPassBinding {
    // The rows, in their binding order.
    static constexpr uint32_t kRowCount = 4;
    enum Row : uint32_t { SceneWide = 0, Material = 1, Instance = 2, PerDraw = 3 };

    PEffectVariant* m_effectVariant;
    PShaderPass* m_pass;
    PParameterBufferBase* m_parameters[kRowCount];
    PGeometry::PMeshSegment* m_segment;
};

// 1 (draw) and 2 (instanced draw).
struct PDrawPayload {
    PDynamicMeshInstance* m_dynamicMeshInstance;
    PGeometry::PDynamicMesh* m_dynamicMesh;
    // Captured by the draw's parameter gathering; the drawing code names their layouts.
    const void* m_streamEntries;
    const void* m_dynamicVertexData;
    PPassBinding m_binding;
    uint16_t m_segmentIndex;
    uint16_t m_streamCount;
    PRenderCounterList* m_counters;
    const void* m_streamSet;
    PGeometry::PIndexDataBlock* m_indexData;
    // Instanced draws only; the dynamic geometry job may rewrite it.
    uint32_t m_instanceCount;
};

// The binding shared by 3 (dispatch) and 4 (indirect dispatch); it names no segment.
struct PComputePayload {
    PPassBinding m_binding;
    PRenderCounterList* m_counters;
};

struct PDispatchPayload {
    PComputePayload m_compute;
    uint32_t m_x;
    uint32_t m_y;
    uint32_t m_z;
};

struct PDispatchIndirectPayload {
    PComputePayload m_compute;
    PIndirectArgsBuffer* m_arguments;
};

// 5 (viewport) and 6 (scissor); rows count from the bottom of the target.
struct PRectPayload {
    uint32_t m_x;
    uint32_t m_y;
    uint32_t m_width;
    uint32_t m_height;
};

// 7 (clear colour) and 27.
struct PColorPayload {
    float m_red;
    float m_green;
    float m_blue;
    float m_alpha;
};

// 8 (packed clear colour), 11 (clear stencil), 33 (cull mode), 34 (fill mode) and 39.
struct PValuePayload {
    uint32_t m_value;
};

// 9: a 64-bit colour of which the low word is used.
struct PColor64Payload {
    uint32_t m_low;
    uint32_t m_high;
};

// 10 (clear depth), 37 and 38.
struct PScalarPayload {
    float m_value;
};

// 12 (colour target, slot 0..3) and 13 (depth target, no slot). The binding is a copy in the data
// area, or null.
struct PTargetPayload {
    const PRenderTargetBinding* m_binding;
    uint32_t m_slot;
};

// 14: rows of 3-byte pixels, bottom row first.
struct PReadBackPayload {
    void* m_destination;
};

// 15: mode 0 copies between the two bindings' copies; mode 1 names a value in place of the destination.
struct PBlitPayload {
    const PRenderTargetBinding* m_source;
    union {
        const PRenderTargetBinding* m_destination;
        uint32_t m_value;
    };
    uint32_t m_flag;
    uint32_t m_mode;
};

// 17 (clear: value), 18 (counter: initial count) and 42 (upload: no value), each for one entry.
struct PStructuredBufferPayload {
    PStructuredBuffer* m_buffer;
    uint32_t m_value;
    uint32_t m_entry;
};

// 19.
struct PCopyStructureCountPayload {
    PStructuredBuffer* m_source;
    PStructuredBuffer* m_destination;
};

// 20 (begin scene) and 21 (clear): 1 colour, 2 depth, 8 stencil.
struct PClearFlagsPayload {
    uint32_t m_flags;
};

// 25 (the alpha factors unused) and 26.
struct PBlendFunctionPayload {
    uint8_t m_enable;
    uint32_t m_source;
    uint32_t m_destination;
    uint32_t m_alphaSource;
    uint32_t m_alphaDestination;
};

// 28, 29 (no value), 31 (depth test: comparison) and 32 (depth write: enable only).
struct PEnableFunctionPayload {
    uint8_t m_enable;
    uint32_t m_function;
    float m_value;
};

// 30.
struct PBlendOperationPayload {
    uint32_t m_color;
    uint32_t m_alpha;
};

// 35 (polygon offset: factor, units) and 41.
struct PEnableRangePayload {
    uint8_t m_enable;
    float m_first;
    float m_second;
};

// 36.
struct PColorWriteMaskPayload {
    uint8_t m_red;
    uint8_t m_green;
    uint8_t m_blue;
    uint8_t m_alpha;
};

struct PStencilFace {
    uint32_t m_function;
    uint32_t m_reference;
    uint32_t m_readMask;
    uint32_t m_fail;
    uint32_t m_depthFail;
    uint32_t m_pass;
    uint32_t m_writeMask;
};

// 40.
struct PStencilPayload {
    uint8_t m_enable;
    PStencilFace m_front;
    PStencilFace m_back;
};

// 43 and 44: the text lives in the rest of the record when it fits, else in a data block; m_text
// points to it either way.
struct PMarkerPayload {
    const char* m_text;
    char m_inlineText[sizeof(PDrawPayload) - sizeof(const char*)];
};

// 46.
struct PCallbackPayload {
    PRenderCallback m_function;
    void* m_argument;
};

struct PRenderCommand {
    PRenderCommandId m_id;
    uint32_t m_unused;
    union {
        PDrawPayload m_draw;
        PDispatchPayload m_dispatch;
        PDispatchIndirectPayload m_dispatchIndirect;
        PRectPayload m_rect;
        PColorPayload m_color;
        PValuePayload m_value;
        PColor64Payload m_color64;
        PScalarPayload m_scalar;
        PTargetPayload m_target;
        PReadBackPayload m_readBack;
        PBlitPayload m_blit;
        PStructuredBufferPayload m_structuredBuffer;
        PCopyStructureCountPayload m_copyStructureCount;
        PClearFlagsPayload m_clearFlags;
        PBlendFunctionPayload m_blendFunction;
        PEnableFunctionPayload m_enableFunction;
        PBlendOperationPayload m_blendOperation;
        PEnableRangePayload m_enableRange;
        PColorWriteMaskPayload m_colorWriteMask;
        PStencilPayload m_stencil;
        PMarkerPayload m_marker;
        PCallbackPayload m_callback;
    };
};

// The draw is the largest payload; the marker text fills the same room.
static_assert(sizeof(PRenderCommand) == offsetof(PRenderCommand, m_draw) + sizeof(PDrawPayload));
static_assert(sizeof(PMarkerPayload) == sizeof(PDrawPayload));

} // namespace Plinth::PRendering
