// The class descriptors of the physics module with their registered members and script methods;
// the module's utility object (PUtilityPhysics) registers them.

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsCharacterCamera.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/PNode.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

// Class, reflected parent, descriptor kind; parents before children, so that every descriptor is
// built after its parent's.
#define PLINTH_PHYSICS_CLASSES(X)                                                         \
    X(PPhysicsShapeBase, PBase, PClassDescriptorAbstract)                                 \
    X(PPhysicsShapeBullet, PPhysicsShapeBase, PClassDescriptorConcrete)                   \
    X(PPhysicsShape, PPhysicsShapeBullet, PClassDescriptorConcrete)                       \
    X(PPhysicsBoxBase, PPhysicsShape, PClassDescriptorConcrete)                           \
    X(PPhysicsBoxBullet, PPhysicsBoxBase, PClassDescriptorConcrete)                       \
    X(PPhysicsBox, PPhysicsBoxBullet, PClassDescriptorConcrete)                           \
    X(PPhysicsCapsuleBase, PPhysicsShape, PClassDescriptorConcrete)                       \
    X(PPhysicsCapsuleBullet, PPhysicsCapsuleBase, PClassDescriptorConcrete)               \
    X(PPhysicsCapsule, PPhysicsCapsuleBullet, PClassDescriptorConcrete)                   \
    X(PPhysicsCylinderBase, PPhysicsShape, PClassDescriptorConcrete)                      \
    X(PPhysicsCylinderBullet, PPhysicsCylinderBase, PClassDescriptorConcrete)             \
    X(PPhysicsCylinder, PPhysicsCylinderBullet, PClassDescriptorConcrete)                 \
    X(PPhysicsMaterial, PBase, PClassDescriptorConcrete)                                  \
    X(PPhysicsMeshBase, PPhysicsShape, PClassDescriptorConcrete)                          \
    X(PPhysicsMeshBullet, PPhysicsMeshBase, PClassDescriptorConcrete)                     \
    X(PPhysicsMesh, PPhysicsMeshBullet, PClassDescriptorConcrete)                         \
    X(PPhysicsModel, PBase, PClassDescriptorConcrete)                                     \
    X(PPhysicsPlaneBase, PPhysicsShape, PClassDescriptorConcrete)                         \
    X(PPhysicsPlaneBullet, PPhysicsPlaneBase, PClassDescriptorConcrete)                   \
    X(PPhysicsPlane, PPhysicsPlaneBullet, PClassDescriptorConcrete)                       \
    X(PPhysicsSphereBase, PPhysicsShape, PClassDescriptorConcrete)                        \
    X(PPhysicsSphereBullet, PPhysicsSphereBase, PClassDescriptorConcrete)                 \
    X(PPhysicsSphere, PPhysicsSphereBullet, PClassDescriptorConcrete)                     \
    X(PPhysicsTaperedCapsule, PPhysicsShape, PClassDescriptorConcrete)                    \
    X(PPhysicsTaperedCylinder, PPhysicsShape, PClassDescriptorConcrete)                   \
    X(PPhysicsWorldBase, PBase, PClassDescriptorConcrete)                                 \
    X(PPhysicsWorldBullet, PPhysicsWorldBase, PClassDescriptorConcrete)                   \
    X(PPhysicsWorld, PPhysicsWorldBullet, PClassDescriptorConcrete)                       \
    X(PPhysicsRigidBodyBase, PBase, PClassDescriptorConcrete)                             \
    X(PPhysicsRigidBodyBullet, PPhysicsRigidBodyBase, PClassDescriptorConcrete)           \
    X(PPhysicsRigidBody, PPhysicsRigidBodyBullet, PClassDescriptorConcrete)               \
    X(PPhysicsCharacterControllerBase, PBase, PClassDescriptorConcrete)                   \
    X(PPhysicsCharacterControllerBullet, PPhysicsCharacterControllerBase, PClassDescriptorConcrete) \
    X(PPhysicsCharacterController, PPhysicsCharacterControllerBullet, PClassDescriptorConcrete) \
    X(PPhysicsInterfaceBase, PBase, PClassDescriptorConcrete)                             \
    X(PPhysicsInterfaceBullet, PPhysicsInterfaceBase, PClassDescriptorConcrete)           \
    X(PPhysicsInterface, PPhysicsInterfaceBullet, PClassDescriptorAbstract)               \
    X(PPhysicsCharacterCamera, PBase, PClassDescriptorConcrete)                           \
    X(PRaycastResult, PBase, PClassDescriptorConcrete)                                    \
    X(PPhysicsCallbackData, PBase, PClassDescriptorWithoutDefaultConstructor)

