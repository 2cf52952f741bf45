#pragma once
// Binding a data member takes one line, as binding a method does: the member's type, its place in
// the object, whether it is a pointer and, for arrays, their kind and count come from the member
// pointer's own type. `bindMember<"m_nearPlane", &PCamera::m_nearPlane>(descriptor, flags)`.
// A member whose stored type is not the one its C++ type names gives it after the flags.
#include <cstdint>
#include <type_traits>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth {

namespace PInternal::PMemberBinding {

template <class Pointer>
struct PMemberPointer;

template <class C, class M>
struct PMemberPointer<M C::*> {
    using Class = C;
    using Type = M;
};

template <class T>
struct PContainer {
    static constexpr bool kIsContainer = false;
};

// A container member's storage is aligned as the container declares, and never below its elements.
template <class E, uint32_t A>
struct PContainer<PArray<E, A>> {
    static constexpr bool kIsContainer = true;
    using Member = PClassDataMemberPlinthArray<E>;
    static constexpr uint32_t kAlignment = A > alignof(E) ? A : uint32_t(alignof(E));
};

template <class E>
struct PContainer<PSharray<E>> {
    static constexpr bool kIsContainer = true;
    using Member = PClassDataMemberPlinthSharray<E>;
    static constexpr uint32_t kAlignment = alignof(E);
};

// A fixed array stands for its element; a pointer for what it points at.
template <class M>
using PTarget = std::remove_cv_t<std::remove_pointer_t<std::remove_extent_t<M>>>;

template <class M>
constexpr uint32_t kPointerFlag = std::is_pointer_v<std::remove_extent_t<M>> ? PClassDataMember::IsPointer : 0;

// A member is typed by its reflected class (a container member by its container class) or its
// basic type; a named semantic value by its family's descriptor.
template <class M>
const PType* deducedType()
{
    return valueTypeFor<PTarget<M>>();
}

} // namespace PInternal::PMemberBinding

template <auto Member>
using PMemberClassOf = typename PInternal::PMemberBinding::PMemberPointer<decltype(Member)>::Class;
template <auto Member>
using PMemberTypeOf = typename PInternal::PMemberBinding::PMemberPointer<decltype(Member)>::Type;

// The member record is built at the first call and enters the owner then; later calls keep it.
// The record is returned for what attaches to it (annotations, a per-object type). `Owner` is the
// class whose layout places the member; it tells apart two classes that bind one inherited field.
template <PBindingName Name, auto Member, class Owner = PMemberClassOf<Member>>
PClassDataMember& bindMember(PClassDescriptor& owner, uint32_t flags = 0,
                             const PType* type = PInternal::PMemberBinding::deducedType<PMemberTypeOf<Member>>())
{
    using namespace PInternal::PMemberBinding;
    using M = PMemberTypeOf<Member>;
    const int32_t offset = memberOffsetOf<Owner, M>(Member);
    if constexpr (std::is_array_v<M>) {
        static PClassDataMemberArrayFixedSize record(&owner, type, Name.m_text, offset, flags | kPointerFlag<M>,
                                                     uint32_t(std::extent_v<M>));
        return record;
    } else if constexpr (PContainer<M>::kIsContainer) {
        static typename PContainer<M>::Member record(&owner, type, Name.m_text, offset, PContainer<M>::kAlignment,
                                                     flags);
        return record;
    } else {
        static PClassDataMember record(&owner, type, Name.m_text, offset, flags | kPointerFlag<M>);
        return record;
    }
}

} // namespace Plinth
