#include "game/match/camera/CameraStates.h"

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

void CameraState::enter(CameraStateIndex, const CameraShotSettings& settings) { mSettings = settings; }

void CameraState::exit(CameraStateIndex) {}

void CameraStateCinematic::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    mPlaying = nullptr;
    if (!settings.mCameraSet.empty())
        mPlaying = &settings.mCameraSet[randomChoice(getGlobalRandomState(), uint32_t(settings.mCameraSet.size()))];
}

} // namespace Vornak::dov