namespace {

// The parent comes from the table and need not be the direct C++ base. The alignment is at least
// 4: a class with alignof 1 is described with 4, one with alignof 16 keeps 16. std::max is given
// uint32_t explicitly because alignof yields size_t and the two arguments would otherwise differ
// in type.
template <class T, class Parent, template <class> class Kind>
using PhysicsDescriptor = PCompiledClassDescriptor<T, Parent, Kind, std::max<uint32_t>(alignof(T), 4)>;

} // namespace

// Each table row becomes one descriptor variable named after its class: the row of PPhysicsBox
// gives s_PPhysicsBox, built with the name "PPhysicsBox". The reflectRegister functions below use
// these variables, so a class needs a row before it can bind anything. The semicolon belongs to
// the macro because the table puts nothing between its rows.
#define PLINTH_DEFINE_DESCRIPTOR(Class, Parent, Kind) \
    PLINTH_CLASS_DESCRIPTOR(s_##Class, PhysicsDescriptor<Class, Parent, Kind>(#Class));
PLINTH_PHYSICS_CLASSES(PLINTH_DEFINE_DESCRIPTOR)
#undef PLINTH_DEFINE_DESCRIPTOR

namespace {

// Passed with a data member to keep it from scripts. Only PPhysicsCharacterCamera and
// PPhysicsCallbackData bind data members without it; elsewhere scripts work through bound methods,
// such as getMass beside the hidden m_mass.
constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

} // namespace

// Bound once, on a class that every shape kind has among its reflected parents, so the kinds below
// add only what is their own. The registered name is a template argument separate from the member
// pointer: renaming a field in C++ leaves its registered name unchanged until the string is edited
// too.
void PPhysicsShapeBase::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsShapeBase;
    bindMember<"m_hollow", &PPhysicsShapeBase::m_hollow>(d, kHidden);
    // PPhysicsRigidBodyBullet::createBulletBody adds up the shape masses and uses the sum for a
    // dynamic body whose own mass is 0: shapes of 2 and 3 then give a body of 5.
    bindMember<"m_mass", &PPhysicsShapeBase::m_mass>(d, kHidden);
    bindMember<"m_density", &PPhysicsShapeBase::m_density>(d, kHidden);
    // May be null. A body without a material of its own takes the first one found among its
    // shapes.
    bindMember<"m_material", &PPhysicsShapeBase::m_material>(d, kHidden);
    bindMember<"m_transform", &PPhysicsShapeBase::m_transform>(d, kHidden);
    // Combined axis by axis with the body's m_scale when the scale is applied to the children of
    // the compound shape.
    bindMember<"m_scale", &PPhysicsShapeBase::m_scale>(d, kHidden);
    // Tells the shape kind to code that holds only a base pointer; the constructor of the kind
    // sets it, as PPhysicsMeshBase does with PE_PHYSICSSHAPE_MESH.
    bindMember<"m_type", &PPhysicsShapeBase::m_type>(d, kHidden);
}

void PPhysicsBoxBase::reflectRegister()
{
    bindMember<"m_halfExtents", &PPhysicsBoxBase::m_halfExtents>(s_PPhysicsBoxBase, kHidden);
}

void PPhysicsSphereBase::reflectRegister()
{
    bindMember<"m_radius", &PPhysicsSphereBase::m_radius>(s_PPhysicsSphereBase, kHidden);
}

void PPhysicsPlaneBase::reflectRegister()
{
    bindMember<"m_equationCoefficient", &PPhysicsPlaneBase::m_equationCoefficient>(s_PPhysicsPlaneBase, kHidden);
}

void PPhysicsMeshBase::reflectRegister()
{
    // Only the pointer to the source geometry is registered. The Bullet objects and the converted
    // positions in PPhysicsMeshBullet are not, as they are built from this shape; a new cached
    // field there needs no binding either.
    bindMember<"m_shape", &PPhysicsMeshBase::m_shape>(s_PPhysicsMeshBase, kHidden);
}

