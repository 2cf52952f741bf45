#pragma once
// One enumeration that scripts and data members can name: its name and a table of enumerators
// (name, value) that it does not copy. Registered enumerations form one process-wide list, newest
// first, found by exact, case-sensitive name.
#include <cstdint>

#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

struct lua_State;

namespace Plinth {

class PEnumDescriptor {
public:
    struct Entry {
        const char* m_name;
        int32_t m_value;
    };

    // No entries, not listed.
    explicit PEnumDescriptor(const char* name) : m_name(name), m_next(nullptr), m_entries(nullptr), m_count(0) {}
    PEnumDescriptor(const PEnumDescriptor&) = delete;
    PEnumDescriptor& operator=(const PEnumDescriptor&) = delete;
    // Leaves the list if it is in it.
    ~PEnumDescriptor();

    void setEntries(const Entry* entries, uint32_t count)
    {
        m_entries = entries;
        m_count = count;
    }
    // What an owning module does on every registration: sets the entries, then lists the
    // enumeration when it has a name that no listed enumeration has.
    void registerEnumeration(const Entry* entries, uint32_t count);

    // Null for a null or unlisted name.
    static PEnumDescriptor* find(const char* name);
    static PEnumDescriptor* getFirst();
    PEnumDescriptor* getNext() const { return m_next; }
    const char* getName() const { return m_name; }

    // The first entry of that name stores its value; false for a null or unknown name.
    bool getValue(const char* name, int32_t* value) const;

    // Pushes the script's table of this enumeration: reading a name from it answers the
    // enumerator's value, and nothing for a name that is no enumerator.
    void pushToScript(lua_State* state) const;

    const char* m_name;
    PEnumDescriptor* m_next;
    const Entry* m_entries;
    uint32_t m_count;
};

// "PEnumDescriptor".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PEnumDescriptor>();

} // namespace Plinth
