#pragma once
// A third-person camera that follows a point from behind at a distance and height and keeps out of
// the world's geometry: a fan of 20 probe rays from the followed point pulls the camera towards the
// surfaces they hit, springs carry the pull from frame to frame, and the result is smoothed.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PPhysics {

class PPhysicsWorld;

class PPhysicsCharacterCamera : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsCharacterCamera);
    static void reflectRegister();

    static constexpr int kProbeCount = 20;

    virtual ~PPhysicsCharacterCamera() = default;

    // Stores the world and draws the probe directions (the same in every run).
    void setWorld(PPhysicsWorld* world);
    // Takes the direction to look along, then updateCamera.
    PResult update(const Vectormath::Scalar::Aos::Vector3& target, const Vectormath::Scalar::Aos::Vector3& direction,
                   float timeStep);
    // PE_NOT_INITIALISED without a world.
    PResult updateCamera(const Vectormath::Scalar::Aos::Vector3& target, float timeStep);
    void orbit(float yaw, float heightChange);
    void followDirection(const Vectormath::Scalar::Aos::Vector3& wanted, float maximumAngle);

    const Vectormath::Scalar::Aos::Vector3& getCameraPosition() const { return m_cameraPosition; }
    const Vectormath::Scalar::Aos::Vector3& getCameraTarget() const { return m_cameraTarget; }
    const Vectormath::Scalar::Aos::Vector3& getCameraDirection() const { return m_cameraDirection; }
    const Vectormath::Scalar::Aos::Vector3& getProbeDirection(int i) const { return m_probeDirections[i]; }
    float getProbeWeight(int i) const { return m_probeWeights[i]; }

    PPhysicsWorld* m_world = nullptr;
    float m_collisionRadius = 0.5f;
    float m_targetDistance = 4.0f;
    float m_targetHeight = 2.8f;
    float m_contactEpsilon = 0.1f;
    float m_minimumCameraDistance = 2.0f;
    // Base of the exponential smoothing; 0 or less turns it off.
    float m_smoothingRate = 6.0f;
    float m_heightOffsetLimit = 1.0f;
    float m_heightOffset = 0.0f;
    float m_springTension = 3.0f;
    float m_nearCameraYAdjust = 0.5f;
    Vectormath::Scalar::Aos::Vector3 m_targetOffset{0.0f, 0.3f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_cameraPosition{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_cameraTarget{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_cameraDirection{0.0f, 0.0f, 1.0f};

private:
    Vectormath::Scalar::Aos::Vector3 m_probeDirections[kProbeCount] = {};
    float m_probeWeights[kProbeCount] = {};
};

} // namespace Plinth::PPhysics
