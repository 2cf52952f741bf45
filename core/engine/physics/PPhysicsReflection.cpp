// The class descriptors of the physics module, their registered members and script methods, and the
// module object that registers them with the two physics enumerations.

#include "engine/core/PUtility.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEnumDescriptor.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/physics/PPhysicsCharacterCamera.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsReflection.h"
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

template <class T, class Parent, template <class> class Kind>
using PhysicsDescriptor = PCompiledClassDescriptor<T, Parent, Kind, std::max<uint32_t>(alignof(T), 4)>;

#define PLINTH_DEFINE_DESCRIPTOR(Class, Parent, Kind) PhysicsDescriptor<Class, Parent, Kind> s_##Class(#Class);
PLINTH_PHYSICS_CLASSES(PLINTH_DEFINE_DESCRIPTOR)
#undef PLINTH_DEFINE_DESCRIPTOR

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
constexpr uint32_t kHiddenPointer = PClassDataMember::HiddenFromScripts | PClassDataMember::IsPointer;

// A class that registers nothing of its own: it joins the type registry and its namespace.
void registerBare(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

// One member, built once: the static belongs to the instantiation for that member pointer.
template <auto Member, class Owner = void>
void addMember(PClassDescriptor& owner, const PType* type, const char* name, uint32_t flags)
{
    static PClassDataMember member(&owner, type, name, memberOffsetOf(Member), flags);
}

// Owner tells apart the registrations of one field on two classes (the capsule registers the
// cylinder's fields again); the field's class starts the owner's layout.
template <class Owner, auto Member>
void addFloatPair(PClassDescriptor& owner, const char* name)
{
    static PClassDataMemberArrayFixedSize member(&owner, getTypeFor<float>(), name, memberOffsetOf(Member), 0, 2);
    member.m_flags |= kHidden;
}

constexpr PEnumDescriptor::Entry kCollisionGroups[] = {
    {"PE_COLLISIONGROUP_DYNAMIC", 0},  {"PE_COLLISIONGROUP_STATIC", 1},   {"PE_COLLISIONGROUP_CHARACTER", 2},
    {"PE_COLLISIONGROUP_LAYER0", 3},   {"PE_COLLISIONGROUP_LAYER1", 4},   {"PE_COLLISIONGROUP_LAYER2", 5},
    {"PE_COLLISIONGROUP_LAYER3", 6},   {"PE_COLLISIONGROUP_LAYER4", 7},   {"PE_COLLISIONGROUP_LAYER5", 8},
    {"PE_COLLISIONGROUP_LAYER6", 9},   {"PE_COLLISIONGROUP_LAYER7", 10},  {"PE_COLLISIONGROUP_LAYER8", 11},
    {"PE_COLLISIONGROUP_LAYER9", 12},  {"PE_COLLISIONGROUP_LAYER10", 13}, {"PE_COLLISIONGROUP_LAYER11", 14},
};
constexpr PEnumDescriptor::Entry kRigidBodyTypes[] = {
    {"PE_RIGIDBODYTYPE_STATIC", 0},
    {"PE_RIGIDBODYTYPE_DYNAMIC", 1},
    {"PE_RIGIDBODYTYPE_KINEMATIC", 2},
};
PEnumDescriptor s_collisionGroupEnum("PCollisionGroup");
PEnumDescriptor s_rigidBodyTypeEnum("PRigidBodyType");

// The module registers its classes in this order.
PClassDescriptor* const kRegistrationOrder[] = {
    &s_PPhysicsBoxBase,        &s_PPhysicsBoxBullet,       &s_PPhysicsBox,           &s_PPhysicsCapsuleBase,
    &s_PPhysicsCapsuleBullet,  &s_PPhysicsCapsule,         &s_PPhysicsCylinderBase,  &s_PPhysicsCylinderBullet,
    &s_PPhysicsCylinder,       &s_PPhysicsMaterial,        &s_PPhysicsMeshBase,      &s_PPhysicsMeshBullet,
    &s_PPhysicsMesh,           &s_PPhysicsModel,           &s_PPhysicsPlaneBase,     &s_PPhysicsPlaneBullet,
    &s_PPhysicsPlane,          &s_PPhysicsShapeBase,       &s_PPhysicsShapeBullet,   &s_PPhysicsShape,
    &s_PPhysicsSphereBase,     &s_PPhysicsSphereBullet,    &s_PPhysicsSphere,        &s_PPhysicsTaperedCapsule,
    &s_PPhysicsTaperedCylinder, &s_PPhysicsWorldBase,      &s_PPhysicsWorldBullet,   &s_PPhysicsWorld,
    &s_PPhysicsRigidBodyBase,  &s_PPhysicsRigidBodyBullet, &s_PPhysicsRigidBody,     &s_PPhysicsInterfaceBase,
    &s_PPhysicsInterfaceBullet, &s_PPhysicsInterface,      &s_PPhysicsCharacterControllerBase,
    &s_PPhysicsCharacterControllerBullet, &s_PPhysicsCharacterController, &s_PRaycastResult, &s_PPhysicsCallbackData,
    &s_PPhysicsCharacterCamera,
};

// The scene module registers last of the modules the physics classes build on (geometry, then scene):
// its node class in the namespace says that they are ready.
bool baseModulesReady() { return PNamespace::GetGlobalNamespace().getClassDescriptor("PNode") != nullptr; }

// The classes the physics members name come from those modules; a physics module started on its own
// starts them first.
void startBaseModules()
{
    for (const char* name : {"Geometry", "Scene"}) {
        if (baseModulesReady())
            return;
        if (PUtility* module = PUtility::find(name))
            module->initialize();
    }
}

class PUtilityPhysics : public PUtility {
public:
    PUtilityPhysics() : PUtility("Physics", kEnginePriority) {}

    PResult initialize() override { return registerPhysicsModule(); }
};

PUtilityPhysics s_utilityPhysics [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Physics))]];

} // namespace

