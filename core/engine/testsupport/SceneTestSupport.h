#pragma once
// The scene tests' fixture: the reflection of the scene classes and of what clusters need,
// registered afresh for every test, with the serialization module and the asset table's lock; and
// a camera that sees what a view record sees.
#include <gtest/gtest.h>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/serialization/PUtilitySerialization.h"

namespace Plinth::Testing {

class SceneTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerClusterReflection();
        for (PClassDescriptor* descriptor :
             {&getClassDescriptorFor<PClassMember>(), &getClassDescriptorFor<PClassDataMemberDynamic>(),
              &getClassDescriptorFor<PClassDescriptorDynamic>(), &getClassDescriptorFor<PAssetReference>(),
              &getClassDescriptorFor<PAssetReferenceImport>(), &getClassDescriptorFor<PClusterDependencyList>(),
              &getClassDescriptorFor<PEntity>(), &getClassDescriptorFor<PComponent>(),
              &getClassDescriptorFor<PWorldMatrix>(), &getClassDescriptorFor<PScene::PNode>(),
              &getClassDescriptorFor<PCamera>(), &getClassDescriptorFor<PCameraProjection>(),
              &getClassDescriptorFor<PCameraPerspective>(), &getClassDescriptorFor<PNameComponent>()})
            descriptor->registerClass();
        getClassDescriptorFor<PSharray<PString>>("PSharray<PString>").addToNamespace();
        registerModuleClasses();
        PNamespace::initialiseClasses();
        PAssetReference::initialiseLock();
    }
    // A test's own registrations, before the namespace is initialised.
    virtual void registerModuleClasses() {}

    void TearDown() override
    {
        PAssetReference::terminateLock();
        PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }
};

// The record's matrices and depth range into the camera, placed by `placement`, which takes the
// record's world matrix and must outlive the camera's use.
inline void setCameraView(PCamera& camera, const PRendering::PViewRecord& record, PWorldMatrix& placement)
{
    placement.setMatrix4x3(record.m_worldMatrix);
    camera.m_viewMatrix = record.m_viewMatrix;
    camera.m_projectionMatrix = record.m_projectionMatrix;
    camera.m_viewProjectionMatrix = record.m_viewProjectionMatrix;
    camera.m_localToWorldMatrix = &placement;
    camera.m_nearPlane = record.m_nearPlane;
    camera.m_farPlane = record.m_farPlane;
}

} // namespace Plinth::Testing
