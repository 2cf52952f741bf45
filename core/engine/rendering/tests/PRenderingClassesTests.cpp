// The rendering module's classes with code: their registration, their objects as the class
// descriptors build them, and a cluster of lights, shadow casters and mesh instances saved with the
// engine's writer and loaded back, whole and damaged.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace RenderingClassesTests {

// Creates `count` objects in one call and returns the first, so callers index the rest as an
// array: make<PWorldMatrix>(cluster, 2) gives matrices[0] and matrices[1]. The pointer passes
// through PBase before it becomes a T, which lets the compiler adjust the address where the PBase
// part does not start the object.
template <class T>
T* make(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

// Classes without a default constructor are built in their list by their own constructor.
template <class T, class... Arguments>
T* place(PCluster& cluster, Arguments&&... arguments)
{
    // The list is allocated for one object, and the object is then built here by placement new at
    // m_firstObject. Without a list nothing is built and the caller gets null, so callers check
    // the result before they use it.
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<T>(), 0);
    return list ? new (list->m_firstObject) T(std::forward<Arguments>(arguments)...) : nullptr;
}

// Null if the cluster holds no object of the class. Objects made together by make() are reached
// from the first by index, as the load test does with matrices[1] and bindings[2].
template <class T>
T* first(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>());
    return static_cast<T*>(static_cast<PBase*>(it.getObject()));
}

// Identity rotation with the given offset. Once stored as a PMatrix4, the offset is in
// m_elements[12], [13] and [14], which is where the tests below read x, y and z.
Matrix4 translation(float x, float y, float z)
{
    return Matrix4(Matrix3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), Vector3(x, y, z));
}

// Registers the classes a cluster needs, then those of rendering, geometry and Direct3D 11, and
// initialises them together at the end. construct() gives the tests objects built by a class
// descriptor instead of a direct constructor call.
class RenderingClassesTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerClusterReflection({&getClassDescriptorFor<Vector4>()});
        getClassDescriptorFor<PWorldMatrix>().registerClass();
        // In the engine's order: rendering, then the mesh classes that instances point at, then the
        // Direct3D 11 classes.
        ASSERT_EQ(PUtility::find("Rendering")->initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        ASSERT_EQ(PRendering::PUtilityRendering::registerPlatformClasses(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        // Both modules stop before the serialization singleton and the base fixture; the base
        // fixture was set up first and is taken down last.
        PUtility::find("Rendering")->terminate();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }

    // An object built in `storage` by its class descriptor, or null when the descriptor refuses.
    template <class T>
    static T* construct(void* storage)
    {
        // The descriptor is given no size, so the caller has to provide storage that is large and
        // aligned enough for T. Nothing here destroys the object: a test that reuses the storage
        // must first destroy an object that owns arrays.
        return getClassDescriptorFor<T>().constructInstance(storage) ? static_cast<T*>(storage) : nullptr;
    }
};

// The three flag bits that membersOf() keeps. Other bits a member carries are masked out, so a 0
// in the lists below means none of these three, not that the member has no flags.
constexpr uint32_t kPointer = PClassDataMember::IsPointer;
constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

using Members = std::vector<std::pair<std::string, uint32_t>>;

Members membersOf(const PClassDescriptor& descriptor)
{
    Members members;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor.getDataMembers())) {
        const auto* data = static_cast<const PClassDataMember*>(member);
        members.emplace_back(member->m_name, data->m_flags & (kPointer | kHidden | kReadOnly));
    }
    return members;
}

