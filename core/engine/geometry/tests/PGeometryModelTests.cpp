// The geometry classes as the engine registers them and as code builds them: defaults, member
// tables and script attributes, the render data types' lifetime, the material set, joint lookup,
// stream lookup and the release of meshes built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PShape.h"
#include "engine/geometry/tests/GeometryFixtures.h"

using namespace Plinth;
using namespace Plinth::PGeometry;
using namespace Plinth::PGeometry::Testing;

namespace {

// Looks the class up under the exact name it was registered with. The tests take a null result to
// mean the class is not registered.
const PClassDescriptor* registered(const char* name)
{
    return PNamespace::GetGlobalNamespace().getClassDescriptor(name);
}

// Gives the members a class declares itself, in registration order; inherited ones are not in the
// list, so PDataBlockD3D11 yields three names and none of those of PDataBlockBase. The class must
// be registered, because the descriptor is used without a null check.
std::vector<const PClassDataMember*> membersOf(const char* className)
{
    std::vector<const PClassDataMember*> members;
    // The downcast below relies on getDataMembers() listing nothing but PClassDataMember objects,
    // even though the list is typed by their base class.
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(registered(className)->getDataMembers()))
        members.push_back(static_cast<const PClassDataMember*>(member));
    return members;
}

TEST(GeometryRegistration, ClassesResolveWithTheirParents)
{
    // Each row runs from the most derived class to its ancestors, and neighbours must be direct
    // parent and child: a class inserted between two of them breaks the row.
    const char* const chains[][4] = {
        {"PDataBlock", "PDataBlockD3D11", "PDataBlockBase", "PBase"},
        {"PIndexDataBlock", "PIndexDataBlockD3D11", "PIndexDataBlockBase", "PBase"},
        {"PMeshSegment", "PMeshSegmentD3D11", "PMeshSegmentBase", "PBase"},
    };
    for (const auto& chain : chains) {
        // The descriptor starts at the row's first class and moves to its parent after each name
        // is checked. For the first row it passes PDataBlock, PDataBlockD3D11, PDataBlockBase and
        // PBase. The assertion stops a chain that ends early before getName() is called on null.
        const PClassDescriptor* descriptor = registered(chain[0]);
        for (const char* name : chain) {
            ASSERT_NE(descriptor, nullptr) << name;
            EXPECT_STREQ(descriptor->getName(), name);
            descriptor = descriptor->getParent();
        }
    }
    // Template instances are found by their full spelling, so the space before the asterisk in the
    // PSharray name is part of the key.
    for (const char* name : {"PMesh", "PVertexStream", "PMaterialSet", "PSkinBoneRemap", "PSkeletonJointBounds",
                             "PDynamicDataBlock", "PDataBlockBufferD3D11", "PIndexDataBlockBufferD3D11", "PShape",
                             "PDynamicMesh", "PArray<PMeshSegment>", "PSharray<PMaterial *>"})
        EXPECT_NE(registered(name), nullptr) << name;
    // PRenderDataType is looked up through PType, not through the namespace's class descriptors as
    // the names above are.
    EXPECT_NE(PType::findType("PRenderDataType"), nullptr);
}

