/*
 * Clones published mesh instances into a caller's cluster and wraps one such clone, with its node,
 * matrix and scene link, as a prop. Loading creates the private cluster first, then the node, the
 * model and the link, and release takes them down from the link back. The presence of the cluster
 * is what marks a prop as loaded.
 */
#include "game/characters/PropModel.h"

#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PEntity.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/PublishedAssets.h"

namespace Vornak::dov {

namespace {

// Everything unpublished is copied, materials too; published assets (meshes, effects, textures)
// are shared.
bool copyUnpublished(const Plinth::PTypedObject& object)
{
    // True asks the cloner for a copy; an object with an asset reference gives false and is
    // shared.
    return !object.m_object || !Plinth::PAssetReference::findByObject(object.m_object);
}

} // namespace

const char* handPropJoint(bool right) { return right ? "Male1_RHandProp" : "Male1_LHandProp"; }

Plinth::PGameplay::PAttachableComponent* findAttachable(const Game::SimulationLogic& logic)
{
    const Game::SimulationComponent* owner = logic.getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    return entity ? Game::findComponent<Plinth::PGameplay::PAttachableComponent>(*entity) : nullptr;
}

Plinth::PResult instantiateModel(const char* modelName, Plinth::PCluster& cluster, Plinth::PWorldMatrix& placement,
                                 Plinth::PRendering::PMeshInstance*& model)
{
    model = nullptr;
    auto* source = Plinth::findPublishedAsset<Plinth::PRendering::PMeshInstance>(modelName);
    if (!source) {
        reportMissingMedia("model", modelName);
        return Plinth::PE_NOT_FOUND;
    }
    Plinth::PCloning::PInstanceCloner cloner(cluster);
    Plinth::PCloning::PCloneMap record;
    record.m_worldMatrix = &placement;
    // A non-zero result is a failure and leaves model null, as set at the top.
    if (const Plinth::PResult result = cloner.cloneInstance(*source, cluster, nullptr, record, nullptr, copyUnpublished))
        return result;
    model = static_cast<Plinth::PRendering::PMeshInstance*>(record.m_clone);
    return Plinth::PE_OK;
}

PropModel::PropModel() = default;

PropModel::~PropModel() { release(); }

void PropModel::release()
{
    if (!mCluster)
        return;
    // The link lets go of the model before the model is destroyed, and the cluster leaves the
    // world before its instances are deleted. The raw pointers are cleared last, since they
    // pointed into that cluster.
    mBinding.setLink(0, nullptr);
    if (mWorld)
        mWorld->removeCluster(*mCluster);
    mCluster->deleteAllInstances();
    mCluster.reset();
    mNode = nullptr;
    mModel = nullptr;
}

Plinth::PResult PropModel::load(const char* modelName, Plinth::PWorld* world)
{
    // A different name is ignored here too until release has run.
    if (mCluster)
        return Plinth::PE_OK;
    mCluster = std::make_unique<Plinth::PCluster>();
    mWorld = world;
    if (mWorld)
        mWorld->addCluster(*mCluster);
    mNode = constructInCluster<Plinth::PScene::PNode>(*mCluster);
    if (!mNode)
        return Plinth::PE_OUT_OF_MEMORY;
    // Node and model are both given this member matrix, so one write through getMatrix places the
    // two together.
    mNode->setLocalToWorldMatrix(&mMatrix);
    const Plinth::PResult result = instantiateModel(modelName, *mCluster, mMatrix, mModel);
    mBinding.setLink(0, mModel);
    mBinding.setEnabled(false);
    return result;
}

} // namespace Vornak::dov
