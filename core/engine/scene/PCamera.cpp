/*
 * Builds the matrices a camera hands to rendering and registers the camera classes for reflection.
 * The perspective and orthographic classes each turn their own fields, plus the shared aspect and
 * planes, into a projection matrix, and the setters here rebuild it at once. They leave the
 * view-projection product alone, so prepareCameraView has to run after a change and before
 * fillViewRecord copies the matrices out.
 */
#include "engine/scene/PCamera.h"

#include <cmath>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth {

using namespace Vectormath::Scalar::Aos;

PLINTH_CLASS_DESCRIPTOR(s_cameraDescriptor, PCompiledClassDescriptor<PCamera>("PCamera"));
PLINTH_CLASS_DESCRIPTOR(
    s_projectionDescriptor,
    PCompiledClassDescriptor<PCameraProjection, PCamera, PClassDescriptorAbstract>("PCameraProjection"));
PLINTH_CLASS_DESCRIPTOR(s_perspectiveDescriptor,
                        PCompiledClassDescriptor<PCameraPerspective, PCameraProjection>("PCameraPerspective"));
PLINTH_CLASS_DESCRIPTOR(s_orthographicDescriptor,
                        PCompiledClassDescriptor<PCameraOrthographic, PCameraProjection>("PCameraOrthographic"));

namespace {

// Scripts can read members bound with this flag but not write them. The planes change through the
// bound setters instead, which keep the projection in step.
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

Matrix4 identity()
{
    Matrix4 m;
    return makeIdentityMatrix4(m);
}

// The field-of-view conversions work in single precision around double-precision tangents:
// the tangent is rounded to float before the aspect applies.
float halfAngleTangent(float angle)
{
    return float(std::tan(double(angle * 0.5f)));
}

} // namespace

PCamera::PCamera() : m_viewMatrix(identity()), m_projectionMatrix(identity()), m_viewProjectionMatrix(identity()) {}

// The returned reference is to a member that the next call overwrites. With no world matrix
// attached the record carries identity, and m_hasWorldMatrix tells that apart from a real identity
// transform.
const PRendering::PViewRecord& PCamera::fillViewRecord()
{
    m_viewRecord = {.m_viewMatrix = m_viewMatrix,
                    .m_projectionMatrix = m_projectionMatrix,
                    .m_viewProjectionMatrix = m_viewProjectionMatrix,
                    .m_worldMatrix = m_localToWorldMatrix ? m_localToWorldMatrix->getMatrix() : PMatrix4x3::identity(),
                    .m_hasWorldMatrix = m_localToWorldMatrix != nullptr,
                    .m_nearPlane = m_nearPlane,
                    .m_farPlane = m_farPlane};
    return m_viewRecord;
}

void PCamera::reflectRegister()
{
    PClassDescriptor& descriptor = s_cameraDescriptor;
    bindMember<"m_viewMatrix", &PCamera::m_viewMatrix>(descriptor, kReadOnly);
    bindMember<"m_projectionMatrix", &PCamera::m_projectionMatrix>(descriptor, kReadOnly);
    bindMember<"m_viewProjectionMatrix", &PCamera::m_viewProjectionMatrix>(descriptor, kReadOnly);
    bindMember<"m_localToWorldMatrix", &PCamera::m_localToWorldMatrix>(descriptor, kReadOnly);
    bindMember<"m_nearPlane", &PCamera::m_nearPlane>(descriptor, kReadOnly);
    bindMember<"m_farPlane", &PCamera::m_farPlane>(descriptor, kReadOnly);
    bindMethod<"getLocalToWorldMatrix", &PCamera::getLocalToWorldMatrix>(descriptor);
}

// updateProjection resolves to the concrete camera's version, so one setter serves both kinds of
// projection.
void PCameraProjection::setNearPlane(float distance)
{
    m_nearPlane = distance;
    updateProjection();
}

void PCameraProjection::setFarPlane(float distance)
{
    m_farPlane = distance;
    updateProjection();
}

void PCameraProjection::reflectRegister()
{
    PClassDescriptor& descriptor = s_projectionDescriptor;
    bindMember<"m_aspect", &PCameraProjection::m_aspect>(descriptor, kReadOnly);
    bindMethod<"setNearPlane", &PCameraProjection::setNearPlane>(descriptor);
    bindMethod<"setFarPlane", &PCameraProjection::setFarPlane>(descriptor);
}

