#pragma once
// The array containers are reflected as classes of their own, built on first use: concrete, parent
// PBase, named after the first caller that passes a name ("PArray<PUInt8>", "PSharray<PString>").
// Only at that naming are their members added and the class registered (a registration hook names
// its containers at every engine start): "m_count" (the count word, whose "WriteMask" annotation
// keeps the borrowed bit out of stored data) and the second word as a dynamic array, "m_els"
// behind a pointer for PArray (count first), "m_u" in place for PSharray (slot first).
#include <type_traits>

#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth {

template <class Container>
class PContainerClassDescriptor : public PClassDescriptorConcrete<Container> {
public:
    PContainerClassDescriptor()
        : PClassDescriptorConcrete<Container>(&PNamespace::GetGlobalNamespace(), nullptr, sizeof(Container),
                                              alignof(Container), &getClassDescriptorFor<PBase>(),
                                              parentOffsetOf<Container, PBase>())
    {
    }

    // Empties the container in place: owned storage goes, borrowed storage is only forgotten, and
    // the object stays a valid empty container for whoever refills it.
    bool destructInstance(void* base) const override
    {
        static_cast<Container*>(base)->destroy();
        return true;
    }

    // True the first time a name is given: the caller then adds the members and registers. A
    // later naming enters the class again when an engine stop has taken it out of its namespace,
    // so a restarted engine finds it where its namer's registration puts it, as the first time.
    bool takeName(const char* name)
    {
        if (!name)
            return false;
        if (!this->m_name) {
            this->m_name = name;
            return true;
        }
        if (!(this->m_flags & PClassDescriptor::Registered))
            this->addToNamespace();
        return false;
    }
};

namespace PInternal {

template <class Element>
const PType* containerElementType()
{
    return valueTypeFor<std::remove_cv_t<std::remove_pointer_t<Element>>>();
}

template <class Element>
constexpr uint32_t containerElementFlags = std::is_pointer_v<Element> ? PClassDataMember::IsPointer : 0;

// One count member (and annotation) per container class.
template <class Container>
void addCountMember(PClassDescriptor& descriptor, int32_t offset)
{
    static PClassDataMember count(&descriptor, getTypeFor<unsigned int>(), "m_count", offset, 0);
    // Bit 31 (borrowed storage) never comes from stored data.
    static PAnnotationWithValue<unsigned int> writeMask(&PAnnotationSemantic::getWriteMask(), 0x7FFFFFFFu);
    count.addAnnotation(writeMask);
}

inline void registerContainerClass(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

} // namespace PInternal

template <class Element, uint32_t A>
PClassDescriptor& getStaticClassDescriptor(PClassTag<PArray<Element, A>>, const char* name = nullptr)
{
    using Container = PArray<Element, A>;
    using Base = PArrayBase<Element>;
    static PContainerClassDescriptor<Container> descriptor;
    if (descriptor.takeName(name)) {
        PInternal::addCountMember<Container>(descriptor, memberOffsetOf<Base, uint32_t>(&Base::m_count));
        static PClassDataMemberArrayDynamic<Container> elements(
            &descriptor, PInternal::containerElementType<Element>(), "m_els",
            memberOffsetOf<Base, Element*>(&Base::m_els), A, PInternal::containerElementFlags<Element>,
            &Base::getCount, &Base::setElementsFromReflection);
        PInternal::registerContainerClass(descriptor);
    }
    return descriptor;
}

template <class Element>
PClassDescriptor& getStaticClassDescriptor(PClassTag<PSharray<Element>>, const char* name = nullptr)
{
    using Container = PSharray<Element>;
    static PContainerClassDescriptor<Container> descriptor;
    if (descriptor.takeName(name)) {
        static PClassDataMemberArrayDynamic<Container> word(
            &descriptor, PInternal::containerElementType<Element>(), "m_u",
            memberOffsetOf(&Container::m_u), alignof(Element),
            PClassDataMember::StoredInObject | PInternal::containerElementFlags<Element>, &Container::getCount,
            &Container::setElementsFromReflection);
        word.setElementsGetter(&Container::getElementsFromReflection);
        PInternal::addCountMember<Container>(descriptor, memberOffsetOf(&Container::m_count));
        PInternal::registerContainerClass(descriptor);
    }
    return descriptor;
}

} // namespace Plinth
