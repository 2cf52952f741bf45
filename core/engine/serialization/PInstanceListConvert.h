#pragma once
// The instance lists of a save before they are laid out, and the hook through which a save may
// keep, replace, drop or add them. Every list the writer gathered is an entry of the table; a
// conversion may rewrite the lists of a class into fresh copies (the gathered objects stay as they
// are), and the writer then stores the copies in their place.
#include <cstdint>

#include "PRecordArray.h"
#include "PResult.h"

namespace Plinth {
class PClassDescriptor;
class PClassLayoutInterface;
}

namespace Plinth::PSerialization {

class PStreamWriter;

namespace PBinary {
class PClusterHeader;
}

// Objects of one class lying one class size apart, from the block of the first.
struct PInstanceListView {
    const PClassDescriptor* m_class;
    uint8_t* m_objects;
    uint32_t m_count;
};

enum class PInstanceListState : uint32_t {
    Kept = 0,
    Replaced = 1,
    Deleted = 2,
    Added = 3,
};

struct PInstanceListEntry {
    PInstanceListState m_state;
    PInstanceListView m_gathered;
    // The list stored in place of the gathered one (Replaced), or the added list (Added).
    PInstanceListView m_replacement;
};

// The entries of one save. Replacement lists made through the table belong to it: their objects
// are destroyed and their storage freed with the table.
class PInstanceListTable {
public:
    PInstanceListTable() = default;
    ~PInstanceListTable();
    PInstanceListTable(const PInstanceListTable&) = delete;
    PInstanceListTable& operator=(const PInstanceListTable&) = delete;

    bool append(const PInstanceListEntry& entry) { return m_entries.append(entry); }
    uint32_t size() const { return m_entries.size(); }
    PInstanceListEntry& operator[](uint32_t index) { return m_entries[index]; }
    const PInstanceListEntry& operator[](uint32_t index) const { return m_entries[index]; }

    // Storage for `count` objects of the class, owned by the table; the objects are not yet made.
    uint8_t* allocateObjects(const PClassDescriptor& objectClass, uint32_t count);
    // The table destroys `count` objects from `objects` when it goes.
    bool ownObjects(const PClassDescriptor& objectClass, uint8_t* objects, uint32_t count);

private:
    PRecordArray<PInstanceListEntry> m_entries;
    PRecordArray<PInstanceListView> m_owned;
};

// Rewrites every gathered list of class `rewrittenClass` (exactly that class) into a new list of
// default-made objects, each then handed with its gathered original and `value` to `function`;
// the entry becomes Replaced. A list converted earlier or deleted is warned about and converted
// again from its gathered objects. Lists whose storage cannot be had stay as they are. Returns the
// number of entries.
using PRewriteFunction = void (*)(void* newObject, const void* oldObject, void* value);
uint32_t rewriteInstanceLists(PInstanceListTable& table, const PClassDescriptor& rewrittenClass,
                              PRewriteFunction function, void* value);

// The per-object functions of the classes a save stores in another form. A run-time class is
// copied, laid out as the save stores it, and each member of the copy is added to the table as a
// one-object list, so that the members are stored with their class (`value` is a
// PDynamicClassRewrite). A trigger or quarry component is copied through its class
// and takes the transform of the object it follows into its previous transform.
struct PDynamicClassRewrite {
    PInstanceListTable* m_table;
    const PClassLayoutInterface* m_layout;
};
void rewriteDynamicClass(void* newObject, const void* oldObject, void* value);
void rewriteTrigger(void* newObject, const void* oldObject, void* value);
void rewriteQuarryComponent(void* newObject, const void* oldObject, void* value);
// The plain copy through the class of a trigger or quarry component (arrays borrow the original's).
void copyTrigger(void* newObject, const void* oldObject);
void copyQuarryComponent(void* newObject, const void* oldObject);

// Before a save lays its lists out: the members of run-time classes are dropped as gathered (their
// class brings them back), then run-time classes, triggers and quarry components are rewritten, in
// that order. Classes the program does not register are skipped.
void prepareInstanceListsForSave(PInstanceListTable& table, const PClassLayoutInterface* layout);

// One class substitution of a save: lists of `m_from` are stored as `m_to` (null drops them).
struct PClassSubstitution {
    const PClassDescriptor* m_third;
    const PClassDescriptor* m_from;
    const PClassDescriptor* m_to;
};

class PInstanceListConvert {
public:
    PInstanceListConvert() : m_keepPhysics(false) {}
    virtual PResult convert(PInstanceListTable& table);
    virtual ~PInstanceListConvert() = default;
    virtual void* preparePlatformData(PInstanceListTable& table);
    // Ended by an entry whose first two words are null; the default table is empty.
    virtual const PClassSubstitution* classSubstitutions() const;
    // Clears the physics engine identifier unless a physics class is among the lists.
    virtual void fillPlatformHeader(PBinary::PClusterHeader& header, void* platformData);
    virtual PResult writePlatformData(PStreamWriter& stream, void* platformData);

    // The conversion pass of a save: notes whether physics objects are stored, converts, and
    // prepares the lists for saving; run-time classes are copied laid out in `layout` (the
    // running program's when null).
    PResult runConversion(PInstanceListTable& table, const PClassLayoutInterface* layout = nullptr);
    bool keepsPhysics() const { return m_keepPhysics; }

private:
    bool m_keepPhysics;
};

} // namespace Plinth::PSerialization
