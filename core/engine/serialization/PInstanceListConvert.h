#pragma once
// The instance lists of a save before they are laid out, and the hook through which a save may
// keep, replace, drop or add them. Every list the writer gathered is an entry of the table; a
// conversion may rewrite the lists of a class into fresh copies (the gathered objects stay as they
// are), and the writer then stores the copies in their place.
#include <cstdint>

#include "engine/serialization/PRecordArray.h"
#include "engine/core/diagnostics/PResult.h"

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

// What a save does with one list: stores it as gathered, stores another in its place, drops it,
// or stores a list the conversion added.
enum class PConversionKind : uint32_t {
    Preserve = 0,
    Replace = 1,
    Delete = 2,
    New = 3,
};

// "PRESERVE", "REPLACE", "DELETE" or "NEW", as reports name the kinds.
const char* conversionKindName(PConversionKind kind);

struct PInstanceListEntry {
    PConversionKind m_kind;
    PInstanceListView m_gathered;
    // The list stored in place of the gathered one (Replace), or the added list (New).
    PInstanceListView m_replacement;
};

// The gathering phases of the lists once the conversion has run.
constexpr const char* PreservedByConversion = "Preserved By Conversion";
constexpr const char* ReplacedByConversion = "Replaced By Conversion";
constexpr const char* AddedByConversion = "Added By Conversion";
constexpr const char* ToRemoveAfterConversion = "To Remove After Conversion";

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

// One list of a save once the conversion has run, with the action it came from and the phase it
// is gathered under.
struct PSplitList {
    uint32_t m_action;
    PInstanceListView m_list;
    const char* m_phase;
};

// Walks the actions in order: the lists a save stores go to `output` (a preserved list as
// gathered, the replacement of a replaced one, an added list), the lists it drops to `removal`
// (the gathered list of a replaced or deleted action). False when the records cannot be had.
bool splitActions(const PInstanceListTable& table, PRecordArray<PSplitList>& output, PRecordArray<PSplitList>& removal);

// One class substitution of a save: lists of `m_from` are stored as `m_to` (null drops them).
struct PClassSubstitution {
    const PClassDescriptor* m_third;
    const PClassDescriptor* m_from;
    const PClassDescriptor* m_to;
};

// The substitution of `from` in a table ended by an entry whose first two words are null: false
// when the table does not name it, else true with the class it becomes in `to` (null: dropped).
bool findSubstitution(const PClassSubstitution* substitutions, const PClassDescriptor* from, const PClassDescriptor** to);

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
    // running program's when null). Lists left in the output whose class the substitutions drop
    // or translate are then reported.
    PResult runConversionPass(PInstanceListTable& table, const PClassLayoutInterface* layout = nullptr);
    bool keepsPhysics() const { return m_keepPhysics; }

private:
    // `initialCount` actions existed before the conversion ran.
    void reportOutputClasses(const PInstanceListTable& table, uint32_t initialCount) const;

    bool m_keepPhysics;
};

namespace PBinary::PInternal {

// A converter that converts nothing and answers a substitution table given at construction
// (ended by an entry whose first two words are null; it must outlive the converter).
class PInstanceListConvertWrapper : public PInstanceListConvert {
public:
    explicit PInstanceListConvertWrapper(const PClassSubstitution* substitutions) : m_substitutions(substitutions) {}
    const PClassSubstitution* classSubstitutions() const override { return m_substitutions; }

private:
    const PClassSubstitution* m_substitutions;
};

} // namespace PBinary::PInternal

} // namespace Plinth::PSerialization
