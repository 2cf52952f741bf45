#include "engine/physics/PUtilityPhysics.h"

#include <iterator>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEnumDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/physics/PPhysicsCharacterCamera.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsCollisionScripts.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scripting/PScriptedComponent.h"

namespace Plinth::PPhysics {

namespace {

// Registered in this order. The camera controller component lives beside the character camera that
// it embeds; its parents are the scripting module's, which may start later: the controller's layout
// is worked out from theirs, so they come first.
constexpr PClassRegistration CodeClasses[] = {
    registration<PPhysicsBoxBase>,
    registration<PPhysicsBoxBullet>,
    registration<PPhysicsBox>,
    registration<PPhysicsCapsuleBase>,
    registration<PPhysicsCapsuleBullet>,
    registration<PPhysicsCapsule>,
    registration<PPhysicsCylinderBase>,
    registration<PPhysicsCylinderBullet>,
    registration<PPhysicsCylinder>,
    registration<PPhysicsMaterial>,
    registration<PPhysicsMeshBase>,
    registration<PPhysicsMeshBullet>,
    registration<PPhysicsMesh>,
    registration<PPhysicsModel>,
    registration<PPhysicsPlaneBase>,
    registration<PPhysicsPlaneBullet>,
    registration<PPhysicsPlane>,
    registration<PPhysicsShapeBase>,
    registration<PPhysicsShapeBullet>,
    registration<PPhysicsShape>,
    registration<PPhysicsSphereBase>,
    registration<PPhysicsSphereBullet>,
    registration<PPhysicsSphere>,
    registration<PPhysicsTaperedCapsule>,
    registration<PPhysicsTaperedCylinder>,
    registration<PPhysicsWorldBase>,
    registration<PPhysicsWorldBullet>,
    registration<PPhysicsWorld>,
    registration<PPhysicsRigidBodyBase>,
    registration<PPhysicsRigidBodyBullet>,
    registration<PPhysicsRigidBody>,
    registration<PPhysicsInterfaceBase>,
    registration<PPhysicsInterfaceBullet>,
    registration<PPhysicsInterface>,
    registration<PPhysicsCharacterControllerBase>,
    registration<PPhysicsCharacterControllerBullet>,
    registration<PPhysicsCharacterController>,
    registration<PRaycastResult>,
    registration<PPhysicsCallbackData>,
    registration<PPhysicsCharacterCamera>,
    registration<PGameplay::PScriptableComponent>,
    registration<PGameplay::PScriptedComponent>,
    registration<PGameplay::PCameraControllerComponent>,
};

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

// Built at the module's place in the engine's utility list.
PUtilityPhysics s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Physics))]];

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

} // namespace

PUtilityPhysics::PUtilityPhysics() : PUtility("Physics", kEnginePriority) {}

PUtilityPhysics& PUtilityPhysics::instance() { return s_utility; }

PResult PUtilityPhysics::initialize()
{
    startBaseModules();
    registerClasses(CodeClasses);
    s_collisionGroupEnum.registerEnumeration(kCollisionGroups, std::size(kCollisionGroups));
    s_rigidBodyTypeEnum.registerEnumeration(kRigidBodyTypes, std::size(kRigidBodyTypes));
    routeBulletAllocations();
    return PE_OK;
}

} // namespace Plinth::PPhysics
