#pragma once
// What the human batting and pitching controllers read alike from their input: the stick's
// deflection, the mouse's movement smoothed by the controller's ring at the user's reticle
// sensitivity, and the request for the in-game line-up screen.
#include <optional>

#include "engine/core/maths/Vectormath.h"
#include "game/input/DeviceEvent.h"
#include "game/match/state/GameStateTeams.h"

namespace Vornak::dov {

class Controller;
class GameStateRoot;

// The stick's deflection; nothing while it rests.
std::optional<Vectormath::Scalar::Aos::Vector2> stickDeflection(const Input::DeviceEvent2d& event);
// The frame's mouse movement through the controller's ring; nothing when the smoothed movement is
// shorter than 0.0001.
std::optional<Vectormath::Scalar::Aos::Vector2> smoothedMouseMove(Controller& controller,
                                                                  const Input::DeviceEvent2d& event);
// The role's human asks for the line-up screen: his slot becomes the pending request once the play
// has run 0.25 s and while the line-up may still change (before the pitch starts).
void requestLineupChange(GameStateRoot& root, UserRole role);

} // namespace Vornak::dov
