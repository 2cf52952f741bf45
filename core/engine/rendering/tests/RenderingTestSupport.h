#pragma once
// Tests of the rendering classes start from an empty global namespace, register the core types,
// the texture formats and the rendering module's classes, and leave the namespace empty again.
#include "engine/core/reflection/PType.h"
#include "engine/rendering/PTextureFormatBase.h"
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
        PType::registerType(&getNamedSemanticDescriptorFor<PRendering::PTextureFormatBase>());
        ASSERT_EQ(PRendering::PTextureFormatBase::registerAllFormats(), PE_OK);
        ASSERT_EQ(PRendering::PUtilityRendering::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        PRendering::PTextureFormatBase::unregisterAllFormats();
        ReflectionTest::TearDown();
    }

    static const PRendering::PTextureFormatBase* format(const char* name)
    {
        return PRendering::PTextureFormatBase::findStaticFormat(name);
    }
};

} // namespace Plinth::Testing
