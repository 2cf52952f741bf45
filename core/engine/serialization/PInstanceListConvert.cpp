#include "engine/serialization/PInstanceListConvert.h"

#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/serialization/PClusterHeader.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PRecordArray.h"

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

// Classes stored with the transform of the object they follow as their previous transform: the
// reflected pointer members leading from the object to that transform.
struct FollowedTransform {
    const char* m_className;
    const char* m_path[2];
};
constexpr FollowedTransform TriggerTransform = {"PTrigger", {"m_localToWorldMatrix", nullptr}};
constexpr FollowedTransform QuarryTransform = {"PQuarryComponent", {"m_entity", "m_worldMatrix"}};
constexpr const char* PreviousTransformMember = "m_previousLocalToWorldMatrix";
// The transform block: a 3x4 matrix of floats.
constexpr size_t TransformBytes = 12 * sizeof(float);

const PClassDescriptor* registeredClass(const char* name)
{
    const PType* type = PType::findType(name);
    return type ? type->asClassDescriptor() : nullptr;
}

void copyThroughClass(const char* className, void* newObject, const void* oldObject)
{
    if (const PClassDescriptor* objectClass = registeredClass(className))
        objectClass->forEachDataMember(newObject, oldObject);
}

// The PBase address a reflected pointer member of the object holds, or null.
const void* followPointer(const PClassDescriptor& objectClass, const void* base, const char* memberName,
                          const PClassDescriptor** targetClass)
{
    const PClassDataMember* member = objectClass.findDataMember(memberName);
    if (!member || !(member->m_flags & PClassDataMember::IsPointer) || member->getArrayKind() != 0)
        return nullptr;
    const void* target = *static_cast<void* const*>(member->getAddress(base));
    const PClassDescriptor* pointee = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
    if (!target || !pointee)
        return nullptr;
    *targetClass = pointee;
    return static_cast<const uint8_t*>(target) + pointee->getOffsetToBase();
}

void rewriteWithFollowedTransform(const FollowedTransform& followed, void* newObject, const void* oldObject)
{
    copyThroughClass(followed.m_className, newObject, oldObject);
    const PClassDescriptor* objectClass = registeredClass(followed.m_className);
    const PClassDataMember* previous = objectClass ? objectClass->findDataMember(PreviousTransformMember) : nullptr;
    if (!previous || previous->getSize(nullptr) < TransformBytes)
        return;
    const PClassDescriptor* atClass = objectClass;
    const void* at = oldObject;
    for (const char* step : followed.m_path) {
        if (step && at)
            at = followPointer(*atClass, at, step, &atClass);
    }
    if (!at || at == oldObject)
        return;
    // The transform lies at the start of the followed matrix object.
    memcpy(previous->getAddress(newObject), static_cast<const uint8_t*>(at) - atClass->getOffsetToBase(), TransformBytes);
}

constexpr const char* ConversionKindNames[] = {"PRESERVE", "REPLACE", "DELETE", "NEW"};

} // namespace

const char* conversionKindName(PConversionKind kind)
{
    const auto index = uint32_t(kind);
    return index < std::size(ConversionKindNames) ? ConversionKindNames[index] : "UNKNOWN";
}

bool splitActions(const PInstanceListTable& table, PRecordArray<PSplitList>& output, PRecordArray<PSplitList>& removal)
{
    bool stored = true;
    for (uint32_t i = 0; i < table.size(); ++i) {
        const PInstanceListEntry& entry = table[i];
        switch (entry.m_kind) {
        case PConversionKind::Preserve:
            stored &= output.append({i, entry.m_gathered, PreservedByConversion});
            break;
        case PConversionKind::Replace:
            stored &= removal.append({i, entry.m_gathered, ToRemoveAfterConversion});
            stored &= output.append({i, entry.m_replacement, ReplacedByConversion});
            break;
        case PConversionKind::Delete:
            stored &= removal.append({i, entry.m_gathered, ToRemoveAfterConversion});
            break;
        case PConversionKind::New:
            stored &= output.append({i, entry.m_replacement, AddedByConversion});
            break;
        }
    }
    return stored;
}

bool findSubstitution(const PClassSubstitution* substitutions, const PClassDescriptor* from, const PClassDescriptor** to)
{
    for (const PClassSubstitution* entry = substitutions; entry && (entry->m_third || entry->m_from); ++entry) {
        if (entry->m_from == from) {
            *to = entry->m_to;
            return true;
        }
    }
    return false;
}

PInstanceListTable::~PInstanceListTable()
{
    // Last made, first destroyed: copied class descriptors hand their class indices back.
    for (uint32_t list = m_owned.size(); list-- > 0;) {
        const PInstanceListView& owned = m_owned[list];
        const PClassDescriptor& objectClass = *owned.m_class;
        for (uint32_t i = owned.m_count; i-- > 0;)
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
        if (table[i].m_kind == PConversionKind::Replace) {
            PError::report(PChannel::Warning, "Warning : converting instance list of %s->%s after previous conversion\n",
                           name, name);
        } else if (table[i].m_kind == PConversionKind::Delete) {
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
            uint8_t* block = objects + size_t(made) * size;
            void* object = block + toBase;
            // Objects of a class without default constructor depend on where they are: its default
            // image is no object anywhere else, so they are constructed in place.
            const bool constructed = (rewrittenClass.getFlags() & PClassDescriptor::NoDefaultConstructor)
                                         ? rewrittenClass.constructInstance(block)
                                         : rewrittenClass.constructFromDefault(object) != nullptr;
            if (!constructed)
                break;
            function(object, gathered.m_objects + size_t(made) * size + toBase, value);
        }
        if (made < count) {
            table.ownObjects(rewrittenClass, objects, made);
            continue;
        }
        if (objects && !table.ownObjects(rewrittenClass, objects, count))
            continue;
        table[i].m_kind = PConversionKind::Replace;
        table[i].m_replacement = {&rewrittenClass, objects, count};
    }
    return table.size();
}