TEST_F(RenderingClassesTest, TheModuleRegistersItsClassesFromTheirCodeWithTheirMembersInOrder)
{
    // Each row's members are compared as a whole vector, so one that is missing, added, moved or
    // differently flagged fails the row. The empty list of PMeshSegmentContext is a statement too:
    // its light slots and cached variant exist in the object but are not reflected.
    const struct {
        const PClassDescriptor* descriptor;
        const PClassDescriptor* parent;
        Members members;
    } classes[] = {
        {&getClassDescriptorFor<PLight>(), &getClassDescriptorFor<PBase>(),
         {{"m_color", kReadOnly}, {"m_localToWorldMatrix", kReadOnly | kPointer}, {"m_shadowCaster", kReadOnly | kPointer},
          {"m_lightType", kReadOnly | kPointer}, {"m_innerConeAngle", kReadOnly}, {"m_outerConeAngle", kReadOnly},
          {"m_intensity", kReadOnly}, {"m_innerRange", kReadOnly}, {"m_outerRange", kReadOnly},
          {"m_scatteringIntensity", kReadOnly}}},
        {&getClassDescriptorFor<PMeshInstance>(), &getClassDescriptorFor<PBase>(),
         {{"m_mesh", kPointer | kHidden}, {"m_localToWorldMatrix", kPointer | kHidden}, {"m_currentPose", 0},
          {"m_materialSet", kPointer | kHidden}, {"m_instanceSegment", kPointer | kHidden},
          {"m_dynamicMeshInstance", kPointer | kHidden}, {"m_bounds", kPointer | kHidden},
          {"m_lodLevel", kPointer | kHidden}, {"m_segmentContext", 0}, {"m_flags", kHidden}}},
        {&getClassDescriptorFor<PMeshSegmentContext>(), &getClassDescriptorFor<PBase>(), {}},
        {&getClassDescriptorFor<PMeshInstanceSegmentContext>(), &getClassDescriptorFor<PMeshSegmentContext>(),
         {{"m_streamBindings", 0}}},
        {&getClassDescriptorFor<PMeshInstanceSegmentStreamBinding>(), &getClassDescriptorFor<PBase>(),
         {{"m_renderDataType", kPointer | kHidden}, {"m_name", kHidden}, {"m_nameHash", kHidden}, {"m_index", kHidden},
          {"m_inputSet", kHidden}}},
        {&getClassDescriptorFor<PMeshInstanceBounds>(), &getClassDescriptorFor<PBase>(),
         {{"m_meshInstance", kPointer}, {"m_worldMatrix", kPointer}, {"m_min", 0}, {"m_size", 0}}},
        {&getClassDescriptorFor<PMeshInstanceAttachPoint>(), &getClassDescriptorFor<PBase>(),
         {{"m_destination", kPointer}, {"m_source", kPointer}, {"m_sourceMatrixIndex", 0}}},
        {&getClassDescriptorFor<PShadowCaster>(), &getClassDescriptorFor<PBase>(),
         {{"m_splits", kReadOnly}, {"m_shadowCasterType", kPointer}, {"m_zbias", 0}, {"m_light", kPointer}}},
        {&getClassDescriptorFor<PShadowSplit>(), &getClassDescriptorFor<PBase>(), {{"m_farPlane", 0}}},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.descriptor->getName());
        // One descriptor per class: the class table builds none for a class with code.
        EXPECT_EQ(PEngineClassVocabulary::findTableDescriptor(c.descriptor->getName()), nullptr);
        // Compared by address: the namespace must hand out the very descriptor that
        // getClassDescriptorFor() returns, not a second one of the same name.
        EXPECT_EQ(globalNamespace()->getClassDescriptor(c.descriptor->getName()), c.descriptor);
        EXPECT_EQ(c.descriptor->getParent(), c.parent);
        EXPECT_EQ(membersOf(*c.descriptor), c.members);
    }
    for (const PClassDescriptor* onlyWithArguments :
         {&getClassDescriptorFor<PMeshInstance>(), &getClassDescriptorFor<PMeshInstanceAttachPoint>()})
        EXPECT_TRUE(onlyWithArguments->hasFlags(PClassDescriptor::NoDefaultConstructor));
    // The LOD level's class is above this library: its pointer is typed by the base class.
    const PClassDataMember* level = getClassDescriptorFor<PMeshInstance>().findDataMember("m_lodLevel");
    // m_mesh, checked next, shows the contrast: its pointer carries the exact class it points at.
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_type, &getClassDescriptorFor<PBase>());
    EXPECT_EQ(getClassDescriptorFor<PMeshInstance>().findDataMember("m_mesh")->m_type,
              &getClassDescriptorFor<PGeometry::PMesh>());

    std::vector<std::string> methods;
    for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(getClassDescriptorFor<PLight>().getMethods()))
        methods.emplace_back(method->m_name);
    EXPECT_EQ(methods, (std::vector<std::string>{"getLocalToWorldMatrix", "setColorRGBA", "setInnerConeAngle",
                                                 "setOuterConeAngle", "setConeAnglesFromFalloffAndPenumbra",
                                                 "setIntensity", "setRange",
                                                 "setConeAnglesFromFalloffAndPenumbraFromAnimation",
                                                 "setScatteringIntensity", "setLocalToWorldMatrix"}));
}

