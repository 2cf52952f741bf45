#pragma once
// The cloner tests' scene: the classes of every module that content comes from, registered
// afresh for each test, and builders for a template placed in one cluster (nodes with world
// matrices, mesh instances of one mesh, lights, bodies), with the cluster's live objects counted
// by class.
#include <map>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/PhysicsTestSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Plinth::Testing {

class ClonerTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        for (const char* module : {"Rendering", "Geometry", "Scene", "LOD", "Gameplay"}) {
            PUtility* utility = PUtility::find(module);
            ASSERT_NE(utility, nullptr) << module;
            ASSERT_EQ(utility->initialize(), PE_OK) << module;
        }
        PStaticClassTable::registerAll();
        registerPhysicsReflection();
        PAssetReference::initialiseLock();
    }
    void TearDown() override
    {
        m_cluster.deleteAllInstances();
        PAssetReference::terminateLock();
        PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }

    template <class T>
    T* make(uint32_t count = 1)
    {
        return static_cast<T*>(static_cast<PBase*>(m_cluster.create(count, getClassDescriptorFor<T>())));
    }

    // A node with a world matrix of its own, last among its parent's children.
    PScene::PNode* node(const char* name, PScene::PNode* parent = nullptr)
    {
        auto* made = make<PScene::PNode>();
        made->setName(name);
        made->m_worldMatrix = make<PWorldMatrix>();
        if (parent) {
            PScene::PNode** link = &parent->m_firstChild;
            while (*link)
                link = &(*link)->m_next;
            *link = made;
            made->m_parent = parent;
        }
        return made;
    }

    PRendering::PMeshInstance* instance(PWorldMatrix* matrix)
    {
        PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PRendering::PMeshInstance>(), 0);
        auto* made = new (list->m_firstObject) PRendering::PMeshInstance(m_mesh);
        made->m_localToWorldMatrix = matrix;
        return made;
    }

    POccluderGeometry::POccluderGeometryInstance* occluder(PWorldMatrix* matrix)
    {
        using POccluderGeometry::POccluderGeometryInstance;
        PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<POccluderGeometryInstance>(), 0);
        auto* made = new (list->m_firstObject) POccluderGeometryInstance(nullptr);
        made->m_localToWorldMatrix = matrix;
        return made;
    }

    PRendering::PLight* light(PWorldMatrix* matrix)
    {
        auto* made = make<PRendering::PLight>();
        made->m_localToWorldMatrix = matrix;
        return made;
    }

    // The live objects of the cluster by class name.
    std::map<std::string, uint32_t> liveCounts() const { return Testing::liveCounts(m_cluster); }

    PGeometry::PMesh m_mesh;
    PCluster m_cluster;
};

} // namespace Plinth::Testing
