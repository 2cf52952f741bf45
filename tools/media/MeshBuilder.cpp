/*
 * Turns the "mesh" mapping of a description into a PMesh held by the cluster and published under
 * its name. buildMesh deals with the dependencies first, because materials are found by published
 * names, then reads each segment into plain float and 16-bit index arrays. The fill functions
 * append those arrays to the cluster's vertex and index data and record in the segment where they
 * landed. A step that fails leaves its refusal in the source and ends the build, and publishing
 * comes last, so a refused mesh gets no name.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/materials/PMaterial.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PGeometry;

namespace {

// A vertex: position x, y, z, then texture coordinates s, t.
constexpr uint32_t kVertexFloats = 5;
// Element codes of two and three 32-bit floats.
constexpr uint8_t kFloat2 = 1;
constexpr uint8_t kFloat3 = 2;
// Unsigned 16-bit indices; the back end draws every code but kIndex32Type so.
constexpr uint8_t kIndex16Type = 12;
// Vertices are numbered 0 to 65535 at this limit, so narrowing an index to uint16_t in
// readTriangleIndices loses nothing.
constexpr uint32_t kMostVertices = 65536;
// Bounds the number a segment may give; readMaterialSet later holds it against the list the mesh
// really has.
constexpr uint32_t kMostMaterials = 256;

// A view of the values' storage, not a copy, so it lasts only as long as they do. Three floats
// give 12 bytes.
template <class T>
std::span<const uint8_t> bytesOf(std::span<const T> values)
{
    return {reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)};
}

// One interleaved stream of a vertex: its render data type and how many floats it takes.
struct StreamLayout {
    const char* m_semantic;
    uint32_t m_floats;
};
// Offsets are summed in this order, so it must be the order of the floats in the vertex array:
// Vertex at byte 0, ST at 12, a stride of 20.
constexpr StreamLayout kPlainLayout[] = {{"Vertex", 3}, {"ST", 2}};
// The normal sits between the other two: offsets 0, 12 and 24, a stride of 32 bytes.
constexpr StreamLayout kLitLayout[] = {{"Vertex", 3}, {"Normal", 3}, {"ST", 2}};

// The vertices' block: one interleaved stream set of the layout's streams.
bool describeVertices(std::span<const float> values, std::span<const StreamLayout> layout, MediaCluster& cluster,
                      PDataBlockD3D11& block)
{
    if (block.m_streams.resize(uint32_t(layout.size())) != PE_OK)
        return false;
    uint32_t offset = 0;
    for (size_t i = 0; i < layout.size(); ++i) {
        const PRenderDataType* type = PRenderDataType::findStaticType(layout[i].m_semantic);
        if (!type)
            return false;
        block.m_streams[uint32_t(i)].m_renderDataType = type;
        block.m_streams[uint32_t(i)].m_offset = offset;
        // A layout may hold streams of two or three floats only, as any other count would get the
        // two-float code.
        block.m_streams[uint32_t(i)].m_type = layout[i].m_floats == 3 ? kFloat3 : kFloat2;
        block.m_streams[uint32_t(i)].m_streamSet = 0;
        offset += layout[i].m_floats * uint32_t(sizeof(float));
    }
    block.m_stride = offset;
    // The array must hold whole vertices, since the division drops a remainder: 40 floats in the
    // plain layout are 160 bytes, which over a stride of 20 makes 8 vertices.
    block.m_elementCount = uint32_t(values.size() * sizeof(float) / offset);
    block.m_dataSize = offset * block.m_elementCount;
    // Stream offsets count from the start of a vertex; this one places the whole block within the
    // cluster's vertex data. Appending last means that an unknown render data type adds no bytes.
    block.m_offsetInVertexBuffer = cluster.appendVertices(bytesOf(values));
    return true;
}

void describeIndices(std::span<const uint16_t> indices, MediaCluster& cluster, PIndexDataBlockD3D11& block)
{
    // The indices must not be empty: both iterators would then be the end, which is dereferenced
    // below. readTriangleIndices refuses an empty list before it gets here.
    const auto [lowest, highest] = std::minmax_element(indices.begin(), indices.end());
    block.m_type = kIndex16Type;
    block.m_elementCount = uint32_t(indices.size());
    block.m_dataSize = block.m_elementCount * block.getIndexSize();
    block.m_minimumIndex = *lowest;
    block.m_maximumIndex = *highest;
    block.m_offsetInIndexBuffer = cluster.appendIndices(bytesOf(indices));
}

bool readVertices(MediaSource& source, const YAML::Node& list, std::vector<float>& values)
{
    if (list.size() == 0 || list.size() > kMostVertices)
        return source.refuse(list, "expected 1 to " + std::to_string(kMostVertices) + " vertices");
    values.resize(list.size() * kVertexFloats);
    for (size_t i = 0; i < list.size(); ++i) {
        // Vertex 2 fills values[10] to values[14]. The span's length is what makes readFloats
        // refuse an entry of more or fewer than five numbers.
        if (!source.readFloats(list[i], std::span<float>(values.data() + i * kVertexFloats, kVertexFloats)))
            return false;
    }
    return true;
}

bool readSegment(MediaSource& source, const YAML::Node& description, MediaCluster& cluster, PMeshSegment& segment)
{
    YAML::Node vertices, indices;
    uint32_t material;
    if (!description.IsMap())
        return source.refuse(description, "a segment must be a mapping");
    if (!source.readUInt(description, "material", 0, kMostMaterials - 1, material) ||
        !source.readSequence(description, "vertices", vertices) || !source.readSequence(description, "indices", indices))
        return false;
    std::vector<float> vertexValues;
    std::vector<uint16_t> indexValues;
    // Vertices go first because their count bounds the indices that follow.
    if (!readVertices(source, vertices, vertexValues) ||
        !readTriangleIndices(source, indices, uint32_t(vertices.size()), indexValues))
        return false;
    if (!fillMeshSegment(material, vertexValues, indexValues, cluster, segment))
        return source.refuse(vertices, "the vertex streams cannot be described");
    return true;
}

// The materials the segments draw with by default, by the names their dependencies publish.
bool readMaterials(MediaSource& source, const YAML::Node& mesh, PMesh& object)
{
    const YAML::Node materials = mesh["materials"];
    // Must run once the segments are read, as readMaterialSet checks their material indices.
    // Without "materials" the default set stays as it was created.
    return !materials || readMaterialSet(source, materials, object, object.m_defaultMaterials);
}

} // namespace

// `vertices` must be at least 1, because vertices - 1 would wrap at 0; the callers refuse an empty
// vertex list beforehand. With 4 vertices, the indices 0 to 3 pass and 4 is refused at its own
// node.
bool readTriangleIndices(MediaSource& source, const YAML::Node& list, uint32_t vertices, std::vector<uint16_t>& indices)
{
    if (list.size() == 0 || list.size() % 3 != 0)
        return source.refuse(list, "expected whole triangles of three indices");
    indices.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        uint32_t index;
        if (!source.readUInt(list[i], 0, vertices - 1, index))
            return false;
        indices[i] = uint16_t(index);
    }
    return true;
}

namespace {

// The layout must match how the caller interleaved the floats, for nothing here can tell the two
// apart. On false the segment may be partly filled and must not be used.
bool fillSegment(uint32_t material, std::span<const float> vertices, std::span<const StreamLayout> layout,
                 std::span<const uint16_t> indices, MediaCluster& cluster, PMeshSegment& segment)
{
    segment.m_materialIndex = material;
    segment.m_primitiveType = PE_PRIMITIVE_TRIANGLELIST;
    if (segment.m_vertexData.resize(1) != PE_OK ||
        !describeVertices(vertices, layout, cluster, segment.m_vertexData[0]))
        return false;
    describeIndices(indices, cluster, segment.m_indexData);
    return true;
}

} // namespace

// Takes five floats a vertex: position, then texture coordinates.
bool fillMeshSegment(uint32_t material, std::span<const float> vertices, std::span<const uint16_t> indices,
                     MediaCluster& cluster, PMeshSegment& segment)
{
    return fillSegment(material, vertices, kPlainLayout, indices, cluster, segment);
}

// Takes eight floats a vertex: position, normal, then texture coordinates.
bool fillLitMeshSegment(uint32_t material, std::span<const float> vertices, std::span<const uint16_t> indices,
                        MediaCluster& cluster, PMeshSegment& segment)
{
    return fillSegment(material, vertices, kLitLayout, indices, cluster, segment);
}

// Keeps the order of the list, so that a segment's material index m picks entry m. The mesh's
// segments must be filled before the call.
bool readMaterialSet(MediaSource& source, const YAML::Node& materials, const PMesh& mesh, PMaterialSet& set)
{
    if (!materials.IsSequence())
        return source.refuse(materials, "\"materials\" must be a sequence");
    if (set.m_materials.resize(uint32_t(materials.size())) != PE_OK)
        return source.refuse(materials, "out of memory");
    for (size_t i = 0; i < materials.size(); ++i) {
        // An entry that is no scalar gives null and so meets the same refusal as an unknown name.
        const PAssetReference* reference =
            materials[i].IsScalar() ? PAssetReference::find(materials[i].Scalar().c_str()) : nullptr;
        // The type check is what makes the static_cast below valid: an asset of another kind may
        // carry the name.
        if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PRendering::PMaterial>()))
            return source.refuse(materials[i], "no dependency publishes the material");
        set.setMaterial(uint32_t(i), static_cast<PRendering::PMaterial*>(reference->getAsset().m_object));
    }
    // With two materials listed, segments may use 0 and 1; one that uses 2 is refused here rather
    // than left pointing past the set.
    for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
        if (mesh.m_meshSegments[s].m_materialIndex >= materials.size())
            return source.refuse(materials, "segment " + std::to_string(s) + "'s material is not listed");
    }
    return true;
}

bool buildMesh(MediaSource& source, MediaCluster& cluster)
{
    YAML::Node mesh, segments;
    std::string name;
    if (!source.readMap(source.root(), "mesh", mesh) || !source.readString(mesh, "name", name) ||
        !buildDependencies(source, mesh, cluster) || !source.readSequence(mesh, "segments", segments))
        return false;
    if (segments.size() == 0)
        return source.refuse(segments, "a mesh needs a segment");
    PMesh* object = cluster.create<PMesh>();
    // Sized once, before the loop fills the segments in place.
    if (object->m_meshSegments.resize(uint32_t(segments.size())) != PE_OK)
        return source.refuse(segments, "out of memory");
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!readSegment(source, segments[i], cluster, object->m_meshSegments[uint32_t(i)]))
            return false;
    }
    if (!readMaterials(source, mesh, *object))
        return false;
    // Levels place the mesh by this name.
    if (!cluster.publish(name.c_str(), *object, getClassDescriptorFor<PMesh>()))
        return source.refuse(std::as_const(mesh)["name"], "the name \"" + name + "\" is taken");
    return true;
}

} // namespace Vornak::Media