TEST_F(RenderingClassesTest, DescriptorsBuildObjectsInTheirStartingState)
{
    // One block serves each object in turn, so it must hold the largest of them; a class that
    // outgrows 512 bytes needs a larger block. Objects with resizable arrays are destroyed before
    // the next one is built over them, the others are simply overwritten.
    alignas(16) unsigned char storage[512];

    const PMeshSegmentContext* base = construct<PMeshSegmentContext>(storage);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_lightCount, 0u);
    EXPECT_EQ(base->m_lights[3], nullptr);

    const PMeshInstanceSegmentContext* context = construct<PMeshInstanceSegmentContext>(storage);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_lightCount, 0u);
    for (const PLight* slot : context->m_lights)
        EXPECT_EQ(slot, nullptr);
    // -1 marks that no variant is cached; the mesh binding test below plants 5 to tell a kept
    // cache from a fresh one.
    EXPECT_EQ(context->m_cachedContextVariantIndex, -1);
    EXPECT_EQ(context->m_cachedEffectVariant, nullptr);
    EXPECT_EQ(context->m_streamBindings.getCount(), 0u);
    context->~PMeshInstanceSegmentContext();

    // A mesh instance is built on the fallback mesh, an attach point on the fallback matrix and
    // instance, at the instance's first matrix.
    PMeshInstance* instance = construct<PMeshInstance>(storage);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_mesh, getClassDescriptorFor<PGeometry::PMesh>().getFallbackObject());
    ASSERT_NE(instance->m_mesh, nullptr);
    // The material set is a pointer into the mesh, not a copy, so it has to change with the mesh
    // and is good for no longer than the mesh itself.
    EXPECT_EQ(instance->m_materialSet, &instance->m_mesh->m_defaultMaterials);
    EXPECT_EQ(instance->m_localToWorldMatrix, nullptr);
    EXPECT_EQ(instance->m_bounds, nullptr);
    // Pose and contexts take their sizes from the mesh, one matrix per joint and one context per
    // segment, and the fallback mesh has neither.
    EXPECT_EQ(instance->m_currentPose.getCount(), 0u);
    EXPECT_EQ(instance->m_segmentContext.getCount(), 0u);
    EXPECT_EQ(instance->m_flags, 0u);
    instance->~PMeshInstance();

    const PMeshInstanceAttachPoint* attach = construct<PMeshInstanceAttachPoint>(storage);
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->m_destination, getClassDescriptorFor<PWorldMatrix>().getFallbackObject());
    EXPECT_EQ(attach->m_source, getClassDescriptorFor<PMeshInstance>().getFallbackObject());
    EXPECT_NE(attach->m_source, nullptr);
    EXPECT_EQ(attach->m_sourceMatrixIndex, 0u);

    const PShadowCaster* caster = construct<PShadowCaster>(storage);
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->m_light, nullptr);
    EXPECT_EQ(caster->m_shadowCasterType, PShadowCasterType::findByName("NoShadow"));
    EXPECT_EQ(caster->m_splits.getCount(), 0u);
    EXPECT_EQ(caster->m_zbias, 0.00001f);
    caster->~PShadowCaster();

    const PShadowSplit* split = construct<PShadowSplit>(storage);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->m_farPlane, 10.0f);
    EXPECT_EQ(split->m_nearDepth, 0.0f);
    EXPECT_EQ(split->m_farDepth, 10.0f);
    EXPECT_EQ(split->m_depthRenderTarget, nullptr);
    EXPECT_EQ(split->m_width, 0);
    // One diagonal element is sampled from each of the two matrices: an identity has 1 there, a
    // zeroed matrix 0.
    EXPECT_EQ(split->m_viewMatrix.getCol(3).getW(), 1.0f);
    EXPECT_EQ(split->m_shadowTransform.getCol(0).getX(), 1.0f);

    const PLight* light = construct<PLight>(storage);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_lightType, &PLightType::getBuiltIn(PLightType::BuiltIn::Point));
    EXPECT_EQ(light->m_outerConeAngle, 0.39269909f);

    const PMeshInstanceBounds* bounds = construct<PMeshInstanceBounds>(storage);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->m_meshInstance, nullptr);
    EXPECT_EQ(bounds->m_size[2], 0.0f);
}

