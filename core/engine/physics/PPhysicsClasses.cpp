// The class descriptors of the physics module, parents before children.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

// Class, reflected parent, descriptor kind.
#define PLINTH_PHYSICS_CLASSES(X)                                                   \
    X(PPhysicsInterfaceBase, PBase, PClassDescriptorConcrete)                     \
    X(PPhysicsInterfaceBullet, PPhysicsInterfaceBase, PClassDescriptorConcrete)   \
    X(PPhysicsInterface, PPhysicsInterfaceBullet, PClassDescriptorAbstract)       \
    X(PPhysicsWorldBase, PBase, PClassDescriptorConcrete)                         \
    X(PPhysicsWorldBullet, PPhysicsWorldBase, PClassDescriptorConcrete)           \
    X(PPhysicsWorld, PPhysicsWorldBullet, PClassDescriptorConcrete)               \
    X(PPhysicsModel, PBase, PClassDescriptorConcrete)                             \
    X(PPhysicsMaterial, PBase, PClassDescriptorConcrete)                          \
    X(PPhysicsRigidBodyBase, PBase, PClassDescriptorConcrete)                     \
    X(PPhysicsRigidBodyBullet, PPhysicsRigidBodyBase, PClassDescriptorConcrete)   \
    X(PPhysicsRigidBody, PPhysicsRigidBodyBullet, PClassDescriptorConcrete)       \
    X(PPhysicsShapeBase, PBase, PClassDescriptorAbstract)                         \
    X(PPhysicsShapeBullet, PPhysicsShapeBase, PClassDescriptorConcrete)           \
    X(PPhysicsShape, PPhysicsShapeBullet, PClassDescriptorConcrete)               \
    X(PPhysicsBoxBase, PPhysicsShape, PClassDescriptorConcrete)                   \
    X(PPhysicsBoxBullet, PPhysicsBoxBase, PClassDescriptorConcrete)               \
    X(PPhysicsBox, PPhysicsBoxBullet, PClassDescriptorConcrete)                   \
    X(PPhysicsSphereBase, PPhysicsShape, PClassDescriptorConcrete)                \
    X(PPhysicsSphereBullet, PPhysicsSphereBase, PClassDescriptorConcrete)         \
    X(PPhysicsSphere, PPhysicsSphereBullet, PClassDescriptorConcrete)             \
    X(PPhysicsCylinderBase, PPhysicsShape, PClassDescriptorConcrete)              \
    X(PPhysicsCylinderBullet, PPhysicsCylinderBase, PClassDescriptorConcrete)     \
    X(PPhysicsCylinder, PPhysicsCylinderBullet, PClassDescriptorConcrete)         \
    X(PPhysicsCapsuleBase, PPhysicsShape, PClassDescriptorConcrete)               \
    X(PPhysicsCapsuleBullet, PPhysicsCapsuleBase, PClassDescriptorConcrete)       \
    X(PPhysicsCapsule, PPhysicsCapsuleBullet, PClassDescriptorConcrete)           \
    X(PPhysicsTaperedCylinder, PPhysicsShape, PClassDescriptorConcrete)           \
    X(PPhysicsTaperedCapsule, PPhysicsShape, PClassDescriptorConcrete)            \
    X(PPhysicsPlaneBase, PPhysicsShape, PClassDescriptorConcrete)                 \
    X(PPhysicsPlaneBullet, PPhysicsPlaneBase, PClassDescriptorConcrete)           \
    X(PPhysicsPlane, PPhysicsPlaneBullet, PClassDescriptorConcrete)               \
    X(PPhysicsMeshBase, PPhysicsShape, PClassDescriptorConcrete)                  \
    X(PPhysicsMeshBullet, PPhysicsMeshBase, PClassDescriptorConcrete)             \
    X(PPhysicsMesh, PPhysicsMeshBullet, PClassDescriptorConcrete)                 \
    X(PRaycastResult, PBase, PClassDescriptorConcrete)                            \
    X(PPhysicsCallbackData, PBase, PClassDescriptorWithoutDefaultConstructor)

namespace {

// Each row becomes one file-local object, so the PPhysicsBox row gives
// PCompiledClassDescriptor<PPhysicsBox, PPhysicsBoxBullet, PClassDescriptorConcrete>
// s_PPhysicsBox("PPhysicsBox"). The text is the class token itself, so renaming a class renames
// its descriptor too. The semicolon belongs to the macro, as the rows of the list follow each
// other without separators.
#define PLINTH_DEFINE_DESCRIPTOR(Class, Parent, Kind) PCompiledClassDescriptor<Class, Parent, Kind> s_##Class(#Class);
// Objects of one translation unit that are initialised at run time are constructed in the order of
// their definitions, so the row order is the construction order: PPhysicsShape before
// PPhysicsBoxBase, and that before PPhysicsBoxBullet. A new row therefore goes below the row of
// its parent. PBase, the parent of the topmost rows, has no row here.
PLINTH_PHYSICS_CLASSES(PLINTH_DEFINE_DESCRIPTOR)
#undef PLINTH_DEFINE_DESCRIPTOR

} // namespace

// The tag parameter has no name and its value is not read; its type alone selects the overload, so
// PClassTag<PPhysicsMesh> leads to s_PPhysicsMesh. The descriptors have internal linkage, and
// these functions stand outside the unnamed namespace so that other translation units can reach
// them by reference. Parent and Kind are ignored but must be taken, because each row passes three
// arguments.
#define PLINTH_DEFINE_ACCESSOR(Class, Parent, Kind) \
    PClassDescriptor& getStaticClassDescriptor(PClassTag<Class>) { return s_##Class; }
// Running the same list again gives each descriptor its accessor, so a new row needs no second
// edit here. This pass has to follow the first one, since the function bodies name the s_ objects.
PLINTH_PHYSICS_CLASSES(PLINTH_DEFINE_ACCESSOR)
#undef PLINTH_DEFINE_ACCESSOR

} // namespace Plinth::PPhysics