namespace {

// The cylinder's two members, registered again by the capsule on the same fields.
template <class Owner>
void registerCylinderMembers(PClassDescriptor& d)
{
    // The member pointers name PPhysicsCylinderBase whatever the owner is, so the owner has to be
    // given explicitly. Owner and d must stand for the same class, or the fields would be
    // described for one class and listed under another.
    bindMember<"m_radiusArray", &PPhysicsCylinderBase::m_radiusArray, Owner>(d, kHidden);
    bindMember<"m_height", &PPhysicsCylinderBase::m_height, Owner>(d, kHidden);
}

// The tapered cylinder's three members, registered again by the tapered capsule.
template <class Owner>
void registerTaperedMembers(PClassDescriptor& d)
{
    // As with the cylinder, the explicit Owner says for which class the shared fields are bound,
    // and it must match d.
    bindMember<"m_upperRadiusArray", &PPhysicsTaperedCylinder::m_upperRadiusArray, Owner>(d, kHidden);
    bindMember<"m_lowerRadiusArray", &PPhysicsTaperedCylinder::m_lowerRadiusArray, Owner>(d, kHidden);
    bindMember<"m_height", &PPhysicsTaperedCylinder::m_height, Owner>(d, kHidden);
}

} // namespace

void PPhysicsCylinderBase::reflectRegister() { registerCylinderMembers<PPhysicsCylinderBase>(s_PPhysicsCylinderBase); }
// The table makes PPhysicsShape the reflected parent of the capsule, not PPhysicsCylinderBase. The
// radius and height are therefore not among the members of its reflected parents and have to be
// bound here again.
void PPhysicsCapsuleBase::reflectRegister() { registerCylinderMembers<PPhysicsCapsuleBase>(s_PPhysicsCapsuleBase); }
void PPhysicsTaperedCylinder::reflectRegister()
{
    registerTaperedMembers<PPhysicsTaperedCylinder>(s_PPhysicsTaperedCylinder);
}
// The reflected parent is PPhysicsShape here too, so the three members are bound a second time for
// this class.
void PPhysicsTaperedCapsule::reflectRegister() { registerTaperedMembers<PPhysicsTaperedCapsule>(s_PPhysicsTaperedCapsule); }

void PPhysicsMaterial::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsMaterial;
    // Neither createBulletBody nor setMaterial of the rigid body reads this value; the single
    // friction coefficient of a Bullet body is filled from m_staticFriction.
    bindMember<"m_dynamicFriction", &PPhysicsMaterial::m_dynamicFriction>(d, kHidden);
    bindMember<"m_staticFriction", &PPhysicsMaterial::m_staticFriction>(d, kHidden);
    bindMember<"m_restitution", &PPhysicsMaterial::m_restitution>(d, kHidden);
}

void PPhysicsModel::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsModel;
    // Head of the chain of bodies, which goes on through each body's m_next; addRigidBody puts new
    // bodies in front. The m_next bound below is a different link, from this model to another one.
    bindMember<"m_rigidBodies", &PPhysicsModel::m_rigidBodies>(d, kHidden);
    bindMember<"m_next", &PPhysicsModel::m_next>(d, kHidden);
    // Null while the model is in no world. Its bodies then find no Bullet world, and adding or
    // removing them does nothing.
    bindMember<"m_world", &PPhysicsModel::m_world>(d, kHidden);
}

