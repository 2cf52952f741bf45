#include "engine/rendering/materials/PSceneWideParameterBuffer.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_sceneWideDescriptor, PCompiledClassDescriptor<PSceneWideParameterBuffer, PParameterBufferBase>(
                                                   "PSceneWideParameterBuffer"));

// Stored inside header classes, which the cluster writer requires to be marked unpacked.
void PSceneWideParameterBuffer::reflectRegister()
{
    s_sceneWideDescriptor.addFlags(PClassDescriptor::SerializeUnpacked);
}

} // namespace Plinth::PRendering