#define PLINTH_DEFINE_ACCESSOR(Class, Parent, Kind) \
    PClassDescriptor& getStaticClassDescriptor(PClassTag<Class>) { return s_##Class; }
PLINTH_PHYSICS_CLASSES(PLINTH_DEFINE_ACCESSOR)
#undef PLINTH_DEFINE_ACCESSOR

#define PLINTH_DEFINE_BARE_REGISTRATION(Class) \
    void Class::reflectRegister() { registerBare(s_##Class); }
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsShapeBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsShape)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsBoxBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsBox)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsCapsuleBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsCapsule)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsCylinderBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsCylinder)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsMeshBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsMesh)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsPlaneBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsPlane)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsSphereBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsSphere)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsWorldBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsRigidBodyBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsInterfaceBase)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsInterfaceBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsInterface)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsCharacterControllerBullet)
PLINTH_DEFINE_BARE_REGISTRATION(PPhysicsCharacterController)
#undef PLINTH_DEFINE_BARE_REGISTRATION

void PPhysicsShapeBase::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsShapeBase;
    PType::registerType(&d);
    addMember<&PPhysicsShapeBase::m_hollow>(d, getTypeFor<bool>(), "m_hollow", kHidden);
    addMember<&PPhysicsShapeBase::m_mass>(d, getTypeFor<float>(), "m_mass", kHidden);
    addMember<&PPhysicsShapeBase::m_density>(d, getTypeFor<float>(), "m_density", kHidden);
    addMember<&PPhysicsShapeBase::m_material>(d, &s_PPhysicsMaterial, "m_material", kHiddenPointer);
    addMember<&PPhysicsShapeBase::m_transform>(d, &getClassDescriptorFor<PMatrix4x3>(), "m_transform", kHidden);
    addMember<&PPhysicsShapeBase::m_scale>(d, &getClassDescriptorFor<Vector3>(), "m_scale", kHidden);
    addMember<&PPhysicsShapeBase::m_type>(d, getTypeFor<int32_t>(), "m_type", kHidden);
    d.addToNamespace();
}

