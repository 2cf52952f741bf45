#pragma once
// What the render thread last passed to the immediate context, so that setting a value already
// bound makes no call. It is trusted only while the render thread is the context's one user, which
// the context lock guarantees.
#include <cstdint>

#include "engine/d3d11/PD3D11StageBindings.h"

struct ID3D11Buffer;
struct ID3D11ComputeShader;
struct ID3D11DeviceContext;
struct ID3D11GeometryShader;
struct ID3D11InputLayout;
struct ID3D11PixelShader;
struct ID3D11SamplerState;
struct ID3D11ShaderResourceView;
struct ID3D11VertexShader;

namespace Plinth::PRendering {

class PD3D11BindingCache {
public:
    void setVertexShader(ID3D11DeviceContext& context, ID3D11VertexShader* shader);
    void setPixelShader(ID3D11DeviceContext& context, ID3D11PixelShader* shader);
    void setGeometryShader(ID3D11DeviceContext& context, ID3D11GeometryShader* shader);
    void setComputeShader(ID3D11DeviceContext& context, ID3D11ComputeShader* shader);
    void setTopology(ID3D11DeviceContext& context, uint32_t topology);
    void setInputLayout(ID3D11DeviceContext& context, ID3D11InputLayout* layout);
    // Slot 0 of a stage, set at once for the back end's own draws.
    void setVertexConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer);
    void setPixelConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer);
    void setPixelView(ID3D11DeviceContext& context, ID3D11ShaderResourceView* view);
    void setPixelSampler(ID3D11DeviceContext& context, ID3D11SamplerState* sampler);
    // Sends a stage's pending constant buffers, views and samplers that differ from the bound ones,
    // one call per kind.
    void commitStage(ID3D11DeviceContext& context, PD3D11Stage stage);
    // Unbinds the views of every stage, pending and bound.
    void clearViews(ID3D11DeviceContext& context);
    PD3D11StageBindings& getStage(PD3D11Stage stage) { return m_stages[static_cast<uint32_t>(stage)]; }
    // Binds `count` vertex buffers from slot 0 and clears, in one call, the slots above them that
    // the previous binding used.
    void setVertexBuffers(ID3D11DeviceContext& context, uint32_t count, ID3D11Buffer* const* buffers,
                          const uint32_t* strides, const uint32_t* offsets);

    ID3D11VertexShader* m_vertexShader = nullptr;
    ID3D11PixelShader* m_pixelShader = nullptr;
    ID3D11GeometryShader* m_geometryShader = nullptr;
    ID3D11ComputeShader* m_computeShader = nullptr;
    uint32_t m_topology = 0;
    ID3D11InputLayout* m_inputLayout = nullptr;
    uint32_t m_vertexBufferSlotCount = 0;
    PD3D11StageBindings m_stages[kD3D11StageCount];
    // Set while a compute program's unordered views are bound.
    bool m_computeUnorderedViewsBound = false;
};

} // namespace Plinth::PRendering
