#include "engine/scripting/PScript.h"

#include <cstring>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PScripting {

PLINTH_CLASS_DESCRIPTOR(s_scriptDescriptor, PCompiledClassDescriptor<PScript>("PScript"));

int32_t PScript::findFunction(const char* name) const
{
    if (!name)
        return -1;
    for (uint32_t i = 0; i < m_functionNames.getCount(); ++i) {
        const char* text = m_functionNames[i].getText();
        if (text && strcmp(text, name) == 0)
            return int32_t(i);
    }
    return -1;
}

const char* PScript::getFunctionName(int32_t index) const
{
    return index >= 0 && uint32_t(index) < m_functionNames.getCount() ? m_functionNames[uint32_t(index)].getText()
                                                                       : nullptr;
}

const PArray<uint8_t>& PScript::getHostChunk() const
{
    return sizeof(size_t) == 8 ? m_scriptChunk64 : m_scriptChunk32;
}

void PScript::reflectRegister()
{
    PClassDescriptor& descriptor = s_scriptDescriptor;
    PType::registerType(&descriptor);
    constexpr uint32_t hidden = PClassDataMember::HiddenFromScripts;
    // The array classes are named here, at every registration.
    getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_scriptChunk32", &PScript::m_scriptChunk32>(descriptor, hidden);
    bindMember<"m_scriptChunk64", &PScript::m_scriptChunk64>(descriptor, hidden);
    bindMember<"m_functionNames", &PScript::m_functionNames>(descriptor, hidden);
    bindMember<"m_onLoadEntryPoint", &PScript::m_onLoadEntryPoint>(descriptor, hidden);
    bindMember<"m_onUnloadEntryPoint", &PScript::m_onUnloadEntryPoint>(descriptor, hidden);
    bindMember<"m_defaultEntryPoint", &PScript::m_defaultEntryPoint>(descriptor, hidden);
    bindMember<"m_sourceName", &PScript::m_sourceName>(descriptor, hidden);
    bindMember<"m_isPersistent", &PScript::m_isPersistent>(descriptor, hidden);
    bindMember<"m_executionInterval", &PScript::m_executionInterval>(descriptor, hidden);
    descriptor.addToNamespace();
}

} // namespace Plinth::PScripting