void PPhysicsBoxBase::reflectRegister()
{
    PType::registerType(&s_PPhysicsBoxBase);
    addMember<&PPhysicsBoxBase::m_halfExtents>(s_PPhysicsBoxBase, &getClassDescriptorFor<Vector3>(), "m_halfExtents", kHidden);
    s_PPhysicsBoxBase.addToNamespace();
}

void PPhysicsSphereBase::reflectRegister()
{
    PType::registerType(&s_PPhysicsSphereBase);
    addMember<&PPhysicsSphereBase::m_radius>(s_PPhysicsSphereBase, getTypeFor<float>(), "m_radius", kHidden);
    s_PPhysicsSphereBase.addToNamespace();
}

void PPhysicsPlaneBase::reflectRegister()
{
    PType::registerType(&s_PPhysicsPlaneBase);
    addMember<&PPhysicsPlaneBase::m_equationCoefficient>(s_PPhysicsPlaneBase, &getClassDescriptorFor<Vector4>(),
                                                         "m_equationCoefficient", kHidden);
    s_PPhysicsPlaneBase.addToNamespace();
}

void PPhysicsMeshBase::reflectRegister()
{
    PType::registerType(&s_PPhysicsMeshBase);
    addMember<&PPhysicsMeshBase::m_shape>(s_PPhysicsMeshBase, &getClassDescriptorFor<PGeometry::PShape>(), "m_shape",
                                          kHiddenPointer);
    s_PPhysicsMeshBase.addToNamespace();
}

namespace {

// The cylinder's two members, registered again by the capsule on the same fields.
template <class Owner>
void registerCylinderMembers(PClassDescriptor& d)
{
    PType::registerType(&d);
    addFloatPair<Owner, &PPhysicsCylinderBase::m_radiusArray>(d, "m_radiusArray");
    addMember<&PPhysicsCylinderBase::m_height, Owner>(d, getTypeFor<float>(), "m_height", kHidden);
    d.addToNamespace();
}

// The tapered cylinder's three members, registered again by the tapered capsule.
template <class Owner>
void registerTaperedMembers(PClassDescriptor& d)
{
    PType::registerType(&d);
    addFloatPair<Owner, &PPhysicsTaperedCylinder::m_upperRadiusArray>(d, "m_upperRadiusArray");
    addFloatPair<Owner, &PPhysicsTaperedCylinder::m_lowerRadiusArray>(d, "m_lowerRadiusArray");
    addMember<&PPhysicsTaperedCylinder::m_height, Owner>(d, getTypeFor<float>(), "m_height", kHidden);
    d.addToNamespace();
}

} // namespace

void PPhysicsCylinderBase::reflectRegister() { registerCylinderMembers<PPhysicsCylinderBase>(s_PPhysicsCylinderBase); }
void PPhysicsCapsuleBase::reflectRegister() { registerCylinderMembers<PPhysicsCapsuleBase>(s_PPhysicsCapsuleBase); }
void PPhysicsTaperedCylinder::reflectRegister()
{
    registerTaperedMembers<PPhysicsTaperedCylinder>(s_PPhysicsTaperedCylinder);
}
void PPhysicsTaperedCapsule::reflectRegister() { registerTaperedMembers<PPhysicsTaperedCapsule>(s_PPhysicsTaperedCapsule); }

void PPhysicsMaterial::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsMaterial;
    PType::registerType(&d);
    addMember<&PPhysicsMaterial::m_dynamicFriction>(d, getTypeFor<float>(), "m_dynamicFriction", kHidden);
    addMember<&PPhysicsMaterial::m_staticFriction>(d, getTypeFor<float>(), "m_staticFriction", kHidden);
    addMember<&PPhysicsMaterial::m_restitution>(d, getTypeFor<float>(), "m_restitution", kHidden);
    d.addToNamespace();
}

