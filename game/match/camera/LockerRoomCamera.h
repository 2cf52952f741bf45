#pragma once
// The locker room's camera: it stands 3 m above the room's centre, turns to look at a point and
// zooms its field of view, each over half a second, as the locker room's screens ask. It keeps
// which of the ring's eighteen points (one per locker) the screens walk to. Its camera, placed by
// the camera controller component of its entity, is the host's active one while it lives.
#include <array>
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/scene/PCamera.h"
#include "game/SimulationLogic.h"

namespace Plinth::PGameplay {
class PCameraControllerComponent;
}
namespace Vornak::Game {
class WorldAudio;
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
    static constexpr uint32_t kRingPointCount = 18;
    // A ring point's direction from the room's centre; its position is 80 times it, 1.6 m up.
    static constexpr float kRingScale = 80.0f;
    static constexpr float kRingHeight = 1.6f;
    static constexpr std::array<std::array<float, 2>, kRingPointCount> kRingPoints = {{
        {-0.125903f, 0.0418778f}, {-0.10874f, 0.0622809f},   {-0.0874052f, 0.0865436f}, {-0.0658234f, 0.104375f},
        {-0.0378099f, 0.115032f}, {0.0347456f, 0.127528f},   {0.0600193f, 0.109007f},   {0.0815279f, 0.0850054f},
        {0.118881f, 0.0495604f},  {0.119933f, 0.00970063f},  {0.122103f, -0.0255194f},  {0.106696f, -0.0686295f},
        {0.0835105f, -0.0939725f}, {0.0645553f, -0.112829f}, {0.0367623f, -0.126242f},  {-0.0388495f, -0.136532f},
        {-0.0706355f, -0.114493f}, {-0.0972348f, -0.0953543f},
    }};
    static constexpr int32_t kZoomWiderSound = 36;
    static constexpr int32_t kZoomNarrowerSound = 35;
    // A smaller change of zoom is silent.
    static constexpr float kZoomSoundThreshold = 0.05f;

    // The point's position: (80 x, 80 y, 1.6).
    static Vectormath::Scalar::Aos::Vector3 ringPointPosition(uint32_t index);

    // Binds the camera to the entity's camera controller component, makes it the host's active
    // camera, opens on locker slot 0 with the opening field of view.
    void initialise() override;
    // Unbinds the camera and hands the host back its default camera when this one was active.
    void release() override;

    // Zooms to the vertical field of view (radians) in even steps that arrive in half a second; a
    // change of more than 0.05 from the zoom it heads for sounds (36 wider, 35 narrower). A zoom
    // under way is replaced.
    void zoomTo(float fov);
    // Turns to look at the point over half a second, from wherever it looks now; the last step
    // lands on it.
    void moveTo(const Vectormath::Scalar::Aos::Vector3& point);
    // Looks at the point at once, ending a turn under way.
    void lookAtNow(const Vectormath::Scalar::Aos::Vector3& point);

    // The ring point the screens stand at; the camera itself does not move for it.
    uint32_t getRingIndex() const { return mRingIndex; }
    void setRingIndex(uint32_t index) { mRingIndex = index % kRingPointCount; }
    Vectormath::Scalar::Aos::Vector3 ringPointPosition() const { return ringPointPosition(mRingIndex); }
    // The zoom sounds go there (the menus' audio); without one, to the match host's.
    void setSoundTarget(Game::WorldAudio* audio) { mSounds = audio; }

    const Vectormath::Scalar::Aos::Vector3& getTarget() const { return mTarget; }
    bool isMoving() const { return mMoving; }
    // The matrix the room's key light follows: from above the centre towards the target.
    const Vectormath::Scalar::Aos::Matrix4& getLightMatrix() const { return mLightMatrix; }
    Plinth::PCameraPerspective& getCamera() { return mCamera; }

private:
    void onZoomStep(float timeStep_s);
    void onLookStep(float timeStep_s);
    void lookAt(const Vectormath::Scalar::Aos::Vector3& point);
    void playSound(int32_t index);

    Plinth::PCameraPerspective mCamera;
    Game::WorldAudio* mSounds = nullptr;
    uint32_t mRingIndex = 0;
    Plinth::PGameplay::PCameraControllerComponent* mController = nullptr;
    float mLookElapsed_s = 0.0f;
    bool mMoving = false;
    Vectormath::Scalar::Aos::Vector3 mLookStart{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mLookEnd{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Matrix4 mLightMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    float mZoomElapsed_s = 0.0f;
    float mZoomStep = 0.0f;
    float mZoomTarget = kOpeningFov;
};

} // namespace Vornak::dov