// A mesh of `segments` segments whose joints' default matrices carry their index in x.
void shapeMesh(PGeometry::PMesh& mesh, uint32_t segments, uint32_t joints)
{
    // ASSERT macros return from the function they stand in, so this helper and fillScene must
    // return void. A failure ends the helper, while the test that called it goes on.
    ASSERT_EQ(mesh.m_meshSegments.resize(segments), PE_OK);
    ASSERT_EQ(mesh.m_defaultPose.resize(joints), PE_OK);
    for (uint32_t joint = 0; joint < joints; ++joint)
        mesh.m_defaultPose[joint] = PMatrix4(translation(float(joint), 0.0f, 0.0f));
}

TEST_F(RenderingClassesTest, BindingAMeshRebuildsContextsAndPoseFromIt)
{
    // The meshes differ just enough to separate the cases: `first` and `sameSegments` share 2
    // segments but have 3 joints and 1, `moreSegments` has 3 segments and 2 joints. They are
    // declared before the instances and so outlive them.
    PGeometry::PMesh first, sameSegments, moreSegments;
    shapeMesh(first, 2, 3);
    shapeMesh(sameSegments, 2, 1);
    shapeMesh(moreSegments, 3, 2);

    PMeshInstance instance(first);
    EXPECT_EQ(instance.m_mesh, &first);
    EXPECT_EQ(instance.m_materialSet, &first.m_defaultMaterials);
    ASSERT_EQ(instance.m_segmentContext.getCount(), 2u);
    ASSERT_EQ(instance.m_currentPose.getCount(), 3u);
    EXPECT_EQ(instance.m_currentPose[2].m_elements[12], 2.0f);

    // The same segment count keeps the contexts and their caches; another count starts afresh.
    instance.m_segmentContext[1].m_cachedContextVariantIndex = 5;
    ASSERT_EQ(instance.setMesh(sameSegments), PE_OK);
    EXPECT_EQ(instance.m_segmentContext[1].m_cachedContextVariantIndex, 5);
    // The pose follows the new mesh even where the contexts are kept: 3 matrices become 1.
    EXPECT_EQ(instance.m_currentPose.getCount(), 1u);
    EXPECT_EQ(instance.m_materialSet, &sameSegments.m_defaultMaterials);
    ASSERT_EQ(instance.setMesh(moreSegments), PE_OK);
    ASSERT_EQ(instance.m_segmentContext.getCount(), 3u);
    EXPECT_EQ(instance.m_segmentContext[1].m_cachedContextVariantIndex, -1);
    EXPECT_EQ(instance.m_currentPose[1].m_elements[12], 1.0f);

    // A pose borrowed from another instance is replaced, never written through.
    PMeshInstance other(first);
    other.m_currentPose[0] = PMatrix4(translation(9.0f, 9.0f, 9.0f));
    // Three borrowed matrices are exactly what `first` needs, so the size alone gives no reason to
    // replace the array. If setMesh wrote the default pose into it, joint 0 of the other instance
    // would turn from 9 to 0, which the last check below would show.
    instance.m_currentPose.setBorrowedStorage(other.m_currentPose.getElements(), 3);
    ASSERT_EQ(instance.setMesh(first), PE_OK);
    EXPECT_FALSE(instance.m_currentPose.isBorrowed());
    EXPECT_EQ(instance.m_currentPose[0].m_elements[12], 0.0f);
    EXPECT_EQ(other.m_currentPose[0].m_elements[12], 9.0f);

    // Released last, because the constructor and setMesh read the segment and pose arrays of the
    // mesh they are given.
    for (PGeometry::PMesh* mesh : {&first, &sameSegments, &moreSegments})
        mesh->releaseArrays();
}

