/*
 * Brings reflection and two engine modules up before each test and takes them down after it, with
 * the base fixture's own steps outermost on both sides. Classes are registered first, then the
 * modules are initialised, and initialiseClasses runs last.
 */
#pragma once
// The occluder tests' fixture: the rendering and geometry modules started for each test, and a
// cluster to build occluders in (OccluderShapes.h).
#include <gtest/gtest.h>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/OccluderShapes.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Plinth::Testing {

class OccluderTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerClusterReflection({&getClassDescriptorFor<Vectormath::Scalar::Aos::Vector4>(),
                                   &getClassDescriptorFor<Vectormath::Scalar::Aos::Vector3>(),
                                   &getClassDescriptorFor<Vectormath::Scalar::Aos::Point3>(),
                                   &getClassDescriptorFor<Vectormath::Scalar::Aos::Matrix4>()});
        getClassDescriptorFor<PWorldMatrix>().registerClass();
        // A failed ASSERT leaves SetUp at once: the steps after it and the test body are skipped,
        // but TearDown still runs.
        ASSERT_EQ(PUtility::find("Rendering")->initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        PUtility::find("Rendering")->terminate();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }

    // A member of the fixture, so it is constructed before SetUp and destroyed only after TearDown
    // has terminated the modules.
    PCluster m_cluster;
};

} // namespace Plinth::Testing
