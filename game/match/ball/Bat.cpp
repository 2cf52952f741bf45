/*
 * Gives the bat a physics body, a drawn model and swing effects, each with its own lifetime.
 * Loading makes the metadata and model that initialise then needs for the body and its contact
 * sound, so the order must hold. Equipping and unequipping move and show the model through the
 * entity's attachable component and leave the body disabled. The body stays in its world through
 * release and leaves it in the destructor.
 */
#include "game/match/ball/Bat.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/SimulationComponent.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/graphics/ColorMap.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/GameWorldHook.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/setup/MatchEffects.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBatClass, Plinth::PCompiledClassDescriptor<Bat, Game::SimulationLogic>("Bat"));

using Plinth::PResult;
using Vectormath::Scalar::Aos::Vector3;

Bat::Bat() = default;

Bat::~Bat()
{
    // m_world is set while the model is in a world, so a bat whose body was never built skips
    // this.
    if (mModel.m_world)
        mModel.m_world->removeModel(mModel);
    mBody.m_metadata = nullptr;
}

void Bat::loadResources()
{
    // A host given through setHost wins over the game's own world.
    if (!mHost)
        mHost = findGameWorldHook();
    // Must exist before initialise, which hands it to the body and connects to its contact source.
    mMetadata = std::make_unique<Physics::RigidBodyMetadata>(kSurface);
    mProp.load(kModelName, mDrawWorld);
    // The colour is drawn whether or not the model could be had: headless and drawn games draw alike.
    mColourIndex = randomChoice(getGlobalRandomState(), kColourCount);
    if (Plinth::PRendering::PMaterial* material = mProp.getModel() ? firstMaterial(*mProp.getModel()) : nullptr)
        material->setParameterVector3("MaterialColour",
                                      Graphics::getColorFromAsset(kColourMap, mColourIndex, 0).toVector3());
    // The component moves the model's node from here on, which is how the model comes to follow
    // the hand.
    if (Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this))
        attachable->m_nodeToUpdate = mProp.getNode();
    for (size_t kind = 0; kind < mSwingTemplates.size(); ++kind)
        mSwingTemplates[kind] = findMatchEffect(kSwingEffects[kind]);
    mSluggerTemplate = findMatchEffect(kSluggerEffect);
}

PResult Bat::equip(Plinth::PRendering::PMeshInstance& skeleton, bool rightHanded)
{
    Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this);
    if (!attachable)
        return Plinth::PE_NOT_FOUND;
    // A non-zero result is a failure. Returning here, before the model is shown or the body
    // touched, leaves the bat as it was.
    if (const PResult result = attachable->attachToBoneInMeshInstance(skeleton, handPropJoint(rightHanded)))
        return result;
    // Updated before the model is shown, so that it appears at the hand and not where it was last.
    attachable->update();
    mProp.show(true);
    mBody.disable();
    return Plinth::PE_OK;
}

void Bat::unequip()
{
    mProp.show(false);
    releaseEffects();
    mBody.disable();
    if (Plinth::PGameplay::PAttachableComponent* attachable = findAttachable(*this))
        attachable->detach();
}

void Bat::initialise()
{
    createBody();
    if (mMetadata && getOwner())
        getOwner()->getEventConnections().add(mMetadata->getBeganSource().connect(&Bat::onBatContact, this));
}

void Bat::release()
{
    // Killed, not handed back as in releaseEffects, and before mProp goes, since they follow its
    // matrix.
    killMatchEffect(mSwingEffect);
    killMatchEffect(mSluggerEffect);
    // The body outlives the metadata until the destructor, so its raw pointer is cleared before
    // the object is freed.
    mBody.m_metadata = nullptr;
    mMetadata.reset();
    mProp.release();
}

PResult Bat::createBody()
{
    // A second call is harmless: a model already in a world is kept.
    if (mModel.m_world)
        return Plinth::PE_OK;
    Plinth::PPhysics::PPhysicsWorld* world = nullptr;
    Plinth::PPhysics::PPhysicsMaterial* material = nullptr;
    if (const PResult found = findBodyPrerequisites("Bat", mHost, kSurface, world, material); found != Plinth::PE_OK)
        return found;
    if (const PResult shapes = mBody.m_shapes.resize(2); shapes != Plinth::PE_OK)
        return shapes;
    // Along the bat's x axis the handle sphere spans -0.32 to -0.14 and the barrel 1.22 to 1.78.
    // The mass centre at 1.0 lies nearer the barrel.
    mHandle.m_radius = 0.09f;
    mHandle.m_transform = Plinth::PMatrix4x3::identity().setTranslation(Vector3(-0.23f, 0.0f, 0.0f));
    mBarrel.m_radius = 0.28f;
    mBarrel.m_transform = Plinth::PMatrix4x3::identity().setTranslation(Vector3(1.5f, 0.0f, 0.0f));
    for (Plinth::PPhysics::PPhysicsSphere* sphere : {&mHandle, &mBarrel})
        sphere->m_material = material;
    // The body points at spheres that are members of this object, so the bat must stay at its
    // address while the body exists.
    mBody.m_shapes[0] = &mHandle;
    mBody.m_shapes[1] = &mBarrel;
    mBody.m_massFrameTransform = Plinth::PMatrix4x3::identity().setTranslation(Vector3(1.0f, 0.0f, 0.0f));
    mBody.m_mass = kMass;
    // Disabled before it joins the world, so it takes no part in collisions on being added.
    mBody.m_enabled = false;
    return addMatchBody(*world, mModel, mBody, *material, kCollisionGroup, mMetadata.get(),
                        Plinth::PPhysics::PE_RIGIDBODYTYPE_DYNAMIC);
}

void Bat::startSwingEffects(uint32_t swingKind, float swingQuality)
{
    releaseEffects();
    const Plinth::PMatrix4x3& follow = mProp.getMatrix().m_matrix;
    // Kind 2 at quality 0.9 starts both effects, kind 2 at 0.8 just the swing's own, and kind 5
    // none, though the previous ones are handed back all the same.
    if (swingKind < mSwingTemplates.size())
        mSwingEffect = spawnMatchEffect(mSwingTemplates[swingKind], follow);
    if (swingKind == 2 && swingQuality >= kSluggerLoad)
        mSluggerEffect = spawnMatchEffect(mSluggerTemplate, follow);
}

void Bat::releaseEffects()
{
    releaseMatchEffect(mSwingEffect);
    releaseMatchEffect(mSluggerEffect);
}

void Bat::onBatContact(const Physics::CollisionRecord* record)
{
    // The last argument maps amounts from 0.1 to 2.0 onto 0 to 1: 1.05 gives 0.5, 3.0 is held at
    // 1, and 0.08 passes the threshold but gives 0.
    if (record->amount > kContactSoundAmount)
        playSoundEffect(kContactSound, mBody.getBulletTransform().getTranslation(),
                        std::clamp((record->amount - 0.1f) / 1.9f, 0.0f, 1.0f));
}

} // namespace Vornak::dov
