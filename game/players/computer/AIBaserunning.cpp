/*
 * Registers the controller with the reflection system under its name, with Controller as base.
 */
#include "game/players/computer/AIBaserunning.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sAIBaserunningClass,
                        Plinth::PCompiledClassDescriptor<AIBaserunning, Controller>("AIBaserunning"));

} // namespace Vornak::dov
