// Mesh instances beyond their storage: script methods, bone matrices, bone buffers, bounds records
// and the stream bindings of their segments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/testsupport/DynamicMeshFixtures.h"
#include "engine/testsupport/MeshFixtures.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = Matrix4::identity();
    m.setTranslation(Vector3(x, y, z));
    return m;
}

// Compares with EXPECT_FLOAT_EQ, which allows a few units in the last place, because chained
// products may round. Each difference is reported with its element, and the test goes on.
void expectMatrix(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(actual.m_elements[i], expected.m_elements[i]) << "element " << i;
}

// A mesh of two segments (material indices 0 and 1) and a chain of three joints, each joint 1 up
// from its parent by default.
class MeshInstanceTest : public RenderingClassTest {
protected:
    void SetUp() override
    {
        RenderingClassTest::SetUp();
        ASSERT_EQ(m_mesh.m_meshSegments.resize(2), PE_OK);
        m_mesh.m_meshSegments[1].m_materialIndex = 1;
        ASSERT_EQ(m_mesh.m_defaultPose.resize(3), PE_OK);
        ASSERT_EQ(m_mesh.m_matrixParents.resize(3), PE_OK);
        // The parents come out as -1, 0 and 1, where -1 marks the root. With each joint 1 above
        // its parent, the joints stand at heights 1, 2 and 3 in model space.
        for (uint32_t joint = 0; joint < 3; ++joint) {
            m_mesh.m_defaultPose[joint] = PMatrix4(translation(0.0f, 1.0f, 0.0f));
            m_mesh.m_matrixParents[joint] = int32_t(joint) - 1;
        }
        // The world matrix moves along x while the chain runs along y, so a result shows at once
        // whether it was applied.
        m_world.setMatrix(translation(10.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the mesh's arrays go while what the base class set up is still
        // there.
        m_mesh.releaseArrays();
        RenderingClassTest::TearDown();
    }

    // The binding is allocated in m_cluster, so tests can ask that cluster whether it still holds
    // it. Its input set is 2, which tells copies of it from bindings made from stream definitions,
    // where the set is 0.
    PMeshInstanceSegmentStreamBinding* makeBinding(const char* name, uint8_t index)
    {
        auto* binding = static_cast<PMeshInstanceSegmentStreamBinding*>(static_cast<PBase*>(
            m_cluster.allocateObject(getClassDescriptorFor<PMeshInstanceSegmentStreamBinding>(), 4)));
        EXPECT_EQ(binding->set(name, PGeometry::PRenderDataType::findStaticType("ST"), index, 2), PE_OK);
        return binding;
    }

    PGeometry::PMesh m_mesh;
    PWorldMatrix m_world;
    PCluster m_cluster;
};

TEST(StreamNameHash, FollowsTheHashOfSemanticNames)
{
    // Step by step, "abc" gives 65110, then 2148632, of which 16 bits keep 51480, then 1698843,
    // which leaves 60443. An empty name returns the start value 1973, while null gives 0, so the
    // two stay distinct.
    const struct {
        const char* name;
        uint16_t hash;
    } cases[] = {
        {"abc", 60443}, // ((1973 x 33 + 1) x 33 + 2) x 33 + 3, kept to 16 bits
        {"", 1973},
        {nullptr, 0},
        {"ABC", 60443}, // only the low five bits of each character count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(computeStreamNameHash(c.name), c.hash);
    }
}

TEST_F(MeshInstanceTest, ScriptsReachTheMethodsInTheirOrder)
{
    std::vector<std::string> names;
    const PClassDescriptor& instanceClass = getClassDescriptorFor<PMeshInstance>();
    // The whole list is compared in its order, so adding, removing or moving a bound method fails
    // here.
    for (const PClassMethod* method : PSimpleDoubleListRange<PClassMember, PClassMethod>(instanceClass.getMethods()))
        names.emplace_back(method->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"setVisibilityFromAnimation", "getLocalToWorldMatrix", "getBounds",
                                                "setBounds", "getMesh", "getMaterialSet", "getPoseTransform",
                                                "setPoseTransform"}));
}

