#pragma once
// Turning arrays of vertex elements of any element data type code into float triples, the form
// that physics hulls and occluders read.
#include <cstdint>

namespace Plinth::PGeometry {

// Converts `count` elements of `code`, stored one after another at the code's size, into `count`
// triples at `out`: the first (at most three) components of each, the rest zero. Returns the
// address past the last triple; null, writing nothing, when `out` is null.
float* convertElementsToFloat3(float* out, const void* in, uint32_t code, uint32_t count);

// One packed word of code 50: two signed 11-bit fields over 1023, then a signed 10-bit field over 511.
void decodePackedNormal(uint32_t word, float& x, float& y, float& z);

} // namespace Plinth::PGeometry
