// Clones of shared assets into a cluster of their own: materials made from named effects, mesh
// instances with their bounds from the pool set's lists, and LOD groups.
#include <gtest/gtest.h>

#include <functional>

#include "base/ClusterObjectFactory.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/PhysicsTestSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/Cloning.h"
#include "game/graphics/MaterialParameters.h"

using namespace Plinth;
using namespace Vornak::Graphics;
using Plinth::PGeometry::PMaterialSet;
using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;

namespace {

// Fills one cluster, the level, with published assets (an effect, a texture and a mesh instance
// with its matrix, bounds and one material) and then clones them into a second cluster, the
// target. The pool set is bound to the target during set-up, so a slot found in the target shows
// that an object is a clone and not its source. Tests reach the assets by their published names or
// straight through the source pointers. Each test then compares pointers and parameter values to
// tell what a clone shares with its source from what it owns.
class CloningTest : public Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        // The modules are looked up by name, so the pointer is checked before use and the name is
        // streamed into the failure message.
        for (const char* module : {"Rendering", "Geometry", "Scene", "LOD", "Gameplay"}) {
            PUtility* utility = PUtility::find(module);
            ASSERT_NE(utility, nullptr) << module;
            ASSERT_EQ(utility->initialize(), PE_OK) << module;
        }
        PStaticClassTable::registerAll();
        Testing::registerPhysicsReflection();
        // Set up ahead of the first publish below, and ended in TearDown only after both clusters
        // have been emptied.
        PAssetReference::initialiseLock();
        // From here on, lists that the pool set hands out belong to the target cluster, while the
        // sources below are all made in the level.
        ASSERT_EQ(mPools.setCluster(&mTarget), PE_OK);

        // The effect has one parameter of four floats. Its name and type must match the ones that
        // colourRed and setRed use, or neither would reach it.
        mVariant = Testing::makeVariant(mLevel, {{"MaterialColour", PRendering::PShaderParameterSemantic::constant,
                                                  kShaderFloat4}});
        publish("shaders/Body.fx", mVariant, getClassDescriptorFor<PRendering::PEffectVariant>());
        mTexture = make<PRendering::PTexture2D>(mLevel);
        publish("maps/Gear01.png", mTexture, getClassDescriptorFor<PRendering::PTexture2D>());

        // The published instance: the level's matrix, bounds and one material.
        mSourceSet = make<PMaterialSet>(mLevel);
        ASSERT_EQ(mSourceSet->m_materials.resize(1), PE_OK);
        mSourceSet->m_materials[0] = PRendering::createMaterial(*mVariant, mLevel);
        PInstanceList* list = mLevel.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
        // Constructed in place in a list with room for one, because this constructor takes the
        // mesh, an argument that make cannot pass on.
        mSource = new (list->m_firstObject) PMeshInstance(mMesh);
        mSource->m_localToWorldMatrix = make<PWorldMatrix>(mLevel);
        mSource->m_materialSet = mSourceSet;
        auto* bounds = make<PMeshInstanceBounds>(mLevel);
        bounds->m_meshInstance = mSource;
        // The instance and its bounds point at one and the same matrix. The placement test relies
        // on this when it checks that the source was left alone.
        bounds->m_worldMatrix = mSource->m_localToWorldMatrix;
        mSource->m_bounds = bounds;
        publish("levels/park.ags#Seat", mSource, getClassDescriptorFor<PMeshInstance>());
    }
    void TearDown() override
    {
        // The target goes first: a clone made with the default filter still points at a material
        // in the level, so the level has to outlive it.
        mTarget.deleteAllInstances();
        mLevel.deleteAllInstances();
        PAssetReference::terminateLock();
        PRendering::PUtilityRendering::instance().terminate();
        ReflectionTest::TearDown();
    }

    template <class T>
    static T* make(PCluster& cluster)
    {
        // The cast goes through PBase so that the compiler applies any offset between T and that
        // base. T must therefore derive from PBase.
        return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
    }
    // The object arrives as an untyped pointer, so the descriptor has to be the one for its real
    // type; the compiler cannot catch a mismatched pair.
    void publish(const char* name, void* object, const PClassDescriptor& type)
    {
        ASSERT_NE(PAssetReference::create(name, object, type, mLevel), nullptr) << name;
    }
    static float colourRed(const PMaterial& material) { return floatParameters(material, "MaterialColour", 4)[0]; }
    static void setRed(PMaterial& material, float red)
    {
        const Vectormath::Scalar::Aos::Vector4 colour(red, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(setShaderParameterByName(material, "MaterialColour", kShaderFloat4, &colour), PE_OK);
    }

    PCluster mLevel;
    PCluster mTarget;
    Vornak::ClusterObjectFactory mPools;
    PGeometry::PMesh mMesh;
    // These four point at objects made in the level cluster. The fixture never deletes them one by
    // one; emptying the level in TearDown ends them.
    PRendering::PEffectVariant* mVariant = nullptr;
    PRendering::PTexture2D* mTexture = nullptr;
    PMaterialSet* mSourceSet = nullptr;
    PMeshInstance* mSource = nullptr;
};