TEST_F(MeshInstanceTest, VisibilityFromAnimationShowsOnlyForAPositiveValue)
{
    PMeshInstance instance(m_mesh);
    PMeshInstanceBounds bounds;
    const struct {
        float value;
        bool shown;
    } cases[] = {{0.0f, false}, {0.001f, true}, {-1.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        instance.m_bounds = &bounds;
        // The record starts in the opposite state to the one expected, so the call has to make a
        // change in each case. The NaN case hides the instance, as any comparison with NaN is
        // false.
        bounds.m_meshInstance = c.shown ? nullptr : &instance;
        const Vector4 visibility(c.value, 0.0f, 0.0f, 0.0f);
        instance.setVisibilityFromAnimation(&visibility);
        EXPECT_EQ(bounds.m_meshInstance, c.shown ? &instance : nullptr);
    }
    // Without a record, or without a vector, nothing happens.
    bounds.m_meshInstance = &instance;
    instance.setVisibilityFromAnimation(nullptr);
    EXPECT_EQ(bounds.m_meshInstance, &instance);
    // The instance loses its record while the record still names the instance. A value that would
    // hide it must then leave the record alone.
    instance.m_bounds = nullptr;
    const Vector4 hide(0.0f, 0.0f, 0.0f, 0.0f);
    instance.setVisibilityFromAnimation(&hide);
    EXPECT_EQ(bounds.m_meshInstance, &instance);
}

TEST_F(MeshInstanceTest, PoseTransformsChangeOnlyInsideThePose)
{
    PMeshInstance instance(m_mesh);
    const PMatrix4 moved(translation(5.0f, 6.0f, 7.0f));
    instance.setPoseTransform(2, moved);
    // Elements 12, 13 and 14 hold the translation, so this reads the z of the moved joint.
    EXPECT_EQ(instance.getPoseTransform(2).m_elements[14], 7.0f);
    // 3 is the first index past the pose of three joints. The write must be dropped, and the
    // checks that follow make sure it did not land on a neighbour: joints 0 and 1 still have their
    // default y of 1, and joint 2 its z of 7.
    instance.setPoseTransform(3, PMatrix4(translation(9.0f, 9.0f, 9.0f)));
    for (uint32_t joint = 0; joint < 2; ++joint)
        EXPECT_EQ(instance.getPoseTransform(joint).m_elements[13], 1.0f);
    EXPECT_EQ(instance.getPoseTransform(2).m_elements[14], 7.0f);
    // Past the pose, as a script may ask, the identity is read.
    for (const uint32_t past : {3u, 0xFFFFFFFFu})
        expectMatrix(instance.getPoseTransform(past).toMatrix4(), Matrix4::identity());
}

TEST_F(MeshInstanceTest, BoneMatricesChainThroughParentsAndTheWorldMatrix)
{
    PMeshInstance instance(m_mesh);
    instance.setPoseTransform(1, PMatrix4(translation(2.0f, 0.0f, 0.0f)));
    // Joint 2 sits at (2, 2, 0) in model space: 1 up, 2 along x, 1 up.
    const Matrix4 model[3] = {translation(0.0f, 1.0f, 0.0f), translation(2.0f, 1.0f, 0.0f), translation(2.0f, 2.0f, 0.0f)};

    // The root is what the whole chain is multiplied by. It is the world matrix when there is one,
    // and the identity when there is none or when the flag asks for bones in model space.
    const struct {
        const char* what;
        bool placed;
        uint32_t flags;
        Matrix4 root;
    } cases[] = {
        {"without a world matrix", false, 0, Matrix4::identity()},
        {"placed", true, 0, translation(10.0f, 0.0f, 0.0f)},
        {"placed, model-space bones", true, PMeshInstance::kModelSpaceBones, Matrix4::identity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        instance.m_localToWorldMatrix = c.placed ? &m_world : nullptr;
        instance.m_flags = c.flags;
        // One matrix more than there are joints. computeBoneMatrices is given the second element
        // and writes the root into the one before it, so a caller must leave room for a matrix in
        // front of the pointer it passes.
        Matrix4 computed[4];
        instance.computeBoneMatrices(computed + 1);
        expectMatrix(computed[0], c.root);
        for (uint32_t joint = 0; joint < 3; ++joint) {
            // The root stands on the left, as it applies after the joint's own place: joint 2 at
            // (2, 2, 0) comes to (12, 2, 0) when placed. Both ways of getting the matrices have to
            // agree.
            expectMatrix(instance.getBoneModelMatrix(joint), c.root * model[joint]);
            expectMatrix(computed[joint + 1], c.root * model[joint]);
        }
        // An index past the joints gives the plain identity, even for a placed instance, and not
        // the root.
        expectMatrix(instance.getBoneModelMatrix(3), Matrix4::identity());
    }
}

TEST_F(MeshInstanceTest, BoneBuffersAreLookedUpInsideTheirArraysAndReleasedWithTheMesh)
{
    PMeshInstance instance(m_mesh);
    // A new instance has no bone buffers, so even index 0 is past the end and must give null.
    EXPECT_EQ(instance.getBoneBuffer(0), nullptr);
    ASSERT_EQ(instance.m_boneBuffers.resize(2), PE_OK);
    ASSERT_EQ(instance.m_previousBoneBuffers.resize(2), PE_OK);
    for (uint32_t segment = 0; segment < 2; ++segment) {
        instance.m_boneBuffers[segment] = createBoneTransformBuffer(30);
        instance.m_previousBoneBuffers[segment] = createBoneTransformBuffer(30);
        ASSERT_NE(instance.m_boneBuffers[segment], nullptr);
    }
    // The reference is not used beyond the setMesh call below, which empties the array it came
    // from.
    const PStructuredBuffer& buffer = *instance.getBoneBuffer(1);
    EXPECT_EQ(buffer.m_elementCount, 30u);
    // One element is a 4 x 4 matrix of floats: 16 times 4 bytes is 64.
    EXPECT_EQ(buffer.m_elementSize, 64u);
    EXPECT_EQ(buffer.m_flags, PStructuredBuffer::kCpuWritable);
    EXPECT_EQ(buffer.m_bufferIndex, 0u);
    // Index 2 equals the count, the first one that is out of range.
    EXPECT_EQ(instance.getBoneBuffer(2), nullptr);
    EXPECT_EQ(instance.getPreviousBoneBuffer(1), instance.m_previousBoneBuffers[1]);

    // Binding a mesh again drops them; the next draw makes them anew.
    ASSERT_EQ(instance.setMesh(m_mesh), PE_OK);
    EXPECT_EQ(instance.m_boneBuffers.getCount(), 0u);
    EXPECT_EQ(instance.m_previousBoneBuffers.getCount(), 0u);
    EXPECT_EQ(instance.getBoneBuffer(0), nullptr);
}

TEST_F(MeshInstanceTest, ABoundsRecordTakesOverTheInstanceAndItsBox)
{
    PMeshInstance instance(m_mesh);
    instance.m_localToWorldMatrix = &m_world;
    PMeshInstanceBounds first;
    first.setFromMeshInstance(instance);
    EXPECT_EQ(instance.m_bounds, &first);
    EXPECT_EQ(first.m_meshInstance, &instance);
    EXPECT_EQ(first.m_worldMatrix, &m_world);
    // The instance had no record before, so there is no box to take over and the size starts at
    // zero.
    EXPECT_EQ(first.m_size[0], 0.0f);

    // A record stores the minimum and the size, not the maximum. This box becomes minimum (-1, -2,
    // -3) and size (2, 4, 8).
    first.setFromMinMax(Vector3(-1.0f, -2.0f, -3.0f), Vector3(1.0f, 2.0f, 5.0f));
    PMeshInstanceBounds second;
    // The box is taken from the record that the instance points to at this moment, so this has to
    // happen before the instance's pointer is moved to the new record.
    second.setFromMeshInstance(instance);
    EXPECT_EQ(instance.m_bounds, &second);
    EXPECT_EQ(first.m_meshInstance, &instance) << "the old record still names the instance";
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(second.m_min[axis], first.m_min[axis]);
        EXPECT_EQ(second.m_size[axis], first.m_size[axis]);
    }
    EXPECT_EQ(second.m_size[2], 8.0f);
}

TEST_F(MeshInstanceTest, SegmentStreamBindingsAreCopiedForSegmentsOfTheKey)
{
    PMeshInstance source(m_mesh);
    PMeshInstance target(m_mesh);
    for (uint32_t segment = 0; segment < 2; ++segment) {
        // Both segments of the source get bindings, so a copy that wrongly included segment 0
        // would show in the target.
        auto& bindings = source.m_segmentContext[segment].m_streamBindings;
        ASSERT_EQ(bindings.resize(2), PE_OK);
        bindings[0] = makeBinding(segment ? "COLOR" : "TEXCOORD", 1);
        bindings[1] = makeBinding("TANGENT", 3);
    }
    // A binding the target held before on the copied segment goes from the cluster.
    const PMeshInstanceSegmentStreamBinding* old = makeBinding("OLD", 0);
    ASSERT_EQ(target.m_segmentContext[1].m_streamBindings.resize(1), PE_OK);
    target.m_segmentContext[1].m_streamBindings[0] = old;

    // The key 1 is compared with the material index of each segment, which SetUp made 0 for the
    // first and 1 for the second. So only segment 1 is copied.
    ASSERT_EQ(target.copySegmentStreamBindings(1, source, m_cluster), PE_OK);
    EXPECT_EQ(target.m_segmentContext[0].m_streamBindings.getCount(), 0u) << "segment 0 has another material";
    const auto& copied = target.m_segmentContext[1].m_streamBindings;
    ASSERT_EQ(copied.getCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const PMeshInstanceSegmentStreamBinding& from = *source.m_segmentContext[1].m_streamBindings[i];
        EXPECT_NE(copied[i], &from);
        EXPECT_STREQ(copied[i]->m_name.getText(), from.m_name.getText());
        // Equal text at another address: the copy has its own string, so deleting the source's
        // binding does not take the name away from it.
        EXPECT_NE(copied[i]->m_name.getText(), from.m_name.getText()) << "the name is the copy's own";
        EXPECT_EQ(copied[i]->m_nameHash, computeStreamNameHash(from.m_name.getText()));
        EXPECT_EQ(copied[i]->m_renderDataType, from.m_renderDataType);
        EXPECT_EQ(copied[i]->m_index, from.m_index);
        // The 2 was given in makeBinding, so the input set is carried over too and not reset.
        EXPECT_EQ(copied[i]->m_inputSet, 2);
    }
    // The old binding went back to the cluster: deleting it again finds nothing to delete.
    EXPECT_NE(m_cluster.deleteObjectFromInstanceList(const_cast<PMeshInstanceSegmentStreamBinding*>(old)), PE_OK);

    // Cleared without a cluster, the bindings stay in it.
    const PMeshInstanceSegmentStreamBinding* kept = copied[0];
    // Without a cluster only the array of pointers is emptied. The bindings remain allocated, and
    // whoever passes null has to keep the pointers, as kept does here, because copied refers to
    // the array just cleared. The successful deletion below shows that the binding was still
    // there.
    PMeshInstance::clearStreamBindings(target.m_segmentContext[1], nullptr);
    EXPECT_EQ(target.m_segmentContext[1].m_streamBindings.getCount(), 0u);
    EXPECT_EQ(m_cluster.deleteObjectFromInstanceList(const_cast<PMeshInstanceSegmentStreamBinding*>(kept)), PE_OK);
}

// Segment 1 draws with slot 1. While the instance draws it with the other's default material, the
// other's bindings are copied; with a material of its own, one binding per stream its variant reads
// is made and handed over.
TEST_F(MeshInstanceTest, RefreshingAMaterialSlotRebuildsTheBindingsOfItsSegments)
{
    PEffectVariant variant(nullptr);
    ASSERT_EQ(variant.m_sceneRenderPasses.resize(1), PE_OK);
    ASSERT_EQ(variant.m_sceneRenderPasses[0].m_shaders.resize(1), PE_OK);
    auto& streams = variant.m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses;
    ASSERT_EQ(streams.resize(2), PE_OK);
    const char* names[2] = {"TEXCOORD", "NORMAL"};
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(streams[i].m_name.set(names[i]), PE_OK);
        streams[i].m_renderType = PGeometry::Testing::renderDataType(i ? "Normal" : "ST");
    }
    // This material has no variant, so no bindings could be made from it. What the first refresh
    // finds can come only from the other instance.
    PMaterial shared(nullptr, nullptr);
    PMaterial own(&variant, nullptr);
    ASSERT_EQ(m_mesh.m_defaultMaterials.m_materials.resize(2), PE_OK);
    m_mesh.m_defaultMaterials.m_materials[0] = m_mesh.m_defaultMaterials.m_materials[1] = &shared;

    PMeshInstance other(m_mesh);
    ASSERT_EQ(other.m_segmentContext[1].m_streamBindings.resize(1), PE_OK);
    other.m_segmentContext[1].m_streamBindings[0] = makeBinding("COLOR", 2);
    PMeshInstance instance(m_mesh);
    ASSERT_EQ(instance.m_segmentContext[0].m_streamBindings.resize(1), PE_OK);
    // Segment 0 draws with slot 0. Its binding must survive both refreshes of slot 1, which is
    // checked at the end by its address.
    const PMeshInstanceSegmentStreamBinding* untouched = makeBinding("OTHER", 0);
    instance.m_segmentContext[0].m_streamBindings[0] = untouched;
    std::vector<std::string> handed;
    // Notes the name of each binding handed over. It stays empty for copied bindings and fills in
    // stream order for newly made ones.
    const auto visitor = [&](PMeshInstanceSegmentStreamBinding& binding) { handed.emplace_back(binding.m_name.getText()); };

    // The instance still uses the mesh's default materials here, so slot 1 holds the same material
    // as the other instance, and the other's "COLOR" binding is copied.
    ASSERT_EQ(instance.refreshMaterialSlot(1, other, m_cluster, visitor), PE_OK);
    // A reference to the array itself, so the checks after the second refresh see its new content.
    const auto& bindings = instance.m_segmentContext[1].m_streamBindings;
    ASSERT_EQ(bindings.getCount(), 1u);
    EXPECT_STREQ(bindings[0]->m_name.getText(), "COLOR");
    EXPECT_NE(bindings[0], other.m_segmentContext[1].m_streamBindings[0]);
    EXPECT_TRUE(handed.empty());

    PGeometry::PMaterialSet materials;
    ASSERT_EQ(materials.m_materials.resize(2), PE_OK);
    materials.m_materials[0] = &shared;
    materials.m_materials[1] = &own;
    instance.m_materialSet = &materials;
    // Set to something other than null so that the check below can see the refresh clear it. A
    // variant kept from the former material would be out of date.
    instance.m_segmentContext[1].m_cachedEffectVariant = &variant;
    // Slot 1 now holds another material than the mesh's default, so the copied "COLOR" is replaced
    // by one binding for each of the two streams of its variant.
    ASSERT_EQ(instance.refreshMaterialSlot(1, other, m_cluster, visitor), PE_OK);
    ASSERT_EQ(bindings.getCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(bindings[i]->m_name.getText(), names[i]);
        EXPECT_EQ(bindings[i]->m_renderDataType, streams[i].m_renderType);
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"TEXCOORD", "NORMAL"}));
    EXPECT_EQ(instance.m_segmentContext[1].m_cachedEffectVariant, nullptr);
    ASSERT_EQ(instance.m_segmentContext[0].m_streamBindings.getCount(), 1u);
    EXPECT_EQ(instance.m_segmentContext[0].m_streamBindings[0], untouched);
}