// ---- a cluster of lit, posed mesh instances

// Everything the cluster's objects hold, beyond their defaults.
void fillScene(PCluster& cluster)
{
    // The first matrix places the mesh instance and its bounds, the second the light and the
    // attach point. With two targets in one array, a pointer that loads to the right list but the
    // wrong element is noticed.
    auto* matrices = make<PWorldMatrix>(cluster, 2);
    matrices[0].setMatrix(translation(1.0f, 2.0f, 3.0f));

    auto* light = make<PLight>(cluster);
    light->m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Spot);
    light->setLocalToWorldMatrix(&matrices[1]);
    light->setColorRGBA(1.0f, 0.75f, 0.5f, 0.25f);
    light->setRange(2.0f, 4.0f);
    light->setConeAnglesFromFalloffAndPenumbra(1.0f, 0.2f);
    light->setIntensity(3.0f);
    light->setScatteringIntensity(0.125f);
    // Light and caster point at each other, so whichever of them is written first, one of the two
    // pointers refers to an object that comes later in the data.
    auto* caster = make<PShadowCaster>(cluster);
    caster->m_light = light;
    caster->m_shadowCasterType = PShadowCasterType::findByName("PCFShadowMap");
    caster->m_zbias = 0.5f;
    ASSERT_EQ(caster->m_splits.resize(2), PE_OK);
    caster->m_splits[0].m_farPlane = 50.0f;
    caster->m_splits[1].m_farPlane = 100.0f;
    light->m_shadowCaster = caster;

    auto* bindings = make<PMeshInstanceSegmentStreamBinding>(cluster, 3);
    const char* names[] = {"COLOR", "TEXCOORD", "TANGENT"};
    for (uint8_t i = 0; i < 3; ++i) {
        ASSERT_EQ(bindings[i].m_name.set(names[i]), PE_OK);
        bindings[i].m_renderDataType = PGeometry::PRenderDataType::findByName("Normal");
        bindings[i].m_nameHash = uint16_t(1000 + i);
        bindings[i].m_index = i;
        bindings[i].m_inputSet = uint8_t(i + 1);
    }

    // A mesh of three joints and two segments.
    auto* mesh = make<PGeometry::PMesh>(cluster);
    // The arrays need their sizes before the instance is placed below: its constructor sizes the
    // pose and the contexts from the mesh, and the lines after it index pose matrices 1 and 2 and
    // contexts 0 and 1.
    ASSERT_EQ(mesh->m_meshSegments.resize(2), PE_OK);
    ASSERT_EQ(mesh->m_defaultPose.resize(3), PE_OK);
    ASSERT_EQ(mesh->m_matrixParents.resize(3), PE_OK);
    for (uint32_t joint = 0; joint < 3; ++joint) {
        mesh->m_defaultPose[joint] = PMatrix4(translation(0.0f, float(joint), 0.0f));
        // A plain chain: the parents come out as -1, 0 and 1, where -1 belongs to the root, which
        // has no joint above it.
        mesh->m_matrixParents[joint] = int32_t(joint) - 1;
    }

    auto* instance = place<PMeshInstance>(cluster, *mesh);
    ASSERT_NE(instance, nullptr);
    instance->m_localToWorldMatrix = &matrices[0];
    instance->m_flags = PMeshInstance::kModelSpaceBones;
    // Starts at 1 so that joint 0 keeps the mesh's default. The changed joints move in x and z
    // while the mesh's defaults move in y, so a loaded pose shows whether it came from the saved
    // instance or from the mesh.
    for (uint32_t joint = 1; joint < 3; ++joint)
        instance->m_currentPose[joint] = PMatrix4(translation(float(joint), 0.0f, -1.0f));
    // One binding is held in place, two behind a pointer.
    ASSERT_EQ(instance->m_segmentContext[0].m_streamBindings.resize(1), PE_OK);
    instance->m_segmentContext[0].m_streamBindings[0] = &bindings[0];
    ASSERT_EQ(instance->m_segmentContext[1].m_streamBindings.resize(2), PE_OK);
    // Reversed against the binding array: element 0 points at binding 2 and element 1 at binding
    // 1, so the loaded order is checked as well as the targets.
    instance->m_segmentContext[1].m_streamBindings[0] = &bindings[2];
    instance->m_segmentContext[1].m_streamBindings[1] = &bindings[1];

    auto* bounds = make<PMeshInstanceBounds>(cluster);
    bounds->m_meshInstance = instance;
    bounds->m_worldMatrix = &matrices[0];
    // Gives a minimum of -1, -2, -3 and a size of 2, 4, 6, a box centred on the origin: on the y
    // axis, -2 + 4 / 2 = 0.
    for (int axis = 0; axis < 3; ++axis) {
        bounds->m_min[axis] = -float(axis + 1);
        bounds->m_size[axis] = float(2 * (axis + 1));
    }
    instance->m_bounds = bounds;

    auto* attach = place<PMeshInstanceAttachPoint>(cluster, &matrices[1], instance);
    ASSERT_NE(attach, nullptr);
    attach->m_sourceMatrixIndex = 2;
}

