// The core reflection unit: the static descriptors of the reflection's own classes, built in this
// order (it fixes their class indices), and their registration hooks.
#include <cstring>

#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorld.h"

namespace Plinth {

PLINTH_CLASS_DESCRIPTOR(s_baseDescriptor, PClassDescriptorBase(&PNamespace::GetGlobalNamespace(), "PBase", 1, 1));

// Its parent PClassMember gets its descriptor further down, so constructing a child must not
// depend on a finished parent.
PLINTH_CLASS_DESCRIPTOR(s_classDataMemberDynamicDescriptor,
                        PCompiledClassDescriptor<PClassDataMemberDynamic, PClassMember,
                                                 PClassDescriptorWithoutDefaultConstructor>("PClassDataMemberDynamic"));
PLINTH_CLASS_DESCRIPTOR(s_classDescriptorDescriptor, PClassDescriptorForClassDescriptor("PClassDescriptor"));
PLINTH_CLASS_DESCRIPTOR(s_classDescriptorDynamicDescriptor,
                        PCompiledClassDescriptor<PClassDescriptorDynamic, PClassDescriptor,
                                                 PClassDescriptorWithoutDefaultConstructor>("PClassDescriptorDynamic"));
PLINTH_CLASS_DESCRIPTOR(
    s_classMemberDescriptor,
    PCompiledClassDescriptor<PClassMember, PBase, PClassDescriptorWithoutDefaultConstructor>("PClassMember"));
PLINTH_CLASS_DESCRIPTOR(s_clusterDescriptor,
                        PCompiledClassDescriptor<PCluster, PBase, PClassDescriptorAbstract>("PCluster"));
PLINTH_CLASS_DESCRIPTOR(s_clusterDependencyListDescriptor,
                        PCompiledClassDescriptor<PClusterDependencyList>("PClusterDependencyList"));
PLINTH_CLASS_DESCRIPTOR(s_namespaceDescriptor,
                        PCompiledClassDescriptor<PNamespace, PBase, PClassDescriptorAbstract>("PNamespace"));
PLINTH_CLASS_DESCRIPTOR(s_worldDescriptor,
                        PCompiledClassDescriptor<PWorld, PBase, PClassDescriptorWithoutDefaultConstructor>("PWorld"));

namespace {

// A pointer to a class is stored as the class's name; run-time classes have no stable name.
PResult writeClassName(const void* value, const char** text, uint32_t* length)
{
    const auto* descriptor = static_cast<const PClassDescriptor*>(value);
    // A class can lack a name: a container descriptor has none until its first naming. Text and
    // length stay untouched on failure.
    if (!descriptor || !descriptor->getName())
        return PE_NULL_POINTER;
    if (descriptor->getFlags() & PClassDescriptor::RuntimeClass)
        return PE_WRONG_TYPE;
    *text = descriptor->getName();
    *length = uint32_t(strlen(*text) + 1);
    // The length counts the terminating zero, so "PBase" gives 6.
    return PE_OK;
}

// A name that finds a type which is not a class resolves to nothing, never to the wrong kind.
PResult resolveClassName(void** pointer, const char* text, uint32_t, void*)
{
    const PType* type = PType::findType(text);
    const PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
    *pointer = const_cast<PClassDescriptor*>(descriptor);
    // The pointer has already been set to null in both failing cases, so no stale address survives
    // an unknown name or a name of the wrong kind.
    if (!type)
        return PE_NOT_FOUND;
    return descriptor ? PE_OK : PE_WRONG_TYPE;
}

} // namespace

// The base constructor still receives the caller's size, 1 for s_baseDescriptor, before the body
// replaces it with 0. The alignment keeps the value passed in.
PClassDescriptorBase::PClassDescriptorBase(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment)
    : PClassDescriptorForType<PBase>(owner, name, size, alignment)
{
    // PBase adds no bytes to any class.
    m_size = 0;
}

// Ends the object's lifetime in place and frees no storage; the memory stays with whoever owns the
// block.
bool PClassDescriptorForClassDescriptor::destructInstance(void* base) const
{
    objectAt(base)->~PClassDescriptor();
    return true;
}

void PInternal::registerBaseClass()
{
    // PBase has no bytes; its images only need valid addresses.
    static unsigned char images[3];
    // Flags and image addresses are set before the class enters its namespace, so a lookup there
    // finds it complete. The images are static because their addresses must outlive this call.
    s_baseDescriptor.addFlags(PClassDescriptor::SerializeUnpacked);
    s_baseDescriptor.setDefaultBuffer(images);
    s_baseDescriptor.setValidationBuffer(images + 1);
    s_baseDescriptor.setWriteMaskBuffer(images + 2);
    s_baseDescriptor.addToNamespace();
}

// Enters the type first, then runs the class's own body, then adds the class to its namespace, so
// the body can already find the type by name and the namespace receives a class whose members are
// bound.
void PInternal::runRegisterHook(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    const PClassDescriptor::RegisterBody body = descriptor.getRegisterBody();
    const PClassDescriptor* parent = descriptor.getParent();
    // A body equal to the parent's is inherited, and running it again would repeat the parent's
    // bindings. Comparing with the direct parent is enough for longer chains: if B inherits A's
    // body and C inherits B's, C matches B and B matches A, so the body runs for A alone.
    if (body && (!parent || parent->getRegisterBody() != body))
        body();
    descriptor.addToNamespace();
}

void PClassDescriptor::reflectRegister()
{
    // From here on a stored pointer to a class goes out as a name through the first function and
    // comes back by type lookup through the second.
    s_classDescriptorDescriptor.setUserFixupFunctions(writeClassName, resolveClassName);
    bindMethod<"isTypeOf", &PClassDescriptor::isTypeOf>(s_classDescriptorDescriptor);
}

void PClassMember::reflectRegister()
{
    // Only the flags and the owner are bound; the name and the list links stay outside reflection.
    bindMember<"m_flags", &PClassMember::m_flags>(s_classMemberDescriptor);
    // This is a pointer to a class, the kind of value that the class-name functions above convert.
    bindMember<"m_classDescriptor", &PClassMember::m_classDescriptor>(s_classMemberDescriptor);
}

void PNamespace::reflectRegister()
{
    // Being static, this needs no namespace object, so a script can start here and call the class
    // lookup on the result.
    bindStaticFunction<"GetGlobalNamespace", &PNamespace::GetGlobalNamespace>(s_namespaceDescriptor);
    bindMethod<"getClassDescriptor", &PNamespace::getClassDescriptor>(s_namespaceDescriptor);
}

} // namespace Plinth