TEST_F(CloningTest, AnEffectGivesANewMaterialAtTheSlotOfTheSet)
{
    PMaterialSet empty;
    // No slot is given here, and the material lands in slot 0, growing the set from 0 entries to
    // 1.
    PMaterial* made = CloneEffectToMaterialSet(mTarget, "shaders/Body.fx", &empty);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_effectVariant, mVariant);
    EXPECT_EQ(colourRed(*made), 0.0f);
    ASSERT_EQ(empty.getMaterialCount(), 1u);
    EXPECT_EQ(empty.getMaterial(0), made);

    // A filled set: only slot 0 changes; a slot past the end grows the set with empty entries.
    PMaterialSet filled;
    // One material fills both slots, so comparing pointers is enough to see which slot a call
    // replaced.
    PMaterial kept(mVariant, nullptr);
    ASSERT_EQ(filled.m_materials.resize(2), PE_OK);
    filled.m_materials[0] = &kept;
    filled.m_materials[1] = &kept;
    PMaterial* first = CloneEffectToMaterialSet(mTarget, "shaders/Body.fx", &filled, 0);
    EXPECT_EQ(filled.getMaterial(0), first);
    EXPECT_EQ(filled.getMaterial(1), &kept);
    // Slot 3 of a set of 2 makes it grow to 4 entries: 0 and 1 stay, 2 is null, and 3 holds the
    // new material.
    PMaterial* fourth = CloneEffectToMaterialSet(mTarget, "shaders/Body.fx", &filled, 3);
    ASSERT_EQ(filled.getMaterialCount(), 4u);
    EXPECT_EQ(filled.getMaterial(2), nullptr);
    EXPECT_EQ(filled.getMaterial(3), fourth);

    PMeshInstance drawn(mMesh);
    PMaterialSet own;
    // Beyond filling the set, this variant also attaches it to the mesh instance.
    EXPECT_NE(CloneEffectToMeshInstance(mTarget, "shaders/Body.fx", &own, drawn), nullptr);
    EXPECT_EQ(drawn.m_materialSet, &own);
}

TEST_F(CloningTest, EachLookupFailureReportsItsMessageAndGivesNull)
{
    struct Case {
        const char* what;
        // Gives true when something was cloned, which lets functions returning a pointer and one
        // returning a pair share the same loop.
        std::function<bool()> call;
        const char* message;
    };
    PMaterialSet set;
    // Two kinds of failure are covered for effects and for instances: a name that was never
    // published, and a published name whose asset has another type.
    const Case cases[] = {
        {"no effect", [&] { return CloneEffectToMaterialSet(mTarget, "shaders/None.fx", &set) != nullptr; },
         "Failed to obtain effect asset shaders/None.fx in CloneEffectToMaterialSet! \n"},
        {"a texture for an effect", [&] { return CloneEffectToMaterialSet(mTarget, "maps/Gear01.png", &set) != nullptr; },
         "Asset referenced by maps/Gear01.png is not a PEffectVariant! Can not clone.\n"},
        {"no instance", [&] { return CloneMeshInstanceByName("levels/park.ags#Bench", mPools, nullptr, nullptr) != nullptr; },
         "Failed to find asset levels/park.ags#Bench to clone mesh instance!\n"},
        {"an effect for an instance",
         [&] { return CloneMeshInstanceAt("shaders/Body.fx", mPools, nullptr, nullptr, nullptr).first != nullptr; },
         "Asset referenced by shaders/Body.fx is not a mesh instance! Can not clone.\n"},
    };
    for (const Case& c : cases) {
        // A new sink for each case, in place before the call, so that a message from an earlier
        // case cannot satisfy a later one.
        Testing::CapturingSink sink;
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_TRUE(sink.has(PChannel::Error, c.message)) << c.what;
    }
    // Both failing effect calls were handed this set, and neither may have grown it.
    EXPECT_EQ(set.getMaterialCount(), 0u);
    // The effect exists this time; the missing set alone is enough to give null.
    EXPECT_FALSE(CloneEffectToMaterialSet(mTarget, "shaders/Body.fx", nullptr));
}

