#pragma once
// Tests of the post-processing module start from an empty global namespace with the core types, the
// rendering classes and the module's own registered, on a 1280 by 720 back buffer with no device;
// they leave the module's cluster empty and the namespace as they found it.
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Plinth::Testing {

// The objects of class T in the cluster: what an effect's set-up or rebind left behind.
template <class T>
int countOf(const PCluster& cluster)
{
    int count = 0;
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>()); it.getObject(); it.next())
        ++count;
    return count;
}

class PostProcessingTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        ASSERT_EQ(PRendering::PUtilityRendering::instance().initialize(), PE_OK);
        ASSERT_EQ(PRendering::PUtilityRendering::registerPlatformClasses(), PE_OK);
        ASSERT_EQ(PPostProcessing::PUtilityPostProcessing::instance().initialize(), PE_OK);
        PNamespace::initialiseClasses();
        PRendering::getD3D11Context().getDisplay().setMainSurfaces(1280, 720);
    }
    void TearDown() override
    {
        PPostProcessing::PUtilityPostProcessing::instance().terminate();
        PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }
};

} // namespace Plinth::Testing