// Members in their registered order, with the script attribute of each.
TEST(GeometryRegistration, MembersKeepTheirOrderAndScriptAttributes)
{
    constexpr uint32_t ReadOnly = PClassDataMember::ReadOnlyForScripts;
    constexpr uint32_t Hidden = PClassDataMember::HiddenFromScripts;
    // names and access run in parallel, one access value per name. Only the length of names is
    // checked against the class, so a new row must keep both lists equally long or the loop reads
    // past the end of access.
    struct Case {
        const char* className;
        std::vector<std::string> names;
        std::vector<uint32_t> access;
    };
    const Case cases[] = {
        {"PVertexStream", {"m_type", "m_offset", "m_renderDataType", "m_streamSet"}, {ReadOnly, ReadOnly, ReadOnly, ReadOnly}},
        {"PDataBlockBase", {"m_memoryType", "m_stride", "m_elementCount", "m_streams"}, {ReadOnly, ReadOnly, ReadOnly, ReadOnly}},
        {"PDataBlockD3D11", {"m_buffers", "m_dataSize", "m_offsetInVertexBuffer"}, {0, 0, Hidden}},
        {"PIndexDataBlockBase",
         {"m_memoryType", "m_elementCount", "m_type", "m_minimumIndex", "m_maximumIndex"},
         {ReadOnly, ReadOnly, ReadOnly, ReadOnly, ReadOnly}},
        {"PIndexDataBlockD3D11", {"m_buffers", "m_dataSize", "m_offsetInIndexBuffer"}, {0, 0, Hidden}},
        {"PSkeletonJointBounds", {"m_min", "m_size", "m_hierarchyMatrixIndex", "m_pad"}, {Hidden, Hidden, Hidden, Hidden}},
        {"PMeshSegmentBase",
         {"m_materialIndex", "m_matrixIndex", "m_skinBones", "m_primitiveType"},
         {ReadOnly, ReadOnly, ReadOnly, ReadOnly}},
        {"PMesh",
         {"m_meshSegments", "m_skeletonMatrices", "m_skeletonBounds", "m_defaultPose", "m_matrixNames",
          "m_matrixParents", "m_defaultMaterials"},
         {Hidden, Hidden, Hidden, Hidden, Hidden, Hidden, Hidden}},
        {"PMaterialSet", {"m_materials"}, {Hidden}},
        {"PDynamicSegmentDesc",
         {"m_startStreamIndex", "m_streamCount", "m_elementCount", "m_indexCount"},
         {Hidden, Hidden, Hidden, Hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const std::vector<const PClassDataMember*> members = membersOf(c.className);
        // This has to be an assertion that ends the test: the loop below indexes c.names by the
        // number of registered members.
        ASSERT_EQ(members.size(), c.names.size());
        for (size_t i = 0; i < members.size(); ++i) {
            EXPECT_EQ(std::string(members[i]->m_name), c.names[i]);
            // The mask drops unrelated flags such as IsPointer, so an expected 0 means that
            // neither script attribute is set, as for m_buffers and m_dataSize.
            EXPECT_EQ(members[i]->m_flags & (ReadOnly | Hidden), c.access[i]) << c.names[i];
        }
    }
    // Index 2 is m_renderDataType, as the table above has confirmed. IsPointer lies outside the
    // mask used there and needs its own check.
    EXPECT_TRUE(membersOf("PVertexStream")[2]->m_flags & PClassDataMember::IsPointer);
}

TEST(GeometryRegistration, RenderDataTypesLeaveWithTheModuleAndReturnWithIt)
{
    const PNamedSemanticDescriptor& types = getNamedSemanticDescriptorFor<PRenderDataType>();
    const PRenderDataType* vertexIndex = PRenderDataType::findStaticType("VertexIndex");
    // Both lookups must give the same object, not just equal ones, since streams refer to their
    // type by pointer and are matched by it.
    EXPECT_EQ(types.findValueByName("VertexIndex"), vertexIndex);
    EXPECT_EQ(types.findValueByName("vertexindex"), nullptr);

    PUtility* geometry = PUtility::find("Geometry");
    ASSERT_NE(geometry, nullptr);
    // Stopping the module removes its types for the whole process, so the test has to start it
    // again before it ends: later tests look up "Vertex" and other types by name.
    EXPECT_EQ(geometry->terminate(), PE_OK);
    EXPECT_EQ(types.findValueByName("Vertex"), nullptr);
    EXPECT_EQ(geometry->initialize(), PE_OK);
    EXPECT_NE(types.findValueByName("Vertex"), nullptr);
    // A second start adds no second copy.
    const uint32_t listed = [] {
        uint32_t count = 0;
        for (const PRenderDataType* type = PRenderDataType::getFirst(); type; type = type->getNext())
            ++count;
        return count;
    }();
    // The module is already running here. If this start linked its types into the list again, the
    // second count would exceed the first.
    EXPECT_EQ(geometry->initialize(), PE_OK);
    uint32_t again = 0;
    for (const PRenderDataType* type = PRenderDataType::getFirst(); type; type = type->getNext())
        ++again;
    EXPECT_EQ(again, listed);
}

TEST(GeometryDefaults, NewObjectsHoldTheirDocumentedDefaults)
{
    const PVertexStream stream;
    EXPECT_EQ(stream.m_type, 52u);
    EXPECT_EQ(stream.m_streamSet, 255u);
    EXPECT_EQ(stream.m_renderDataType, nullptr);
    const PShape shape;
    EXPECT_EQ(shape.m_vertexFormat, 52u);
    EXPECT_EQ(shape.m_indexFormat, 52u);

    // Built by reflection, as a loader builds them.
    PCluster cluster;
    // Two objects are created in one call and the checks read the second, which shows that
    // construction reaches past the first element.
    auto* blocks = static_cast<PDataBlock*>(static_cast<PBase*>(cluster.create(2, getClassDescriptorFor<PDataBlock>())));
    EXPECT_EQ(blocks[1].m_memoryType, 3u);
    EXPECT_EQ(blocks[1].m_buffers.getCount(), 1u);
    EXPECT_FALSE(blocks[1].m_buffers.isBorrowed());
    // The single entry is expected in the array's own m_u member. A pointer into the first block's
    // storage would fail here.
    EXPECT_EQ(static_cast<const void*>(blocks[1].m_buffers.getElements()), static_cast<const void*>(blocks[1].m_buffers.m_u));
    auto* segment =
        static_cast<PMeshSegment*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<PMeshSegment>())));
    EXPECT_EQ(segment->m_materialIndex, 0u);
    EXPECT_EQ(segment->m_matrixIndex, -1);
    EXPECT_EQ(segment->m_primitiveType, uint32_t(PE_PRIMITIVE_NONE));
    EXPECT_EQ(segment->m_indexData.m_type, 52u);
    EXPECT_EQ(segment->m_indexData.m_memoryType, 3u);
    // The index block is part of the segment and is built with it, single buffer entry included,
    // while vertex blocks exist only once m_vertexData is resized.
    EXPECT_EQ(segment->m_indexData.m_buffers.getCount(), 1u);
    EXPECT_EQ(segment->m_vertexData.getCount(), 0u);
}

