/*
 * Keeps one borrowed point buffer for the whole process and hands out its places through an atomic
 * position. Points are filled in after their places are reserved, so the count describes finished
 * lines once the appending threads are done.
 */
#include "engine/rendering/renderer/POccluderDebugLines.h"

#include <atomic>

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

Vector4* s_points = nullptr;
uint32_t s_capacity = 0;
std::atomic<uint32_t> s_position{0};

} // namespace

void setOccluderDebugLineBuffer(Vector4* points, uint32_t capacity)
{
    const bool installed = points && capacity != 0;
    s_points = installed ? points : nullptr;
    s_capacity = installed ? capacity : 0;
    s_position.store(0);
}

void restartOccluderDebugLines()
{
    s_position.store(0);
}

uint32_t getOccluderDebugLinePointCount()
{
    return s_position.load();
}

void appendOccluderDebugLine(const Vector3& a, const Vector3& b, const Vector3& n)
{
    if (!s_points)
        return;
    uint32_t position = s_position.load();
    // A failed exchange reloads the position, so the capacity test runs again on the fresh value.
    do {
        // The 64-bit sum cannot wrap.
        if (uint64_t(position) + 4 >= s_capacity)
            return;
    } while (!s_position.compare_exchange_weak(position, position + 4));
    const Vector3 middle = (a + b) * 0.5f;
    s_points[position] = Vector4(a, 1.0f);
    s_points[position + 1] = Vector4(b, 1.0f);
    s_points[position + 2] = Vector4(middle, 1.0f);
    s_points[position + 3] = Vector4(middle + n, 1.0f);
}

} // namespace Plinth::PRendering
