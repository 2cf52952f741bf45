#include "engine/core/reflection/PType.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth {

namespace {

void reportNotImplemented(const char* operation, const PType& type)
{
    PError::report(PChannel::Error, "Type::%s: Not implemented for '%s' type", operation,
                   type.getName() ? type.getName() : "Unnamed");
}

} // namespace

PType::PType(const char* name, uint32_t size, uint32_t alignment, UserFixupWriter writer, UserFixupResolver resolver)
    : m_name(name), m_size(size), m_alignment(alignment), m_userFixupWriter(writer), m_userFixupResolver(resolver)
{
}

bool PType::endianSwap(void*, bool) const { return false; }

void PType::getValueFromScriptContext(lua_State*, void*) const
{
    reportNotImplemented("getValueFromScriptContext", *this);
}

void PType::putValueToScriptContext(lua_State*, const void*) const
{
    reportNotImplemented("putValueToScriptContext", *this);
}

void PType::getPointerFromScriptContext(lua_State*, void**) const
{
    reportNotImplemented("getPointerFromScriptContext", *this);
}

void PType::putPointerToScriptContext(lua_State*, void* const*) const
{
    reportNotImplemented("putPointerToScriptContext", *this);
}

uint32_t PType::hashName(const char* name)
{
    uint32_t hash = 1973;
    for (; *name; ++name)
        hash = hash * 33 + (static_cast<unsigned char>(*name) & 31);
    return hash;
}

bool PType::registerType(PType* type) { return type && PTypeRegistry::get().insert(*type); }

PType* PType::findType(const char* name) { return PTypeRegistry::get().find(name); }

void PType::registerCoreTypes()
{
    PType* const types[] = {
        getTypeFor<PType>(),          &getClassDescriptorFor<PClassDescriptor>(), getTypeFor<bool>(),  getTypeFor<char>(),
        getTypeFor<unsigned char>(),  getTypeFor<short>(), getTypeFor<unsigned short>(),
        getTypeFor<int>(),            getTypeFor<unsigned int>(),
        getTypeFor<unsigned long long>(), getTypeFor<long long>(),
        getTypeFor<float>(),          getTypeFor<double>(), getTypeFor<PQWord>(),
    };
    for (PType* type : types)
        registerType(type);
}

void PType::setUserFixupFunctions(UserFixupWriter writer, UserFixupResolver resolver)
{
    m_userFixupWriter = writer;
    m_userFixupResolver = resolver;
}

void PType::endianSwapArray(void* first, uint32_t count, bool toNative) const
{
    auto* value = static_cast<unsigned char*>(first);
    for (uint32_t i = 0; i < count; ++i, value += m_size)
        endianSwap(value, toNative);
}

PResult PType::resolveUserFixup(void** pointer, const char* text, uint32_t length, void* context) const
{
    if (!m_userFixupResolver)
        return PE_NOT_INITIALISED;
    return m_userFixupResolver(pointer, text, length, context);
}

PTypeRegistry& PTypeRegistry::get()
{
    static PTypeRegistry registry;
    return registry;
}

bool PTypeRegistry::insert(PType& type)
{
    if (!type.getName())
        return false;
    const PHashEntryConstKey key(PType::hashName(type.getName()), type.getName());
    if (m_tree.find<PHashEntryConst::Order>(key))
        return false;
    type.m_hash = key.m_hash;
    type.m_key = key.m_key;
    return m_tree.insert<PHashEntryConst::Order>(&type) == nullptr;
}

PType* PTypeRegistry::find(const char* name) const
{
    if (!name)
        return nullptr;
    const PHashEntryConstKey key(PType::hashName(name), name);
    return static_cast<PType*>(m_tree.find<PHashEntryConst::Order>(key));
}

void PTypeRegistry::remove(PType& type)
{
    if (!type.isRegistered())
        return;
    m_tree.erase(&type);
    type.m_hash = 0;
    type.m_key = nullptr;
}

} // namespace Plinth
