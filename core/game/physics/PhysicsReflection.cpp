// The descriptors of the physics glue's classes. Neither registers members: clusters build them
// in their default state, and game code sets them up.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/physics/CharacterController.h"
#include "game/physics/RigidBodyMetadata.h"

namespace Vornak::Physics {

PLINTH_CLASS_DESCRIPTOR(sCharacterControllerClass,
                        Plinth::PCompiledClassDescriptor<CharacterController, Plinth::PBase,
                                                         Plinth::PClassDescriptorWithoutDefaultConstructor, 16>(
                            "CharacterController"));
PLINTH_CLASS_DESCRIPTOR(sRigidBodyMetadataClass,
                        Plinth::PCompiledClassDescriptor<RigidBodyMetadata, Plinth::PBase,
                                                         Plinth::PClassDescriptorWithoutDefaultConstructor>(
                            "RigidBodyMetadata"));

CharacterController* CharacterController::reflectConstruct(void* place) { return new (place) CharacterController(); }
RigidBodyMetadata* RigidBodyMetadata::reflectConstruct(void* place) { return new (place) RigidBodyMetadata(); }

} // namespace Vornak::Physics
