#include "game/PositionRotation.h"

#include <cmath>

namespace Vornak::Game {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;

namespace {

// m(r, c): row r, column c of the column-major matrix.
float at(const Matrix4& m, int row, int column) { return m.getElem(column, row); }

// Shepperd's method: the largest of the four squared components is found first, so no root is
// taken of a small, imprecise value.
Quat rotationOf(const Matrix4& m)
{
    const float trace = at(m, 0, 0) + at(m, 1, 1) + at(m, 2, 2);
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return Quat((at(m, 2, 1) - at(m, 1, 2)) / s, (at(m, 0, 2) - at(m, 2, 0)) / s,
                    (at(m, 1, 0) - at(m, 0, 1)) / s, 0.25f * s);
    }
    if (at(m, 0, 0) > at(m, 1, 1) && at(m, 0, 0) > at(m, 2, 2)) {
        const float s = std::sqrt(1.0f + at(m, 0, 0) - at(m, 1, 1) - at(m, 2, 2)) * 2.0f;
        return Quat(0.25f * s, (at(m, 0, 1) + at(m, 1, 0)) / s, (at(m, 0, 2) + at(m, 2, 0)) / s,
                    (at(m, 2, 1) - at(m, 1, 2)) / s);
    }
    if (at(m, 1, 1) > at(m, 2, 2)) {
        const float s = std::sqrt(1.0f + at(m, 1, 1) - at(m, 0, 0) - at(m, 2, 2)) * 2.0f;
        return Quat((at(m, 0, 1) + at(m, 1, 0)) / s, 0.25f * s, (at(m, 1, 2) + at(m, 2, 1)) / s,
                    (at(m, 0, 2) - at(m, 2, 0)) / s);
    }
    const float s = std::sqrt(1.0f + at(m, 2, 2) - at(m, 0, 0) - at(m, 1, 1)) * 2.0f;
    return Quat((at(m, 0, 2) + at(m, 2, 0)) / s, (at(m, 1, 2) + at(m, 2, 1)) / s, 0.25f * s,
                (at(m, 1, 0) - at(m, 0, 1)) / s);
}

} // namespace

void TransformToPositionRotation(PositionRotation& record, int32_t id, const Matrix4& transform)
{
    record.mId = id;
    record.mPosition = transform.getTranslation();
    record.mRotation = rotationOf(transform);
}

} // namespace Vornak::Game
