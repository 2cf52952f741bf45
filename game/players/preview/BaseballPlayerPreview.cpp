/*
 * Sets up a player for display outside a match: it loads his resources, makes a ball that follows
 * his transform, and starts a looping idle on his animation nodes. `loadResources` has to come
 * before `initialise`, which hides the ball made there. The ball is optional throughout, so the
 * player still stands and animates without it.
 */
#include "game/players/preview/BaseballPlayerPreview.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/face/FaceExpression.h"
#include "game/match/ball/PreviewBall.h"
#include "game/physics/CharacterController.h"
#include "game/players/preview/PlayerPreviewActors.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballPlayerPreviewClass,
                        Plinth::PCompiledClassDescriptor<BaseballPlayerPreview, BaseballPlayerBase,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "BaseballPlayerPreview"));

namespace {

// The relaxed idle's states: the loop and the fidget.
constexpr uint32_t kIdleLoop = 0;
constexpr uint32_t kIdleFidget = 1;
constexpr int32_t kNeutralFaceMood = 0;

} // namespace

BaseballPlayerPreview::BaseballPlayerPreview() = default;

// The world and the animation factory must have been set before this runs; without them, or
// without an owner, it returns early and the preview has no ball.
void BaseballPlayerPreview::loadResources()
{
    BaseballPlayerBase::loadResources();
    Game::SimulationComponent* owner = getOwner();
    Game::World* world = getGameWorld();
    if (!owner || !world || !getAnimationFactory())
        return;
    // The ball is given the address of this player's own transform to follow, so that transform
    // has to stay valid as long as the ball uses it.
    mPreviewBall = createPreviewBallActor(*getAnimationFactory(), *world, &world->getEngineWorld(), &getTransform());
    // A failed attachment is only reported: the ball pointer stays set and can still be shown or
    // hidden.
    if (mPreviewBall && owner->addChild(*mPreviewBall->getOwner()) != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "A preview's ball could not join his actor\n");
}

void BaseballPlayerPreview::initialise()
{
    // Names `BaseballCharacter` directly, so any `initialise` of `BaseballPlayerBase` itself would
    // not run here.
    BaseballCharacter::initialise();
    if (Animation::BlendTree* tree = getBlendTree())
        tree->mSuspended = false;
    standInRelaxedIdle();
    setMood(mFace, kNeutralFaceMood, false);
    if (mPreviewBall)
        mPreviewBall->show(false);
}

void BaseballPlayerPreview::standInRelaxedIdle()
{
    PlayerStateMachineData* nodes = animation();
    // The whole chain of nodes must exist; with one missing the tree is left untouched rather than
    // half switched.
    if (!nodes || !nodes->topStates || !nodes->relaxedIdle || !nodes->relaxedIdleStates)
        return;
    nodes->topStates->clearState();
    nodes->topStates->setStateById(AnimationId::kRelaxedIdleTop);
    nodes->relaxedIdle->setStateById(AnimationId::kRelaxedIdleStates);
    Animation::BTFSMNode& idle = *nodes->relaxedIdleStates;
    // Old entries are dropped before new ones are queued, so calling this again starts the loop,
    // fidget, loop sequence afresh instead of adding to what was left.
    idle.clearQueue();
    idle.setMode(true);
    idle.setStateWithParam(kIdleLoop, kIdleLoopParameter);
    idle.queueStateByIndex(kIdleFidget, 1.0f, 0.0f, kIdleCrossfade_s);
    idle.queueStateByIndex(kIdleLoop, 1.0f, 0.0f, kIdleCrossfade_s);
}

void BaseballPlayerPreview::warpTo(const Vectormath::Scalar::Aos::Vector3& foot,
                                   const Vectormath::Scalar::Aos::Vector2& facing)
{
    // Without a character controller the call does nothing and he stays where he is.
    if (Physics::CharacterController* controller = getController())
        controller->warp(foot, facing, true);
}

} // namespace Vornak::dov
