#pragma once
// Reflection tests share the global namespace: each test starts and ends with it empty and not
// initialised, and registers the classes it needs itself; what the program had registered before
// comes back after the test. The global namespace, the class of PBase and the names of the
// registered classes are at hand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth::Testing {

inline PNamespace* globalNamespace() { return &PNamespace::GetGlobalNamespace(); }
inline const PClassDescriptor* baseClass() { return &getClassDescriptorFor<PBase>(); }

// The names of the classes in the global namespace, in namespace order.
inline std::vector<std::string> registeredClassNames()
{
    std::vector<std::string> names;
    for (const PClassDescriptor* descriptor : PSimpleDoubleListRange<PClassDescriptor>(globalNamespace()->getClasses()))
        names.emplace_back(descriptor->getName());
    return names;
}

// The global namespace's classes, its state and numbering as they were when it was made, put back
// when it goes, so that a test that empties the registry leaves it to the next as it found it.
class ClassRegistrySnapshot {
public:
    ClassRegistrySnapshot();
    ~ClassRegistrySnapshot();
    ClassRegistrySnapshot(const ClassRegistrySnapshot&) = delete;
    ClassRegistrySnapshot& operator=(const ClassRegistrySnapshot&) = delete;

private:
    std::vector<PClassDescriptor*> m_classes;
    PNamespace::State m_state;
    bool m_numbered;
};

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override { PNamespace::terminateClasses(); }
    void TearDown() override { PNamespace::terminateClasses(); }

    // Runs each class's hook, then the engine's initialisation pass (offsets, images).
    static void registerAndInitialise(std::initializer_list<PClassDescriptor*> classes)
    {
        PInternal::registerBaseClass();
        for (PClassDescriptor* descriptor : classes)
            descriptor->registerClass();
        PNamespace::initialiseClasses();
    }

private:
    // Put back after the derived fixtures' own members are gone.
    ClassRegistrySnapshot m_savedRegistry;
};

} // namespace Plinth::Testing
