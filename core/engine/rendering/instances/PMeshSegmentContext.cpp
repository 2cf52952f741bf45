/*
 * Defines the reflection descriptor of the segment draw context, with no members bound to it.
 */
#include "engine/rendering/instances/PMeshSegmentContext.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_segmentContextDescriptor, PCompiledClassDescriptor<PMeshSegmentContext>("PMeshSegmentContext"));

} // namespace Plinth::PRendering
