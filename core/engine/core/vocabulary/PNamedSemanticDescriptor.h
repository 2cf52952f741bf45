#pragma once
// The type of one family of named values (input kinds, keys, light types, enumerations...): it
// turns a value into its name and a name back into the value, and lists the family. Clusters
// store a reference to a value as the value's name through the type's user-fixup functions.
// Every descriptor is listed, newest first, in one process-wide list while it exists.
#include <cstdint>
#include <cstring>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/reflection/PType.h"

namespace Plinth {

class PNamedSemanticDescriptor : public PType, public PSimpleDoubleListElement<PNamedSemanticDescriptor> {
public:
    // Links the descriptor at the head of the descriptor list; the destructor unlinks it.
    PNamedSemanticDescriptor(const char* name, uint32_t valueSize, uint32_t alignment, UserFixupWriter writer,
                             UserFixupResolver resolver);

    const PNamedSemanticDescriptor* asNamedSemanticDescriptor() const override { return this; }

    // The value's name; null for a null value.
    virtual const char* getValueName(const void* value) const = 0;
    // The family's value of that name (exact, case-sensitive); null for a null name.
    virtual void* findValueByName(const char* name) const = 0;
    // Fills the array with every value, newest first. The storage is replaced only when the
    // family's count differs from the array's count word (borrowed storage is never freed);
    // PE_OUT_OF_MEMORY leaves the array as it was.
    virtual PResult getValues(PArrayBase<void*>& values) const = 0;

    static const PSimpleDoubleListElement<PNamedSemanticDescriptor>& getDescriptorList();
};

// The descriptor of family T. T keeps its values in a list, newest first, and offers
//   static T* getFirst();                      the list head
//   T* getNext() const;  const char* getName() const;
//   static T* findByName(const char*);         (or find, as enumerations name it)
template <class T>
class PNamedSemanticDescriptorForType : public PNamedSemanticDescriptor {
public:
    explicit PNamedSemanticDescriptorForType(const char* name)
        : PNamedSemanticDescriptor(name, sizeof(T), alignof(T), writeUserFixup, resolveName)
    {
    }

    const char* getValueName(const void* value) const override
    {
        return value ? static_cast<const T*>(value)->getName() : nullptr;
    }
    void* findValueByName(const char* name) const override { return find(name); }
    PResult getValues(PArrayBase<void*>& values) const override { return collectValues(values); }

    // getValues into an array of the family's own pointers, for the family's typed listing.
    template <class Element>
    static PResult collectValues(PArrayBase<Element>& values)
    {
        uint32_t count = 0;
        for (const T* value = T::getFirst(); value; value = value->getNext())
            ++count;
        if (const PResult result = values.resizeAligned(count, alignof(Element)); result != PE_OK)
            return result;
        uint32_t index = 0;
        for (T* value = T::getFirst(); value; value = value->getNext())
            values[index++] = value;
        return PE_OK;
    }

protected:
    static T* find(const char* name)
    {
        if constexpr (requires { T::findByName(name); })
            return T::findByName(name);
        else
            return T::find(name);
    }

    // A stored reference is the value's name, with its terminator counted.
    static PResult writeUserFixup(const void* value, const char** text, uint32_t* length)
    {
        const char* name = value ? static_cast<const T*>(value)->getName() : nullptr;
        if (!name)
            return PE_NULL_POINTER;
        *text = name;
        *length = uint32_t(strlen(name) + 1);
        return PE_OK;
    }
    static PResult resolveName(void** pointer, const char* text, uint32_t, void*)
    {
        *pointer = find(text);
        return *pointer ? PE_OK : PE_NOT_FOUND;
    }
};

// Families whose values can also be made at run time: a name no value has makes a new value,
// through the family's `static T* findOrCreateByName(const char*)`, also when a cluster's stored
// reference names it.
template <class T>
class PNamedSemanticDescriptorForDynamicType : public PNamedSemanticDescriptorForType<T> {
public:
    explicit PNamedSemanticDescriptorForDynamicType(const char* name) : PNamedSemanticDescriptorForType<T>(name)
    {
        this->setUserFixupFunctions(PNamedSemanticDescriptorForType<T>::writeUserFixup, resolveOrCreate);
    }

    void* findValueByName(const char* name) const override { return name ? T::findOrCreateByName(name) : nullptr; }

private:
    static PResult resolveOrCreate(void** pointer, const char* text, uint32_t, void*)
    {
        *pointer = text ? T::findOrCreateByName(text) : nullptr;
        return *pointer ? PE_OK : PE_NOT_FOUND;
    }
};

// The family's descriptor, built on first use; each family defines its own.
template <class T>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor();

} // namespace Plinth
