/*
 * Finds the key at or before a time, unpacks keys into four lanes, and blends two of them linearly
 * or as quaternions.
 */
#include "engine/animation/PAnimationKeySampling_local.h"

#include <cmath>

namespace Plinth::PAnimation {

uint32_t findKeyIndex(const float* times, uint32_t count, float t)
{
    if (count == 0)
        return 0;
    int32_t lo = 0;
    int32_t hi = int32_t(count - 1);
    int32_t mid = hi / 2;
    while (lo != hi) {
        if (times[mid] > t)
            hi = mid - 1 > lo ? mid - 1 : lo;
        else
            lo = mid + 1 < hi ? mid + 1 : hi;
        mid = (lo + hi) / 2;
    }
    // The search can end one key too far. With times 0, 1, 2, 3 and t = 1.5 it ends at index 2,
    // and this steps back to 1; a t before the first key stays at 0.
    if (mid > 0 && times[mid] > t)
        --mid;
    return uint32_t(mid);
}

void readKey(const float* values, uint32_t key, uint32_t width, float out[4])
{
    const float* first = values + size_t(key) * width;
    for (uint32_t lane = 0; lane < 4; ++lane)
        out[lane] = lane < width ? first[lane] : 0.0f;
}

void lerpKeys(const float a[4], const float b[4], float u, float out[4])
{
    for (uint32_t lane = 0; lane < 4; ++lane)
        out[lane] = a[lane] + (b[lane] - a[lane]) * u;
}

void blendQuaternions(const float c[4], const float n[4], float u, float out[4])
{
    float from[4] = {c[0], c[1], c[2], c[3]};
    float d = from[0] * n[0] + from[1] * n[1] + from[2] * n[2] + from[3] * n[3];
    // A quaternion and its negation are the same rotation, so flipping one side takes the shorter
    // arc.
    if (d < 0.0f) {
        for (float& lane : from)
            lane = -lane;
        d = -d;
    }
    if (d > 0.7f) {
        lerpKeys(from, n, u, out);
        return;
    }
    // For unit inputs d is now between 0 and 0.7, so s is at least about 0.71 and the divisions
    // stay well away from zero.
    const float theta = float(std::acos(double(d)));
    const float s = float(std::sin(double(theta)));
    const float wc = float(std::sin(double((1.0f - u) * theta))) / s;
    const float wn = float(std::sin(double(u * theta))) / s;
    for (uint32_t lane = 0; lane < 4; ++lane)
        out[lane] = from[lane] * wc + n[lane] * wn;
}

} // namespace Plinth::PAnimation
