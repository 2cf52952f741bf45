/*
 * Moves a world matrix that a camera can borrow as its placement. The packed m_worldMatrix is the
 * truth; moving operations expand it into m_workingMatrix, change that and pack it back. While
 * attached, the camera points at m_worldMatrix, so each pack moves the camera at once.
 */
#include "engine/scene/PWorldMatrixController.h"

#include <cmath>

#include "engine/scene/PCamera.h"
#include "engine/scene/PWorldUpAxis.h"

namespace Plinth {

using namespace Vectormath::Scalar::Aos;

namespace {

constexpr float TwoPi = 6.2831855f;

Matrix4 identity()
{
    Matrix4 m;
    return makeIdentityMatrix4(m);
}

Vector3 column(const Matrix4& m, int c)
{
    const Vector4 v = m.getCol(c);
    return {v.getX(), v.getY(), v.getZ()};
}

// Brings an angle into 0 to TwoPi by whole turns: -0.5 becomes about 5.783 and 7 about 0.717.
// Exactly TwoPi is left alone.
float wrapAngle(float angle)
{
    while (angle < 0.0f)
        angle += TwoPi;
    while (angle > TwoPi)
        angle -= TwoPi;
    return angle;
}

} // namespace

PWorldMatrixController::PWorldMatrixController() : m_workingMatrix(identity()) {}

void PWorldMatrixController::reset() { m_workingMatrix = identity(); }

Vector3 PWorldMatrixController::getDirection() const { return normalize(column(m_worldMatrix.getMatrix4(), 2)); }

Point3 PWorldMatrixController::getPosition() const { return Point3(m_worldMatrix.getMatrix().getTranslation()); }

PResult PWorldMatrixController::attachToCamera(PCamera& camera)
{
    if (m_camera && m_camera != &camera)
        return PE_ALREADY_SET;
    m_savedCameraMatrix = camera.m_localToWorldMatrix;
    m_camera = &camera;
    camera.m_localToWorldMatrix = &m_worldMatrix;
    m_workingMatrix = m_savedCameraMatrix ? m_savedCameraMatrix->getMatrix4() : identity();
    pack();
    return PE_OK;
}

void PWorldMatrixController::detachFromCamera(PCamera& camera)
{
    if (m_camera != &camera)
        return;
    camera.m_localToWorldMatrix = m_savedCameraMatrix;
    m_savedCameraMatrix = nullptr;
    m_camera = nullptr;
}

// The working matrix is now out of date, which is why each operation below begins with expand.
void PWorldMatrixFlyController::setMatrix(const Matrix4& matrix) { m_worldMatrix.setMatrix(matrix); }

void PWorldMatrixFlyController::moveForward(float distance)
{
    expand();
    // The view runs along -Z, hence the minus. The column is not normalised, so scale counts: with
    // a Z axis of length 2, a distance of 3 moves 6 units.
    m_workingMatrix.setTranslation(m_workingMatrix.getTranslation() - column(m_workingMatrix, 2) * distance);
    pack();
}

void PWorldMatrixFlyController::movePerpendicular(float x, float y)
{
    expand();
    m_workingMatrix.setTranslation(m_workingMatrix.getTranslation() + column(m_workingMatrix, 0) * x +
                                   column(m_workingMatrix, 1) * y);
    pack();
}

void PWorldMatrixFlyController::rotate(float yawAmount, float pitchAmount)
{
    expand();
    const Vector3 z = normalize(column(m_workingMatrix, 2));
    const bool zUp = isWorldZUp();
    // The yaw is read back from the Z axis. With Z up, atan2(x, y) grows clockwise seen from
    // above, so the amount is subtracted; with Y up, atan2(x, z) grows the other way and it is
    // added. A positive amount thus turns the same way in both worlds.
    const float yaw = wrapAngle(zUp ? std::atan2(z.getX(), z.getY()) - yawAmount : std::atan2(z.getX(), z.getZ()) + yawAmount);
    const float pitch = wrapAngle(std::asin(zUp ? z.getZ() : z.getY()) - pitchAmount);
    const float sy = std::sin(yaw);
    const float cy = std::cos(yaw);
    const float sp = std::sin(pitch);
    const float cp = std::cos(pitch);
    const Vector3 newZ = zUp ? Vector3(sy * cp, cy * cp, sp) : Vector3(sy * cp, sp, cy * cp);
    // X is built from the yaw alone: it is horizontal, of unit length and at right angles to newZ
    // at any pitch, so no up vector is needed even when looking straight up.
    const Vector3 newX = zUp ? Vector3(-cy, sy, 0.0f) : Vector3(cy, 0.0f, -sy);
    const Vector3 newY = normalize(cross(newZ, newX));
    m_workingMatrix = Matrix4(Matrix3(newX, newY, newZ), m_workingMatrix.getTranslation());
    pack();
}

void PWorldMatrixFlyController::lookAt(float x, float y, float z)
{
    expand();
    const Vector3 position = m_workingMatrix.getTranslation();
    // Points from the target back to the position, because the view runs along -Z. The two must
    // differ, since a zero vector has no direction.
    const Vector3 axisZ = normalize(position - Vector3(x, y, z));
    // Within about 2.6 degrees of vertical the usual up vector is nearly parallel to axisZ and
    // their cross product almost vanishes, so another axis stands in for it.
    Vector3 up;
    if (isWorldZUp())
        up = std::fabs(axisZ.getZ()) > 0.999f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f);
    else
        up = std::fabs(axisZ.getY()) > 0.999f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 axisX = normalize(cross(up, axisZ));
    const Vector3 axisY = cross(axisZ, axisX);
    m_workingMatrix = Matrix4(Matrix3(axisX, axisY, axisZ), position);
    pack();
}

void PWorldMatrixFlyController::setPosition(float x, float y, float z)
{
    expand();
    m_workingMatrix.setTranslation(Vector3(x, y, z));
    pack();
}

} // namespace Plinth