// Called here and not in the base constructor, where virtual dispatch could not yet reach this
// class's version.
PCameraPerspective::PCameraPerspective() { updateProjection(); }

void prepareCameraView(PCamera& camera)
{
    // The view is the inverse of the camera's placement: a camera moved to x = 5 shifts the world
    // by -5. Without a world matrix, the view already stored is kept.
    if (camera.m_localToWorldMatrix) {
        Matrix4 view;
        inverseAffineMatrix4(view, camera.m_localToWorldMatrix->getMatrix4());
        camera.m_viewMatrix = PMatrix4x3(view);
    }
    // Column-vector order: the view applies first, then the projection. This runs even without a
    // world matrix, so a changed projection still gets through.
    camera.m_viewProjectionMatrix = camera.m_projectionMatrix * camera.m_viewMatrix.toMatrix4();
}

void PCameraPerspective::updateProjection()
{
    buildPerspectiveProjection(m_projectionMatrix, m_FOV, m_aspect, m_nearPlane, m_farPlane);
}

// Angles are full angles in radians, and aspect is width over height. The ratio applies to the
// half-angle's tangent, not to the angle: 90 degrees across at aspect 2 gives tangent 1 / 2 = 0.5,
// so about 53.1 degrees vertically.
float PCameraPerspective::verticalFovFromHorizontal(float angle, float aspect)
{
    return 2.0f * float(std::atan(double(halfAngleTangent(angle) / aspect)));
}

float PCameraPerspective::horizontalFovFromVertical(float angle, float aspect)
{
    return 2.0f * float(std::atan(double(halfAngleTangent(angle) * aspect)));
}

void PCameraPerspective::reflectRegister()
{
    PClassDescriptor& descriptor = s_perspectiveDescriptor;
    bindMember<"m_FOV", &PCameraPerspective::m_FOV>(descriptor, kReadOnly);
}

PCameraOrthographic::PCameraOrthographic() { updateProjection(); }

// Height and aspect * height act as half extents: x = m_aspect * m_height maps to 1. Depth runs
// from 0 to 1 along negative z: with planes 1 and 101, depth is -100, so z = -1 gives (-1 + 1) /
// -100 = 0 and z = -101 gives 1.
Matrix4 PCameraOrthographic::buildProjection() const
{
    const float n = m_nearPlane;
    const float depth = n - m_farPlane;
    return Matrix4(Vector4(1.0f / (m_aspect * m_height), 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f / m_height, 0.0f, 0.0f),
                   Vector4(0.0f, 0.0f, 1.0f / depth, 0.0f), Vector4(0.0f, 0.0f, n / depth, 1.0f));
}

void PCameraOrthographic::updateProjection() { m_projectionMatrix = buildProjection(); }

void PCameraOrthographic::setOrthoAttributes(float height, float width)
{
    // Height must not be zero, as it divides both here and in the projection.
    m_height = height;
    m_aspect = width / height;
    updateProjection();
}

void PCameraOrthographic::setOrthoAttributesFromAnimation(const Vector4* attributes)
{
    // Null leaves the camera unchanged.
    if (!attributes)
        return;
    m_height = attributes->getX();
    m_aspect = m_height / m_height;
    updateProjection();
}

// Returns a scaled copy and leaves the stored projection untouched. a divides the y scale and b
// the x scale: with height and aspect 1, b = 200 gives an x scale of 0.01, so x = 100 lands on 1.
// A zero in either skips the scaling for both axes, avoiding a division by zero.
Matrix4 PCameraOrthographic::getScaledProjectionMatrix(float a, float b) const
{
    if (a == 0.0f || b == 0.0f)
        return m_projectionMatrix;
    Matrix4 scaled = buildProjection();
    scaled.m_elements[0] *= 2.0f / b; // column 0, x
    scaled.m_elements[5] *= 2.0f / a; // column 1, y
    return scaled;
}

void PCameraOrthographic::reflectRegister()
{
    PClassDescriptor& descriptor = s_orthographicDescriptor;
    bindMember<"m_height", &PCameraOrthographic::m_height>(descriptor);
    bindMethod<"setOrthoAttributesFromAnimation", &PCameraOrthographic::setOrthoAttributesFromAnimation>(descriptor);
}

} // namespace Plinth
