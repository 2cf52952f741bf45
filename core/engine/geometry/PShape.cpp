/*
 * Reads and writes a shape's two byte arrays, each of which has its meaning from a format code and
 * a count held beside it. The setters check their input, size the bytes, copy, and store format
 * and count last, so a failed allocation leaves the three in agreement. The getters hand out the
 * stored bytes when the format already fits, and otherwise convert into an array lent by the
 * caller, which then backs the returned pointer.
 */
#include "engine/geometry/PShape.h"

#include <algorithm>
#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PVertexElementConversion.h"

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_shapeDescriptor, PCompiledClassDescriptor<PShape>("PShape"));

const float* PShape::getVertexPositions(PArray<float>* scratch) const
{
    if (m_vertexFormat == kFloat3Format) {
        // The product is taken in 64 bits: in 32 bits, 357913942 vertices of 12 bytes would wrap
        // to 8 and pass for nearly any array.
        if (uint64_t(12) * m_vertexCount > m_vertexData.getCount())
            return nullptr;
        return reinterpret_cast<const float*>(m_vertexData.getElements());
    }
    const uint32_t size = getRenderDataTypeSize(m_vertexFormat);
    // A size of 0 would pass the byte check at any count, so it is refused by itself.
    if (size == 0 || uint64_t(size) * m_vertexCount > m_vertexData.getCount())
        return nullptr;
    if (!scratch || scratch->resize(3 * m_vertexCount) != PE_OK)
        return nullptr;
    convertElementsToFloat3(scratch->getElements(), m_vertexData.getElements(), m_vertexFormat, m_vertexCount);
    return scratch->getElements();
}

const uint16_t* PShape::getIndices16() const
{
    return m_indexFormat == kUInt16Format ? reinterpret_cast<const uint16_t*>(m_indices.getElements()) : nullptr;
}

const uint32_t* PShape::getIndices32(PArray<uint32_t>* scratch) const
{
    if (m_indexFormat == kUInt32Format)
        return reinterpret_cast<const uint32_t*>(m_indices.getElements());
    if (m_indexFormat != kUInt16Format || uint64_t(2) * m_indexCount > m_indices.getCount())
        return nullptr;
    if (!scratch || scratch->resizeDiscardingContents(m_indexCount) != PE_OK)
        return nullptr;
    // Not null here, since the format was tested above.
    const uint16_t* narrow = getIndices16();
    std::copy_n(narrow, m_indexCount, scratch->getElements());
    return scratch->getElements();
}

namespace {

// Owned storage of exactly `length` bytes, whose contents the caller rewrites: equal owned storage
// is kept, anything else (borrowed bytes above all) replaced. PE_OUT_OF_MEMORY changes nothing.
PResult prepareBytes(PArray<uint8_t, 4>& bytes, uint64_t length)
{
    if (length > PArray<uint8_t, 4>::CountMask)
        return PE_OUT_OF_MEMORY;
    if (!bytes.isBorrowed() && bytes.getCount() == length)
        return PE_OK;
    return bytes.resizeDiscardingContents(uint32_t(length));
}

} // namespace

PResult PShape::setIndices(const uint32_t* source, uint32_t count)
{
    if (!source && count)
        return PE_NULL_POINTER;
    if (count % 3)
        return PE_INVALID_ARGUMENT;
    // An empty range has no largest element to read below, so it is handled first; the format
    // keeps its old value.
    if (count == 0) {
        m_indexCount = 0;
        m_indices.destroy();
        return PE_OK;
    }
    // One large index widens them all: 0, 1, 65535 take 6 bytes, but 0, 1, 65536 take 12.
    const bool wide = *std::max_element(source, source + count) > 0xFFFFu;
    if (const PResult result = prepareBytes(m_indices, uint64_t(count) * (wide ? 4 : 2)))
        return result;
    uint8_t* bytes = m_indices.getElements();
    if (wide) {
        memcpy(bytes, source, size_t(count) * 4);
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = uint16_t(source[i]);
            memcpy(bytes + 2 * size_t(i), &index, sizeof index);
        }
    }
    m_indexFormat = wide ? kUInt32Format : kUInt16Format;
    m_indexCount = count;
    return PE_OK;
}

PResult PShape::setVertices(const void* source, uint32_t count, uint8_t format)
{
    if (!source && count)
        return PE_NULL_POINTER;
    // A format of size 0 gives length 0: count and format are still stored, and getVertexPositions
    // then returns null.
    const uint64_t length = uint64_t(count) * getRenderDataTypeSize(format);
    if (const PResult result = prepareBytes(m_vertexData, length))
        return result;
    // With no bytes to copy the source may be null, which memcpy does not allow even for a length
    // of 0.
    if (length)
        memcpy(m_vertexData.getElements(), source, length);
    m_vertexFormat = format;
    m_vertexCount = count;
    return PE_OK;
}

void PShape::reflectRegister()
{
    PClassDescriptor& descriptor = s_shapeDescriptor;
    constexpr uint32_t hidden = PClassDataMember::HiddenFromScripts;
    // The array class is named here, at every registration.
    getClassDescriptorFor<PArray<uint8_t, 4>>("PArray<PUInt8,4>");
    bindMember<"m_indices", &PShape::m_indices>(descriptor, hidden);
    bindMember<"m_indexFormat", &PShape::m_indexFormat>(descriptor, hidden);
    bindMember<"m_indexCount", &PShape::m_indexCount>(descriptor, hidden);
    bindMember<"m_vertexData", &PShape::m_vertexData>(descriptor, hidden);
    bindMember<"m_vertexFormat", &PShape::m_vertexFormat>(descriptor, hidden);
    bindMember<"m_vertexCount", &PShape::m_vertexCount>(descriptor, hidden);
}

} // namespace Plinth::PGeometry
