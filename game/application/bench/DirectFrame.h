#pragma once
// The minimal Direct3D 11 program the stadium frame is measured against: the draws of a frame, each
// the vertex and index buffers, shader programs, texture and sampler that the engine loaded for one
// mesh segment, drawn straight on the immediate context with one constant buffer of its own.
#include <cstdint>
#include <vector>

namespace Harvo::Bench {

struct DirectDraw {
    void* m_vertexBuffer;
    uint32_t m_stride;
    void* m_indexBuffer;
    uint32_t m_indexCount;
    void* m_vertexShader;
    const void* m_vertexCode;
    uint32_t m_vertexCodeBytes;
    void* m_pixelShader;
    void* m_textureView;
    void* m_sampler;
    // The ground effect's constants in its order: view-projection, model, colour.
    float m_constants[36];
};

// Makes the input layouts and the constant buffer; false when the device refuses them.
bool prepareDirectFrame(const std::vector<DirectDraw>& draws);
// Clears the back buffer to the colour, draws and presents; with `pixels`, reads the back buffer
// (rows of red, green and blue, bottom row first) before presenting. The caller holds the context
// lock.
void drawDirectFrame(const std::vector<DirectDraw>& draws, const float (&clear)[4], uint8_t* pixels = nullptr);
void releaseDirectFrame();

} // namespace Harvo::Bench
