/*
 * Defines the fielding controller's reflected class descriptor, with Controller as its base, and
 * its empty release.
 */
#include "game/players/computer/AIFielding.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sAIFieldingClass, Plinth::PCompiledClassDescriptor<AIFielding, Controller>("AIFielding"));

AIFielding::~AIFielding() = default;

void AIFielding::release() {}

} // namespace Vornak::dov
