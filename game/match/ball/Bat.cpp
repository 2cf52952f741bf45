#include "game/match/ball/Bat.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/GameWorldHook.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBatClass, Plinth::PCompiledClassDescriptor<Bat, Game::SimulationLogic>("Bat"));

using Plinth::PResult;
using Vectormath::Scalar::Aos::Vector3;

Bat::Bat() = default;

Bat::~Bat()
{
    if (mModel.m_world)
        mModel.m_world->removeModel(mModel);
    mBody.m_metadata = nullptr;
}

void Bat::loadResources()
{
    if (!mHost)
        mHost = findGameWorldHook();
    mMetadata = std::make_unique<Physics::RigidBodyMetadata>(kSurface);
}

void Bat::initialise()
{
    createBody();
    if (mMetadata && getOwner())
        getOwner()->getEventConnections().add(mMetadata->getBeganSource().connect(&Bat::onBatContact, this));
}

void Bat::release()
{
    mBody.m_metadata = nullptr;
    mMetadata.reset();
}

PResult Bat::createBody()
{
    Plinth::PPhysics::PPhysicsWorld* world = mHost ? mHost->getWorld() : nullptr;
    Plinth::PPhysics::PPhysicsMaterial* material = findPhysicsMaterial(kSurface);
    if (!world || !material || mModel.m_world || mBody.m_shapes.resize(2) != Plinth::PE_OK)
        return Plinth::PE_OK;
    mHandle.m_radius = 0.09f;
    mHandle.m_transform = Plinth::PMatrix4x3::identity().setTranslation(Vector3(-0.23f, 0.0f, 0.0f));
    mBarrel.m_radius = 0.28f;
    mBarrel.m_transform = Plinth::PMatrix4x3::identity().setTranslation(Vector3(1.5f, 0.0f, 0.0f));
    for (Plinth::PPhysics::PPhysicsSphere* sphere : {&mHandle, &mBarrel})
        sphere->m_material = material;
    mBody.m_shapes[0] = &mHandle;
    mBody.m_shapes[1] = &mBarrel;
    mBody.m_massFrameTransform = Plinth::PMatrix4x3::identity().setTranslation(Vector3(1.0f, 0.0f, 0.0f));
    mBody.m_mass = kMass;
    mBody.m_enabled = false;
    return addMatchBody(*world, mModel, mBody, *material, kCollisionGroup, mMetadata.get(),
                        Plinth::PPhysics::PE_RIGIDBODYTYPE_DYNAMIC);
}

void Bat::onBatContact(const Physics::CollisionRecord* record)
{
    if (record->amount > kContactSoundAmount)
        playSoundEffect(kContactSound, mBody.getBulletTransform().getTranslation(),
                        std::clamp((record->amount - 0.1f) / 1.9f, 0.0f, 1.0f));
}

} // namespace Vornak::dov