// Two passes, each with one shader reading streams; repeats differ only in what takes no part.
TEST_F(MeshInstanceTest, StreamDefinitionsOfAVariantAreCollectedOnceAndBoundOneEach)
{
    const PGeometry::PRenderDataType* st = PGeometry::PRenderDataType::findStaticType("ST");
    const PGeometry::PRenderDataType* normal = PGeometry::PRenderDataType::findStaticType("Normal");
    // The name's hash is set along with the name, because setting the text here is a separate step
    // from filling in the hash.
    auto stream = [](const char* name, const PGeometry::PRenderDataType* type, uint8_t index, uint16_t offset) {
        PShaderStreamDefinition definition;
        EXPECT_EQ(definition.m_name.set(name), PE_OK);
        definition.m_nameHash = computeStreamNameHash(name);
        definition.m_renderType = type;
        definition.m_index = index;
        definition.m_bufferLoc.m_offset = offset;
        return definition;
    };
    PEffectVariant variant(nullptr);
    ASSERT_EQ(variant.m_sceneRenderPasses.resize(2), PE_OK);
    for (uint32_t p = 0; p < 2; ++p)
        ASSERT_EQ(variant.m_sceneRenderPasses[p].m_shaders.resize(1), PE_OK);
    auto& first = variant.m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses;
    auto& second = variant.m_sceneRenderPasses[1].m_shaders[0].m_streamDefinitionsForPasses;
    ASSERT_EQ(first.append(stream("TEXCOORD", st, 0, 16)), PE_OK);
    ASSERT_EQ(first.append(stream("NORMAL", normal, 0, 36)), PE_OK);
    ASSERT_EQ(second.append(stream("TEXCOORD", st, 0, 80)), PE_OK); // the slot takes no part
    ASSERT_EQ(second.append(stream("TEXCOORD", st, 1, 16)), PE_OK);

    PArray<PShaderStreamDefinition> collected;
    ASSERT_EQ(PMeshInstance::collectStreamDefinitions(variant, collected), PE_OK);
    // Four definitions went in and one was a repeat. The order is that of first appearance, pass
    // by pass: TEXCOORD 0, NORMAL, TEXCOORD 1.
    ASSERT_EQ(collected.getCount(), 3u);
    EXPECT_STREQ(collected[1].m_name.getText(), "NORMAL");
    EXPECT_EQ(collected[2].m_index, 1);

    // Found at index 0 although its offset is 80 and the collected one has 16.
    EXPECT_EQ(findStreamDefinition(second[0], collected), 0);
    EXPECT_EQ(findStreamDefinition(second[1], collected), 2);
    PShaderStreamDefinition other = stream("TEXCOORD", st, 0, 16);
    // Name, type and index match the first definition, so the data type alone makes the search
    // fail. The result is then -1, which callers have to tell from index 0.
    other.m_dataType = 3;
    EXPECT_EQ(findStreamDefinition(other, collected), -1);
    EXPECT_EQ(findStreamDefinition(other, PArray<PShaderStreamDefinition>()), -1);

    PArray<PMeshInstanceSegmentStreamBinding*> bindings;
    ASSERT_EQ(PMeshInstance::createStreamBindings(bindings, collected, m_cluster), PE_OK);
    ASSERT_EQ(bindings.getCount(), 3u);
    EXPECT_STREQ(bindings[1]->m_name.getText(), "NORMAL");
    EXPECT_EQ(bindings[1]->m_renderDataType, normal);
    EXPECT_EQ(bindings[2]->m_index, 1);
    // A definition has no input set to give, so the new bindings have 0.
    EXPECT_EQ(bindings[2]->m_inputSet, 0);
    EXPECT_EQ(bindings[0]->m_nameHash, computeStreamNameHash("TEXCOORD"));
}

