#pragma once
// Reflection tests share the global namespace: each test starts and ends with it empty and not
// initialised, and registers the classes it needs itself. The global namespace, the class of PBase
// and the names of the registered classes are at hand.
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
};

} // namespace Plinth::Testing