// The stored state of a body is bound here, on the base class, while the methods that act on the
// Bullet body are bound on PPhysicsRigidBody. A new serialized setting belongs here; a new
// run-time action belongs there.
void PPhysicsRigidBodyBase::reflectRegister()
{
    using B = PPhysicsRigidBodyBase;
    PClassDescriptor& d = s_PPhysicsRigidBodyBase;
    bindMember<"m_mass", &B::m_mass>(d, kHidden);
    // Writing this field alone changes nothing in Bullet. setRigidBodyType also updates the
    // collision flags, the activation state and the world's list of kinematic bodies.
    bindMember<"m_rigidBodyType", &B::m_rigidBodyType>(d, kHidden);
    // The rigid body code uses only the translation of this frame, as the offset of the centre of
    // mass from the body's origin.
    bindMember<"m_massFrameTransform", &B::m_massFrameTransform>(d, kHidden);
    // Together with the orientation and the two initial velocities below, this is the state that
    // syncToBullet writes to the Bullet body.
    bindMember<"m_initialPosition", &B::m_initialPosition>(d, kHidden);
    bindMember<"m_initialOrientation", &B::m_initialOrientation>(d, kHidden);
    bindMember<"m_inertiaTensor", &B::m_inertiaTensor>(d, kHidden);
    bindMember<"m_initialLinearVelocity", &B::m_initialLinearVelocity>(d, kHidden);
    bindMember<"m_initialAngularVelocity", &B::m_initialAngularVelocity>(d, kHidden);
    // The node and the world matrix are alternatives for the pose of the body. When both are set,
    // getTargetMatrix takes the node.
    bindMember<"m_targetNode", &B::m_targetNode>(d, kHidden);
    bindMember<"m_targetWorldMatrix", &B::m_targetWorldMatrix>(d, kHidden);
    bindMember<"m_material", &B::m_material>(d, kHidden);
    // The result is dropped on purpose: the call is there so that the array type has its
    // descriptor, under exactly this name, before m_shapes is bound.
    getClassDescriptorFor<PSharray<PPhysicsShape*>>("PSharray<PPhysicsShape *>");
    // Entries may be null; createBulletBody and applyScaleToChildren skip them.
    bindMember<"m_shapes", &B::m_shapes>(d, kHidden);
    bindMember<"m_scale", &B::m_scale>(d, kHidden);
    bindMember<"m_linearDamping", &B::m_linearDamping>(d, kHidden);
    bindMember<"m_angularDamping", &B::m_angularDamping>(d, kHidden);
    // Link in the chain of the owning model, set together with m_model by
    // PPhysicsModel::addRigidBody.
    bindMember<"m_next", &B::m_next>(d, kHidden);
    bindMember<"m_model", &B::m_model>(d, kHidden);
    // A link of its own, apart from m_next, so that a body can be in its model's chain and in the
    // world's kinematic list at the same time.
    bindMember<"m_nextKinematicRigidBody", &B::m_nextKinematicRigidBody>(d, kHidden);
    // The value kCollisionGroupAll means that no group has been chosen yet; applyRigidBodyType
    // then replaces it by the static or the dynamic group.
    bindMember<"m_collisionGroup", &B::m_collisionGroup>(d, kHidden);
    bindMember<"m_enabled", &B::m_enabled>(d, kHidden);
    bindMember<"m_scriptHandler", &B::m_scriptHandler>(d, kHidden);
    bindMember<"m_userId", &B::m_userId>(d, kHidden);
    bindMethod<"resetWorldMatrixToInitialState", &B::resetWorldMatrixToInitialState>(d);
    bindMethod<"updateInitialTransformation", &B::updateInitialTransformation>(d);
    bindMethod<"setInitialPosition", &B::setInitialPosition>(d);
    bindMethod<"setInitialOrientation", &B::setInitialOrientation>(d);
    bindMethod<"getMass", &B::getMass>(d);
    bindMethod<"getTargetNode", &B::getTargetNode>(d);
    bindMethod<"getTargetWorldMatrix", &B::getTargetWorldMatrix>(d);
    bindMethod<"getUserId", &B::getUserId>(d);
    // The script name and the C++ name differ: this binds setMaterialField of the base class, not
    // PPhysicsRigidBodyBullet::setMaterial.
    bindMethod<"setMaterial", &B::setMaterialField>(d);
}