// Pose sharing asks for the other's first joints with the same parents; the shared pose moves both.
TEST_F(MeshInstanceTest, SharingAPoseNeedsTheSameLeadingJoints)
{
    PGeometry::PMesh longer;
    PGeometry::PMesh shorter;
    PGeometry::PMesh branched;
    for (PGeometry::PMesh* other : {&longer, &shorter, &branched}) {
        // The fixture's mesh has three joints. These have one more, one fewer and the same number,
        // the last with another parent for joint 2.
        const uint32_t joints = other == &longer ? 4 : other == &shorter ? 2 : 3;
        ASSERT_EQ(other->m_defaultPose.resize(joints), PE_OK);
        ASSERT_EQ(other->m_matrixParents.resize(joints), PE_OK);
        for (uint32_t joint = 0; joint < joints; ++joint)
            other->m_matrixParents[joint] = int32_t(joint) - 1;
    }
    branched.m_matrixParents[2] = 0;
    const struct {
        const char* what;
        PGeometry::PMesh* mesh;
        PResult result;
    } cases[] = {
        {"more joints, same chain", &longer, PE_OK},
        {"fewer joints", &shorter, PE_INSUFFICIENT_DATA},
        {"another parent", &branched, PE_NOT_INITIALISED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PMeshInstance instance(m_mesh);
        PMeshInstance other(*c.mesh);
        EXPECT_EQ(instance.shareSkinningMatrices(other), c.result);
        // Done after the sharing was tried, on the other instance only. The move can reach the
        // first instance only if both read the same pose.
        other.setPoseTransform(1, PMatrix4(translation(0.0f, 0.0f, 5.0f)));
        EXPECT_EQ(instance.m_currentPose.isBorrowed(), c.result == PE_OK);
        // The shared pose is seen at the length of the instance's own mesh: 3 joints, even where
        // the other has 4.
        EXPECT_EQ(instance.m_currentPose.getCount(), 3u);
        EXPECT_EQ(instance.getPoseTransform(1).m_elements[14], c.result == PE_OK ? 5.0f : 0.0f);
        // Binding a mesh gives the instance a pose of its own again.
        ASSERT_EQ(instance.setMesh(m_mesh), PE_OK);
        // The other instance is destroyed first at the end of each round, being declared last, so
        // the first must no longer read its pose by then.
        EXPECT_FALSE(instance.m_currentPose.isBorrowed());
        EXPECT_EQ(instance.getPoseTransform(1).m_elements[14], 0.0f);
    }
    for (PGeometry::PMesh* other : {&longer, &shorter, &branched})
        other->releaseArrays();
}

// Joint 1 sits 2 up in model space, turned a quarter about z: its unit box covers x -1..0, y 2..3.
// Joint 2 sits one along joint 1's turned y, at (-1, 2, 0): its unit box widens x to -2. The world
// matrix takes no part.
TEST_F(MeshInstanceTest, BoundsFromTheSkeletonHoldEveryJointBoxInModelSpace)
{
    ASSERT_EQ(m_mesh.m_skeletonMatrices.resize(2), PE_OK);
    ASSERT_EQ(m_mesh.m_skeletonBounds.resize(2), PE_OK);
    for (uint32_t i = 0; i < 2; ++i) {
        // Box i belongs to joint i + 1. The root has no box, so its place at height 1 must not
        // widen the result.
        m_mesh.m_skeletonBounds[i].m_hierarchyMatrixIndex = i + 1;
        for (int axis = 0; axis < 3; ++axis)
            m_mesh.m_skeletonBounds[i].m_size[axis] = 1.0f;
    }
    PMeshInstance instance(m_mesh);
    // If the world matrix took part, its 10 along x would move the minimum from -2 to 8.
    instance.m_localToWorldMatrix = &m_world;
    // x turns to y, y to -x.
    const Matrix4 turned(Vectormath::Scalar::Aos::Matrix3(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)),
                         Vector3(0.0f, 1.0f, 0.0f));
    instance.setPoseTransform(1, PMatrix4(turned));
    // Without a bounds record nothing happens.
    EXPECT_EQ(instance.computeBoundsFromSkeleton(), PE_OK);
    PMeshInstanceBounds bounds;
    // A box that shares no point with the expected one. Had the old box been widened and not
    // replaced, the maximum would still be 8 on each axis.
    bounds.setFromMinMax(Vector3(7, 7, 7), Vector3(8, 8, 8));
    instance.m_bounds = &bounds;
    ASSERT_EQ(instance.computeBoundsFromSkeleton(), PE_OK);
    // Joint 1 covers x from -1 to 0 and joint 2 from -2 to -1, so together the minimum is -2 and
    // the size 2. In y both cover 2 to 3 and in z 0 to 1.
    const float minimum[3] = {-2.0f, 2.0f, 0.0f};
    const float size[3] = {2.0f, 1.0f, 1.0f};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.m_min[axis], minimum[axis], 1e-5f) << axis;
        EXPECT_NEAR(bounds.m_size[axis], size[axis], 1e-5f) << axis;
    }
    // A mesh without joint bounds leaves the record as it is.
    m_mesh.m_skeletonBounds.destroy();
    // Set again, so that an untouched record can be told from the result computed before.
    bounds.setFromMinMax(Vector3(7, 7, 7), Vector3(8, 8, 8));
    EXPECT_EQ(instance.computeBoundsFromSkeleton(), PE_OK);
    EXPECT_EQ(bounds.m_min[0], 7.0f);
    EXPECT_EQ(bounds.m_size[0], 1.0f);
}