void rewriteDynamicClass(void* newObject, const void* oldObject, void* value)
{
    const auto& rewrite = *static_cast<const PDynamicClassRewrite*>(value);
    auto* copy = static_cast<PClassDescriptorDynamic*>(static_cast<PBase*>(newObject));
    const auto* original = static_cast<const PClassDescriptorDynamic*>(static_cast<const PBase*>(oldObject));
    // A member the copy refuses is left out of the file as it is left out of the copy.
    copy->buildFromLayout(*original, rewrite.m_layout);
    PInstanceListTable& table = *rewrite.m_table;
    const PClassDescriptor& memberClass = getClassDescriptorFor<PClassDataMemberDynamic>();
    for (const PClassDataMember* member : PSimpleDoubleListRange<PClassMember, PClassDataMember>(copy->getDataMembers())) {
        auto* block = reinterpret_cast<uint8_t*>(const_cast<PBase*>(static_cast<const PBase*>(member))) -
                      memberClass.getOffsetToBaseInAllocatedBlock();
        table.append({PConversionKind::New, {nullptr, nullptr, 0}, {&memberClass, block, 1}});
    }
}

void copyTrigger(void* newObject, const void* oldObject) { copyThroughClass(TriggerTransform.m_className, newObject, oldObject); }

void copyQuarryComponent(void* newObject, const void* oldObject)
{
    copyThroughClass(QuarryTransform.m_className, newObject, oldObject);
}

void rewriteTrigger(void* newObject, const void* oldObject, void*)
{
    rewriteWithFollowedTransform(TriggerTransform, newObject, oldObject);
}

void rewriteQuarryComponent(void* newObject, const void* oldObject, void*)
{
    rewriteWithFollowedTransform(QuarryTransform, newObject, oldObject);
}

void prepareInstanceListsForSave(PInstanceListTable& table, const PClassLayoutInterface* layout)
{
    // A run-time class brings its members with it; members gathered on their own would be stored
    // twice.
    const PClassDescriptor& memberClass = getClassDescriptorFor<PClassDataMemberDynamic>();
    for (uint32_t i = 0; i < table.size(); ++i) {
        if (table[i].m_gathered.m_class == &memberClass) {
            table[i].m_kind = PConversionKind::Delete;
            table[i].m_replacement = {nullptr, nullptr, 0};
        }
    }
    PDynamicClassRewrite rewrite{&table, layout};
    rewriteInstanceLists(table, getClassDescriptorFor<PClassDescriptorDynamic>(), rewriteDynamicClass, &rewrite);
    if (const PClassDescriptor* trigger = registeredClass(TriggerTransform.m_className))
        rewriteInstanceLists(table, *trigger, rewriteTrigger, nullptr);
    if (const PClassDescriptor* quarry = registeredClass(QuarryTransform.m_className))
        rewriteInstanceLists(table, *quarry, rewriteQuarryComponent, nullptr);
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

PResult PInstanceListConvert::runConversionPass(PInstanceListTable& table, const PClassLayoutInterface* layout)
{
    m_keepPhysics = false;
    for (uint32_t i = 0; i < table.size() && !m_keepPhysics; ++i)
        m_keepPhysics = isPhysicsClass(table[i].m_gathered.m_class);
    const uint32_t initialCount = table.size();
    if (const PResult result = convert(table))
        return result;
    prepareInstanceListsForSave(table, layout);
    reportOutputClasses(table, initialCount);
    return PE_OK;
}

void PInstanceListConvert::reportOutputClasses(const PInstanceListTable& table, uint32_t initialCount) const
{
    const PClassSubstitution* substitutions = classSubstitutions();
    for (uint32_t i = 0; i < table.size(); ++i) {
        const PInstanceListEntry& entry = table[i];
        const PInstanceListView& list = entry.m_kind == PConversionKind::Preserve ? entry.m_gathered : entry.m_replacement;
        if (!list.m_class || !list.m_count)
            continue;
        const PClassDescriptor* parent = list.m_class->getParent();
        const char* kind = conversionKindName(entry.m_kind);
        const PClassDescriptor* to = nullptr;
        if ((findSubstitution(substitutions, list.m_class, &to) && !to) ||
            (parent && findSubstitution(substitutions, parent, &to) && !to)) {
            PError::report(PChannel::Warning,
                           "Found class '%s' in output class list when it is supposed to be removed from the file (in "
                           "a %s list)\n",
                           list.m_class->getName(), kind);
        } else if (parent && findSubstitution(substitutions, parent, &to) && to != parent) {
            PError::report(PChannel::Warning,
                           "Found class '%s' in output class list when it is supposed to be translated to class '%s' "
                           "(list %d (from %s instances) in a %s list)\n",
                           list.m_class->getName(), to->getName(), int32_t(i), i < initialCount ? "initial" : "converted",
                           kind);
        }
    }
}

} // namespace Plinth::PSerialization