TEST_F(CloningTest, TheDefaultFilterSharesMaterialsAndCloneEverythingCopiesThem)
{
    struct Case {
        const char* what;
        PCloning::PCloneFilter filter;
        bool shared;
    };
    for (const Case c : {Case{"default", nullptr, true}, Case{"everything", &CloneEverything, false}}) {
        PMeshInstance* clone = CloneMeshInstanceByName("levels/park.ags#Seat", mPools, nullptr, c.filter);
        ASSERT_NE(clone, nullptr) << c.what;
        EXPECT_NE(clone, mSource);
        PMaterial* source = mSourceSet->getMaterial(0);
        PMaterial* own = clone->m_materialSet->getMaterial(0);
        // Changing the source after cloning separates sharing from copying: a shared material
        // reads 0.5, while a copy keeps the 0.0 it was cloned with.
        setRed(*source, 0.5f);
        EXPECT_EQ(colourRed(*own), c.shared ? 0.5f : 0.0f) << c.what;
        EXPECT_EQ(own == source, c.shared) << c.what;
        // Put back before the next pass. Otherwise the second clone would copy 0.5 and the
        // expected 0.0 would fail.
        setRed(*source, 0.0f);
        // The clone and its bounds come from the pool set's lists in the target cluster.
        EXPECT_EQ(mTarget.findListHoldingSlot(clone),
                  mPools.getInstanceListWithSpace(getClassDescriptorFor<PMeshInstance>()))
            << c.what;
        ASSERT_NE(clone->m_bounds, nullptr);
        // Unlike the material, the bounds are the clone's own under both filters when none are
        // passed in.
        EXPECT_NE(clone->m_bounds, mSource->m_bounds);
        EXPECT_EQ(mTarget.findListHoldingSlot(clone->m_bounds),
                  mPools.getInstanceListWithSpace(getClassDescriptorFor<PMeshInstanceBounds>()))
            << c.what;
    }
    // Bounds given to share are the clone's.
    auto* shared = make<PMeshInstanceBounds>(mTarget);
    PMeshInstance* clone = CloneMeshInstanceByName("levels/park.ags#Seat", mPools, shared, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_bounds, shared);
}