TEST_F(MeshInstanceTest, AnAttachPointFollowsItsJoint)
{
    PMeshInstance instance(m_mesh);
    instance.m_localToWorldMatrix = &m_world;
    PWorldMatrix destination;
    PMeshInstanceAttachPoint attached(&destination, &instance);
    // Joint 2 stands 3 up in model space, and the world matrix adds 10 along x, which gives the
    // (10, 3, 0) expected below.
    attached.m_sourceMatrixIndex = 2;
    EXPECT_EQ(attached.update(), PE_OK);
    expectMatrix(destination.getMatrix4(), translation(10.0f, 3.0f, 0.0f));
}

// Segment 0 holds texture coordinates and one kind of per-instance data, segment 1 positions; the
// instance segment holds the other kind.
TEST_F(MeshInstanceTest, MaterialStreamsAreCheckedAgainstEverySegment)
{
    using PGeometry::Testing::fillBlock;
    ASSERT_EQ(m_mesh.m_meshSegments[0].m_vertexData.resize(1), PE_OK);
    fillBlock(m_mesh.m_meshSegments[0].m_vertexData[0], 24, 3, {{"ST", 0, 1}, {"InstanceUserData0", 8, 3}});
    ASSERT_EQ(m_mesh.m_meshSegments[1].m_vertexData.resize(1), PE_OK);
    fillBlock(m_mesh.m_meshSegments[1].m_vertexData[0], 12, 3, {{"Vertex", 0, 2}});
    PGeometry::PMeshSegment instances;
    ASSERT_EQ(instances.m_vertexData.resize(1), PE_OK);
    fillBlock(instances.m_vertexData[0], 16, 2, {{"InstanceUserData1", 0, 3}});

    // Variant 0 reads positions, 1 texture coordinates (in its second pass), 2 per-instance data.
    PEffectVariant variants[3] = {PEffectVariant(nullptr), PEffectVariant(nullptr), PEffectVariant(nullptr)};
    const char* reads[3] = {"Vertex", "ST", "InstanceUserData1"};
    for (uint32_t v = 0; v < 3; ++v) {
        // Each variant has two passes and a shader only in the second, so a check that stopped at
        // the first pass would find nothing missing.
        ASSERT_EQ(variants[v].m_sceneRenderPasses.resize(2), PE_OK);
        ASSERT_EQ(variants[v].m_sceneRenderPasses[1].m_shaders.resize(1), PE_OK);
        auto& streams = variants[v].m_sceneRenderPasses[1].m_shaders[0].m_streamDefinitionsForPasses;
        ASSERT_EQ(streams.resize(1), PE_OK);
        streams[0].m_renderType = PGeometry::Testing::renderDataType(reads[v]);
    }
    PMaterial positions(&variants[0], nullptr);
    PMaterial coordinates(&variants[1], nullptr);
    PMaterial perInstance(&variants[2], nullptr);

    // Material i of a set serves the segment with material index i, so the first entry is checked
    // against segment 0. Without an instance segment, a per-instance stream is accepted although
    // no segment of the mesh holds that kind.
    const struct {
        const char* what;
        std::vector<PMaterial*> materials;
        bool instanceSegment;
        PResult result;
    } cases[] = {
        {"each segment has what its material reads", {&coordinates, &positions}, false, PE_OK},
        {"segment 1 lacks texture coordinates", {&coordinates, &coordinates}, false, PE_INSUFFICIENT_INFORMATION},
        // Segment 0 lacks positions, then segment 1 has no material.
        {"the last finding wins", {&positions}, false, PE_OUT_OF_RANGE},
        {"per-instance data without an instance segment", {&perInstance, &perInstance}, false, PE_OK},
        {"per-instance data from the instance segment", {&perInstance, &perInstance}, true, PE_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PGeometry::PMaterialSet set;
        ASSERT_EQ(set.m_materials.resize(uint32_t(c.materials.size())), PE_OK);
        for (uint32_t i = 0; i < c.materials.size(); ++i)
            set.m_materials[i] = c.materials[i];
        PMeshInstance instance(m_mesh);
        instance.m_instanceSegment = c.instanceSegment ? &instances : nullptr;
        // The set is passed in before the instance holds it, and afterwards null is passed with
        // the same set on the instance. Both ways must come to the same result.
        EXPECT_EQ(instance.validateMaterialStreams(&set), c.result);
        // No set: the instance's own, the mesh's default materials.
        instance.m_materialSet = &set;
        EXPECT_EQ(instance.validateMaterialStreams(nullptr), c.result);
    }
    // An instance loaded without a set of its own has no material for its segments.
    {
        PMeshInstance instance(m_mesh);
        instance.m_materialSet = nullptr;
        EXPECT_EQ(instance.validateMaterialStreams(nullptr), PE_OUT_OF_RANGE);
    }
    // Per-instance data read while the instance segment holds other data.
    fillBlock(instances.m_vertexData[0], 16, 2, {{"InstanceUserData0", 0, 3}});
    PGeometry::PMaterialSet set;
    ASSERT_EQ(set.m_materials.resize(2), PE_OK);
    set.m_materials[0] = set.m_materials[1] = &perInstance;
    PMeshInstance instance(m_mesh);
    instance.m_instanceSegment = &instances;
    // Once there is an instance segment, it has to hold the very kind that is read. The same
    // material passed above with no such segment at all.
    EXPECT_EQ(instance.validateMaterialStreams(&set), PE_INSUFFICIENT_INFORMATION);

    // A dynamic mesh's streams for a segment feed it as well: segment 1 gets texture coordinates.
    PGeometry::Testing::RecordingDynamicMesh dynamic;
    // Segment 0 has its coordinates from the mesh and gets none here, while segment 1 gets them
    // from its second stream. Both sources together satisfy the material.
    dynamic.setSegments({{{{"Color", 0, 19}}}, {{{"Vertex", 0, 2}, {"ST", 12, 1}}}});
    PDynamicMeshInstance dynamicInstance(&dynamic);
    set.m_materials[0] = set.m_materials[1] = &coordinates;
    instance.m_dynamicMeshInstance = &dynamicInstance;
    EXPECT_EQ(instance.validateMaterialStreams(&set), PE_OK);
    // With the count at 1 only "Vertex" is left in segment 1, so the coordinates are missing
    // again. The entry itself is still in place, which shows that the count is what limits the
    // search.
    dynamic.m_segments[1].m_streamCount = 1;
    EXPECT_EQ(instance.validateMaterialStreams(&set), PE_INSUFFICIENT_INFORMATION);
    // Filled by this test and not by SetUp, so the vertex data is destroyed here. The instance
    // segment is a local and is not reached by TearDown.
    for (PGeometry::PMeshSegment* segment : {&m_mesh.m_meshSegments[0], &m_mesh.m_meshSegments[1], &instances})
        segment->m_vertexData.destroy();
}

} // namespace
} // namespace Plinth::Testing
