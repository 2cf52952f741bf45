#pragma once
// The record of every reflected type: its name, size and alignment, how to reverse its byte
// order, how to move a value of it to and from a script, and how a pointer to a value of it is
// stored in an asset cluster as a text. Types are found by name in the process-wide registry.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/containers/PHashEntryConst.h"
#include "engine/core/containers/PRedBlackTree.h"
#include "engine/core/diagnostics/PResult.h"

struct lua_State;

namespace Plinth {

class PClassDescriptor;
class PNamedSemanticDescriptor;

class PType : public PHashEntryConst, public PBase {
public:
    // Hands out a text for a pointer to `value`, and its length including the terminator.
    using UserFixupWriter = PResult (*)(const void* value, const char** text, uint32_t* length);
    // Turns a stored text back into a pointer.
    using UserFixupResolver = PResult (*)(void** pointer, const char* text, uint32_t length, void* context);

    // The type starts outside the registry: self-linked node, hash 0, key null.
    PType(const char* name, uint32_t size, uint32_t alignment, UserFixupWriter writer = nullptr,
          UserFixupResolver resolver = nullptr);
    PType(const PType&) = delete;
    PType& operator=(const PType&) = delete;

    // `toNative` is true when a foreign-order value is being made native (loading). A type that
    // cannot be byte-swapped answers false.
    virtual bool endianSwap(void* value, bool toNative) const;
    virtual const PClassDescriptor* asClassDescriptor() const { return nullptr; }
    virtual const PNamedSemanticDescriptor* asNamedSemanticDescriptor() const { return nullptr; }
    // Script conversions: get pops the top script value into the memory at the address, put pushes
    // the value found there. Types without script support report on the error channel and leave
    // the stack alone.
    virtual void getValueFromScriptContext(lua_State* state, void* value) const;
    virtual void putValueToScriptContext(lua_State* state, const void* value) const;
    virtual void getPointerFromScriptContext(lua_State* state, void** pointer) const;
    virtual void putPointerToScriptContext(lua_State* state, void* const* pointer) const;
    // A type does not leave the registry by itself.
    virtual ~PType() = default;

    // 1973, then ×33 plus the low five bits of every byte, wrapping at 32 bits.
    static uint32_t hashName(const char* name);
    // False for a null type or name, or a name already registered (the first type keeps it).
    static bool registerType(PType* type);
    static PType* findType(const char* name);
    // The basic types and the type of types, in a fixed order; registered ones are skipped.
    static void registerCoreTypes();

    void setUserFixupFunctions(UserFixupWriter writer, UserFixupResolver resolver);
    // endianSwap on `count` consecutive values, stepping by the type's size.
    void endianSwapArray(void* first, uint32_t count, bool toNative) const;
    // The resolver's answer; PE_NOT_INITIALISED when the type has none.
    PResult resolveUserFixup(void** pointer, const char* text, uint32_t length, void* context) const;

    const char* getName() const { return m_name; }
    uint32_t getSize() const { return m_size; }
    uint32_t getAlignment() const { return m_alignment; }
    UserFixupWriter getUserFixupWriter() const { return m_userFixupWriter; }
    UserFixupResolver getUserFixupResolver() const { return m_userFixupResolver; }
    bool isRegistered() const { return m_key != nullptr; }

protected:
    const char* m_name; // not owned
    uint32_t m_size;
    uint32_t m_alignment;
    UserFixupWriter m_userFixupWriter;
    UserFixupResolver m_userFixupResolver;
};

// The process-wide tree of types by (name hash, name): built empty on first use and emptied at
// exit; it does not own the types. Filled on the main thread at start-up and read from any thread
// afterwards; nothing locks it. Lookups by name go through a hash table of the same types beside
// the tree; while that table cannot be had (memory ran out), they walk the tree.
class PTypeRegistry {
public:
    static PTypeRegistry& get();

    bool insert(PType& type);
    PType* find(const char* name) const;
    // Takes a registered type out (a type that does not live until exit); clears its key.
    void remove(PType& type);

private:
    // A slot of the open-addressed table: the name hash beside the type, so that a probe reads
    // the type only when the hashes match. An empty slot has no type.
    struct Slot {
        uint32_t m_hash;
        PType* m_type;
    };

    PTypeRegistry() = default;
    ~PTypeRegistry();

    uint32_t homeSlot(uint32_t hash) const;
    void place(PType& type);
    // A table of `capacity` slots (a power of two) filled from the tree; false when memory runs out.
    bool rebuildIndex(uint32_t capacity);
    void dropIndex();

    PRedBlackTree m_tree;
    uint32_t m_typeCount = 0;
    Slot* m_slots = nullptr;
    uint32_t m_slotShift = 32; // 32 - log2(slot count)
};

} // namespace Plinth
