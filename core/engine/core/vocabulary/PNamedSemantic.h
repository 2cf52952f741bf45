#pragma once
// A named value of family T: a name (not copied) and the link to the next value of the family.
// Each family keeps one list, newest first, and finds its values by exact, case-sensitive name;
// a value whose name is already listed stays out of the list and cannot be found.
#include <cstring>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleList.h"

namespace Plinth {

class PNamedSemanticBase {
public:
    explicit PNamedSemanticBase(const char* name) : m_name(name) {}

    const char* getName() const { return m_name; }

    const char* m_name;
};

template <class T>
class PNamedSemantic : public PNamedSemanticBase, public PSimpleListElement<T> {
public:
    // Links the value at the head of the family's list when it has a name no listed value has.
    explicit PNamedSemantic(const char* name) : PNamedSemanticBase(name)
    {
        if (name && !findByName(name))
            linkAtHead();
    }
    // Families that enter their values later (by registerValue or a rule of their own) build
    // them unlisted.
    struct Unlisted {};
    PNamedSemantic(const char* name, Unlisted) : PNamedSemanticBase(name) {}
    PNamedSemantic(const PNamedSemantic&) = delete;
    PNamedSemantic& operator=(const PNamedSemantic&) = delete;
    // Leaves the list if the value is in it.
    virtual ~PNamedSemantic() { unlink(*this); }

    // PE_INSUFFICIENT_DATA for a value without a name, PE_DUPLICATE_NAME when a value of that name
    // is listed (the value itself included); otherwise links it at the head.
    static PResult registerValue(T& value)
    {
        if (!value.m_name)
            return PE_INSUFFICIENT_DATA;
        if (findByName(value.m_name))
            return PE_DUPLICATE_NAME;
        value.linkAtHead();
        return PE_OK;
    }
    // Unlinks the value wherever it is in the list and clears its link; PE_OK whether or not it
    // was listed.
    static PResult unregisterValue(T& value)
    {
        unlink(value);
        return PE_OK;
    }
    // Null for a null name; otherwise the first listed value whose name `compare` answers 0 for
    // (an exact, case-sensitive match unless a family asks for another).
    using NameComparison = int (*)(const char*, const char*);
    static T* findByName(const char* name, NameComparison compare = compareExactly)
    {
        if (!name)
            return nullptr;
        for (T* value = s_first; value; value = value->m_next) {
            if (compare(value->m_name, name) == 0)
                return value;
        }
        return nullptr;
    }
    // The same ignoring the case of ASCII letters.
    static T* findByNameIgnoringCase(const char* name) { return findByName(name, compareIgnoringCase); }
    static T* getFirst() { return s_first; }
    T* getNext() const { return this->m_next; }

private:
    static int compareExactly(const char* listed, const char* wanted) { return strcmp(listed, wanted); }
    static int compareIgnoringCase(const char* listed, const char* wanted)
    {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        for (; *listed && lower(*listed) == lower(*wanted); ++listed, ++wanted) {
        }
        return int(uint8_t(lower(*listed))) - int(uint8_t(lower(*wanted)));
    }

    // Compares list links, so the destructor can use it after T's own part is gone.
    static void unlink(PSimpleListElement<T>& element)
    {
        for (T** link = &s_first; *link; link = &(*link)->m_next) {
            if (static_cast<PSimpleListElement<T>*>(*link) == &element) {
                *link = element.m_next;
                break;
            }
        }
        element.m_next = nullptr;
    }

    void linkAtHead()
    {
        this->m_next = s_first;
        s_first = static_cast<T*>(this);
    }

    // Constant-initialised: values built during static construction find it ready.
    static inline T* s_first = nullptr;
};

} // namespace Plinth
