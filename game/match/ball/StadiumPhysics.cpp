/*
 * Gives collision bodies what their surface id stands for, then puts the level's stadium into the
 * physics world. Binding walks the bodies twice, first to count those without metadata and then to
 * fill them in. The stadium's preparation binds first and joins the world last, because a body's
 * collision group counts from the moment it joins.
 */
#include "game/match/ball/StadiumPhysics.h"

#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/physics/RigidBodyMetadata.h"
#include "game/world/World.h"

namespace Vornak::dov {

using Plinth::PResult;
using Plinth::PPhysics::PPhysicsRigidBody;

namespace {

constexpr int32_t kContactOnlyGroup = 4;

// Null metadata is the mark of an unbound body. A visitor that sets it takes the body out of later
// walks, so binding the same cluster again changes nothing that is already bound.
template <class Visit>
void forEachUnboundBody(Plinth::PCluster& cluster, Visit visit)
{
    const Plinth::PClassDescriptor& bodyClass = Plinth::getClassDescriptorFor<PPhysicsRigidBody>();
    for (Plinth::PCluster::ObjectIteratorBase it(cluster, bodyClass); it.getObject(); it.next()) {
        auto& body = *static_cast<PPhysicsRigidBody*>(it.getObject());
        if (!body.m_metadata)
            visit(body);
    }
}

} // namespace

PResult bindRigidBodyMetadata(Plinth::PCluster& target, Plinth::PCluster& source)
{
    uint32_t count = 0;
    forEachUnboundBody(source, [&count](PPhysicsRigidBody&) { ++count; });
    if (count == 0)
        return Plinth::PE_OK;
    // One list for them all, made before the walk that fills it.
    const Plinth::PClassDescriptor& metadataClass = Plinth::getClassDescriptorFor<Physics::RigidBodyMetadata>();
    // The list holds one slot for each body counted, which the second walk takes one at a time.
    if (!target.allocatePooledInstanceList(count, metadataClass))
        return Plinth::PE_OUT_OF_MEMORY;
    PResult result = Plinth::PE_OK;
    forEachUnboundBody(source, [&](PPhysicsRigidBody& body) {
        void* place = target.allocateObject(metadataClass, 1);
        if (!place) {
            result = Plinth::PE_OUT_OF_MEMORY;
            // This leaves only the visitor: the walk goes on, and a body passed over keeps its
            // null metadata, so a later call can still bind it.
            return;
        }
        const int32_t surface = body.m_userId;
        body.m_metadata = new (place) Physics::RigidBodyMetadata(uint32_t(surface));
        body.m_collisionGroup = uint8_t(collisionGroupOfSurface(surface));
        if (body.m_collisionGroup == kContactOnlyGroup)
            body.m_hasContactResponse = false;
        // A surface without a published material is reported but does not fail the binding; the
        // body keeps the metadata and group set above.
        if (Plinth::PPhysics::PPhysicsMaterial* material = findPhysicsMaterial(surface))
            body.setMaterial(material);
        else
            Plinth::PError::report(Plinth::PChannel::Error,
                                   "Failed to find Physics material with userId %d, "
                                   "did you add it to the hardcoded "
                                   "physics material library? \n",
                                   surface);
    });
    return result;
}

PResult prepareLevelStadium(Game::World& world)
{
    Plinth::PPhysics::PPhysicsWorld* physics = world.getPhysicsWorld();
    Plinth::PCluster* stadium = nullptr;
    // A level without a stadium is a normal case, so a failed lookup ends in success.
    if (!physics || world.findAssetCluster(kStadiumPhysicsCluster, stadium) != Plinth::PE_OK || !stadium)
        return Plinth::PE_OK;
    if (const PResult result = bindRigidBodyMetadata(*stadium, *stadium))
        return result;
    // A model already in the world leaves it first: its bodies are made again under their groups.
    const Plinth::PClassDescriptor& modelClass = Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsModel>();
    // The walk runs over the cluster's objects rather than the world's models, and covers each
    // model before any is added back.
    for (Plinth::PCluster::ObjectIteratorBase it(*stadium, modelClass); it.getObject(); it.next()) {
        auto& model = *static_cast<Plinth::PPhysics::PPhysicsModel*>(it.getObject());
        if (model.m_world == physics)
            physics->removeModel(model);
    }
    return physics->addRigidBodiesFromCluster(*stadium);
}

} // namespace Vornak::dov
