/*
 * Filters between raw input and the human controllers: the readers return a value only when there
 * is something to act on, and the line-up request is a single pointer in the team state.
 */
#include "game/players/human/HumanInput.h"

#include "game/match/Controller.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

constexpr uint32_t kReticleSensitivity = 0;
constexpr float kNoMouseMove = 0.0001f;
constexpr float kLineupChangeAfter_s = 0.25f;

} // namespace

std::optional<Vector2> stickDeflection(const Input::DeviceEvent2d& event)
{
    // Only an exact zero counts as rest; no dead zone is applied here.
    if (event.mX == 0.0f && event.mY == 0.0f)
        return std::nullopt;
    return Vector2(event.mX, event.mY);
}

std::optional<Vector2> smoothedMouseMove(Controller& controller, const Input::DeviceEvent2d& event)
{
    // Runs on every event, so that movements too small to report still enter the smoothing.
    const Vector2 smoothed =
        controller.smoothPointerDelta(event.mX, event.mY, getMatchMouseSensitivity(kReticleSensitivity));
    if (Vectormath::Scalar::Aos::length(smoothed) < kNoMouseMove)
        return std::nullopt;
    return smoothed;
}

void requestLineupChange(GameStateRoot& root, UserRole role)
{
    GameStateTeams& teams = root.getTeams();
    if (root.getTime().mPlayTime_s >= kLineupChangeAfter_s && teams.mPlayStarted)
        teams.mPendingLineupRequest = &teams.mSlots[uint32_t(role)];
}

} // namespace Vornak::dov
