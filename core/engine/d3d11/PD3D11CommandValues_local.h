#pragma once
// The arithmetic of the render commands on Direct3D 11, kept apart from the device calls: engine
// rows count from the bottom of the target and Direct3D's from the top, packed colours unpack to
// floats, and the engine's state codes map to Direct3D's enumeration values.
#include <cstdint>

namespace Plinth::PRendering {

// A viewport as Direct3D takes it, depth 0 to 1.
struct PFlippedViewport {
    float m_topLeftX;
    float m_topLeftY;
    float m_width;
    float m_height;
};

// A scissor rectangle as Direct3D takes it.
struct PFlippedRect {
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};

PFlippedViewport flipViewport(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t targetHeight);
PFlippedRect flipScissorRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t targetHeight);

// Red from bits 16-23, green 8-15, blue 0-7, alpha 24-31, each over 255.
void unpackClearColour(uint32_t packed, float (&colour)[4]);

// The engine's codes as Direct3D 11 blend factors, comparison functions, stencil operations and
// blend operations; codes outside the tables take one, always, keep and add.
uint32_t toD3D11BlendFactor(uint32_t engineValue);
uint32_t toD3D11Comparison(uint32_t engineValue);
uint32_t toD3D11StencilOp(uint32_t engineValue);
uint32_t toD3D11BlendOp(uint32_t engineValue);

// The Direct3D topology of an engine primitive type, 0 (none) for a type that cannot be drawn. A fan
// is drawn as a strip, reported once per run.
uint32_t toD3D11Topology(uint32_t primitiveType);

} // namespace Plinth::PRendering
