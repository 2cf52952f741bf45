/*
 * Reads one data member of an entity through reflection and copies its value out. memberOf finds
 * the instance list whose slot holds the entity, asks that list's class descriptor for the member
 * by name and gives a typed address only after its checks pass. The bool, int32_t and float
 * overloads go through read, which copies by assignment; the text overload uses memberOf directly
 * because its copy reports a result.
 */
#include "game/EntityMembers.h"

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PInstanceList.h"

namespace Vornak::Game {

namespace {

// The member's value when the entity's class has a plain member of that name and type.
template <class T>
const T* memberOf(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name,
                  const Plinth::PType* type)
{
    const Plinth::PInstanceList* list = cluster.findListHoldingSlot(&entity);
    const Plinth::PClassDataMember* member =
        list && list->m_classDescriptor ? list->m_classDescriptor->findDataMember(name) : nullptr;
    // Types are compared by address, so an int32_t member asked for as float gives null instead of
    // reinterpreted bits. An array or pointer member is turned away even when m_type matches,
    // because the cast below treats the address as that of a single T.
    if (!member || member->m_type != type || member->getArrayKind() != 0 ||
        (member->m_flags & Plinth::PClassDataMember::IsPointer))
        return nullptr;
    return static_cast<const T*>(member->getAddress(static_cast<const Plinth::PBase*>(&entity)));
}

template <class T>
bool read(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name, const Plinth::PType* type,
          T& out)
{
    const T* value = memberOf<T>(cluster, entity, name, type);
    if (value)
        out = *value;
    return value != nullptr;
}

} // namespace

bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name,
                      Plinth::PString& out)
{
    const Plinth::PString* value =
        memberOf<Plinth::PString>(cluster, entity, name, &Plinth::getClassDescriptorFor<Plinth::PString>());
    // A failed copy answers false as well, so true means that the text has arrived in out.
    return value && out.set(value->getText()) == Plinth::PE_OK;
}

bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name, bool& out)
{
    return read(cluster, entity, name, Plinth::getTypeFor<bool>(), out);
}

bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name,
                      int32_t& out)
{
    return read(cluster, entity, name, Plinth::getTypeFor<int32_t>(), out);
}

bool readEntityMember(const Plinth::PCluster& cluster, const Plinth::PEntity& entity, const char* name, float& out)
{
    return read(cluster, entity, name, Plinth::getTypeFor<float>(), out);
}

} // namespace Vornak::Game
