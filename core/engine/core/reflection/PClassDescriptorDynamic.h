#pragma once
// A class known only from data: it derives from a compiled class, appends run-time data members
// (PClassDataMemberDynamic) after the parent's bytes and keeps its name and its three images in
// storage of its own, which grows with the class. Run-time classes are reflected objects too: a
// cluster stores them as "PClassDescriptorDynamic" objects and fixes them up after loading.
//
// The class's own part starts where the parent part ends: m_offsetFromParent is minus the parent's
// size and member offsets count from the end of the parent part.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/containers/PString.h"

namespace Plinth {

class PClassDataMemberDynamic;
class PCluster;

class PClassDescriptorDynamic : public PClassDescriptor {
public:
    PLINTH_REFLECTED_CLASS(PClassDescriptorDynamic);

    using Storage = PArray<unsigned char, 1>;

    // A class of `owner` named after a copy of `name`, derived from `parent`, without members, its
    // images built. It joins no namespace: the caller runs addToNamespace.
    PClassDescriptorDynamic(PNamespace* owner, const char* name, const PClassDescriptor& parent);
    // Deletes the run-time members it owns (OwnsName), leaves the type registry and frees its name
    // and storages (borrowed ones are not freed).
    ~PClassDescriptorDynamic() override;

    // Objects are given as for compiled classes: byte swapping by their base address; script values
    // by the address of their first byte; pointers hold base address - m_offsetToBase.
    bool endianSwap(void* base, bool toNative) const override;
    // The parent's get fills the parent part and the run-time members are copied (arrays and
    // strings borrow) from the same script object, which must be of this class; nil copies nothing.
    void getValueFromScriptContext(lua_State* state, void* value) const override;
    void putValueToScriptContext(lua_State* state, const void* value) const override;
    // Only objects of this class (or derived ones) are taken.
    void getPointerFromScriptContext(lua_State* state, void** pointer) const override;
    void putPointerToScriptContext(lua_State* state, void* const* pointer) const override;
    // The default-instance member is accepted without being added. Otherwise a class whose two
    // counters differ is rebuilt first; an added member is counted and the class laid out again.
    PResult addDataMember(PClassDataMember* member, const PClassLayoutInterface* layout) override;
    // Unlinks the member and places the remaining ones again; the images stay until the next
    // addition.
    void removeDataMember(PClassDataMember* member) override;
    bool constructInstance(void* blockStart) const override;
    // Destroys the embedded objects of the run-time members, then the parent part.
    bool destructInstance(void* base) const override;
    void registerClass() override;
    int32_t scriptIndex(void* base, lua_State* state, const char* name) const override;
    PResult fixupInstance(PInstanceList& instanceList) const override;

    // Empties a class whose counters differ (or count nothing) back to its parent: member lists
    // emptied, counters 0, size, alignment and offsets the parent's. The links of a class read from
    // storage are reset without being followed (a registered class keeps its namespace). Always
    // points the name at the name string and synchronises the storages: PE_OUT_OF_MEMORY when they
    // cannot grow.
    PResult rebuild();
    // Frees the storages, rebuilds, and lays the class out anew from a parent part of `size` bytes.
    void resetLayout(uint32_t size, uint32_t alignment, const PClassLayoutInterface* layout);
    // Places one more member at the end: its offset from the class's own part.
    int32_t appendMemberLayout(const PType& type, uint32_t memberFlags, const PClassLayoutInterface* layout);
    // Takes a stored run-time class over: its reflected fields, then one owned run-time member per
    // stored member, placed through the layout interface. PE_UNKNOWN_ERROR when a member was
    // refused (the others are added).
    PResult buildFromLayout(const PClassDescriptorDynamic& stored, const PClassLayoutInterface* layout);

    // Whether a member of that name, type and flags would be accepted: a name that is new to the
    // class and its ancestors, a type, and (unless it is a pointer) a class type that is neither
    // abstract nor this class or one derived from it.
    bool canAddMember(const char* name, const PType* type, uint32_t flags) const;
    // Places a new member at the end and makes it in a list of its own in `cluster`; null when
    // refused or when no list can be made. The cluster owns the member.
    PClassDataMemberDynamic* addMember(PCluster& cluster, const char* name, const PType* type, uint32_t flags);
    // Enters a member loaded with the class: placed at the end and added without rebuilding.
    bool restoreMember(PClassDataMemberDynamic& member);

    uint16_t getMemberCount() const { return m_memberCount; }
    uint16_t getCurrentMemberCount() const { return m_currentMemberCount; }
    uint32_t getActualSize() const { return m_actualSize; }

    // Reflection hooks of the "PClassDescriptorDynamic" class: its registration, construction in
    // place (global namespace, no name, parent PBase) and the fix-up of loaded classes.
    static void reflectRegister();
    static PClassDescriptorDynamic* reflectConstruct(void* place);
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    uint16_t m_memberCount;        // members added since the last rebuild; not stored
    uint16_t m_currentMemberCount; // members; stored
    uint32_t m_actualSize;         // end of the last member, before rounding
    Storage m_defaultBufferStorage;
    Storage m_validationBufferStorage;
    Storage m_writeMaskBufferStorage;
    PString m_nameAsString;

private:
    // The parent part's size, in the given layout; 0 without parent.
    uint32_t getParentSize(const PClassLayoutInterface* layout) const;
    // Unlinks the own members; those the class owns (OwnsName) are deleted.
    void releaseMembers();
    // Restarts the layout after a parent part of `size` bytes.
    void restartLayout(uint32_t size, uint32_t alignment);
    // Advances the running end past one member: its position from the start of the object.
    uint32_t placeMember(uint32_t size, uint32_t alignment);
    // Grows the storages to the class size and points the images at them.
    PResult synchroniseStorages();
    // After a member was added: storages, images and, for component classes without a layout
    // interface, the component class word.
    void layOutAgain(const PClassLayoutInterface* layout);
    // The fix-up of one loaded class of `cluster`.
    void fixupLoaded(PCluster& cluster);
};

} // namespace Plinth
