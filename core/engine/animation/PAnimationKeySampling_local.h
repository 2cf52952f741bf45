#pragma once
// The steps that both samplers share: the key search, the read of one key's value, and the linear
// and quaternion blends between two keys. A value has four lanes; lanes at or beyond a key's width
// read as 0, so a key is never read past its own floats.
#include <cstdint>

namespace Plinth::PAnimation {

// The last key whose time is at or before t, or key 0 when t precedes every key (also for equal
// neighbouring times); 0 for no keys.
uint32_t findKeyIndex(const float* times, uint32_t count, float t);

// Key k of values packed `width` floats a key.
void readKey(const float* values, uint32_t key, uint32_t width, float out[4]);

// out = a + (b - a) * u, lane by lane.
void lerpKeys(const float a[4], const float b[4], float u, float out[4]);

// Shortest-arc blend of two quaternions: close ones (cosine above 0.7) are blended lane by lane
// and not renormalised, the others spherically.
void blendQuaternions(const float c[4], const float n[4], float u, float out[4]);

} // namespace Plinth::PAnimation