// Volatile, so the final store has to happen and the compiler cannot drop the sum, and the reads
// behind it, as unused.
volatile float s_walked;

// Reads every element the loaded objects reach, so that a damaged count or pointer that loading
// let through shows as a fault here.
void walkScene(const PCluster& cluster)
{
    float sum = 0.0f;
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PMeshInstance>()); it.getObject(); it.next()) {
        const auto* instance = static_cast<const PMeshInstance*>(static_cast<PBase*>(it.getObject()));
        for (uint32_t joint = 0; joint < instance->m_currentPose.getCount(); ++joint)
            sum += instance->m_currentPose[joint].m_elements[12];
        for (uint32_t segment = 0; segment < instance->m_segmentContext.getCount(); ++segment) {
            const auto& bindings = instance->m_segmentContext[segment].m_streamBindings;
            for (uint32_t b = 0; b < bindings.getCount(); ++b) {
                // A null binding or a name without text is accepted and skipped. A pointer that is
                // not null is followed, so one that leads nowhere faults here.
                if (bindings[b] && bindings[b]->m_name.getText())
                    sum += float(bindings[b]->m_name.getText()[0]);
            }
        }
    }
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PShadowCaster>()); it.getObject(); it.next()) {
        const auto* caster = static_cast<const PShadowCaster*>(static_cast<PBase*>(it.getObject()));
        for (uint32_t split = 0; split < caster->m_splits.getCount(); ++split)
            sum += caster->m_splits[split].m_farPlane;
    }
    s_walked = sum;
}

