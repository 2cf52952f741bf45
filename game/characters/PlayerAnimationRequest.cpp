/*
 * Turns one request into state changes on the player's record, which supplies the state machines
 * and the mask counts it works on.
 */
#include "game/characters/PlayerAnimationRequest.h"

#include "game/animation/BTFSMNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/StateMachineData.h"

namespace Vornak::dov {

void requestPlayerAnimation(const PlayerAnimationRequest& request, PlayerStateMachineData& player)
{
    if (request.mMode == PlayerAnimationRequest::kReaction) {
        player.playUpperBodyAction(request.mState, kRequestBlend_s);
    } else {
        if (player.topStates)
            player.topStates->setStateByIdWithParam(request.mState, kRequestBlend_s);
        if (request.mKind == PlayerAnimationRequest::kDive && player.diveCatch)
            player.diveCatch->setStateById(AnimationId::kDiveBlend);
    }
    // Clears the pelvis count however many users hold it, where releasePelvisMask would take off
    // just one.
    player.dropPelvisMask(kRequestBlend_s);
}

} // namespace Vornak::dov
