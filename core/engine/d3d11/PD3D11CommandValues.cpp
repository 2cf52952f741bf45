/*
 * Turns the values carried by render commands into the numbers Direct3D 11 takes, without touching
 * a device. State codes index constant tables through one bounds-checked lookup, and each caller
 * supplies the fallback for codes past its table's end. Rectangles are flipped by subtracting from
 * the target height in 64 bits before narrowing. The only state kept between calls is the flag
 * that limits the fan report.
 */
#include "engine/d3d11/PD3D11CommandValues_local.h"

#include "engine/core/diagnostics/PError.h"

namespace Plinth::PRendering {
namespace {

// Direct3D 11 enumeration values.
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kComparisonAlways = 8;
constexpr uint32_t kStencilKeep = 1;
constexpr uint32_t kBlendOpAdd = 1;
constexpr uint32_t kTopologyPointList = 1;
constexpr uint32_t kTopologyLineList = 2;
constexpr uint32_t kTopologyTriangleList = 4;
constexpr uint32_t kTopologyTriangleStrip = 5;

// The position is the engine's code and the entry is Direct3D's: code 4 gives 9, the destination
// colour. Codes 12 and 13 give one, the same as codes past the end.
constexpr uint32_t kBlendFactors[] = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 14, 15, kBlendOne, kBlendOne, 11};
// The engine puts less-or-equal before equal, so codes 2 and 3 give 4 and 3.
constexpr uint32_t kComparisons[] = {1, 2, 4, 3, 5, 6, 7, 8};
// Invert comes last in the engine's order, so code 7 gives 6 and the wrapping increment and
// decrement move up to codes 5 and 6.
constexpr uint32_t kStencilOps[] = {1, 2, 3, 4, 5, 7, 8, 6};
constexpr uint32_t kBlendOps[] = {1, 2, 3, 4, 5};
constexpr uint32_t kTopologies[] = {kTopologyPointList, kTopologyLineList, kTopologyTriangleList,
                                    kTopologyTriangleStrip, kTopologyTriangleStrip, kTopologyPointList};
constexpr uint32_t kPrimitiveFan = 4;

template <uint32_t N>
uint32_t lookUp(const uint32_t (&table)[N], uint32_t engineValue, uint32_t otherwise)
{
    return engineValue < N ? table[engineValue] : otherwise;
}

bool s_fanReported = false;

} // namespace

PFlippedViewport flipViewport(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t targetHeight)
{
    return {static_cast<float>(x), static_cast<float>(int64_t{targetHeight} - y - height), static_cast<float>(width),
            static_cast<float>(height)};
}

PFlippedRect flipScissorRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t targetHeight)
{
    // With a target 720 high, y 100 and height 200 give top 420 and bottom 620.
    const int32_t top = static_cast<int32_t>(targetHeight);
    return {x, static_cast<int32_t>(int64_t{top} - y - height), static_cast<int32_t>(int64_t{x} + width),
            static_cast<int32_t>(int64_t{top} - y)};
}

void unpackClearColour(uint32_t packed, float (&colour)[4])
{
    constexpr float kByteScale = 0.003921569f;
    colour[0] = static_cast<float>((packed >> 16) & 0xff) * kByteScale;
    colour[1] = static_cast<float>((packed >> 8) & 0xff) * kByteScale;
    colour[2] = static_cast<float>(packed & 0xff) * kByteScale;
    colour[3] = static_cast<float>(packed >> 24) * kByteScale;
}

uint32_t toD3D11BlendFactor(uint32_t engineValue) { return lookUp(kBlendFactors, engineValue, kBlendOne); }

uint32_t toD3D11Comparison(uint32_t engineValue) { return lookUp(kComparisons, engineValue, kComparisonAlways); }

uint32_t toD3D11StencilOp(uint32_t engineValue) { return lookUp(kStencilOps, engineValue, kStencilKeep); }

uint32_t toD3D11BlendOp(uint32_t engineValue) { return lookUp(kBlendOps, engineValue, kBlendOpAdd); }

uint32_t toD3D11Topology(uint32_t primitiveType)
{
    if (primitiveType == kPrimitiveFan && !s_fanReported) {
        s_fanReported = true;
        PError::report(1, "FAN_NOT_SUPPORTED");
    }
    return lookUp(kTopologies, primitiveType, 0);
}

} // namespace Plinth::PRendering
