#pragma once
// Tests of the rendering classes start from an empty global namespace, register the core types and
// start the rendering module (its classes, the Direct3D 11 classes and the texture formats), then stop it and leave the namespace
// empty again.
#include "engine/core/reflection/PType.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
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
        ASSERT_EQ(PRendering::PUtilityRendering::registerPlatformClasses(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }

    static const PRendering::PTextureFormatBase* format(const char* name)
    {
        return PRendering::PTextureFormatBase::findStaticFormat(name);
    }
};

} // namespace Plinth::Testing
