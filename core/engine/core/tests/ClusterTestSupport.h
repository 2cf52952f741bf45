#pragma once
// The small fixture that cluster tests share: compiled test classes described in the global
// namespace, registered without members of their own, and a cluster's instance lists in order.
#include <vector>

#include "PClassDescriptorForType.h"
#include "PCluster.h"
#include "PNamespace.h"
#include "ReflectionTestSupport.h"

namespace Plinth::Testing {

inline PNamespace* globalNamespace() { return &PNamespace::GetGlobalNamespace(); }
inline const PClassDescriptor* baseClass() { return &getClassDescriptorFor<PBase>(); }

// The descriptor of test class T in the global namespace, of descriptor kind Kind, derived from
// Parent (whose descriptor is `parent`); `extra` goes to the kind's constructor after the layout.
template <class T, class Parent = PBase, template <class> class Kind = PClassDescriptorConcrete>
class TestClassDescriptor : public Kind<T> {
public:
    explicit TestClassDescriptor(const char* name) : TestClassDescriptor(name, baseClass()) {}
    template <class... Extra>
    TestClassDescriptor(const char* name, const PClassDescriptor* parent, Extra... extra)
        : Kind<T>(globalNamespace(), name, sizeof(T), alignof(T), parent, parentOffsetOf<T, Parent>(), extra...)
    {
    }
};

// Classes without members of their own only enter the registry and their namespace.
inline void registerPlain(PClassDescriptor& descriptor)
{
    PType::registerType(&descriptor);
    descriptor.addToNamespace();
}

inline std::vector<PInstanceList*> instanceLists(const PCluster& cluster)
{
    std::vector<PInstanceList*> result;
    for (PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists()))
        result.push_back(list);
    return result;
}

// The list whose first object is `firstObject`; null when none is.
inline PInstanceList* listStartingAt(const PCluster& cluster, const void* firstObject)
{
    for (PInstanceList* list : instanceLists(cluster)) {
        if (list->m_firstObject == firstObject)
            return list;
    }
    return nullptr;
}

} // namespace Plinth::Testing