TEST_F(CloningTest, AMorphedCloneMayKeepWeightsOfItsOwn)
{
    using namespace Plinth::PDynamicGeometry;
    PModifierNetwork network;
    ASSERT_EQ(network.m_modifiers.resize(2), PE_OK);
    // One weights object serves both modifiers, so the clone has to keep that sharing: one new
    // object behind both, not one for each.
    PMorphModifierWeightsUserDataObject sourceWeights;
    PModifierNetworkInstance sourceNetwork;
    ASSERT_EQ(sourceNetwork.setModifierNetwork(&network), PE_OK);
    for (uint32_t m = 0; m < 2; ++m)
        ASSERT_EQ(sourceNetwork.setModifierUserData(m, &sourceWeights), PE_OK);
    PModifierNetworkDynamicMesh dynamicMesh;
    PRendering::PModifierNetworkDynamicMeshInstance driven(&dynamicMesh);
    ASSERT_EQ(driven.m_modifierNetworkInstances.resize(2), PE_OK);
    driven.m_modifierNetworkInstances[0] = &sourceNetwork;
    // The empty second entry checks that a null network instance is carried over as null when
    // weights are cloned.
    driven.m_modifierNetworkInstances[1] = nullptr;
    mSource->m_dynamicMeshInstance = &driven;

    for (const bool own : {false, true}) {
        PMeshInstance* clone = CloneMeshInstance(*mSource, own, mPools, nullptr, nullptr);
        ASSERT_NE(clone, nullptr) << own;
        auto* copy = dynamic_cast<PRendering::PModifierNetworkDynamicMeshInstance*>(clone->m_dynamicMeshInstance);
        ASSERT_NE(copy, nullptr) << own;
        ASSERT_NE(copy, &driven);
        // Without weights of its own, the clone gets a different dynamic mesh instance from the
        // source's, and whatever entries it has are null. The loop also accepts a count of zero.
        if (!own) {
            for (uint32_t i = 0; i < copy->m_modifierNetworkInstances.getCount(); ++i)
                EXPECT_EQ(copy->m_modifierNetworkInstances[i], nullptr) << "the mesh's fresh instance";
            delete copy;
            continue;
        }
        ASSERT_EQ(copy->m_modifierNetworkInstances.getCount(), 2u);
        PModifierNetworkInstance* network0 = copy->m_modifierNetworkInstances[0];
        ASSERT_NE(network0, nullptr);
        EXPECT_NE(network0, &sourceNetwork);
        EXPECT_EQ(network0->m_modifierNetwork, &network);
        EXPECT_EQ(copy->m_modifierNetworkInstances[1], nullptr);
        auto* weights = static_cast<PMorphModifierWeightsUserDataObject*>(network0->getModifierUserData(0));
        ASSERT_NE(weights, nullptr);
        EXPECT_NE(weights, &sourceWeights);
        EXPECT_EQ(network0->getModifierUserData(1), weights);
        EXPECT_EQ(weights->m_weights.getCount(), 2u);
        EXPECT_NE(mTarget.findListHoldingSlot(weights), nullptr) << "taken from the pool set";
        // The test deletes the dynamic mesh instance itself on both paths, while the weights sit
        // in a list of the target cluster and go when that is emptied.
        delete copy;
    }
    // The driven instance lives on this test's stack, so it is detached before TearDown deletes
    // the source that points at it.
    mSource->m_dynamicMeshInstance = nullptr;
}

TEST_F(CloningTest, AClonePlacedAtAMatrixFollowsIt)
{
    PWorldMatrix place;
    // The last argument replaces the matrix for the clone and its bounds alike; if only one
    // changed, the two would disagree about where the mesh is.
    const auto [clone, bounds] = CloneMeshInstanceAt("levels/park.ags#Seat", mPools, nullptr, nullptr, &place);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(bounds, clone->m_bounds);
    EXPECT_EQ(clone->m_localToWorldMatrix, &place);
    EXPECT_EQ(bounds->m_worldMatrix, &place);
    // The source's instance and bounds must still agree on a matrix, and that matrix must not be
    // the new one.
    EXPECT_EQ(mSource->m_localToWorldMatrix, mSource->m_bounds->m_worldMatrix);
    EXPECT_NE(mSource->m_localToWorldMatrix, &place);
}

TEST_F(CloningTest, ALodGroupsLevelsHoldTheClones)
{
    PLOD::PLODGroup* group = PLOD::createLODGroup(mLevel, 2);
    ASSERT_NE(group, nullptr);
    // Both members sit side by side in one list, which is why they can be indexed as an array and
    // compared by address further down.
    PInstanceList* list = mLevel.allocateInstanceList(2, getClassDescriptorFor<PMeshInstance>(), 0);
    auto* members = static_cast<PMeshInstance*>(list->m_firstObject);
    for (int i = 0; i < 2; ++i) {
        new (&members[i]) PMeshInstance(mMesh);
        members[i].m_localToWorldMatrix = mSource->m_localToWorldMatrix;
        ASSERT_EQ(group->m_levels[i].m_meshInstances.resize(1), PE_OK);
        group->m_levels[i].m_meshInstances[0] = &members[i];
        // The link runs both ways: the level lists the instance and the instance points back at
        // its level.
        members[i].m_lodLevel = &group->m_levels[i];
    }
    PLOD::PLODGroup* clone = CloneLODGroup(*group, mPools, nullptr);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->m_levels.getCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(clone->m_levels[i].m_meshInstances.getCount(), 1u) << i;
        PMeshInstance* copy = clone->m_levels[i].m_meshInstances[0];
        EXPECT_NE(copy, &members[i]) << i;
        // The back pointer has to be redirected to the cloned group's level; one copied as it
        // stood would still lead to the source group.
        EXPECT_EQ(copy->m_lodLevel, &clone->m_levels[i]) << i;
        EXPECT_EQ(mTarget.findListHoldingSlot(copy) != nullptr, true) << i;
    }
}

} // namespace