void PPhysicsModel::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsModel;
    PType::registerType(&d);
    addMember<&PPhysicsModel::m_rigidBodies>(d, &s_PPhysicsRigidBody, "m_rigidBodies", kHiddenPointer);
    addMember<&PPhysicsModel::m_next>(d, &s_PPhysicsModel, "m_next", kHiddenPointer);
    addMember<&PPhysicsModel::m_world>(d, &s_PPhysicsWorld, "m_world", kHiddenPointer);
    d.addToNamespace();
}

void PPhysicsRigidBodyBase::reflectRegister()
{
    using B = PPhysicsRigidBodyBase;
    PClassDescriptor& d = s_PPhysicsRigidBodyBase;
    PType::registerType(&d);
    addMember<&B::m_mass>(d, getTypeFor<float>(), "m_mass", kHidden);
    addMember<&B::m_rigidBodyType>(d, getTypeFor<uint8_t>(), "m_rigidBodyType", kHidden);
    addMember<&B::m_massFrameTransform>(d, &getClassDescriptorFor<PMatrix4x3>(), "m_massFrameTransform", kHidden);
    addMember<&B::m_initialPosition>(d, &getClassDescriptorFor<Vector3>(), "m_initialPosition", kHidden);
    addMember<&B::m_initialOrientation>(d, &getClassDescriptorFor<Quat>(), "m_initialOrientation", kHidden);
    addMember<&B::m_inertiaTensor>(d, &getClassDescriptorFor<Vector3>(), "m_inertiaTensor", kHidden);
    addMember<&B::m_initialLinearVelocity>(d, &getClassDescriptorFor<Vector3>(), "m_initialLinearVelocity", kHidden);
    addMember<&B::m_initialAngularVelocity>(d, &getClassDescriptorFor<Vector3>(), "m_initialAngularVelocity", kHidden);
    addMember<&B::m_targetNode>(d, &getClassDescriptorFor<PScene::PNode>(), "m_targetNode", kHiddenPointer);
    addMember<&B::m_targetWorldMatrix>(d, &getClassDescriptorFor<PWorldMatrix>(), "m_targetWorldMatrix", kHiddenPointer);
    addMember<&B::m_material>(d, &s_PPhysicsMaterial, "m_material", kHiddenPointer);
    // Built and named on first use; entered again after the class registry was emptied.
    PClassDescriptor& shapeArray = getClassDescriptorFor<PSharray<PPhysicsShape*>>("PSharray<PPhysicsShape *>");
    shapeArray.addToNamespace();
    static PClassDataMemberPlinthSharray<PPhysicsShape*> shapes(&d, &shapeArray, "m_shapes", memberOffsetOf(&B::m_shapes),
                                                               alignof(PPhysicsShape*));
    shapes.m_flags |= kHidden;
    addMember<&B::m_scale>(d, &getClassDescriptorFor<Vector3>(), "m_scale", kHidden);
    addMember<&B::m_linearDamping>(d, getTypeFor<float>(), "m_linearDamping", kHidden);
    addMember<&B::m_angularDamping>(d, getTypeFor<float>(), "m_angularDamping", kHidden);
    addMember<&B::m_next>(d, &s_PPhysicsRigidBody, "m_next", kHiddenPointer);
    addMember<&B::m_model>(d, &s_PPhysicsModel, "m_model", kHiddenPointer);
    addMember<&B::m_nextKinematicRigidBody>(d, &s_PPhysicsRigidBody, "m_nextKinematicRigidBody", kHiddenPointer);
    addMember<&B::m_collisionGroup>(d, getTypeFor<uint8_t>(), "m_collisionGroup", kHidden);
    addMember<&B::m_enabled>(d, getTypeFor<bool>(), "m_enabled", kHidden);
    addMember<&B::m_scriptHandler>(d, &getClassDescriptorFor<PScripting::PScriptCallbackHandler>(), "m_scriptHandler",
                                   kHidden);
    addMember<&B::m_userId>(d, getTypeFor<int32_t>(), "m_userId", kHidden);
    bindMethod<"resetWorldMatrixToInitialState", &B::resetWorldMatrixToInitialState>(d);
    bindMethod<"updateInitialTransformation", &B::updateInitialTransformation>(d);
    bindMethod<"setInitialPosition", &B::setInitialPosition>(d);
    bindMethod<"setInitialOrientation", &B::setInitialOrientation>(d);
    bindMethod<"getMass", &B::getMass>(d);
    bindMethod<"getTargetNode", &B::getTargetNode>(d);
    bindMethod<"getTargetWorldMatrix", &B::getTargetWorldMatrix>(d);
    bindMethod<"getUserId", &B::getUserId>(d);
    bindMethod<"setMaterial", &B::setMaterialField>(d);
    d.addToNamespace();
}

