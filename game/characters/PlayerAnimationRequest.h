#pragma once
// A state the match's presentation asks a player's tree to play. A reaction (mode 1) plays on the
// upper-body layer over whatever the player does, the layer counting its reactions; any other
// request switches the top state machine, a dive (kind 9) also setting its dive blend. Either way
// the pelvis overlay is let go. Every blend takes kRequestBlend_s.
#include <cstdint>

namespace Vornak::dov {

class PlayerStateMachineData;

struct PlayerAnimationRequest {
    static constexpr int32_t kReaction = 1;
    static constexpr int32_t kDive = 9;

    int32_t mMode = 0;
    int32_t mKind = 0;
    // The id of the state to play.
    int32_t mState = 0;
};

constexpr float kRequestBlend_s = 0.16f;

void requestPlayerAnimation(const PlayerAnimationRequest& request, PlayerStateMachineData& player);

} // namespace Vornak::dov
