#pragma once
// An unnamed set of class descriptors in which class names are unique. The one global namespace
// holds every compiled class and lists the other namespaces that hold classes (those of clusters),
// so a search by name from it reaches every class of the process. The global namespace also runs
// the initialisation, hierarchy numbering and shutdown passes over the registered classes.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleDoubleList.h"

namespace Plinth {

class PNamespace : public PSimpleDoubleListElement<PNamespace>, public PBase {
public:
    PLINTH_REFLECTED_CLASS(PNamespace);

    enum State : int32_t {
        NotInitialised = 0,
        Initialising = 1,
        Initialised = 2,
    };

    PNamespace();
    // Destroys the run-time classes it holds; compiled classes are only unlinked.
    ~PNamespace();
    PNamespace(const PNamespace&) = delete;
    PNamespace& operator=(const PNamespace&) = delete;

    // Built on first use.
    static PNamespace& GetGlobalNamespace();

    // This namespace's classes in list order, then every listed namespace, recursively.
    const PClassDescriptor* getClassDescriptor(const char* name) const;
    // Refuses a second class of an existing name (warning); the first one stays.
    void addClass(PClassDescriptor& descriptor);
    // Takes a class out of its list; a namespace other than the global one that becomes empty
    // leaves the global list of namespaces.
    static void removeClass(PClassDescriptor& descriptor);

    bool isGlobal() const;
    bool hasClasses() const { return m_classes.isLinked(); }
    State getState() const { return m_state; }
    const PSimpleDoubleListElement<PClassDescriptor>& getClasses() const { return m_classes; }

    // Passes over the global namespace, run by the engine's start and stop.
    static void initialiseClasses();
    // Numbers the classes so that each class's subtree is a contiguous range; PE_OUT_OF_MEMORY
    // when the work table cannot be allocated.
    static PResult computeHierarchyIndices();
    static void terminateClasses();
    // The number of classes in the global namespace at the last numbering.
    static uint32_t getClassCount();

    // The "PNamespace" class's registration hook.
    static void reflectRegister();

private:
    PSimpleDoubleListElement<PClassDescriptor> m_classes;
    State m_state;
    PSimpleDoubleListElement<PNamespace> m_namespaces;
};

} // namespace Plinth
