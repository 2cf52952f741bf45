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

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

Matrix4 identity()
{
    Matrix4 m;
    return makeIdentityMatrix4(m);
}

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PCamera>) { return s_cameraDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PCameraProjection>) { return s_projectionDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PCameraPerspective>) { return s_perspectiveDescriptor; }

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
    return 2.0f * float(std::atan(std::tan(double(angle * 0.5f)) / double(aspect)));
}

float PCameraPerspective::horizontalFovFromVertical(float angle, float aspect)
{
    return 2.0f * float(std::atan(std::tan(double(angle * 0.5f)) * double(aspect)));
}

void PCameraPerspective::reflectRegister()
{
    PClassDescriptor& descriptor = s_perspectiveDescriptor;
    PType::registerType(&descriptor);
    static PClassDataMember fov(&descriptor, getTypeFor<float>(), "m_FOV", memberOffsetOf(&PCameraPerspective::m_FOV),
                                kReadOnly);
    descriptor.addToNamespace();
}

} // namespace Plinth
