/*
 * Gives the vertex, index and dynamic data blocks their reflection descriptors, and checks that a
 * block's layout fits the bytes it claims. Each reflectRegister binds the fields its own class
 * declares, so a final block's fields are spread over the descriptors of its class chain. The
 * reflectFixupInstance functions pass a list of instances to one shared template,
 * checkLoadedLayouts, and return its result. The checkLayout methods only compare sizes: they
 * change nothing and read no vertex or index bytes. The setters at the end run no such check
 * themselves.
 */
#include "engine/geometry/PDataBlock.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PLoadedLayout_local.h"

namespace Plinth::PGeometry {

// The second template argument, where there is one, names the reflected parent, so PDataBlock
// reaches PDataBlockBase through PDataBlockD3D11. The PDataBlockBuffersD3D11 base is left out, as
// it is a plain template without a descriptor.
PLINTH_CLASS_DESCRIPTOR(s_dataBlockBaseDescriptor, PCompiledClassDescriptor<PDataBlockBase>("PDataBlockBase"));
PLINTH_CLASS_DESCRIPTOR(s_dataBlockD3D11Descriptor,
                        PCompiledClassDescriptor<PDataBlockD3D11, PDataBlockBase>("PDataBlockD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_dataBlockDescriptor, PCompiledClassDescriptor<PDataBlock, PDataBlockD3D11>("PDataBlock"));
PLINTH_CLASS_DESCRIPTOR(s_dataBlockBufferDescriptor,
                        PCompiledClassDescriptor<PDataBlockBufferD3D11>("PDataBlockBufferD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_dynamicDataBlockDescriptor, PCompiledClassDescriptor<PDynamicDataBlock>("PDynamicDataBlock"));
PLINTH_CLASS_DESCRIPTOR(s_indexDataBlockBaseDescriptor,
                        PCompiledClassDescriptor<PIndexDataBlockBase>("PIndexDataBlockBase"));
PLINTH_CLASS_DESCRIPTOR(s_indexDataBlockD3D11Descriptor,
                        PCompiledClassDescriptor<PIndexDataBlockD3D11, PIndexDataBlockBase>("PIndexDataBlockD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_indexDataBlockDescriptor,
                        PCompiledClassDescriptor<PIndexDataBlock, PIndexDataBlockD3D11>("PIndexDataBlock"));
PLINTH_CLASS_DESCRIPTOR(s_indexDataBlockBufferDescriptor,
                        PCompiledClassDescriptor<PIndexDataBlockBufferD3D11>("PIndexDataBlockBufferD3D11"));

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

// Every stream's element ends inside the stride, and every element inside `dataSize`.
bool layoutFits(uint32_t stride, uint32_t elementCount, const PArray<PVertexStream>& streams, uint64_t dataSize)
{
    // Widened before multiplying: a stride of 65536 with 65536 elements would wrap to 0 in 32 bits
    // and pass for any size. Ending exactly at the limit is allowed, so stride 32 with 100
    // elements fits 3200 bytes but not 3199.
    if (uint64_t(stride) * elementCount > dataSize)
        return false;
    // Runs even for a block of no elements, so a bad stream is refused there too. With stride 32,
    // a 12-byte type at offset 24 would end at 36 and fails; at offset 20 it ends at 32 and
    // passes.
    for (uint32_t i = 0; i < streams.getCount(); ++i) {
        if (uint64_t(streams[i].m_offset) + getRenderDataTypeSize(streams[i].m_type) > stride)
            return false;
    }
    return true;
}

} // namespace

// Tests against the recorded m_dataSize and not m_cpuData, so it also works while the bytes are
// not in processor memory.
PResult PDataBlockD3D11::checkLayout() const
{
    return layoutFits(m_stride, m_elementCount, m_streams, m_dataSize) ? PE_OK : PE_CORRUPT_DATA;
}

PResult PIndexDataBlockD3D11::checkLayout() const
{
    // Three 16-bit indices need 6 bytes, three of code 8 need 12. The minimum and maximum index
    // are not compared with anything here.
    return uint64_t(m_elementCount) * getIndexSize() <= m_dataSize ? PE_OK : PE_CORRUPT_DATA;
}

PResult PDynamicDataBlock::checkLayout() const
{
    // The array holds single bytes, so its count is the data size; this class has no separate size
    // field to keep in step.
    return layoutFits(m_stride, m_elementCount, m_streams, m_data.getCount()) ? PE_OK : PE_CORRUPT_DATA;
}

PResult PDataBlockD3D11::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoadedLayouts<PDataBlockD3D11>(instanceList);
}

PResult PIndexDataBlockD3D11::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoadedLayouts<PIndexDataBlockD3D11>(instanceList);
}

PResult PDynamicDataBlock::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoadedLayouts<PDynamicDataBlock>(instanceList);
}

void PDataBlockBase::reflectRegister()
{
    PClassDescriptor& descriptor = s_dataBlockBaseDescriptor;
    // The returned descriptor is dropped; the call is made for its effect on the array type that
    // m_streams uses, bound below.
    getClassDescriptorFor<PArray<PVertexStream>>("PArray<PVertexStream>");
    bindMember<"m_memoryType", &PDataBlockBase::m_memoryType>(descriptor, kReadOnly);
    bindMember<"m_stride", &PDataBlockBase::m_stride>(descriptor, kReadOnly);
    bindMember<"m_elementCount", &PDataBlockBase::m_elementCount>(descriptor, kReadOnly);
    bindMember<"m_streams", &PDataBlockBase::m_streams>(descriptor, kReadOnly);
}

void PDataBlockD3D11::reflectRegister()
{
    PClassDescriptor& descriptor = s_dataBlockD3D11Descriptor;
    getClassDescriptorFor<PSharray<PDataBlockBufferD3D11>>("PSharray<PDataBlockBufferD3D11>");
    bindMember<"m_buffers", &PDataBlockD3D11::m_buffers>(descriptor);
    bindMember<"m_dataSize", &PDataBlockD3D11::m_dataSize>(descriptor);
    // The fields that track the live buffers, m_state and m_cpuData, are not bound, so reflection
    // does not see them.
    bindMember<"m_offsetInVertexBuffer", &PDataBlockD3D11::m_offsetInVertexBuffer>(descriptor, kHidden);
}

void PIndexDataBlockBase::reflectRegister()
{
    PClassDescriptor& descriptor = s_indexDataBlockBaseDescriptor;
    bindMember<"m_memoryType", &PIndexDataBlockBase::m_memoryType>(descriptor, kReadOnly);
    bindMember<"m_elementCount", &PIndexDataBlockBase::m_elementCount>(descriptor, kReadOnly);
    bindMember<"m_type", &PIndexDataBlockBase::m_type>(descriptor, kReadOnly);
    bindMember<"m_minimumIndex", &PIndexDataBlockBase::m_minimumIndex>(descriptor, kReadOnly);
    bindMember<"m_maximumIndex", &PIndexDataBlockBase::m_maximumIndex>(descriptor, kReadOnly);
}

void PIndexDataBlockD3D11::reflectRegister()
{
    PClassDescriptor& descriptor = s_indexDataBlockD3D11Descriptor;
    getClassDescriptorFor<PSharray<PIndexDataBlockBufferD3D11>>("PSharray<PIndexDataBlockBufferD3D11>");
    bindMember<"m_buffers", &PIndexDataBlockD3D11::m_buffers>(descriptor);
    bindMember<"m_dataSize", &PIndexDataBlockD3D11::m_dataSize>(descriptor);
    bindMember<"m_offsetInIndexBuffer", &PIndexDataBlockD3D11::m_offsetInIndexBuffer>(descriptor, kHidden);
}

// Binds stride, count and streams itself because the class derives from PBase directly and
// inherits none of them from PDataBlockBase.
void PDynamicDataBlock::reflectRegister()
{
    PClassDescriptor& descriptor = s_dynamicDataBlockDescriptor;
    getClassDescriptorFor<PArray<PVertexStream>>("PArray<PVertexStream>");
    getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    bindMember<"m_stride", &PDynamicDataBlock::m_stride>(descriptor, kReadOnly);
    bindMember<"m_elementCount", &PDynamicDataBlock::m_elementCount>(descriptor, kReadOnly);
    bindMember<"m_streams", &PDynamicDataBlock::m_streams>(descriptor, kReadOnly);
    bindMember<"m_data", &PDynamicDataBlock::m_data>(descriptor, kReadOnly);
}

PResult PDataBlockBase::setLayout(uint32_t stride, uint32_t elementCount, uint32_t streamCount)
{
    // Both numbers are stored before the resize that can fail, so after an error they are already
    // new while the streams are still the old ones.
    m_stride = stride;
    m_elementCount = elementCount;
    return m_streams.resize(streamCount);
}

// Leaves stride and element count alone, so a smaller size can break the layout: 10 elements of
// stride 16 need 160 bytes, and after a resize to 100 checkLayout answers PE_CORRUPT_DATA.
PResult PDynamicDataBlock::setDataSize(uint32_t size)
{
    if (size == m_data.getCount())
        return PE_OK;
    return m_data.resizeDiscardingContents(size);
}

} // namespace Plinth::PGeometry
