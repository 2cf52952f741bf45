#pragma once
// Reflection tests share the global namespace: each test starts and ends with it empty and not
// initialised, and registers the classes it needs itself. The global namespace and the class of
// PBase are at hand by name.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth::Testing {

inline PNamespace* globalNamespace() { return &PNamespace::GetGlobalNamespace(); }
inline const PClassDescriptor* baseClass() { return &getClassDescriptorFor<PBase>(); }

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