// A loaded block's streams are borrowed: any resize gives an owned copy, new streams with the defaults.
TEST(GeometryDefaults, ResizedBorrowedStreamsKeepTheirStreamsAndAddDefaultOnes)
{
    PVertexStream loaded[3];
    for (uint32_t i = 0; i < 3; ++i)
        loaded[i].m_offset = 4 * i;
    PDataBlock block;
    // The array now points at the local streams without owning them, the state a loaded block is
    // in.
    ASSERT_EQ(block.m_streams.setBorrowedStorage(loaded, 3), PE_OK);
    // The count stays 3, yet the call must still copy. PDynamicDataBlock::setDataSize differs: it
    // leaves a borrowed array of equal size alone.
    ASSERT_EQ(block.m_streams.resize(3), PE_OK);
    EXPECT_FALSE(block.m_streams.isBorrowed());
    EXPECT_NE(block.m_streams.getElements(), loaded);
    ASSERT_EQ(block.m_streams.resize(5), PE_OK);
    // Stream 2 was given offset 4 * 2 = 8 before the array was borrowed, so the value has survived
    // both the copy and the growth from 3 to 5.
    EXPECT_EQ(block.m_streams[2].m_offset, 8u);
    EXPECT_EQ(block.m_streams[4].m_type, 52u);
    EXPECT_EQ(block.m_streams[4].m_streamSet, 255u);
}

TEST(DataBlockFields, PlacingDataClearsTheNotPlacedFlagAndStreamsCanBeBorrowed)
{
    PDataBlock block;
    // The arguments are the stride, the element count and the number of streams. The two streams
    // come with default values, to be filled in afterwards.
    ASSERT_EQ(block.setLayout(12, 5, 2), PE_OK);
    EXPECT_EQ(block.m_stride, 12u);
    EXPECT_EQ(block.m_elementCount, 5u);
    ASSERT_EQ(block.m_streams.getCount(), 2u);
    EXPECT_EQ(block.m_streams[1].m_streamSet, 255u);

    const uint8_t bytes[16] = {};
    PIndexDataBlock indices;
    // A null pointer still records the size: the block knows it needs 64 bytes and is flagged as
    // having none placed yet.
    block.setData(nullptr, 64);
    indices.setData(nullptr, 8);
    EXPECT_EQ(block.m_dataSize, 64u);
    EXPECT_EQ(block.m_dataFlags, kDataNotPlaced);
    EXPECT_EQ(indices.m_dataFlags, kDataNotPlaced);
    block.setData(bytes, 16);
    EXPECT_EQ(block.m_cpuData, bytes);
    EXPECT_EQ(block.m_dataSize, 16u);
    EXPECT_EQ(block.m_dataFlags, 0u);
    // The flag can also be set by itself, without passing new data or a new size.
    block.setCpuDataPlaced(false);
    EXPECT_EQ(block.m_dataFlags, kDataNotPlaced);

    PVertexStream loaded[3];
    // A negative count is refused before anything changes, so the two streams from setLayout are
    // still there.
    EXPECT_EQ(block.setStreams(loaded, -1), PE_INVALID_ARGUMENT);
    EXPECT_EQ(block.m_streams.getCount(), 2u);
    // The block takes over the caller's array without copying it, so the element pointer is the
    // caller's own, and the count goes from 2 to 3.
    ASSERT_EQ(block.setStreams(loaded, 3), PE_OK);
    EXPECT_TRUE(block.m_streams.isBorrowed());
    EXPECT_EQ(block.m_streams.getElements(), loaded);
    EXPECT_EQ(block.m_streams.getCount(), 3u);
}

