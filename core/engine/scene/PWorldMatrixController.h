#pragma once
// Controllers own a world matrix and move it; attached to a camera, that world matrix becomes the
// camera's placement until the controller detaches. The fly controller moves along its view
// direction and sideways, turns about the world's up axis and looks at points. Callers give the
// amounts; devices, speeds and bindings are theirs.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth {

class PCamera;

class PWorldMatrixController : public PMemoryBase {
public:
    PWorldMatrixController();
    // Does not detach: a controller is detached before it goes, since its camera points into it.
    virtual ~PWorldMatrixController() = default;
    PWorldMatrixController(const PWorldMatrixController&) = delete;
    PWorldMatrixController& operator=(const PWorldMatrixController&) = delete;

    // The working matrix becomes the identity; the controlled placement stays.
    virtual void reset();
    // The controlled Z axis, normalised, and the controlled position.
    virtual Vectormath::Scalar::Aos::Vector3 getDirection() const;
    virtual Vectormath::Scalar::Aos::Point3 getPosition() const;
    virtual void setMatrix(const Vectormath::Scalar::Aos::Matrix4& matrix) = 0;
    virtual void moveForward(float distance) = 0;
    virtual void movePerpendicular(float x, float y) = 0;
    // Yaw about the world's up axis and pitch, in radians.
    virtual void rotate(float yaw, float pitch) = 0;

    // PE_ALREADY_SET when another camera is attached. The camera keeps its placement at the moment
    // of attaching (the identity when it had no world matrix) and follows the controller from then.
    PResult attachToCamera(PCamera& camera);
    // Gives the attached camera its own world matrix back; nothing for another camera.
    void detachFromCamera(PCamera& camera);

    const PWorldMatrix& getWorldMatrix() const { return m_worldMatrix; }

protected:
    // Every moving operation works on the expanded matrix and packs the result back.
    void expand() { m_workingMatrix = m_worldMatrix.getMatrix4(); }
    void pack() { m_worldMatrix.setMatrix(m_workingMatrix); }

    PWorldMatrix m_worldMatrix;
    Vectormath::Scalar::Aos::Matrix4 m_workingMatrix;
    PWorldMatrix* m_savedCameraMatrix = nullptr;
    PCamera* m_camera = nullptr;
};

class PWorldMatrixFlyController : public PWorldMatrixController {
public:
    void setMatrix(const Vectormath::Scalar::Aos::Matrix4& matrix) override;
    // Along -Z as stored (a positive distance goes towards what the camera looks at).
    void moveForward(float distance) override;
    // Along X and Y as stored.
    void movePerpendicular(float x, float y) override;
    // Rebuilds an orthonormal basis from the Z axis alone: roll and scale are lost.
    void rotate(float yaw, float pitch) override;

    // Turns towards the point, keeping the position.
    void lookAt(float x, float y, float z);
    // Keeps the orientation.
    void setPosition(float x, float y, float z);
};

} // namespace Plinth
