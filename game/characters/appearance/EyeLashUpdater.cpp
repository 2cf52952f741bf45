/*
 * Turns the eyelid value the face animation delivers into rotations for the two lash joints.
 * setValue() takes the angle from lashAngle() and overwrites each joint's rotation instead of
 * adding to it, so a repeated value changes nothing more.
 */
#include "game/characters/appearance/EyeLashUpdater.h"

#include <cmath>

#include "base/MathConstants.h"
#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sEyeLashUpdaterClass,
                        Plinth::PCompiledClassDescriptor<EyeLashUpdater, Animation::AnimatableTarget>("EyeLashUpdater"));

namespace {

void turnJoint(Plinth::PMatrix4* joint, const Matrix3& turn)
{
    if (!joint)
        return;
    *joint = Plinth::PMatrix4(Matrix4(turn, joint->toMatrix4().getTranslation()));
}

} // namespace

float EyeLashUpdater::lashAngle(float eyelid)
{
    // Half open, 50, gives 0.1 + 0.5 * pi/4, about 0.49. Values outside 0 to 100 are not clamped
    // and turn the lash further.
    return 0.1f + (1.0f - eyelid / 100.0f) * MathConstants<float>::pi / 4.0f;
}

void EyeLashUpdater::setJoints(Plinth::PMatrix4* first, Plinth::PMatrix4* second)
{
    mFirstJoint = first;
    mSecondJoint = second;
}

void EyeLashUpdater::setValue(Vectormath::Scalar::Aos::Vector4* value)
{
    if (!value)
        return;
    const float angle = lashAngle(value->getX());
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Columns of a rotation about x: y goes to (0, c, s) and z to (0, -s, c).
    const Vector3 y(0.0f, c, s);
    const Vector3 z(0.0f, -s, c);
    turnJoint(mFirstJoint, Matrix3(Vector3(1.0f, 0.0f, 0.0f), y, z));
    // The same turn after the mirror (-1, 1, 1).
    turnJoint(mSecondJoint, Matrix3(Vector3(-1.0f, 0.0f, 0.0f), y, z));
}

} // namespace Vornak::dov
