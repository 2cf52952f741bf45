#pragma once
// The vertex and index data blocks that mesh segments draw from: the platform-independent part of
// each (its layout), the Direct3D 11 part (its buffer entries, which the back end fills and
// releases) and the final class. A CPU-only vertex block serves geometry built every frame.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PVertexStream.h"

struct ID3D11Buffer;
struct ID3D11ShaderResourceView;

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PGeometry {

// Memory type of a block loaded or built normally (2 marks a dynamic mesh's transient blocks).
constexpr uint8_t kDefaultMemoryType = 3;
// The index element code of 32-bit indices; every other code is drawn as 16-bit.
constexpr uint8_t kIndex32Type = 8;

// One set of a block's Direct3D 11 objects and the count of queued commands that read it; nothing
// of it is stored.
class PDataBlockBufferD3D11 : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDataBlockBufferD3D11);
    static void reflectRegister();

    ID3D11Buffer* m_buffer = nullptr;
    ID3D11ShaderResourceView* m_view = nullptr;
    // Lent by the renderer's shared dynamic buffer; never released by the block.
    ID3D11ShaderResourceView* m_sharedView = nullptr;
    ID3D11Buffer* m_stagingBuffer = nullptr;
    int32_t m_useCount = 0;
};

class PIndexDataBlockBufferD3D11 : public PDataBlockBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlockBufferD3D11);
    static void reflectRegister();
};

class PDataBlockBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDataBlockBase);
    static void reflectRegister();

    uint32_t m_stride = 0;
    uint32_t m_elementCount = 0;
    PArray<PVertexStream> m_streams;
    uint32_t m_currentBuffer = 0;
    // 4 while a size is set but no CPU data placed; 1 or 2 while an entry is mapped.
    uint8_t m_dataFlags = 0;
    uint8_t m_memoryType = kDefaultMemoryType;
};

class PDataBlockD3D11 : public PDataBlockBase {
public:
    PLINTH_REFLECTED_CLASS(PDataBlockD3D11);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    PDataBlockD3D11() { m_buffers.resize(1); }

    // PE_OK when every element lies inside the data and every stream's element inside the stride.
    PResult checkLayout() const;

    PSharray<PDataBlockBufferD3D11> m_buffers;
    uint32_t m_offsetInVertexBuffer = 0;
    // Bit 0: the Direct3D 11 buffers exist.
    uint32_t m_state = 0;
    uint32_t m_dataSize = 0;
    const void* m_cpuData = nullptr;
};

class PDataBlock : public PDataBlockD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PDataBlock);
    static void reflectRegister();
};

class PIndexDataBlockBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlockBase);
    static void reflectRegister();

    uint32_t m_minimumIndex = 0;
    uint32_t m_maximumIndex = 0;
    uint32_t m_elementCount = 0;
    uint8_t m_type = kNoElementType;
    uint8_t m_memoryType = kDefaultMemoryType;
    uint8_t m_dataFlags = 0;
    uint32_t m_currentBuffer = 0;
};

class PIndexDataBlockD3D11 : public PIndexDataBlockBase {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlockD3D11);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    PIndexDataBlockD3D11() { m_buffers.resize(1); }

    // 4 bytes per index for code 8, else 2.
    uint32_t getIndexSize() const { return m_type == kIndex32Type ? 4 : 2; }
    // PE_OK when every index lies inside the data.
    PResult checkLayout() const;

    PSharray<PIndexDataBlockBufferD3D11> m_buffers;
    uint32_t m_offsetInIndexBuffer = 0;
    uint32_t m_state = 0;
    uint32_t m_dataSize = 0;
    const void* m_cpuData = nullptr;
};

class PIndexDataBlock : public PIndexDataBlockD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlock);
    static void reflectRegister();
};

// A vertex block whose bytes are a CPU array, without buffers.
class PDynamicDataBlock : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDynamicDataBlock);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // PE_OK when every element lies inside the bytes and every stream's element inside the stride.
    PResult checkLayout() const;

    uint32_t m_stride = 0;
    uint32_t m_elementCount = 0;
    PArray<PVertexStream> m_streams;
    PArray<uint8_t> m_data;
};

} // namespace Plinth::PGeometry