TEST_F(RenderingClassesTest, ASavedSceneLoadsWithItsPointersArraysAndValues)
{
    std::string bytes;
    {
        // The saved cluster is destroyed before loading starts, so the checks below cannot be met
        // by its objects.
        PCluster saved;
        fillScene(saved);
        bytes = saveToBytes(saved);
    }
    ASSERT_FALSE(bytes.empty());
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);

    const PLight* light = first<PLight>(loaded);
    const PShadowCaster* caster = first<PShadowCaster>(loaded);
    const PMeshInstance* instance = first<PMeshInstance>(loaded);
    const PMeshInstanceBounds* bounds = first<PMeshInstanceBounds>(loaded);
    const PMeshInstanceAttachPoint* attach = first<PMeshInstanceAttachPoint>(loaded);
    const PWorldMatrix* matrices = first<PWorldMatrix>(loaded);
    const PMeshInstanceSegmentStreamBinding* bindings = first<PMeshInstanceSegmentStreamBinding>(loaded);
    for (const void* object : {static_cast<const void*>(light), static_cast<const void*>(caster),
                               static_cast<const void*>(instance), static_cast<const void*>(bounds),
                               static_cast<const void*>(attach), static_cast<const void*>(matrices),
                               static_cast<const void*>(bindings)})
        ASSERT_NE(object, nullptr);

    EXPECT_EQ(light->m_lightType, &PLightType::getBuiltIn(PLightType::BuiltIn::Spot));
    EXPECT_EQ(light->m_localToWorldMatrix, &matrices[1]);
    EXPECT_EQ(light->m_shadowCaster, caster);
    EXPECT_EQ(light->m_color.getY(), 0.75f);
    EXPECT_EQ(light->m_color.getW(), 0.25f);
    EXPECT_EQ(light->m_innerRange, 2.0f);
    EXPECT_EQ(light->m_outerRange, 4.0f);
    // The angles were set from a falloff of 1.0 and a penumbra of 0.2. The expected values are
    // half the falloff, 1.0 / 2 = 0.5, and half of both together, (1.0 + 0.2) / 2 = 0.6, compared
    // with a tolerance because 0.2 and 0.6 are not exact in binary.
    EXPECT_FLOAT_EQ(light->m_innerConeAngle, 0.5f);
    EXPECT_FLOAT_EQ(light->m_outerConeAngle, 0.6f);
    EXPECT_EQ(light->m_intensity, 3.0f);
    EXPECT_EQ(light->m_scatteringIntensity, 0.125f);
    // Calculated from the loaded ranges 2 and 4: the expected value equals -1 / (4 * 4 - 2 * 2) =
    // -1 / 12.
    EXPECT_FLOAT_EQ(light->computeCombinedLightCoefficients().m_attenuation1, -1.0f / 12.0f);

    EXPECT_EQ(caster->m_light, light);
    EXPECT_EQ(caster->m_shadowCasterType, PShadowCasterType::findByName("PCFShadowMap"));
    EXPECT_EQ(caster->m_zbias, 0.5f);
    ASSERT_EQ(caster->m_splits.getCount(), 2u);
    EXPECT_EQ(caster->m_splits[0].m_farPlane, 50.0f);
    EXPECT_EQ(caster->m_splits[1].m_farPlane, 100.0f);
    // Only the far plane is stored; the rest of a split starts afresh.
    EXPECT_EQ(caster->m_splits[1].m_farDepth, 10.0f);
    EXPECT_EQ(caster->m_splits[1].m_projectionMatrix.getCol(2).getZ(), 1.0f);

    const auto* mesh = first<PGeometry::PMesh>(loaded);
    EXPECT_EQ(instance->m_mesh, mesh);
    // This pointer leads to a member inside the mesh, not to an object of its own, and must come
    // back to the same member of the loaded mesh.
    EXPECT_EQ(instance->m_materialSet, &mesh->m_defaultMaterials);
    EXPECT_EQ(instance->m_localToWorldMatrix, &matrices[0]);
    EXPECT_EQ(float(matrices[0].getMatrix4().getTranslation().getZ()), 3.0f);
    EXPECT_EQ(instance->m_bounds, bounds);
    EXPECT_EQ(instance->m_flags, PMeshInstance::kModelSpaceBones);
    ASSERT_EQ(instance->m_currentPose.getCount(), 3u);
    // Joint 2 was saved with x = 2 and joint 1 with z = -1. The mesh's defaults have 0 in both
    // places, so a pose rebuilt from the mesh would fail here.
    EXPECT_EQ(instance->m_currentPose[2].m_elements[12], 2.0f);
    EXPECT_EQ(instance->m_currentPose[1].m_elements[14], -1.0f);
    // The first joint kept the mesh's default pose.
    EXPECT_EQ(instance->m_currentPose[0].m_elements[13], 0.0f);
    EXPECT_EQ(instance->m_currentPose[0].m_elements[15], 1.0f);
    ASSERT_EQ(instance->m_segmentContext.getCount(), 2u);
    const PMeshInstanceSegmentContext& single = instance->m_segmentContext[0];
    const PMeshInstanceSegmentContext& pair = instance->m_segmentContext[1];
    ASSERT_EQ(single.m_streamBindings.getCount(), 1u);
    ASSERT_EQ(pair.m_streamBindings.getCount(), 2u);
    EXPECT_EQ(single.m_streamBindings[0], &bindings[0]);
    EXPECT_EQ(pair.m_streamBindings[0], &bindings[2]);
    EXPECT_EQ(pair.m_streamBindings[1], &bindings[1]);
    // The cache is never stored: a loaded context starts without one.
    EXPECT_EQ(pair.m_cachedContextVariantIndex, -1);
    EXPECT_EQ(pair.m_lightCount, 0u);

    EXPECT_STREQ(bindings[1].m_name.getText(), "TEXCOORD");
    EXPECT_EQ(bindings[1].m_renderDataType, PGeometry::PRenderDataType::findByName("Normal"));
    // The third binding was given 1000 + 2 as hash, 2 as index and 2 + 1 as input set, so a mix-up
    // of index and input set would show.
    EXPECT_EQ(bindings[2].m_nameHash, 1002u);
    EXPECT_EQ(bindings[2].m_index, 2u);
    EXPECT_EQ(bindings[2].m_inputSet, 3u);

    EXPECT_EQ(bounds->m_meshInstance, instance);
    EXPECT_EQ(bounds->m_worldMatrix, &matrices[0]);
    EXPECT_EQ(bounds->m_min[1], -2.0f);
    EXPECT_EQ(bounds->m_size[2], 6.0f);

    EXPECT_EQ(attach->m_destination, &matrices[1]);
    EXPECT_EQ(attach->m_source, instance);
    EXPECT_EQ(attach->m_sourceMatrixIndex, 2u);
    // Walking the undamaged scene shows that the walk itself passes on sound objects, which the
    // damage test below relies on.
    walkScene(loaded);
}

