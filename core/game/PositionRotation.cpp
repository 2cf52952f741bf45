/*
 * Copies a transform's translation and converts its upper 3x3 part to a quaternion, so that part
 * must carry no scale.
 */
#include "game/PositionRotation.h"

namespace Vornak::Game {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;

void TransformToPositionRotation(PositionRotation& record, int32_t id, const Matrix4& transform)
{
    record.mId = id;
    record.mPosition = transform.getTranslation();
    record.mRotation = Quat(transform.getUpper3x3());
}

} // namespace Vornak::Game
