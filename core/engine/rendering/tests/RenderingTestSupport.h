#pragma once
// Tests of the rendering classes start from an empty global namespace, register the core types and
// the rendering module's classes, and leave the namespace empty again.
#include "engine/core/reflection/PType.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Plinth::Testing {

class RenderingClassTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        ASSERT_EQ(PRendering::PUtilityRendering::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
};

} // namespace Plinth::Testing