TEST(DataBlockFields, ADynamicBlockGetsANewArrayOnlyForANewSize)
{
    PDynamicDataBlock block;
    ASSERT_EQ(block.setDataSize(8), PE_OK);
    const uint8_t* first = block.m_data.getElements();
    ASSERT_NE(first, nullptr);
    // Asking for the current size must not reallocate, so a pointer taken earlier, such as first,
    // stays valid.
    ASSERT_EQ(block.setDataSize(8), PE_OK);
    EXPECT_EQ(block.m_data.getElements(), first);

    // A borrowed array of the same size stays the caller's; another size makes the block's own.
    uint8_t external[4] = {};
    ASSERT_EQ(block.m_data.setBorrowedStorage(external, 4), PE_OK);
    ASSERT_EQ(block.setDataSize(4), PE_OK);
    EXPECT_EQ(block.m_data.getElements(), external);
    // The test is for a different size, not for too little room: 2 bytes would fit in the borrowed
    // 4, but the block still gets an array of its own.
    ASSERT_EQ(block.setDataSize(2), PE_OK);
    EXPECT_FALSE(block.m_data.isBorrowed());
    EXPECT_EQ(block.m_data.getCount(), 2u);
}

TEST(MaterialSet, ASingleMaterialIsHeldInPlaceAndTheSetNeverGrows)
{
    int first = 0;
    int second = 0;
    // Materials are compared by pointer in this test, so two distinct addresses are enough.
    auto* a = reinterpret_cast<PRendering::PMaterial*>(&first);
    auto* b = reinterpret_cast<PRendering::PMaterial*>(&second);
    PMaterialSet set;
    EXPECT_EQ(set.getMaterialCount(), 0u);
    // Setting a material never makes room for it. Even index 0 is out of range until m_materials
    // has been resized.
    EXPECT_EQ(set.setMaterial(0, a), PE_OUT_OF_RANGE);
    ASSERT_EQ(set.m_materials.resize(1), PE_OK);
    EXPECT_EQ(set.setMaterial(0, a), PE_OK);
    EXPECT_EQ(set.getMaterial(0), a);
    EXPECT_EQ(set.getMaterial(1), nullptr);
    // An index equal to the count is already outside: with one material, 1 is refused and the
    // count stays 1.
    EXPECT_EQ(set.setMaterial(1, b), PE_OUT_OF_RANGE);
    EXPECT_EQ(set.getMaterialCount(), 1u);
    // Growing from one entry to three takes the array out of its in-place form, so the material at
    // index 0 must be carried over; it is read back below.
    ASSERT_EQ(set.m_materials.resize(3), PE_OK);
    EXPECT_EQ(set.setMaterial(2, b), PE_OK);
    EXPECT_EQ(set.getMaterial(0), a);
    EXPECT_EQ(set.getMaterial(2), b);
    EXPECT_EQ(set.getMaterial(3), nullptr);
}

TEST(Mesh, FindMatrixComparesWholeNamesCaseSensitively)
{
    PMesh empty;
    EXPECT_EQ(empty.findMatrix("root"), -1);
    PMesh mesh;
    ASSERT_EQ(mesh.m_matrixNames.resize(4), PE_OK);
    // The null entry is a joint without a name, which set() accepts, and the repeated "Arm" shows
    // which duplicate wins.
    const char* names[] = {"hip", nullptr, "Arm", "Arm"};
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(mesh.m_matrixNames[i].set(names[i]), PE_OK);
    // "Arm" gives 2, the first of the two matches. "hi" is only a prefix of "hip" and is not
    // found, and the empty string must not match the unnamed joint at index 1.
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{nullptr, -1}, {"Arm", 2}, {"arm", -1}, {"hi", -1}, {"hip", 0}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(mesh.findMatrix(c.name), c.index) << (c.name ? c.name : "(null)");
}