void PPhysicsRigidBody::reflectRegister()
{
    using B = PPhysicsRigidBodyBullet;
    PClassDescriptor& d = s_PPhysicsRigidBody;
    PType::registerType(&d);
    bindMethod<"enable", &B::enable>(d);
    bindMethod<"disable", &B::disable>(d);
    bindMethod<"reset", &B::reset>(d);
    bindMethod<"isEnabled", &PPhysicsRigidBodyBase::isEnabledField>(d);
    bindMethod<"changeRigidBodyTypeToStatic", &B::changeRigidBodyTypeToStatic>(d);
    bindMethod<"changeRigidBodyTypeToDynamic", &B::changeRigidBodyTypeToDynamic>(d);
    bindMethod<"changeRigidBodyTypeToKinematic", &B::changeRigidBodyTypeToKinematic>(d);
    bindMethod<"applyLinearImpulse", &B::applyLinearImpulse>(d);
    bindMethod<"applyAngularImpulse", &B::applyAngularImpulse>(d);
    bindMethod<"getLinearVelocity", &B::getLinearVelocity>(d);
    bindMethod<"getAngularVelocity", &B::getAngularVelocity>(d);
    bindMethod<"getTargetWorldMatrix", &PPhysicsRigidBodyBase::getTargetWorldMatrix>(d);
    d.addToNamespace();
}

void PPhysicsWorldBase::reflectRegister()
{
    using W = PPhysicsWorldBase;
    PClassDescriptor& d = s_PPhysicsWorldBase;
    PType::registerType(&d);
    addMember<&W::m_models>(d, &s_PPhysicsModel, "m_models", kHiddenPointer);
    addMember<&W::m_gravity>(d, &getClassDescriptorFor<Vector3>(), "m_gravity", kHidden);
    addMember<&W::m_SubTimeStep>(d, getTypeFor<float>(), "m_SubTimeStep", kHidden);
    addMember<&W::m_worldMin>(d, &getClassDescriptorFor<Vector3>(), "m_worldMin", kHidden);
    addMember<&W::m_worldMax>(d, &getClassDescriptorFor<Vector3>(), "m_worldMax", kHidden);
    addMember<&W::m_characterControllers>(d, &s_PPhysicsCharacterControllerBase, "m_characterControllers",
                                          kHiddenPointer);
    addMember<&W::m_kinematicRigidBodies>(d, &s_PPhysicsRigidBody, "m_kinematicRigidBodies", kHiddenPointer);
    d.addToNamespace();
}