// Every cut is refused; every changed byte is refused or loads into objects whose arrays can be
// walked to their ends.
TEST_F(RenderingClassesTest, DamagedScenesAreRefusedOrLoadSound)
{
    std::string valid;
    {
        PCluster saved;
        fillScene(saved);
        valid = saveToBytes(saved);
    }
    SilentSink sink;
    // Cuts fall at 0, 7, 14 and so on, with the empty input included and the full length left out.
    // Each attempt gets a cluster of its own, so what a refused load left behind cannot affect the
    // next.
    for (size_t length = 0; length < valid.size(); length += 7) {
        PCluster loaded;
        EXPECT_NE(loadFromBytes(valid.substr(0, length), loaded), PE_OK) << "cut at " << length;
    }
    // Each position is tried with two masks: 0xFF inverts the byte, 0x80 flips its top bit alone,
    // so 0x02 becomes 0xFD or 0x82. The scene is loaded twice per saved byte, so a larger
    // fillScene slows this test on two counts, with more loads and longer ones.
    for (size_t at = 0; at < valid.size(); ++at) {
        for (const uint8_t mask : {uint8_t(0xFF), uint8_t(0x80)}) {
            std::string bytes = valid;
            bytes[at] = char(uint8_t(bytes[at]) ^ mask);
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int(mask));
            PCluster loaded;
            // A load that succeeds is no failure: a changed byte inside a float, for example, can
            // still give a well-formed scene with another value. What counts then is that
            // walkScene reads it to the end.
            if (loadFromBytes(bytes, loaded) == PE_OK)
                walkScene(loaded);
        }
    }
}

} // namespace RenderingClassesTests