// The methods come from the Bullet and base classes but are bound on the final class, the one that
// the rest of the engine code casts a body to. The Bullet class in between has a descriptor and
// binds nothing of its own here.
void PPhysicsRigidBody::reflectRegister()
{
    using B = PPhysicsRigidBodyBullet;
    PClassDescriptor& d = s_PPhysicsRigidBody;
    bindMethod<"enable", &B::enable>(d);
    bindMethod<"disable", &B::disable>(d);
    bindMethod<"reset", &B::reset>(d);
    // Scripts see the name in the string, isEnabled; the C++ function behind it is isEnabledField.
    bindMethod<"isEnabled", &PPhysicsRigidBodyBase::isEnabledField>(d);
    bindMethod<"changeRigidBodyTypeToStatic", &B::changeRigidBodyTypeToStatic>(d);
    bindMethod<"changeRigidBodyTypeToDynamic", &B::changeRigidBodyTypeToDynamic>(d);
    bindMethod<"changeRigidBodyTypeToKinematic", &B::changeRigidBodyTypeToKinematic>(d);
    bindMethod<"applyLinearImpulse", &B::applyLinearImpulse>(d);
    bindMethod<"applyAngularImpulse", &B::applyAngularImpulse>(d);
    bindMethod<"getLinearVelocity", &B::getLinearVelocity>(d);
    bindMethod<"getAngularVelocity", &B::getAngularVelocity>(d);
    // Bound on the base class as well, under the same name and with the same function, so a change
    // to the method's name has to be made in both places.
    bindMethod<"getTargetWorldMatrix", &PPhysicsRigidBodyBase::getTargetWorldMatrix>(d);
}

void PPhysicsWorldBase::reflectRegister()
{
    using W = PPhysicsWorldBase;
    PClassDescriptor& d = s_PPhysicsWorldBase;
    bindMember<"m_models", &W::m_models>(d, kHidden);
    bindMember<"m_gravity", &W::m_gravity>(d, kHidden);
    // The capital S is part of the registered name, which has to match the spelling of the field
    // only by convention; the compiler does not compare the two.
    bindMember<"m_SubTimeStep", &W::m_SubTimeStep>(d, kHidden);
    bindMember<"m_worldMin", &W::m_worldMin>(d, kHidden);
    bindMember<"m_worldMax", &W::m_worldMax>(d, kHidden);
    bindMember<"m_characterControllers", &W::m_characterControllers>(d, kHidden);
    // Head of the list that runs through the bodies' m_nextKinematicRigidBody. Models and bodies
    // leave it on destruction, so that it holds no pointer to a destroyed body.
    bindMember<"m_kinematicRigidBodies", &W::m_kinematicRigidBodies>(d, kHidden);
}

void PPhysicsWorld::reflectRegister()
{
    using W = PPhysicsWorld;
    PClassDescriptor& d = s_PPhysicsWorld;
    // The immediate casts are bound as single methods. The asynchronous ones further down come in
    // pairs, one method that adds the cast and one that gets its result.
    bindMethod<"castRayFromScript", &W::castRayFromScript>(d);
    bindMethod<"castSphereFromScript", &W::castSphereFromScript>(d);
    bindMethod<"castSphereFromScriptWithCollisionGroup", &W::castSphereFromScriptWithCollisionGroup>(d);
    bindMethod<"castRayFromScriptWithCollisionGroup", &W::castRayFromScriptWithCollisionGroup>(d);
    bindMethod<"addAsyncRaycastFromScriptWithCollisionGroup", &W::addAsyncRaycastFromScriptWithCollisionGroup>(d);
    bindMethod<"getAsyncRaycastResultFromScript", &W::getAsyncRaycastResultFromScript>(d);
    bindMethod<"addSphereShapecastFromScriptWithCollisionGroup", &W::addSphereShapecastFromScriptWithCollisionGroup>(d);
    bindMethod<"getAsyncSphereShapecastResultFromScript", &W::getAsyncSphereShapecastResultFromScript>(d);
}

// Passes the whole instance list on to the Bullet class and reports PE_OK in every case, so a
// caller learns nothing here about the state of a single world.
PResult PPhysicsWorld::reflectFixupInstance(PInstanceList& instanceList)
{
    PPhysicsWorldBullet::finishLoadedWorlds(instanceList);
    return PE_OK;
}

