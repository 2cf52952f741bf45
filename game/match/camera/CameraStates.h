#pragma once
// The game camera's states, one per kind of shot; exactly one is current, and the game camera
// switches between them (GameCamera::setState). Nothing is drawn yet: a state keeps the settings it
// was last entered with, and the cinematic state picks which of its set's cameras would play.
#include <cstdint>

#include "game/match/camera/GameCameraShots.h"

namespace Vornak::dov {

enum class CameraStateIndex : int32_t {
    Static,
    Tween,
    Cinematic,
    FollowBall,
    TrackCharacter,
    CrowdPov,
    BallPath,
};
constexpr int32_t kCameraStateCount = 7;

class CameraState {
public:
    virtual ~CameraState() = default;

    virtual void enter(CameraStateIndex previous, const CameraShotSettings& settings);
    virtual void exit(CameraStateIndex next);

    const CameraShotSettings& getSettings() const { return mSettings; }

private:
    CameraShotSettings mSettings;
};

class CameraStateStatic final : public CameraState {};
class CameraStateTween final : public CameraState {};
class CameraStateFollowBall final : public CameraState {};
class CameraStateTrackCharacter final : public CameraState {};
class CameraStateCrowdPov final : public CameraState {};
class CameraStateBallPath final : public CameraState {};

// Plays one camera of the shot's set, picked by the shared random counter; a shot without a set
// picks nothing and draws nothing.
class CameraStateCinematic final : public CameraState {
public:
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;

    // Null when the last shot had no set.
    const CameraSetEntry* getPlaying() const { return mPlaying; }

private:
    const CameraSetEntry* mPlaying = nullptr;
};

} // namespace Vornak::dov
