// Whole-image copies between render targets and the back buffer, and the debug markers of the
// command stream. Run on the render thread, under the lock the command execution holds.
#include <cstring>

#include "engine/core/text/PWideText_win32.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/PResourceD3D11_win32.h"

namespace Plinth::PRendering {

namespace {

// The texture a binding names for a copy: the entry in use of its target's 2D texture, or the swap
// chain's buffer 0 (a reference the caller holds) when it names no target.
PResult bindingResource(const PRenderTargetBinding& binding, IDXGISwapChain* swapChain,
                        PComReference<ID3D11Texture2D>& backBuffer, ID3D11Texture2D*& resource)
{
    resource = nullptr;
    PRenderTarget* target = binding.m_target;
    if (!target) {
        if (swapChain && SUCCEEDED(swapChain->GetBuffer(0, IID_ID3D11Texture2D, backBuffer.outVoid())))
            resource = backBuffer.get();
        return PE_OK;
    }
    if (!target->hasViews())
        target->createViews();
    if (target->getKind() != PTextureKind::Texture2D || !target->getTexture())
        return PE_INVALID_ARGUMENT;
    auto& texture = static_cast<PTexture2DD3D11&>(*target->getTexture());
    if (texture.m_format != PTextureFormatBase::getUnknownFormat() && !texture.isCreated())
        texture.ensureCreated();
    const PTexture2DEntryD3D11* entry = texture.getEntry(texture.m_bufferIndex);
    if (!entry || !entry->m_texture)
        return PE_INVALID_ARGUMENT;
    resource = entry->m_texture;
    return PE_OK;
}

bool sameImage(const D3D11_TEXTURE2D_DESC& a, const D3D11_TEXTURE2D_DESC& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format &&
           a.SampleDesc.Count == b.SampleDesc.Count && a.SampleDesc.Quality == b.SampleDesc.Quality;
}

// Markers go to no debugger on this back end; the name is still converted as it would be.
PResult convertMarkerName(const char* name) { return PWideText(name, PInvalidUtf8::Replace).status(); }

} // namespace

PResult PD3D11Context::stretchBlit(const PRenderTargetBinding& destination, const PRenderTargetBinding& source,
                                   bool forceDraw)
{
    PComReference<ID3D11Texture2D> sourceBackBuffer;
    PComReference<ID3D11Texture2D> destinationBackBuffer;
    ID3D11Texture2D* from = nullptr;
    ID3D11Texture2D* to = nullptr;
    if (const PResult result = bindingResource(source, m_swapChain, sourceBackBuffer, from); result != PE_OK)
        return result;
    if (const PResult result = bindingResource(destination, m_swapChain, destinationBackBuffer, to);
        result != PE_OK)
        return result;
    // Only a missing back buffer leaves a side without texture.
    if (!from || !to)
        return PE_UNKNOWN_ERROR;
    pushDebugMarker("StretchBlit");

    D3D11_TEXTURE2D_DESC fromDesc;
    D3D11_TEXTURE2D_DESC toDesc;
    from->GetDesc(&fromDesc);
    to->GetDesc(&toDesc);
    if (sameImage(fromDesc, toDesc) && !forceDraw) {
        m_immediateContext->CopyResource(to, from);
        return PE_OK;
    }
    ID3D11RenderTargetView* view =
        destination.m_target ? destination.m_target->m_colourView : m_backBufferTarget.m_colourView;
    if (!view || !source.m_target)
        return PE_INVALID_ARGUMENT;
    m_immediateContext->OMSetRenderTargets(1, &view, nullptr);
    auto& texture = static_cast<PTexture2DD3D11&>(*source.m_target->getTexture());
    return drawTexturedQuad(texture, 0.0f, 0.0f, 1.0f, 1.0f, nullptr) == PE_OK ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult PD3D11Context::drawTexturedQuad(const PTexture2DD3D11& texture, float uMin, float vMin, float uMax, float vMax,
                                        PSamplerState* sampler)
{
    const float x0 = 2.0f * uMin - 1.0f;
    const float x1 = 2.0f * uMax - 1.0f;
    const float y0 = 2.0f * vMin - 1.0f;
    const float y1 = 2.0f * vMax - 1.0f;
    // What is drawn into is stored top row first; a loaded texture bottom row first.
    const bool drawnInto = texture.m_textureFlags & PTextureCommonBase::kHasRenderTarget;
    const float top = drawnInto ? 0.0f : 1.0f;
    const float bottom = drawnInto ? 1.0f : 0.0f;
    const float vertices[6][5] = {{x0, y1, 0.0f, top, 1.0f},    {x0, y0, 0.0f, bottom, 1.0f},
                                  {x1, y1, 1.0f, top, 1.0f},    {x1, y1, 1.0f, top, 1.0f},
                                  {x0, y0, 0.0f, bottom, 1.0f}, {x1, y0, 1.0f, bottom, 1.0f}};
    const PTexture2DEntryD3D11* entry = texture.getEntry(0);
    return drawTextured(entry ? entry->m_shaderView : nullptr, PDebugTextureClass::Texture2D, sampler, vertices, 6);
}

PResult PD3D11Context::drawCubeMapCross(const PTextureCubeMapD3D11& cubeMap, float uMin, float vMin, float uMax,
                                        float vMax, PSamplerState* sampler)
{
    enum Face : uint32_t { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
    // By row from the top, then by column.
    static constexpr Face kCells[2][3] = {{NegativeX, PositiveZ, PositiveX}, {NegativeZ, PositiveY, NegativeY}};
    // The direction that reaches a face at (s, t), both -1 to 1, s to the right and t down the face
    // as it is stored.
    const auto direction = [](Face face, float s, float t, float* out) {
        const float directions[6][3] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
        std::memcpy(out, directions[face], sizeof directions[face]);
    };
    const float x0 = 2.0f * uMin - 1.0f;
    const float width = 2.0f * (uMax - uMin);
    const float y1 = 2.0f * vMax - 1.0f;
    const float height = 2.0f * (vMax - vMin);
    // Each cell's two triangles take its corners in the quad's order.
    static constexpr float kCorners[6][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    float vertices[36][5];
    float(*vertex)[5] = vertices;
    for (uint32_t row = 0; row < 2; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            for (const auto& corner : kCorners) {
                (*vertex)[0] = x0 + width * (column + (corner[0] + 1) / 2) / 3;
                (*vertex)[1] = y1 - height * (row + (corner[1] + 1) / 2) / 2;
                direction(kCells[row][column], corner[0], corner[1], *vertex + 2);
                ++vertex;
            }
        }
    }
    const PTextureEntryD3D11<ID3D11Texture2D>* entry = cubeMap.getEntry(0);
    return drawTextured(entry ? entry->m_shaderView : nullptr, PDebugTextureClass::CubeMap, sampler, vertices, 36);
}

PResult PD3D11Context::drawTextured(ID3D11ShaderResourceView* view, PDebugTextureClass textureClass,
                                    PSamplerState* sampler, const float (*vertices)[5], uint32_t count)
{
    PD3D11DebugDrawResources& draw = m_debugDraw;
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float constants[PD3D11DebugDrawResources::kConstantBytes / sizeof(float)];
    makeDebugDrawConstants(nullptr, kWhite, constants);
    m_immediateContext->UpdateSubresource(draw.m_constantBuffer, 0, nullptr, constants, 0, 0);

    // The quad covers whatever is drawn: the current render state without depth testing.
    draw.m_passState.releaseStates();
    draw.m_passState = m_scratchPassState;
    draw.m_passState.m_depthDesc.DepthEnable = FALSE;
    draw.m_passState.m_depthDesc.DepthFunc = D3D11_COMPARISON_LESS;
    if (const PResult result = draw.m_passState.createStates(); result != PE_OK)
        return result;

    // Sampler objects are made on first use.
    PSamplerState& samplerState = sampler ? *sampler : m_defaultSamplerState;
    samplerState.createPlatformData();
    draw.m_texture = view;
    draw.m_textureClass = textureClass;
    draw.m_sampler = samplerState.m_samplerState;

    ID3D11Buffer* buffer = draw.m_vertexBuffers[draw.m_nextBuffer];
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(m_immediateContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData)
        return PE_UNKNOWN_ERROR;
    for (uint32_t v = 0; v < count; ++v) {
        auto* record = reinterpret_cast<float*>(static_cast<uint8_t*>(mapped.pData) +
                                                v * PD3D11DebugDrawResources::kRecordBytes);
        const float values[11] = {vertices[v][0], vertices[v][1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                  vertices[v][2], vertices[v][3], vertices[v][4]};
        memcpy(record, values, sizeof values);
    }
    m_immediateContext->Unmap(buffer, 0);
    draw.m_nextBuffer = (draw.m_nextBuffer + 1) % kTransientBufferCount;
    drawDebugBatch(buffer, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, count);
    return PE_OK;
}

PResult PD3D11Context::blitToTarget(const PRenderTargetBinding&, uint32_t, uint32_t) { return PE_UNSUPPORTED; }

PResult PD3D11Context::setDebugMarker(const char* name) { return convertMarkerName(name); }

PResult PD3D11Context::pushDebugMarker(const char* name) { return convertMarkerName(name); }

PResult PD3D11Context::popDebugMarker() { return PE_OK; }

} // namespace Plinth::PRendering
