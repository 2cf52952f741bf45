// The core reflection unit: the static descriptors of the reflection's own classes, built in this
// order (it fixes their class indices), and their registration hooks.
#include <cstring>

#include "PCallerImplementation.h"
#include "PClassDataMember.h"
#include "PClassDataMemberDynamic.h"
#include "PClassDescriptorDynamic.h"
#include "PClassDescriptorForType.h"
#include "PCluster.h"
#include "PClusterDependencyList.h"
#include "PNamespace.h"
#include "PWorld.h"

namespace Plinth {

namespace {

PClassDescriptorBase s_baseDescriptor(&PNamespace::GetGlobalNamespace(), "PBase", 1, 1);

// The parent is reached through its getter because s_classMemberDescriptor is defined further
// down. It is not constructed yet at this point, so only its address can be relied on here.
PClassDescriptorWithoutDefaultConstructor<PClassDataMemberDynamic> s_classDataMemberDynamicDescriptor(
    &PNamespace::GetGlobalNamespace(), "PClassDataMemberDynamic", sizeof(PClassDataMemberDynamic),
    alignof(PClassDataMemberDynamic), &getClassDescriptorFor<PClassMember>(),
    parentOffsetOf<PClassDataMemberDynamic, PClassMember>());

// Has a descriptor type of its own, whose destructInstance runs the PClassDescriptor destructor.
PClassDescriptorForClassDescriptor s_classDescriptorDescriptor(&PNamespace::GetGlobalNamespace(), "PClassDescriptor",
                                                               sizeof(PClassDescriptor), 16, &s_baseDescriptor,
                                                               parentOffsetOf<PClassDescriptor, PBase>());

PClassDescriptorWithoutDefaultConstructor<PClassDescriptorDynamic> s_classDescriptorDynamicDescriptor(
    &PNamespace::GetGlobalNamespace(), "PClassDescriptorDynamic", sizeof(PClassDescriptorDynamic),
    alignof(PClassDescriptorDynamic), &s_classDescriptorDescriptor,
    parentOffsetOf<PClassDescriptorDynamic, PClassDescriptor>());

PClassDescriptorWithoutDefaultConstructor<PClassMember> s_classMemberDescriptor(
    &PNamespace::GetGlobalNamespace(), "PClassMember", sizeof(PClassMember), alignof(PClassMember), &s_baseDescriptor,
    parentOffsetOf<PClassMember, PBase>());

PClassDescriptorAbstract<PCluster> s_clusterDescriptor(&PNamespace::GetGlobalNamespace(), "PCluster", sizeof(PCluster),
                                                       alignof(PCluster), &s_baseDescriptor,
                                                       parentOffsetOf<PCluster, PBase>());

PClassDescriptorConcrete<PClusterDependencyList> s_clusterDependencyListDescriptor(
    &PNamespace::GetGlobalNamespace(), "PClusterDependencyList", sizeof(PClusterDependencyList),
    alignof(PClusterDependencyList), &s_baseDescriptor, parentOffsetOf<PClusterDependencyList, PBase>());

PClassDescriptorAbstract<PNamespace> s_namespaceDescriptor(&PNamespace::GetGlobalNamespace(), "PNamespace",
                                                           sizeof(PNamespace), alignof(PNamespace), &s_baseDescriptor,
                                                           parentOffsetOf<PNamespace, PBase>());

PClassDescriptorWithoutDefaultConstructor<PWorld> s_worldDescriptor(&PNamespace::GetGlobalNamespace(), "PWorld",
                                                                    sizeof(PWorld), alignof(PWorld), &s_baseDescriptor,
                                                                    parentOffsetOf<PWorld, PBase>());

// A pointer to a class is stored as the class's name; run-time classes have no stable name.
PResult writeClassName(const void* value, const char** text, uint32_t* length)
{
    // The value is the class pointed to, not the address of the pointer that holds it.
    const auto* descriptor = static_cast<const PClassDescriptor*>(value);
    if (!descriptor || !descriptor->getName())
        return PE_NULL_POINTER;
    // Both refusals come before the outputs are written, so on an error text and length keep what
    // they held.
    if (descriptor->getFlags() & PClassDescriptor::RuntimeClass)
        return PE_WRONG_TYPE;
    *text = descriptor->getName();
    *length = uint32_t(strlen(*text) + 1);
    // The length counts the closing zero: "PBase" gives 6. The text is the pointer getName()
    // returned, not a copy, so it must not be freed by the caller.
    return PE_OK;
}

// A name that finds a type which is not a class resolves to nothing, never to the wrong kind.
PResult resolveClassName(void** pointer, const char* text, uint32_t, void*)
{
    const PType* type = PType::findType(text);
    // Stays null both for an unknown name and for a type that is not a class; the results below
    // tell the two apart.
    const PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
    *pointer = const_cast<PClassDescriptor*>(descriptor);
    // The pointer has been written by now, so a failed lookup leaves null in it and not its old
    // value.
    if (!type)
        return PE_NOT_FOUND;
    return descriptor ? PE_OK : PE_WRONG_TYPE;
}

} // namespace

// The descriptors are local to this unit, so other units reach them through these getters. A
// getter builds nothing: called from another unit's static initialiser, it may return a descriptor
// that is not constructed yet, of which only the address is usable.
PClassDescriptor& PClassDescriptorSource<PBase>::get() { return s_baseDescriptor; }
PClassDescriptor& PClassDescriptorSource<PClassDescriptor>::get() { return s_classDescriptorDescriptor; }
PClassDescriptor& PClassDescriptorSource<PClassMember>::get() { return s_classMemberDescriptor; }
PClassDescriptor& PClassDescriptorSource<PClassDataMemberDynamic>::get() { return s_classDataMemberDynamicDescriptor; }
PClassDescriptor& PClassDescriptorSource<PClassDescriptorDynamic>::get() { return s_classDescriptorDynamicDescriptor; }
PClassDescriptor& PClassDescriptorSource<PNamespace>::get() { return s_namespaceDescriptor; }
PClassDescriptor& PClassDescriptorSource<PCluster>::get() { return s_clusterDescriptor; }
PClassDescriptor& PClassDescriptorSource<PClusterDependencyList>::get() { return s_clusterDependencyListDescriptor; }
PClassDescriptor& PClassDescriptorSource<PWorld>::get() { return s_worldDescriptor; }

// The size passed in (1 for s_baseDescriptor) goes to the base constructor and is then replaced by
// 0, as C++ gives even an empty class a sizeof of at least 1.
PClassDescriptorBase::PClassDescriptorBase(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment)
    : PClassDescriptorForType<PBase>(owner, name, size, alignment)
{
    // PBase adds no bytes to any class.
    m_size = 0;
}

bool PClassDescriptorForClassDescriptor::destructInstance(void* base) const
{
    // Ends the object in place and releases no memory; the block stays with whoever provided it.
    objectAt(base)->~PClassDescriptor();
    return true;
}

// Runs ahead of the other core classes, which name PBase as their parent. It does not enter PBase
// as a type: initialiseEngine does that later, after the core types.
void PInternal::registerBaseClass()
{
    // PBase has no bytes; its images only need valid addresses.
    static unsigned char images[3];
    s_baseDescriptor.addFlags(PClassDescriptor::SerializeUnpacked);
    // One byte per image gives the three buffers distinct addresses. They are static because the
    // descriptor keeps pointing at them after this function returns.
    s_baseDescriptor.setDefaultBuffer(images);
    s_baseDescriptor.setValidationBuffer(images + 1);
    s_baseDescriptor.setWriteMaskBuffer(images + 2);
    // Entered last, when the flag and the buffers are already set.
    s_baseDescriptor.addToNamespace();
}

void PClassDescriptor::reflectRegister()
{
    PType::registerType(&s_classDescriptorDescriptor);
    // With these hooks a pointer to a class, such as m_classDescriptor of PClassMember, is stored
    // as a name and looked up again by that name.
    s_classDescriptorDescriptor.setUserFixupFunctions(writeClassName, resolveClassName);
    using namespace PInternal::PCallerImplementation;
    // The record is static, so it outlives this call and is built only once; a later call reuses
    // it and just repeats the registration below.
    static PClassMethodWithCaller<
        PCallerImplementation1::PMethodCallerConcrete<PClassDescriptor, bool, const PClassDescriptor&>>
        isTypeOf(&s_classDescriptorDescriptor, "isTypeOf");
    isTypeOf.registerAsMethod(&PClassDescriptor::isTypeOf, 0);
    s_classDescriptorDescriptor.addToNamespace();
}

void PClassMember::reflectRegister()
{
    PType::registerType(&s_classMemberDescriptor);
    // Described by type and offset, so renaming or moving m_flags in the class needs the name here
    // kept in step, while the offset follows by itself.
    static PClassDataMember flags(&s_classMemberDescriptor, getTypeFor<unsigned int>(), "m_flags",
                                  memberOffsetOf(&PClassMember::m_flags), 0);
    // IsPointer says that the offset holds the address of a descriptor, not a whole descriptor.
    // PClassMember registers before PClassDescriptor in the engine's list, so the type named here
    // has no fixup hooks yet; only its address is taken.
    static PClassDataMember owner(&s_classMemberDescriptor, &s_classDescriptorDescriptor, "m_classDescriptor",
                                  memberOffsetOf(&PClassMember::m_classDescriptor), PClassDataMember::IsPointer);
    s_classMemberDescriptor.addToNamespace();
}

void PNamespace::reflectRegister()
{
    PType::registerType(&s_namespaceDescriptor);
    using namespace PInternal::PCallerImplementation;
    // A static function needs no instance, so a script can start here and call getClassDescriptor
    // on the namespace it gets back.
    static PClassMethodWithCaller<PCallerImplementation0::PFunctionCallerConcrete<PNamespace&>> getGlobalNamespace(
        &s_namespaceDescriptor, "GetGlobalNamespace");
    getGlobalNamespace.registerAsStaticFunction(&PNamespace::GetGlobalNamespace);
    // The template arguments are the class, the return type and the parameter type; they must
    // follow the signature of PNamespace::getClassDescriptor if that changes.
    static PClassMethodWithCaller<
        PCallerImplementation1::PMethodCallerConcrete<PNamespace, const PClassDescriptor*, const char*>>
        getClassDescriptor(&s_namespaceDescriptor, "getClassDescriptor");
    getClassDescriptor.registerAsMethod(&PNamespace::getClassDescriptor, 0);
    // Comes after both methods are registered, so the class enters the namespace with its callers
    // in place.
    s_namespaceDescriptor.addToNamespace();
}

} // namespace Plinth
