#pragma once
// Where and when a running fielder can first meet a predicted ball: the reach query the fielders
// plan their runs with. It walks the prediction's samples from now to the ball's first obstacle
// and measures, at each, how far short of a catchable ball (at most 1.5 m up) the fielder stays:
// the ground he cannot cover by then and the ball's height above his reach, combined.
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::Physics {
class CharacterController;
}

namespace Vornak::dov {

class BallFlightPath;

// A catch is made at most this high.
constexpr float kCatchableHeight = 1.5f;

struct MeetingPlan {
    // False when no sample lies between now and the first obstacle.
    bool reachable = false;
    // Seconds since the path's start.
    float time_s = 0.0f;
    // 0 when he gets there in time.
    float shortfall = 0.0f;
};

// The sample at which the ball first strikes something other than the ground (the wall or a zone
// beyond it), else the last sample; 0 for an empty path.
uint32_t firstObstacleSample(const BallFlightPath& path);
// That sample's point; the origin for an empty path.
Vectormath::Scalar::Aos::Vector3 firstObstaclePoint(const BallFlightPath& path);

// The first local minimum of the runner's shortfall over the samples from `elapsed_s` (seconds
// since the first sample) up to `lastSample`, each `tickLength_s` apart. The runner starts at his
// controller's position and current speed and runs at `speedFraction` of his top speed.
MeetingPlan findMeeting(std::span<const Vectormath::Scalar::Aos::Vector3> samples, float tickLength_s,
                        uint32_t lastSample, const Physics::CharacterController& runner, float speedFraction,
                        float elapsed_s);
// The same over a path up to its first obstacle.
MeetingPlan findMeeting(const BallFlightPath& path, const Physics::CharacterController& runner, float speedFraction,
                        float elapsed_s);

} // namespace Vornak::dov
