#pragma once
// Cameras: a placement (the world matrix they point at, or their own view matrix), a projection
// and the clip planes. PCamera carries the matrices; PCameraProjection adds the aspect ratio and
// the rebuilding of the projection; PCameraPerspective and PCameraOrthographic are the perspective
// and parallel projections that the renderer uses with Direct3D's depth range.
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth {

class PWorldMatrix;

class PCamera : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PCamera);

    // Identity matrices, no world matrix, near 0.1, far 10000.
    PCamera();

    PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }

    // Copies the matrices, the world matrix's placement and the depth range into the camera's own
    // view record and answers it. Rendering reads that record, not the camera, until the next fill:
    // whoever hands the camera to rendering fills it then, after the camera last moved.
    const PRendering::PViewRecord& fillViewRecord();
    const PRendering::PViewRecord& getViewRecord() const { return m_viewRecord; }

    static void reflectRegister();

    PMatrix4x3 m_viewMatrix;
    Vectormath::Scalar::Aos::Matrix4 m_projectionMatrix;
    Vectormath::Scalar::Aos::Matrix4 m_viewProjectionMatrix;
    PWorldMatrix* m_localToWorldMatrix = nullptr;
    float m_nearPlane = 0.1f;
    float m_farPlane = 10000.0f;

private:
    PRendering::PViewRecord m_viewRecord;
};

class alignas(16) PCameraProjection : public PCamera {
public:
    PLINTH_REFLECTED_CLASS(PCameraProjection);

    // The camera's defaults and aspect 1; the projection is left as it is.
    PCameraProjection() = default;
    virtual ~PCameraProjection() = default;
    // Rebuilds m_projectionMatrix from the camera's parameters. Code that changes them directly
    // calls it afterwards; nothing recomputes the projection on its own.
    virtual void updateProjection() = 0;

    void setNearPlane(float distance);
    void setFarPlane(float distance);

    static void reflectRegister();

    float m_aspect = 1.0f;
};

class PCameraPerspective : public PCameraProjection {
public:
    PLINTH_REFLECTED_CLASS(PCameraPerspective);

    // A vertical field of view of pi/4 and a projection built for it.
    PCameraPerspective();

    // Right-handed, looking down -Z: view depth -near maps to clip depth 0 and -far to 1.
    void updateProjection() override;

    // Conversions between the vertical and horizontal fields of view (radians) at an aspect ratio.
    static float verticalFovFromHorizontal(float angle, float aspect);
    static float horizontalFovFromVertical(float angle, float aspect);

    static void reflectRegister();

    float m_FOV = 0.7853982f;
};

// The camera's view from its world matrix (its own view matrix without one) and its view-projection,
// which culling reads: once the camera moved or its projection changed, before it is culled for.
void prepareCameraView(PCamera& camera);

// A parallel projection: the view volume spans -m_height..m_height vertically and aspect times that
// horizontally, whatever the distance.
class PCameraOrthographic : public PCameraProjection {
public:
    PLINTH_REFLECTED_CLASS(PCameraOrthographic);

    // Half height 1, and a projection built for it.
    PCameraOrthographic();

    // Right-handed, looking down -Z: view depth -near maps to clip depth 0 and -far to 1.
    void updateProjection() override;

    // Half height `height`, aspect width / height.
    void setOrthoAttributes(float height, float width);
    // Animation drives the half height through the first component; the aspect becomes 1. Nothing
    // for a null vector.
    void setOrthoAttributesFromAnimation(const Vectormath::Scalar::Aos::Vector4* attributes);
    // The projection with its x scale multiplied by 2 / b and its y scale by 2 / a; the current
    // projection when either is 0. The camera is not changed.
    Vectormath::Scalar::Aos::Matrix4 getScaledProjectionMatrix(float a, float b) const;

    static void reflectRegister();

    float m_height = 1.0f;

private:
    Vectormath::Scalar::Aos::Matrix4 buildProjection() const;
};

} // namespace Plinth
