#pragma once
// The locker room's camera: it stands 3 m above the room's centre, turns to look at a point and
// zooms its field of view, each over half a second, as the locker room's screens ask. Its camera,
// placed by the camera controller component of its entity, is the host's active one while it lives.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/scene/PCamera.h"
#include "game/SimulationLogic.h"

namespace Plinth::PGameplay {
class PCameraControllerComponent;
}

namespace Vornak::dov {

class LockerRoomCamera : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(LockerRoomCamera);

    // Where the camera stands.
    static constexpr float kHeight = 3.0f;
    // The field of view it opens with, in radians.
    static constexpr float kOpeningFov = 0.5f;
    // How long a turn or a zoom takes.
    static constexpr float kAnimation_s = 0.5f;

    // Binds the camera to the entity's camera controller component, makes it the host's active
    // camera, opens on locker slot 0 with the opening field of view.
    void initialise() override;
    // Unbinds the camera and hands the host back its default camera when this one was active.
    void release() override;

    // Zooms to the vertical field of view (radians) in even steps over half a second; a change of
    // more than 0.05 sounds (wider or narrower).
    void setZoom(float fov);
    // Turns to look at the point over half a second, from wherever it looks now.
    void tweenTo(const Vectormath::Scalar::Aos::Vector3& point);

    const Vectormath::Scalar::Aos::Vector3& getTarget() const { return mTarget; }
    bool isMoving() const { return mMoving; }
    // The matrix the room's key light follows: from above the centre towards the target.
    const Vectormath::Scalar::Aos::Matrix4& getLightMatrix() const { return mLightMatrix; }
    Plinth::PCameraPerspective& getCamera() { return mCamera; }

private:
    void onZoomStep(float timeStep_s);
    void onLookStep(float timeStep_s);
    void lookAt(const Vectormath::Scalar::Aos::Vector3& point);

    Plinth::PCameraPerspective mCamera;
    Plinth::PGameplay::PCameraControllerComponent* mController = nullptr;
    float mLookElapsed_s = 0.0f;
    bool mMoving = false;
    Vectormath::Scalar::Aos::Vector3 mLookStart{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mLookEnd{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Matrix4 mLightMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    float mZoomElapsed_s = 0.0f;
    float mZoomStep = 0.0f;
};

} // namespace Vornak::dov