void PPhysicsWorld::reflectRegister()
{
    using W = PPhysicsWorld;
    PClassDescriptor& d = s_PPhysicsWorld;
    PType::registerType(&d);
    bindMethod<"castRayFromScript", &W::castRayFromScript>(d);
    bindMethod<"castSphereFromScript", &W::castSphereFromScript>(d);
    bindMethod<"castSphereFromScriptWithCollisionGroup", &W::castSphereFromScriptWithCollisionGroup>(d);
    bindMethod<"castRayFromScriptWithCollisionGroup", &W::castRayFromScriptWithCollisionGroup>(d);
    bindMethod<"addAsyncRaycastFromScriptWithCollisionGroup", &W::addAsyncRaycastFromScriptWithCollisionGroup>(d);
    bindMethod<"getAsyncRaycastResultFromScript", &W::getAsyncRaycastResultFromScript>(d);
    bindMethod<"addSphereShapecastFromScriptWithCollisionGroup", &W::addSphereShapecastFromScriptWithCollisionGroup>(d);
    bindMethod<"getAsyncSphereShapecastResultFromScript", &W::getAsyncSphereShapecastResultFromScript>(d);
    d.addToNamespace();
}

PResult PPhysicsWorld::reflectFixupInstance(PInstanceList& instanceList)
{
    PPhysicsWorldBullet::finishLoadedWorlds(instanceList);
    return PE_OK;
}

void PPhysicsCharacterControllerBase::reflectRegister()
{
    using C = PPhysicsCharacterControllerBase;
    PClassDescriptor& d = s_PPhysicsCharacterControllerBase;
    PType::registerType(&d);
    addMember<&C::m_gravity>(d, &getClassDescriptorFor<Vector3>(), "m_gravity", kHidden);
    addMember<&C::m_targetNode>(d, &getClassDescriptorFor<PScene::PNode>(), "m_targetNode", kHiddenPointer);
    addMember<&C::m_targetWorldMatrix>(d, &getClassDescriptorFor<PWorldMatrix>(), "m_targetWorldMatrix", kHiddenPointer);
    addMember<&C::m_rotate>(d, getTypeFor<float>(), "m_rotate", kHidden);
    addMember<&C::m_right>(d, getTypeFor<float>(), "m_right", kHidden);
    addMember<&C::m_forward>(d, getTypeFor<float>(), "m_forward", kHidden);
    addMember<&C::m_velocity>(d, getTypeFor<float>(), "m_velocity", kHidden);
    addMember<&C::m_jump>(d, getTypeFor<bool>(), "m_jump", kHidden);
    addMember<&C::m_isOnGround>(d, getTypeFor<bool>(), "m_isOnGround", kHidden);
    addMember<&C::m_maxSlopeAngle>(d, getTypeFor<float>(), "m_maxSlopeAngle", kHidden);
    addMember<&C::m_next>(d, &s_PPhysicsCharacterControllerBase, "m_next", kHiddenPointer);
    addMember<&C::m_startPosition>(d, &getClassDescriptorFor<Point3>(), "m_startPosition", kHidden);
    addMember<&C::m_scale>(d, &getClassDescriptorFor<Vector3>(), "m_scale", kHidden);
    addMember<&C::m_jumpHeight>(d, getTypeFor<float>(), "m_jumpHeight", kHidden);
    addMember<&C::m_height>(d, getTypeFor<float>(), "m_height", kHidden);
    addMember<&C::m_radius>(d, getTypeFor<float>(), "m_radius", kHidden);
    addMember<&C::m_world>(d, &s_PPhysicsWorld, "m_world", kHiddenPointer);
    addMember<&C::m_graphicsOffset>(d, &getClassDescriptorFor<PMatrix4>(), "m_graphicsOffset", kHidden);
    addMember<&C::m_invGraphicsOffset>(d, &getClassDescriptorFor<PMatrix4>(), "m_invGraphicsOffset", kHidden);
    addMember<&C::m_scriptHandler>(d, &getClassDescriptorFor<PScripting::PScriptCallbackHandler>(), "m_scriptHandler",
                                   kHidden);
    bindMethod<"getVelocity", &C::getVelocity>(d);
    bindMethod<"getIsOnGround", &C::getIsOnGround>(d);
    d.addToNamespace();
}

