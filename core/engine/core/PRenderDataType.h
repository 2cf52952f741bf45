#pragma once
// Render data type codes: how vertex streams, data blocks, particle buffers and post-processing
// constants describe one element. Codes 0 to 47 come in groups of four of one scalar kind with 1
// to 4 components (the group's first code names the kind, the "component type"); 48 and 49 are
// 3x4 and 4x4 float blocks, 50 an opaque 4-byte element, and every higher code no type at all.
// Components convert one at a time and never saturate: out-of-range values keep their low bits.
#include <cstdint>

#include "PResult.h"

namespace Plinth::PGeometry {

uint32_t getRenderDataTypeSize(uint32_t code);
uint32_t getRenderDataTypeComponentCount(uint32_t code);
uint32_t getRenderDataTypeComponentType(uint32_t code);

// Any one-component code; PE_WRONG_TYPE for other codes, leaving `out` alone.
PResult readRenderDataComponentAsFloat(uint32_t componentType, const void* source, float& out);
PResult writeRenderDataComponentFromFloat(uint32_t componentType, float value, void* destination);
// Only the 8-, 16- and signed 32-bit integer codes (12, 16, 28, 32, 36); PE_WRONG_TYPE otherwise.
PResult readRenderDataComponentAsInt(uint32_t componentType, const void* source, int32_t& out);
PResult writeRenderDataComponentFromInt(uint32_t componentType, int32_t value, void* destination);

} // namespace Plinth::PGeometry
