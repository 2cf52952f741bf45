#include "engine/scene/PCamera.h"

#include <cmath>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth {

using namespace Vectormath::Scalar::Aos;

namespace {

PCompiledClassDescriptor<PCamera> s_cameraDescriptor("PCamera");
PCompiledClassDescriptor<PCameraProjection, PCamera, PClassDescriptorAbstract> s_projectionDescriptor(
    "PCameraProjection");
PCompiledClassDescriptor<PCameraPerspective, PCameraProjection> s_perspectiveDescriptor("PCameraPerspective");
PCompiledClassDescriptor<PCameraOrthographic, PCameraProjection> s_orthographicDescriptor("PCameraOrthographic");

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

PClassDescriptor& getStaticClassDescriptor(PClassTag<PCamera>) { return s_cameraDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PCameraProjection>) { return s_projectionDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PCameraPerspective>) { return s_perspectiveDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PCameraOrthographic>) { return s_orthographicDescriptor; }

PCamera::PCamera() : m_viewMatrix(identity()), m_projectionMatrix(identity()), m_viewProjectionMatrix(identity()) {}

void PCamera::reflectRegister()
{
    PClassDescriptor& descriptor = s_cameraDescriptor;
    PType::registerType(&descriptor);
    static PClassDataMember viewMatrix(&descriptor, &getClassDescriptorFor<PMatrix4x3>(), "m_viewMatrix",
                                       memberOffsetOf(&PCamera::m_viewMatrix), kReadOnly);
    static PClassDataMember projection(&descriptor, &getClassDescriptorFor<Matrix4>(), "m_projectionMatrix",
                                       memberOffsetOf(&PCamera::m_projectionMatrix), kReadOnly);
    static PClassDataMember viewProjection(&descriptor, &getClassDescriptorFor<Matrix4>(), "m_viewProjectionMatrix",
                                           memberOffsetOf(&PCamera::m_viewProjectionMatrix), kReadOnly);
    static PClassDataMember localToWorld(&descriptor, &getClassDescriptorFor<PWorldMatrix>(), "m_localToWorldMatrix",
                                         memberOffsetOf(&PCamera::m_localToWorldMatrix),
                                         PClassDataMember::IsPointer | kReadOnly);
    static PClassDataMember nearPlane(&descriptor, getTypeFor<float>(), "m_nearPlane",
                                      memberOffsetOf(&PCamera::m_nearPlane), kReadOnly);
    static PClassDataMember farPlane(&descriptor, getTypeFor<float>(), "m_farPlane", memberOffsetOf(&PCamera::m_farPlane),
                                     kReadOnly);
    bindMethod<"getLocalToWorldMatrix", &PCamera::getLocalToWorldMatrix>(descriptor);
    descriptor.addToNamespace();
}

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
    PType::registerType(&descriptor);
    static PClassDataMember aspect(&descriptor, getTypeFor<float>(), "m_aspect",
                                   memberOffsetOf(&PCameraProjection::m_aspect), kReadOnly);
    bindMethod<"setNearPlane", &PCameraProjection::setNearPlane>(descriptor);
    bindMethod<"setFarPlane", &PCameraProjection::setFarPlane>(descriptor);
    descriptor.addToNamespace();
}

PCameraPerspective::PCameraPerspective() { updateProjection(); }

void PCameraPerspective::updateProjection()
{
    const float f = 1.0f / std::tan(m_FOV * 0.5f);
    const float n = m_nearPlane;
    const float r = m_farPlane;
    m_projectionMatrix = Matrix4(Vector4(f / m_aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, f, 0.0f, 0.0f),
                                 Vector4(0.0f, 0.0f, r / (n - r), -1.0f), Vector4(0.0f, 0.0f, n * r / (n - r), 0.0f));
}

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
    PType::registerType(&descriptor);
    static PClassDataMember fov(&descriptor, getTypeFor<float>(), "m_FOV", memberOffsetOf(&PCameraPerspective::m_FOV),
                                kReadOnly);
    descriptor.addToNamespace();
}

PCameraOrthographic::PCameraOrthographic() { updateProjection(); }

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
    m_height = height;
    m_aspect = width / height;
    updateProjection();
}

void PCameraOrthographic::setOrthoAttributesFromAnimation(const Vector4* attributes)
{
    if (!attributes)
        return;
    m_height = attributes->getX();
    m_aspect = m_height / m_height;
    updateProjection();
}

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
    PType::registerType(&descriptor);
    static PClassDataMember height(&descriptor, getTypeFor<float>(), "m_height",
                                   memberOffsetOf(&PCameraOrthographic::m_height), 0);
    bindMethod<"setOrthoAttributesFromAnimation", &PCameraOrthographic::setOrthoAttributesFromAnimation>(descriptor);
    descriptor.addToNamespace();
}

} // namespace Plinth