void PPhysicsCharacterCamera::reflectRegister()
{
    using C = PPhysicsCharacterCamera;
    PClassDescriptor& d = s_PPhysicsCharacterCamera;
    PType::registerType(&d);
    addMember<&C::m_collisionRadius>(d, getTypeFor<float>(), "m_collisionRadius", 0);
    addMember<&C::m_targetDistance>(d, getTypeFor<float>(), "m_targetDistance", 0);
    addMember<&C::m_targetHeight>(d, getTypeFor<float>(), "m_targetHeight", 0);
    addMember<&C::m_contactEpsilon>(d, getTypeFor<float>(), "m_contactEpsilon", 0);
    addMember<&C::m_minimumCameraDistance>(d, getTypeFor<float>(), "m_minimumCameraDistance", 0);
    addMember<&C::m_smoothingRate>(d, getTypeFor<float>(), "m_smoothingRate", 0);
    addMember<&C::m_springTension>(d, getTypeFor<float>(), "m_springTension", 0);
    addMember<&C::m_nearCameraYAdjust>(d, getTypeFor<float>(), "m_nearCameraYAdjust", 0);
    bindMethod<"update", &C::update>(d);
    bindMethod<"getCameraPosition", &C::getCameraPosition>(d);
    bindMethod<"getCameraTarget", &C::getCameraTarget>(d);
    bindMethod<"getCameraDirection", &C::getCameraDirection>(d);
    d.addToNamespace();
}

void PRaycastResult::reflectRegister()
{
    PClassDescriptor& d = s_PRaycastResult;
    PType::registerType(&d);
    addMember<&PRaycastResult::m_contactPoint>(d, &getClassDescriptorFor<Vector4>(), "m_contactPoint", kHidden);
    addMember<&PRaycastResult::m_contactNormal>(d, &getClassDescriptorFor<Vector4>(), "m_contactNormal", kHidden);
    addMember<&PRaycastResult::m_collisionObject>(d, &getClassDescriptorFor<PBase>(), "m_collisionObject", kHiddenPointer);
    addMember<&PRaycastResult::m_collisionObjectClassDescriptor>(d, &getClassDescriptorFor<PClassDescriptor>(),
                                                                 "m_collisionObjectClassDescriptor", kHiddenPointer);
    d.addToNamespace();
}

void PPhysicsCallbackData::reflectRegister()
{
    PClassDescriptor& d = s_PPhysicsCallbackData;
    PType::registerType(&d);
    addMember<&PPhysicsCallbackData::m_collisionObjectA>(d, &getClassDescriptorFor<PTypedObject>(), "m_collisionObjectA", 0);
    addMember<&PPhysicsCallbackData::m_collisionObjectB>(d, &getClassDescriptorFor<PTypedObject>(), "m_collisionObjectB", 0);
    addMember<&PPhysicsCallbackData::m_amount>(d, getTypeFor<float>(), "m_amount", 0);
    d.addToNamespace();
}

PResult registerPhysicsModule()
{
    startBaseModules();
    for (PClassDescriptor* descriptor : kRegistrationOrder)
        descriptor->registerClass();
    // The camera controller component lives beside the character camera that it embeds. Its parents
    // are the scripting module's, which may start later: the controller's layout is worked out from
    // theirs, so they are registered first (a class registers once however often it is asked).
    getClassDescriptorFor<PGameplay::PScriptableComponent>().registerClass();
    getClassDescriptorFor<PGameplay::PScriptedComponent>().registerClass();
    getClassDescriptorFor<PGameplay::PCameraControllerComponent>().registerClass();
    s_collisionGroupEnum.registerEnumeration(kCollisionGroups, std::size(kCollisionGroups));
    s_rigidBodyTypeEnum.registerEnumeration(kRigidBodyTypes, std::size(kRigidBodyTypes));
    routeBulletAllocations();
    return PE_OK;
}

} // namespace Plinth::PPhysics
