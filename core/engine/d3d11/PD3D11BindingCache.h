#pragma once
// What the render thread last passed to the immediate context, so that setting a value already
// bound makes no call. It is trusted only while the render thread is the context's one user, which
// the context lock guarantees.
#include <cstdint>

struct ID3D11Buffer;
struct ID3D11ComputeShader;
struct ID3D11DeviceContext;
struct ID3D11GeometryShader;
struct ID3D11InputLayout;
struct ID3D11PixelShader;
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
    void setVertexConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer);
    void setPixelConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer);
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
    ID3D11Buffer* m_vertexConstantBuffer = nullptr;
    ID3D11Buffer* m_pixelConstantBuffer = nullptr;
    uint32_t m_vertexBufferSlotCount = 0;
};

} // namespace Plinth::PRendering
