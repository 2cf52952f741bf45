#include "engine/scene/gameplay/POrientedBox.h"

#include <cmath>

namespace Plinth {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float SeparationTolerance = 1e-5f;

float projectedRadius(const POrientedBox& box, const Vector3& axis)
{
    float radius = 0.0f;
    for (int i = 0; i < 3; ++i)
        radius += std::fabs(dot(box.m_axes[i], axis)) * box.m_halfExtents[i];
    return radius;
}

} // namespace

POrientedBox::POrientedBox(const Matrix4& matrix, const Vector3& minimum, const Vector3& maximum)
{
    const Vector3 middle = (minimum + maximum) * 0.5f;
    m_center = matrix * middle + matrix.getTranslation();
    for (int i = 0; i < 3; ++i) {
        const Vector3 column = matrix.getCol(i).getXYZ();
        const float scale = length(column);
        m_axes[i] = column / scale;
        m_halfExtents[i] = (maximum[i] - minimum[i]) * 0.5f * scale;
    }
}

bool POrientedBox::overlaps(const POrientedBox& other) const
{
    Vector3 candidates[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        candidates[count++] = m_axes[i];
        candidates[count++] = other.m_axes[i];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            candidates[count++] = cross(m_axes[i], other.m_axes[j]);
    }
    const Vector3 between = other.m_center - m_center;
    for (const Vector3& axis : candidates) {
        // Parallel edges give a zero cross product, which separates nothing.
        if (std::fabs(dot(between, axis)) > projectedRadius(*this, axis) + projectedRadius(other, axis) + SeparationTolerance)
            return false;
    }
    return true;
}

} // namespace Plinth
