#pragma once
// The logic that owns the match's view: it picks the play views when a play starts and after
// contact, the fixed view of a sharp foul ball, and turns each scheduled cinematic into a timed
// sequence of shots, announcing its start, every cut and its end. It hears the match at its own
// component, runs its sequences on that component's timers and posts through the game state root;
// outside a match it does nothing. Its camera, placed by the camera controller component of its
// entity, is the host's active one while it lives, so the frame's sound is heard from it too.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/reflection/PReflectedClass.h"
#include "engine/scene/PCamera.h"
#include "events/GameEvents.h"
#include "game/SimulationLogic.h"
#include "game/match/camera/CameraStates.h"

namespace Vornak::dov {

class GameStateRoot;

// The shots of the play views and of the cinematics, as CameraAngleChanged announces them.
enum CameraShotId : int32_t {
    kBattingViewShot = 101,
    kPitchingViewShot = 202,
    kFieldingViewShot = 300,
    kSharpFoulViewShot = 303,
};

class GameCamera : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(GameCamera);

    // The seven states, Static current.
    GameCamera();
    ~GameCamera() override;

    // Binds the camera to the entity's camera controller component and makes it the host's active
    // camera, gives the states their rig and connects the match events at its own component.
    void initialise() override;
    // Unbinds the camera and hands the host back its default camera when this one was active.
    void release() override;

    // What the cinematic shots make and run their animation with.
    void setAnimationServices(ClusterObjectFactory* factory, Animation::StateMachineScheduler* scheduler);

    // The only way the view changes: the current state's exit, then the new state's enter with
    // `settings`, then CameraAngleChanged with the settings' angle.
    void setState(CameraStateIndex index, const CameraShotSettings& settings);

    CameraStateIndex getCurrentStateIndex() const { return mCurrentState; }
    const CameraState& getState(CameraStateIndex index) const { return *mStates[size_t(index)]; }
    bool isCinematicActive() const { return mCinematicActive; }
    bool isCinematicSkipped() const { return mCinematicSkipped; }
    // The viewport fits its aspect to the window.
    Plinth::PCameraPerspective& getCamera() { return mCamera; }

    // Whether the player sees the play from behind the pitcher; the controls mirror the stick by it.
    static bool isViewFromPitcher();
    // Set by every cut; whoever reads it clears it.
    static bool hasCameraChanged();
    static void clearCameraChanged();

private:
    void onCinematicScheduled(CinematicScheduled event);
    void onCinematicSkipped(CinematicSkipped event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    void onBallHit(BallHit event);
    void onPlayAfterPitch(PlayAfterPitch event);
    void onSharpFoulBall(SharpFoulBall event);
    void onSubstitutionMade(SubstitutionMade event);

    // The sequence of a cinematic, built on the running sequence time.
    void beginSequence(float startDelay_s);
    void addShot(int32_t shotId, float duration_s);
    void finishSequence();
    bool usesLongClosingTransition() const;

    // Timer callbacks; a skip cancels all but the first.
    void onStartingDue(float elapsed_s);
    void onShortTransitionDue(float elapsed_s);
    void onLongTransitionDue(float elapsed_s);
    void onNextShotDue(float elapsed_s);
    void onEndingDue(float elapsed_s);
    void onFieldingViewDue(float elapsed_s);

    void choosePlayView();
    void scheduleFieldingView();
    void playShot(const GameStateRoot& match, int32_t shotId);
    void playTween(int32_t shotId, uint32_t tweenNumber, bool mirror);
    void decideGameEndFireworks(const GameStateRoot& match);

    template <class E>
    void post(const E& event);

    Plinth::PCameraPerspective mCamera;
    CameraRig mRig;
    std::array<std::unique_ptr<CameraState>, kCameraStateCount> mStates;
    CameraStateIndex mCurrentState = CameraStateIndex::Static;
    bool mCinematicActive = false;
    bool mCinematicSkipped = false;
    int32_t mCinematicKind = 10;
    bool mCinematicFlag = false;
    float mSequenceTime_s = 0.0f;
    // Shots of the running sequences still to cut to, the next first.
    std::vector<int32_t> mShotQueue;
};

// The fixed view of a sharp foul ball, from behind home plate on the side the ball went.
CameraShotSettings sharpFoulView(const Vector4& ballVelocity);

} // namespace Vornak::dov
