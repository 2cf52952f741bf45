#pragma once
// How soon a fielder who holds the ball (or is about to) gets it to each base: by carrying it
// when he is near the bag or nobody could take a throw sooner, else by a throw to the base's
// earliest coverer, which may have to wait for him. The throw's speed grows with its length and
// the thrower's arm; its release follows the standard overhand throw's unless one has started.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseBags.h"
#include "game/match/field/BaseOption.h"

namespace Vornak::Physics {
class CharacterController;
}

namespace Vornak::dov {

// The first fielder who can be at a base to take a throw, and when; 999 s and position 0 for none.
struct CoverOffer {
    float time = 999.0f;
    int32_t coverer = 0;
};

using BaseOptions = std::array<BaseOption, 4>;

// The seconds a throw of `throwDistance` metres takes from the start of the throw: the release
// (`releaseDelay` when it is 0 or more) and the flight.
float throwArrivalTime(float throwDistance, float arm, float releaseDelay);
// `carryTime` gives the holder's time to run a distance at full speed; `addedTime` is added to
// every option's time.
BaseOptions computeBaseOptions(const Physics::CharacterController& holder, float arm, float addedTime,
                               const Vectormath::Scalar::Aos::Vector2& position, float releaseDelay,
                               std::span<const CoverOffer, 4> covers);

} // namespace Vornak::dov
