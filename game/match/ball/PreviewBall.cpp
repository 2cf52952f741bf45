#include "game/match/ball/PreviewBall.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPreviewBallClass,
                        Plinth::PCompiledClassDescriptor<PreviewBall, Game::SimulationLogic>("PreviewBall"));

PreviewBall::PreviewBall() = default;

PreviewBall::PreviewBall(Plinth::PWorld* world, Plinth::PWorldMatrix* follow) : mWorld(world), mFollow(follow) {}

PreviewBall::~PreviewBall() = default;

void PreviewBall::loadResources()
{
    mProp.load(kModelName, mWorld);
    const Game::SimulationComponent* owner = getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    auto* attachable = entity ? Game::findComponent<Plinth::PGameplay::PAttachableComponent>(*entity) : nullptr;
    if (!attachable)
        return;
    attachable->m_nodeToUpdate = mProp.getNode();
    if (mFollow)
        attachable->attachToWorldMatrix(mFollow);
}

} // namespace Vornak::dov
