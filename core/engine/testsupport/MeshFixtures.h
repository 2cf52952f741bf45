#pragma once
// Meshes built the way the asset pipeline fills them, for any test program that writes meshes into
// clusters: a skinned mesh of two segments, and a triangle list with its vertex and index bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PMesh.h"

namespace Plinth::PGeometry::Testing {

inline const PRenderDataType* renderDataType(const char* name)
{
    const PRenderDataType* type = PRenderDataType::findStaticType(name);
    EXPECT_NE(type, nullptr) << name;
    return type;
}

struct StreamLayout {
    const char* m_type;
    uint32_t m_offset;
    uint8_t m_code;
};

// A vertex block of `elements` elements of `stride` bytes holding the given streams.
inline void fillBlock(PDataBlockD3D11& block, uint32_t stride, uint32_t elements, std::initializer_list<StreamLayout> streams)
{
    block.m_stride = stride;
    block.m_elementCount = elements;
    block.m_dataSize = stride * elements;
    ASSERT_EQ(block.m_streams.resize(uint32_t(streams.size())), PE_OK);
    uint32_t i = 0;
    for (const StreamLayout& stream : streams) {
        block.m_streams[i].m_renderDataType = renderDataType(stream.m_type);
        block.m_streams[i].m_offset = stream.m_offset;
        block.m_streams[i].m_type = stream.m_code;
        block.m_streams[i].m_streamSet = 0;
        ++i;
    }
}

inline void fillIndices(PIndexDataBlockD3D11& block, uint8_t type, uint32_t count)
{
    block.m_type = type;
    block.m_elementCount = count;
    block.m_dataSize = count * block.getIndexSize();
    block.m_maximumIndex = count - 1;
}

// Joints "root", "spine", "head" (each the parent of the next) and two skinning matrices. Segment 0
// is skinned by the spine and the head and draws positions with normals from one block and
// texture coordinates from another, with 16-bit indices; segment 1 follows the head and draws
// colours with 32-bit indices.
inline void fillTwoSegmentMesh(PMesh& mesh)
{
    const char* names[] = {"root", "spine", "head"};
    ASSERT_EQ(mesh.m_defaultPose.resize(3), PE_OK);
    ASSERT_EQ(mesh.m_matrixNames.resize(3), PE_OK);
    ASSERT_EQ(mesh.m_matrixParents.resize(3), PE_OK);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t e = 0; e < 16; ++e)
            mesh.m_defaultPose[i].m_elements[e] = e % 5 == 0 ? 1.0f : 0.0f;
        mesh.m_defaultPose[i].m_elements[13] = float(i);
        ASSERT_EQ(mesh.m_matrixNames[i].set(names[i]), PE_OK);
        mesh.m_matrixParents[i] = int32_t(i) - 1;
    }
    ASSERT_EQ(mesh.m_skeletonMatrices.resize(2), PE_OK);
    ASSERT_EQ(mesh.m_skeletonBounds.resize(2), PE_OK);
    for (uint32_t i = 0; i < 2; ++i) {
        for (uint32_t e = 0; e < 16; ++e)
            mesh.m_skeletonMatrices[i].m_elements[e] = float(10 * i + e);
        mesh.m_skeletonBounds[i].m_hierarchyMatrixIndex = i + 1;
        mesh.m_skeletonBounds[i].m_size[1] = 2.0f;
    }

    ASSERT_EQ(mesh.m_meshSegments.resize(2), PE_OK);
    PMeshSegment& skinned = mesh.m_meshSegments[0];
    skinned.m_primitiveType = PE_PRIMITIVE_TRIANGLELIST;
    ASSERT_EQ(skinned.m_skinBones.resize(2), PE_OK);
    skinned.m_skinBones[0].m_hierarchyMatrixIndex = 1;
    skinned.m_skinBones[0].m_skeletonMatrixIndex = 0;
    skinned.m_skinBones[1].m_hierarchyMatrixIndex = 2;
    skinned.m_skinBones[1].m_skeletonMatrixIndex = 1;
    ASSERT_EQ(skinned.m_vertexData.resize(2), PE_OK);
    fillBlock(skinned.m_vertexData[0], 24, 3, {{"Vertex", 0, 2}, {"Normal", 12, 2}});
    fillBlock(skinned.m_vertexData[1], 8, 3, {{"ST", 0, 1}});
    fillIndices(skinned.m_indexData, 12, 3);

    PMeshSegment& rigid = mesh.m_meshSegments[1];
    rigid.m_materialIndex = 1;
    rigid.m_matrixIndex = 2;
    rigid.m_primitiveType = PE_PRIMITIVE_TRIANGLESTRIP;
    ASSERT_EQ(rigid.m_vertexData.resize(1), PE_OK);
    fillBlock(rigid.m_vertexData[0], 16, 4, {{"Vertex", 0, 2}, {"Color", 12, 27}});
    fillIndices(rigid.m_indexData, 8, 6);
}

// The index and vertex bytes that a cluster carries behind its objects, which its blocks point into.
struct MeshBytes {
    std::string m_indices;
    std::string m_vertices;
};

// One triangle-list segment over `vertices`, five floats each (position x, y, z, then texture
// coordinates s, t), and 16-bit `indices`, its blocks at the start of `bytes`, which receive the data.
inline void fillTriangleListMesh(PMesh& mesh, std::span<const float> vertices, std::span<const uint16_t> indices,
                                 MeshBytes& bytes)
{
    constexpr uint32_t kFloatsPerVertex = 5;
    ASSERT_EQ(mesh.m_meshSegments.resize(1), PE_OK);
    PMeshSegment& segment = mesh.m_meshSegments[0];
    segment.m_primitiveType = PE_PRIMITIVE_TRIANGLELIST;
    ASSERT_EQ(segment.m_vertexData.resize(1), PE_OK);
    fillBlock(segment.m_vertexData[0], kFloatsPerVertex * sizeof(float), uint32_t(vertices.size() / kFloatsPerVertex),
              {{"Vertex", 0, 2}, {"ST", 12, 1}});
    fillIndices(segment.m_indexData, 12, uint32_t(indices.size()));
    segment.m_indexData.m_maximumIndex = *std::max_element(indices.begin(), indices.end());
    bytes.m_vertices.assign(reinterpret_cast<const char*>(vertices.data()), vertices.size_bytes());
    bytes.m_indices.assign(reinterpret_cast<const char*>(indices.data()), indices.size_bytes());
}

} // namespace Plinth::PGeometry::Testing
