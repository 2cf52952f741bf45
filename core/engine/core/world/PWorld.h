#pragma once
// A set of clusters with, for every class numbered in the hierarchy, a slot in one ring: each
// instance list of the world's clusters sits right after the slot of its class (or of its nearest
// numbered ancestor). As a class's subclasses take the numbers right after it, walking the ring
// from a class's slot through the following slots of greater depth visits the lists of the class
// and of all classes derived from it. The last slot, of no class, ends every walk.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleDoubleList.h"

struct lua_State;

namespace Plinth {

class PClassDescriptor;
class PCluster;

class PWorldSlot : public PWorldRingLink {
public:
    PWorldSlot() = default;
    // A copy is unlinked: a place in the ring is not a value.
    PWorldSlot(const PWorldSlot& other)
        : PWorldRingLink(), m_totalCapacity(other.m_totalCapacity), m_instanceListCount(other.m_instanceListCount),
          m_depth(other.m_depth)
    {
    }
    PWorldSlot& operator=(const PWorldSlot&) = delete;

    // The capacities and the number of the lists counted in the slot: those of its class and of
    // the classes without a slot of their own below it.
    uint32_t m_totalCapacity = 0;
    uint32_t m_instanceListCount = 0;
    // The number of ancestors of the slot's class.
    int32_t m_depth = -1;
};

class PWorld : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PWorld);

    // No clusters and no slots.
    PWorld();
    // The clusters leave it; the slots go.
    ~PWorld();
    PWorld(const PWorld&) = delete;
    PWorld& operator=(const PWorld&) = delete;

    // The cluster leaves any other world and joins this one at the head of its list.
    void addCluster(PCluster& cluster);
    void removeCluster(PCluster& cluster);
    // Enter a list into the slots of its class and its ancestors, and take it out again.
    void addInstanceList(PInstanceList& list);
    void removeInstanceList(PInstanceList& list);

    // One slot per numbered class plus the closing one, linked into the ring in index order; the
    // lists of the world's clusters are entered again. PE_OUT_OF_MEMORY keeps the slots as they
    // were.
    PResult initialiseSlots();
    // Null when the class's hierarchy index lies outside the slots.
    const PWorldSlot* getInstanceListSlot(const PClassDescriptor& descriptor) const;
    // For a class with a slot: its total capacity (freed slots included); for one without: the
    // live objects of the lists of the class and its subclasses found from the nearest ancestor
    // with a slot. 0 for a name that names no class.
    uint32_t getInstanceCount(const char* className) const;
    // The number of lists of the class and its subclasses.
    uint32_t getInstanceListCount(const PClassDescriptor& descriptor) const;
    const PSimpleDoubleListElement<PCluster>& getClusters() const { return m_clusters; }

    // Every live object of a class and its subclasses, list by list in ring order: the lists after
    // the class's slot (for a class without one, after its nearest numbered ancestor's, keeping
    // the class's own kind) up to the next slot of no greater depth. Free slots are skipped.
    class ObjectIterator {
    public:
        ObjectIterator(const PWorld& world, const PClassDescriptor& descriptor);

        // The object's PBase part; null once every object was visited.
        void* getObject() const { return m_current ? m_current + m_baseOffset : nullptr; }
        const PInstanceList* getInstanceList() const { return m_list; }
        void next();

        // Puts the object cursor on the list's first live object; a list without slots leaves it
        // on the first slot and reads no free chain.
        void resetToInstanceList(const PInstanceList& list);
        // Moves to the next list of the walk and resets the object cursor to it; null at the end.
        const PInstanceList* advanceCluster();

    private:
        void skipFreeSlots();
        // From the cursor to the next live object of the walk, or to the end.
        void settle();

        const PWorld* m_world;
        const PClassDescriptor* m_descriptor;
        const PWorldSlot* m_start;
        const PWorldRingLink* m_link;
        const PInstanceList* m_list = nullptr;
        // The object cursor: current slot, next free slot, stride, slots left, base offset.
        unsigned char* m_current = nullptr;
        const unsigned char* m_nextFree = nullptr;
        uint32_t m_stride = 0;
        uint32_t m_left = 0;
        uint32_t m_baseOffset = 0;
    };

    // Reflection hooks: construction in place, and the script index that hands a script every
    // object (live, in cluster, list and address order) of the class it names, or -1.
    static PWorld* reflectConstruct(void* place);
    static int32_t reflectScriptIndex(PWorld* world, lua_State* state, const char* name);
    static void reflectRegister();

private:
    const PWorldSlot* findSlot(const PClassDescriptor& descriptor) const;
    const PWorldSlot* findIndexedAncestorSlot(const PClassDescriptor& descriptor) const;
    bool isSlot(const PWorldRingLink* link) const;
    // Calls visit(list) for the lists in the ring from the slot through its subclasses' slots.
    template <class Visit>
    void visitListsFrom(const PWorldSlot& slot, Visit visit) const;
    void enterAllLists(bool enter);

    PSimpleDoubleListElement<PCluster> m_clusters;
    PArray<PWorldSlot> m_slots;
};

} // namespace Plinth
