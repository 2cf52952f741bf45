#pragma once
// The set of all input actions of the game, in insertion order (which is the order of lookup).
// A map owns its actions and an action its sources. Holders share a map through an intrusive
// reference count (PInputMapReference); the holder that drops it to 0 destroys the map.
#include <cstdint>
#include <utility>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PInputs {

class PInputAction;
class PInputMapReference;
class PInputSource;

class PInputMap : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PInputMap);

    struct WithDefaultBindings {};

    PInputMap() = default;
    // A map holding the default bindings (reference count 0).
    explicit PInputMap(WithDefaultBindings);
    PInputMap(const PInputMap&) = delete;
    // A deep copy: the actions and their sources are cloned, so that no object is owned by two
    // maps. The reference count stays this map's own.
    PInputMap& operator=(const PInputMap& other);
    // Deletes the actions in order; actions of borrowed storage belong to its lender.
    ~PInputMap();

    uint32_t getActionCount() const { return m_inputActions.getCount(); }
    // Null when the index is not below the action count.
    PInputAction* getInputAction(uint32_t index) const;
    // The first action whose name equals the text exactly; null when there is none.
    PInputAction* findInputAction(const char* name) const;
    // Null when either index is out of range or the action slot is empty.
    PInputSource* getInputSource(uint32_t actionIndex, uint32_t sourceIndex) const;

    // Adds a clone of the source to the last action of that name, creating the action at the end
    // when there is none. The caller keeps its source. PE_OUT_OF_MEMORY adds nothing.
    PResult addInputSource(const char* actionName, const PInputSource& source);
    // Deletes one source of one action and closes the gap; out-of-range indices do nothing.
    void removeInputSource(uint32_t actionIndex, uint32_t sourceIndex);
    // Normalises every source of every action, in array order.
    void resolveInputSources();

    // Adds every default source to this (empty) map, in the order of the default table.
    PResult buildDefaultBindings();
    // A new map of the default bindings held by the returned reference (count 1); an empty
    // reference when memory runs out.
    static PInputMapReference createDefault();

    void addReference() { ++m_referenceCount; }
    // Destroys and frees the map when the count reaches 0.
    void release();
    int32_t getReferenceCount() const { return m_referenceCount; }

    static void reflectRegister();

    PArray<PInputAction*, 4> m_inputActions;

private:
    void deleteActions();

    int32_t m_referenceCount = 0;
};

// One holder of a shared map: copying adds a reference, destroying drops it.
class PInputMapReference {
public:
    PInputMapReference() = default;
    explicit PInputMapReference(PInputMap* map) : m_map(map)
    {
        if (m_map)
            m_map->addReference();
    }
    PInputMapReference(const PInputMapReference& other) : PInputMapReference(other.m_map) {}
    PInputMapReference& operator=(const PInputMapReference& other)
    {
        PInputMapReference copy(other);
        std::swap(m_map, copy.m_map);
        return *this;
    }
    ~PInputMapReference()
    {
        if (m_map)
            m_map->release();
    }

    PInputMap* get() const { return m_map; }
    PInputMap* operator->() const { return m_map; }
    explicit operator bool() const { return m_map != nullptr; }

private:
    PInputMap* m_map = nullptr;
};

} // namespace Plinth::PInputs
