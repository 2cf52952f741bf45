#include "engine/geometry/PVertexElementConversion.h"

#include <algorithm>
#include <cstring>

#include "engine/core/vocabulary/PRenderDataType.h"

namespace Plinth::PGeometry {

namespace {

constexpr uint32_t kPackedNormal = 50;
// The last code of the component families; other codes are read as floats.
constexpr uint32_t kLastFamilyCode = 47;

// The signed value of the `bits` low bits of `field`.
int32_t signExtend(uint32_t field, uint32_t bits)
{
    const uint32_t shift = 32 - bits;
    return int32_t(field << shift) >> shift;
}

} // namespace

void decodePackedNormal(uint32_t word, float& x, float& y, float& z)
{
    x = float(signExtend(word & 0x7FFu, 11)) / 1023.0f;
    y = float(signExtend((word >> 11) & 0x7FFu, 11)) / 1023.0f;
    z = float(signExtend(word >> 22, 10)) / 511.0f;
}

float* convertElementsToFloat3(float* out, const void* in, uint32_t code, uint32_t count)
{
    if (!out)
        return nullptr;
    std::fill_n(out, size_t(count) * 3, 0.0f);
    const uint32_t size = getRenderDataTypeSize(code);
    // Codes outside the families hold floats (or nothing, at size 0).
    const uint32_t componentType = code <= kLastFamilyCode ? getRenderDataTypeComponentType(code) : 0;
    const uint32_t componentSize = componentType == 0 ? 4 : getRenderDataTypeSize(componentType);
    const uint32_t components = std::min(3u, size / componentSize);
    const auto* element = static_cast<const uint8_t*>(in);
    for (uint32_t i = 0; i < count; ++i, element += size) {
        float* triple = out + size_t(i) * 3;
        if (code == kPackedNormal) {
            uint32_t word;
            memcpy(&word, element, sizeof word);
            decodePackedNormal(word, triple[0], triple[1], triple[2]);
            continue;
        }
        for (uint32_t c = 0; c < components; ++c)
            readRenderDataComponentAsFloat(componentType, element + c * componentSize, triple[c]);
    }
    return out + size_t(count) * 3;
}

} // namespace Plinth::PGeometry