TEST(Mesh, SegmentsFindTheFirstStreamOfAType)
{
    PMesh mesh;
    fillTwoSegmentMesh(mesh);
    PMeshSegment& segment = mesh.m_meshSegments[0];
    // A second position stream in the later block is never the answer.
    segment.m_vertexData[1].m_streams[0].m_renderDataType = renderDataType("Vertex");
    const PDataBlockD3D11* block = nullptr;
    // Blocks are searched in order, so the stream in block 0 hides the one of the same type in
    // block 1, and the out parameter names the block it was found in.
    const PVertexStream* position = segment.findVertexStream(renderDataType("Vertex"), &block);
    EXPECT_EQ(position, &segment.m_vertexData[0].m_streams[0]);
    EXPECT_EQ(block, &segment.m_vertexData[0]);

    // The pointer is set to a real block first so that the failed search can be seen to clear it;
    // a caller never keeps a block from an earlier search.
    block = &segment.m_vertexData[0];
    EXPECT_EQ(segment.findVertexStream(renderDataType("Tangent"), &block), nullptr);
    EXPECT_EQ(block, nullptr);
    EXPECT_FALSE(segment.hasVertexStream(nullptr));
    const PMeshSegment bare;
    EXPECT_FALSE(bare.hasVertexStream(renderDataType("Vertex")));
    // Two streams of the same type in one segment are no layout error.
    EXPECT_EQ(mesh.checkLayout(), PE_OK);
}

TEST(Mesh, ReleaseArraysEmptiesOwnedAndBorrowedArraysAlike)
{
    PMesh built;
    fillTwoSegmentMesh(built);
    // Gives the mesh default materials as well, so that their release is tested on a filled array.
    ASSERT_EQ(built.m_defaultMaterials.m_materials.resize(2), PE_OK);
    built.releaseArrays();

    // Borrowing views of another mesh's arrays: they are forgotten, not freed.
    PMesh owner;
    // The owner is declared before the borrowing mesh and so outlives it, which the borrowed
    // arrays need.
    fillTwoSegmentMesh(owner);
    PMesh borrowing;
    ASSERT_EQ(borrowing.m_meshSegments.borrow(owner.m_meshSegments), PE_OK);
    ASSERT_EQ(borrowing.m_matrixNames.borrow(owner.m_matrixNames), PE_OK);
    ASSERT_EQ(borrowing.m_defaultPose.borrow(owner.m_defaultPose), PE_OK);
    borrowing.releaseArrays();

    for (const PMesh* mesh : {&built, &borrowing}) {
        // Both the count and the element pointer are checked: a count of 0 with the old pointer
        // kept would leave a reference to freed or foreign memory.
        EXPECT_EQ(mesh->m_meshSegments.m_count, 0u);
        EXPECT_EQ(mesh->m_meshSegments.getElements(), nullptr);
        EXPECT_EQ(mesh->m_matrixNames.m_count, 0u);
        EXPECT_EQ(mesh->m_defaultPose.getElements(), nullptr);
        EXPECT_EQ(mesh->m_matrixParents.m_count, 0u);
        EXPECT_EQ(mesh->m_skeletonMatrices.m_count, 0u);
        EXPECT_EQ(mesh->m_defaultMaterials.m_materials.m_count, 0u);
        EXPECT_EQ(mesh->findMatrix("root"), -1);
    }
    // Had the release freed or cleared the borrowed elements, the owner would have lost its joint
    // names and segments here.
    EXPECT_EQ(owner.findMatrix("head"), 2);
    EXPECT_EQ(owner.m_meshSegments.getCount(), 2u);
}

TEST(Mesh, CopiesAreDeep)
{
    PMesh original;
    fillTwoSegmentMesh(original);
    PMesh copy;
    // Declared first and assigned afterwards, so this runs the assignment operator and not the
    // copy constructor.
    copy = original;
    EXPECT_NE(copy.m_meshSegments.getElements(), original.m_meshSegments.getElements());
    // The nested arrays must be separate too: new segments that shared their streams with the
    // original would pass the check above.
    EXPECT_NE(copy.m_meshSegments[0].m_vertexData[0].m_streams.getElements(),
              original.m_meshSegments[0].m_vertexData[0].m_streams.getElements());
    // The original is emptied before the copy is read, so data still shared between them would
    // show up as a missing joint or stream.
    original.releaseArrays();
    EXPECT_EQ(copy.findMatrix("spine"), 1);
    EXPECT_TRUE(copy.m_meshSegments[1].hasVertexStream(renderDataType("Color")));
}

} // namespace
