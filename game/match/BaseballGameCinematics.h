#pragma once
// The cinematics the game object schedules, by the kind that CinematicScheduled, CinematicStarting
// and CinematicEnding carry. The first three lead the flow on when they end; the rulings' ones
// close their play (the play-ending monitor); the last closes the game.
#include <cstdint>

namespace Vornak::dov {

enum CinematicKind : int32_t {
    kCinematicGameStart = 0,
    kCinematicHalfInningStart = 1,
    kCinematicAtBatStart = 2,
    kCinematicStrikeoutSwinging = 3,
    kCinematicStrikeoutCalled = 4,
    kCinematicBaseOnBalls = 5,
    kCinematicHitByPitch = 6,
    kCinematicHomerun = 7,
    kCinematicGroundRuleDouble = 8,
    kCinematicOutOfPlay = 9,
    kCinematicGameEnd = 10,
};

} // namespace Vornak::dov
