// The game's shadow meshes: the list takes each instance once, the set the viewport draws is rebuilt
// from it only when it changed, with records of its own beside the instances' records, and a level
// adds exactly the instances it asks to cast.
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/application/ShadowMeshes.h"
#include "game/ObjectIterators.h"

namespace Harvo::Testing {
namespace {

using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;
using Vornak::Application::ShadowMeshes;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Pointers, not copies, are collected in the order the iterator meets them, so comparing two
// results shows whether the same records are still in place.
std::vector<const PMeshInstanceBounds*> recordsOf(const ShadowMeshes& meshes)
{
    std::vector<const PMeshInstanceBounds*> records;
    for (Vornak::Game::ClusterObjectIterator<PMeshInstanceBounds> it(meshes.getSet()); it; it.next())
        records.push_back(it.get());
    return records;
}

// Two instances cover both cases: placed has bounds and a matrix, unbounded has neither. The steps
// build on one another: add, rebuild, add again without effect, clear.
TEST(ShadowMeshes, EachInstanceIsListedOnceAndTheSetIsRebuiltWithRecordsOfItsOwnOnlyAfterAChange)
{
    Plinth::PGeometry::PMesh mesh;
    PMeshInstance placed(mesh);
    PMeshInstance unbounded(mesh);
    Plinth::PWorldMatrix placement;
    placement.setMatrix(Matrix4::identity().setTranslation(Vector3(66, 26, 0)));
    PMeshInstanceBounds own;
    own.setFromMinMax(Vector3(-0.3f, -0.3f, 0), Vector3(0.3f, 10.3f, 23));
    own.m_meshInstance = &placed;
    // The link runs both ways, own naming its instance and the instance naming own, and the check
    // after the rebuild needs this direction to be untouched.
    placed.setBounds(&own);
    placed.m_localToWorldMatrix = &placement;

    ShadowMeshes meshes;
    EXPECT_EQ(meshes.getPassArgument(), 4);
    EXPECT_FALSE(meshes.isDirty());
    // Four calls, with a repeat and a null among them, must all return PE_OK and leave two entries
    // in the order of their first adding.
    for (PMeshInstance* instance : {&placed, &placed, static_cast<PMeshInstance*>(nullptr), &unbounded})
        ASSERT_EQ(meshes.addShadowMesh(instance), Plinth::PE_OK);
    ASSERT_EQ(meshes.getList().getCount(), 2u);
    EXPECT_EQ(meshes.getList()[0], &placed);
    EXPECT_EQ(meshes.getList()[1], &unbounded);
    EXPECT_TRUE(meshes.isDirty());
    // Adding only marks the set as dirty; no record exists until rebuildIfDirty runs.
    EXPECT_TRUE(recordsOf(meshes).empty());

    ASSERT_EQ(meshes.rebuildIfDirty(), Plinth::PE_OK);
    EXPECT_FALSE(meshes.isDirty());
    const std::vector<const PMeshInstanceBounds*> records = recordsOf(meshes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_meshInstance, &placed);
    EXPECT_EQ(records[0]->m_worldMatrix, &placement);
    EXPECT_EQ(records[1]->m_meshInstance, &unbounded);
    EXPECT_EQ(records[1]->m_worldMatrix, nullptr);
    // The comparison is exact because the bounds have to arrive unchanged: the minimum stays at
    // -0.3 although the matrix moves the instance by 66, since the record only points to the
    // matrix. Without bounds the size is zero on each axis.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(records[0]->m_min[axis], own.m_min[axis]);
        EXPECT_EQ(records[0]->m_size[axis], own.m_size[axis]);
        EXPECT_EQ(records[1]->m_size[axis], 0.0f);
    }
    // The scene keeps culling the instance through its own record.
    EXPECT_EQ(placed.getBounds(), &own);

    // Unchanged, the set stays; a listed instance added again changes nothing.
    ASSERT_EQ(meshes.addShadowMesh(&unbounded), Plinth::PE_OK);
    ASSERT_EQ(meshes.rebuildIfDirty(), Plinth::PE_OK);
    EXPECT_EQ(recordsOf(meshes), records);

    // Clearing empties list and set at once and leaves nothing to rebuild.
    meshes.clear();
    EXPECT_EQ(meshes.getList().getCount(), 0u);
    EXPECT_FALSE(meshes.isDirty());
    EXPECT_TRUE(recordsOf(meshes).empty());
}

TEST(ShadowMeshes, ALevelAddsTheInstancesItAsksToCastOnce)
{
    Plinth::PGeometry::PMesh mesh;
    Plinth::PCluster level;
    Plinth::PInstanceList* list =
        level.allocateInstanceList(3, Plinth::getClassDescriptorFor<PMeshInstance>(), 0);
    ASSERT_NE(list, nullptr);
    // The list hands out storage for three objects, which the loop below constructs in place
    // before anything reads them.
    auto* instances = static_cast<PMeshInstance*>(static_cast<Plinth::PBase*>(list->m_firstObject));
    for (uint32_t i = 0; i < 3; ++i)
        new (&instances[i]) PMeshInstance(mesh);
    // One instance has only the casting flag, one only another flag and one both, so the flag must
    // be tested as a bit: comparing the whole value would lose the third.
    instances[0].m_flags = PMeshInstance::kCastsShadow;
    instances[1].m_flags = PMeshInstance::kModelSpaceBones;
    instances[2].m_flags = PMeshInstance::kCastsShadow | PMeshInstance::kModelSpaceBones;

    ShadowMeshes meshes;
    // The second pass meets only instances already listed, so the count stays at two.
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_EQ(meshes.addCastingMeshes(level), Plinth::PE_OK);
    ASSERT_EQ(meshes.getList().getCount(), 2u);
    EXPECT_EQ(meshes.getList()[0], &instances[0]);
    EXPECT_EQ(meshes.getList()[1], &instances[2]);
    EXPECT_TRUE(meshes.isDirty());
    // The instances were built on mesh, so they are deleted while it still lives.
    level.deleteAllInstances();
}

} // namespace
} // namespace Harvo::Testing
