/*
 * Loads the ball model hidden into the given world and hands its node to the entity's attachable
 * component, which moves the ball from then on.
 */
#include "game/match/ball/PreviewBall.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/scene/gameplay/PAttachableComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPreviewBallClass,
                        Plinth::PCompiledClassDescriptor<PreviewBall, Game::SimulationLogic>("PreviewBall"));

PreviewBall::PreviewBall() = default;

PreviewBall::PreviewBall(Plinth::PWorld* world, Plinth::PWorldMatrix* follow) : mWorld(world), mFollow(follow) {}

PreviewBall::~PreviewBall() = default;

void PreviewBall::loadResources()
{
    mProp.load(kModelName, mWorld);
    // An entity without an attachable component keeps the loaded model, but nothing here then
    // moves it.
    Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this);
    if (!attachable)
        return;
    attachable->m_nodeToUpdate = mProp.getNode();
    if (mFollow)
        attachable->attachToWorldMatrix(mFollow);
}

} // namespace Vornak::dov
