/*
 * Registers PGameSettings with the reflection system through one file-level descriptor, which the
 * class-tag lookup answers and reflectRegister fills with the input map pointer and the array of
 * input map pointers.
 */
#include "engine/scene/PGameSettings.h"

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/input/PInputMap.h"

namespace Plinth::PGame {

namespace {

PCompiledClassDescriptor<PGameSettings> s_settingsDescriptor("PGameSettings");

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PGameSettings>) { return s_settingsDescriptor; }

void PGameSettings::reflectRegister()
{
    PClassDescriptor& descriptor = s_settingsDescriptor;
    PType::registerType(&descriptor);
    // The member descriptors are function statics: they are built on the first call, stay alive
    // after it, and a further call does not build them again.
    static PClassDataMember inputMap(&descriptor, &getClassDescriptorFor<PInputs::PInputMap>(), "m_inputMap",
                                     memberOffsetOf(&PGameSettings::m_inputMap), PClassDataMember::IsPointer);
    PClassDescriptor& maps = getClassDescriptorFor<InputMapArray>("PArray<PInputMap *>");
    static PClassDataMemberPlinthArray<PInputs::PInputMap*> inputMaps(
        &descriptor, &maps, "m_inputMaps", memberOffsetOf(&PGameSettings::m_inputMaps), alignof(PInputs::PInputMap*));
    descriptor.addToNamespace();
}

} // namespace Plinth::PGame
