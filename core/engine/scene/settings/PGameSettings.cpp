/*
 * Registers the game settings class with reflection, binding the input map in use and the list of
 * maps by member name.
 */
#include "engine/scene/settings/PGameSettings.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/input/PInputMap.h"

namespace Plinth::PGame {

PLINTH_CLASS_DESCRIPTOR(s_settingsDescriptor, PCompiledClassDescriptor<PGameSettings>("PGameSettings"));

void PGameSettings::reflectRegister()
{
    PClassDescriptor& descriptor = s_settingsDescriptor;
    bindMember<"m_inputMap", &PGameSettings::m_inputMap>(descriptor);
    // Requests the array type's descriptor under its written name before the next binding uses
    // that type.
    getClassDescriptorFor<InputMapArray>("PArray<PInputMap *>");
    bindMember<"m_inputMaps", &PGameSettings::m_inputMaps>(descriptor);
}

} // namespace Plinth::PGame