void PPhysicsCharacterControllerBase::reflectRegister()
{
    using C = PPhysicsCharacterControllerBase;
    PClassDescriptor& d = s_PPhysicsCharacterControllerBase;
    // The controller has a gravity field of its own, separate from the m_gravity of the world.
    bindMember<"m_gravity", &C::m_gravity>(d, kHidden);
    bindMember<"m_targetNode", &C::m_targetNode>(d, kHidden);
    bindMember<"m_targetWorldMatrix", &C::m_targetWorldMatrix>(d, kHidden);
    bindMember<"m_rotate", &C::m_rotate>(d, kHidden);
    bindMember<"m_right", &C::m_right>(d, kHidden);
    bindMember<"m_forward", &C::m_forward>(d, kHidden);
    bindMember<"m_velocity", &C::m_velocity>(d, kHidden);
    bindMember<"m_jump", &C::m_jump>(d, kHidden);
    bindMember<"m_isOnGround", &C::m_isOnGround>(d, kHidden);
    bindMember<"m_maxSlopeAngle", &C::m_maxSlopeAngle>(d, kHidden);
    bindMember<"m_next", &C::m_next>(d, kHidden);
    bindMember<"m_startPosition", &C::m_startPosition>(d, kHidden);
    bindMember<"m_scale", &C::m_scale>(d, kHidden);
    bindMember<"m_jumpHeight", &C::m_jumpHeight>(d, kHidden);
    bindMember<"m_height", &C::m_height>(d, kHidden);
    bindMember<"m_radius", &C::m_radius>(d, kHidden);
    bindMember<"m_world", &C::m_world>(d, kHidden);
    bindMember<"m_graphicsOffset", &C::m_graphicsOffset>(d, kHidden);
    bindMember<"m_invGraphicsOffset", &C::m_invGraphicsOffset>(d, kHidden);
    bindMember<"m_scriptHandler", &C::m_scriptHandler>(d, kHidden);
    // The velocity and the ground state are hidden as fields, so these two methods are the way for
    // scripts to read them.
    bindMethod<"getVelocity", &C::getVelocity>(d);
    bindMethod<"getIsOnGround", &C::getIsOnGround>(d);
}

void PPhysicsCharacterCamera::reflectRegister()
{
    using C = PPhysicsCharacterCamera;
    PClassDescriptor& d = s_PPhysicsCharacterCamera;
    // The camera's settings are bound without kHidden, so scripts can reach them directly and no
    // accessor methods are bound for them. The camera's position, target and direction, in
    // contrast, are offered through the methods below.
    bindMember<"m_collisionRadius", &C::m_collisionRadius>(d);
    bindMember<"m_targetDistance", &C::m_targetDistance>(d);
    bindMember<"m_targetHeight", &C::m_targetHeight>(d);
    bindMember<"m_contactEpsilon", &C::m_contactEpsilon>(d);
    bindMember<"m_minimumCameraDistance", &C::m_minimumCameraDistance>(d);
    bindMember<"m_smoothingRate", &C::m_smoothingRate>(d);
    bindMember<"m_springTension", &C::m_springTension>(d);
    bindMember<"m_nearCameraYAdjust", &C::m_nearCameraYAdjust>(d);
    bindMethod<"update", &C::update>(d);
    bindMethod<"getCameraPosition", &C::getCameraPosition>(d);
    bindMethod<"getCameraTarget", &C::getCameraTarget>(d);
    bindMethod<"getCameraDirection", &C::getCameraDirection>(d);
}

void PRaycastResult::reflectRegister()
{
    PClassDescriptor& d = s_PRaycastResult;
    bindMember<"m_contactPoint", &PRaycastResult::m_contactPoint>(d, kHidden);
    bindMember<"m_contactNormal", &PRaycastResult::m_contactNormal>(d, kHidden);
    // Bound next to the class descriptor that goes with the object; the two fields belong together
    // and should be set and read as a pair.
    bindMember<"m_collisionObject", &PRaycastResult::m_collisionObject>(d, kHidden);
    bindMember<"m_collisionObjectClassDescriptor", &PRaycastResult::m_collisionObjectClassDescriptor>(d, kHidden);
}

// The table describes this class with PClassDescriptorWithoutDefaultConstructor, so its descriptor
// must not be relied on to create an empty instance. The members are bound without kHidden, which
// leaves them readable to a script that receives the data.
void PPhysicsCallbackData::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsCallbackData;
    bindMember<"m_collisionObjectA", &PPhysicsCallbackData::m_collisionObjectA>(d);
    bindMember<"m_collisionObjectB", &PPhysicsCallbackData::m_collisionObjectB>(d);
    bindMember<"m_amount", &PPhysicsCallbackData::m_amount>(d);
}

} // namespace Plinth::PPhysics
