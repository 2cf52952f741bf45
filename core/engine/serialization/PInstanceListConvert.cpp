#include "PInstanceListConvert.h"

#include <algorithm>
#include <cstring>

#include "PChannel.h"
#include "PClassDescriptor.h"
#include "PClusterHeader.h"
#include "PError.h"
#include "PMemory.h"

namespace Plinth::PSerialization {

namespace {

// The physics engine's classes: a save that stores one of them keeps the engine's identifier.
// Subclasses do not count.
constexpr const char* PhysicsClassNames[] = {
    "PPhysicsBox",     "PPhysicsCapsule", "PPhysicsCharacterController", "PPhysicsCylinder", "PPhysicsMaterial",
    "PPhysicsMesh",    "PPhysicsModel",   "PPhysicsPlane",               "PPhysicsRigidBody", "PPhysicsShape",
    "PPhysicsSphere",  "PPhysicsTaperedCapsule", "PPhysicsTaperedCylinder", "PPhysicsWorld",
};

bool isPhysicsClass(const PClassDescriptor* classDescriptor)
{
    if (!classDescriptor || !classDescriptor->getName())
        return false;
    for (const char* name : PhysicsClassNames) {
        if (strcmp(name, classDescriptor->getName()) == 0)
            return true;
    }
    return false;
}

constexpr PClassSubstitution NoSubstitutions[] = {{nullptr, nullptr, nullptr}};

} // namespace

PInstanceListTable::~PInstanceListTable()
{
    for (const PInstanceListView& owned : m_owned) {
        const PClassDescriptor& objectClass = *owned.m_class;
        for (uint32_t i = 0; i < owned.m_count; ++i)
            objectClass.destructInstance(owned.m_objects + size_t(i) * objectClass.getSize() +
                                         objectClass.getOffsetToBaseInAllocatedBlock());
        deallocate(owned.m_objects);
    }
}

uint8_t* PInstanceListTable::allocateObjects(const PClassDescriptor& objectClass, uint32_t count)
{
    const uint64_t size = uint64_t(count) * objectClass.getSize();
    if (!size || size > UINT32_MAX)
        return nullptr;
    return static_cast<uint8_t*>(allocateAligned(size_t(size), std::max<uint32_t>(objectClass.getAlignment(), 16)));
}

bool PInstanceListTable::ownObjects(const PClassDescriptor& objectClass, uint8_t* objects, uint32_t count)
{
    if (m_owned.append({&objectClass, objects, count}))
        return true;
    for (uint32_t i = 0; i < count; ++i)
        objectClass.destructInstance(objects + size_t(i) * objectClass.getSize() + objectClass.getOffsetToBaseInAllocatedBlock());
    deallocate(objects);
    return false;
}

uint32_t rewriteInstanceLists(PInstanceListTable& table, const PClassDescriptor& rewrittenClass,
                              PRewriteFunction function, void* value)
{
    // The function may append entries; they are visited too.
    for (uint32_t i = 0; i < table.size(); ++i) {
        const PInstanceListView gathered = table[i].m_gathered;
        if (gathered.m_class != &rewrittenClass)
            continue;
        const char* name = rewrittenClass.getName();
        if (table[i].m_state == PInstanceListState::Replaced) {
            PError::report(PChannel::Warning, "Warning : converting instance list of %s->%s after previous conversion\n",
                           name, name);
        } else if (table[i].m_state == PInstanceListState::Deleted) {
            PError::report(PChannel::Warning, "Warning : converting instance list of %s->%s after deletion\n", name, name);
        }
        const uint32_t count = gathered.m_count;
        uint8_t* objects = nullptr;
        if (count) {
            objects = table.allocateObjects(rewrittenClass, count);
            if (!objects || !gathered.m_objects) {
                deallocate(objects);
                continue;
            }
        }
        const uint32_t size = rewrittenClass.getSize();
        const int32_t toBase = rewrittenClass.getOffsetToBaseInAllocatedBlock();
        uint32_t made = 0;
        for (; made < count; ++made) {
            void* object = objects + size_t(made) * size + toBase;
            if (!rewrittenClass.constructFromDefault(object))
                break;
            function(object, gathered.m_objects + size_t(made) * size + toBase, value);
        }
        if (made < count) {
            table.ownObjects(rewrittenClass, objects, made);
            continue;
        }
        if (objects && !table.ownObjects(rewrittenClass, objects, count))
            continue;
        table[i].m_state = PInstanceListState::Replaced;
        table[i].m_replacement = {&rewrittenClass, objects, count};
    }
    return table.size();
}

PResult PInstanceListConvert::convert(PInstanceListTable&) { return PE_OK; }

void* PInstanceListConvert::preparePlatformData(PInstanceListTable&) { return nullptr; }

const PClassSubstitution* PInstanceListConvert::classSubstitutions() const { return NoSubstitutions; }

void PInstanceListConvert::fillPlatformHeader(PBinary::PClusterHeader& header, void*)
{
    if (!m_keepPhysics)
        header.m_physicsEngineID = 0;
}

PResult PInstanceListConvert::writePlatformData(PStreamWriter&, void*) { return PE_OK; }

PResult PInstanceListConvert::runConversion(PInstanceListTable& table)
{
    m_keepPhysics = false;
    for (uint32_t i = 0; i < table.size() && !m_keepPhysics; ++i)
        m_keepPhysics = isPhysicsClass(table[i].m_gathered.m_class);
    return convert(table);
}

} // namespace Plinth::PSerialization
