/*
 * Builds a mesh that a modifier network deforms, either a skin over joints or a blend of morph
 * targets, and places an instance of it. buildModifiedMesh reads either kind into one
 * ModifiedMesh, so that the mesh, the network and the bounds are then made the same way for both.
 * publishModifierNetwork publishes a source block for each network input, then the network's
 * instance, under names derived from the given name. The order of ModifiedMesh's sources ties the
 * halves together, as source q feeds input q. A skin's joints are posed last, on the placed
 * instance.
 */
#include "MediaBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "MediaCluster.h"
#include "MediaSource.h"

namespace Vornak::Media {

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kPi = 3.14159265f;
// A skinned vertex: position, texture coordinates, then the index of the joint that carries it.
constexpr uint32_t kSkinnedVertexValues = 6;
// Skin indices are bytes.
constexpr uint32_t kMostJoints = 255;
// Indices are 16 bits wide, so 65535 is the last vertex they can name.
constexpr uint32_t kMostVertices = 65536;
// Morph targets of a modifier: 2 to 4, of three floats each.
constexpr uint32_t kFewestTargets = 2;
constexpr uint32_t kMostTargets = 4;
// Decimal weights seldom add up to exactly 1: three of 0.3333 total 0.9999 and pass, while three
// of 0.33 total 0.99 and are refused.
constexpr float kWeightTolerance = 1e-3f;
// The element format of a morph target's positions: three floats.
constexpr uint8_t kFloat3 = 2;

// The vertices of the mesh's one segment, the positions its bounds box, and the bytes of each
// network input's source stream, in the network's input order.
struct ModifiedMesh {
    // A skin's vertices keep these five values too; the joint index goes to the sources alone.
    std::vector<float> vertices; // x, y, z, s, t
    std::vector<uint16_t> indices;
    // A skin adds two points a vertex, at rest and posed; a morph adds the positions of one target
    // after another. The bounds start from the first entry, so it must not be empty.
    std::vector<Vector3> reach;
    // A skin has three sources and a morph one per target. Each is tightly packed, with the same
    // number of bytes for every vertex.
    std::vector<std::vector<uint8_t>> sources;
};

// Adds the value as it lies in memory, so T must be trivially copyable. A float adds four bytes
// and a uint8_t one, with no padding between calls.
template <class T>
void appendBytes(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

bool readIndices(MediaSource& source, const YAML::Node& map, uint32_t vertices, std::vector<uint16_t>& indices)
{
    YAML::Node list;
    return source.readSequence(map, "indices", list) && readTriangleIndices(source, list, vertices, indices);
}

// A joint: its place in the mesh's rest frame, its parent (an earlier joint, or -1), and its fixed
// turn, anticlockwise about its z axis.
struct Joint {
    std::string name;
    // Stays -1 for a joint without "parent", which makes it a root; several roots are allowed.
    int32_t parent = -1;
    // Measured in the mesh's frame, not from the parent; restOf takes the difference.
    Vector3 position{0, 0, 0};
    float turnDegrees = 0.0f;
};

// Fills the joints in list order. That order is also their numbering: parents, skin indices and
// the mesh's matrices all use it.
bool readJoints(MediaSource& source, const YAML::Node& skinned, std::vector<Joint>& joints)
{
    YAML::Node list;
    if (!source.readSequence(skinned, "joints", list))
        return false;
    if (list.size() == 0 || list.size() > kMostJoints)
        return source.refuse(list, "expected 1 to " + std::to_string(kMostJoints) + " joints");
    joints.resize(list.size());
    for (size_t j = 0; j < list.size(); ++j) {
        const YAML::Node& entry = list[j];
        Joint& joint = joints[j];
        float position[3];
        if (!entry.IsMap())
            return source.refuse(entry, "a joint must be a mapping");
        if (!source.readString(entry, "name", joint.name) || !source.readFloats(entry, "position", position))
            return false;
        joint.position = Vector3(position[0], position[1], position[2]);
        if (entry["parent"]) {
            // Joint 3 may name joints 0 to 2. Joint 0 has to be caught before the read, since its
            // upper limit of j - 1 would wrap to the largest uint32_t.
            uint32_t parent;
            // Parents come first, so that poses compose in list order and no chain closes.
            if (j == 0 || !source.readUInt(entry, "parent", 0, uint32_t(j) - 1, parent))
                return j == 0 ? source.refuse(entry["parent"], "the first joint has no parent") : false;
            joint.parent = int32_t(parent);
        }
        if (entry["turn"] && !source.readFloat(entry, "turn", -360.0f, 360.0f, joint.turnDegrees))
            return false;
    }
    return true;
}

// The identity rotation with an offset: moves a point without turning it.
Matrix4 translation(const Vector3& offset)
{
    return Matrix4(Matrix3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), offset);
}

// The joint's rest matrix relative to its parent, and its posed one, turned.
Matrix4 restOf(const std::vector<Joint>& joints, size_t j)
{
    const Joint& joint = joints[j];
    // Both places are in the mesh's frame, so the offset is their difference: a joint at x = 3
    // under a parent at x = 1 rests at 2. No rotation has to be undone, because joints have no
    // turn at rest.
    const Vector3 parent = joint.parent < 0 ? Vector3(0, 0, 0) : joints[size_t(joint.parent)].position;
    return translation(joint.position - parent);
}
Matrix4 poseOf(const std::vector<Joint>& joints, size_t j)
{
    const float turn = joints[j].turnDegrees * kPi / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    // The vectors are the rotation's columns: at 90 degrees c is 0 and s is 1, so the x axis goes
    // to y. The turn stands to the right of the rest matrix and so applies first, about the
    // joint's own place; the other order would swing the joint round its parent.
    return restOf(joints, j) * Matrix4(Matrix3(Vector3(c, s, 0), Vector3(-s, c, 0), Vector3(0, 0, 1)), Vector3(0, 0, 0));
}

// Fills arrays that run in parallel, one entry per joint, so all are sized before the loop writes
// to them. False means that one could not be resized.
bool fillJoints(const std::vector<Joint>& joints, PGeometry::PMesh& mesh, PGeometry::PMeshSegment& segment)
{
    const uint32_t count = uint32_t(joints.size());
    if (mesh.m_defaultPose.resize(count) != PE_OK || mesh.m_skeletonMatrices.resize(count) != PE_OK ||
        mesh.m_matrixNames.resize(count) != PE_OK || mesh.m_matrixParents.resize(count) != PE_OK ||
        segment.m_skinBones.resize(count) != PE_OK)
        return false;
    for (uint32_t j = 0; j < count; ++j) {
        // The default pose is relative to the parent, unlike the matrix below, which leads from
        // the mesh's frame into the joint's.
        mesh.m_defaultPose[j] = PMatrix4(restOf(joints, j));
        // The joints carry no turn at rest: binding undoes the joint's place alone.
        mesh.m_skeletonMatrices[j] = PMatrix4(translation(-joints[j].position));
        mesh.m_matrixNames[j].set(joints[j].name.c_str());
        mesh.m_matrixParents[j] = joints[j].parent;
        // The segment uses every joint in list order, so the index readSkinned writes for a vertex
        // is at once its bone, its hierarchy matrix and its skeleton matrix.
        segment.m_skinBones[j].m_hierarchyMatrixIndex = uint16_t(j);
        segment.m_skinBones[j].m_skeletonMatrixIndex = uint16_t(j);
    }
    return true;
}

// Vertices of a position, texture coordinates and their joint; the skin's sources are the rest
// positions, full weight on the joint, and the joint's index. Its bounds reach the posed vertices.
bool readSkinned(MediaSource& source, const YAML::Node& skinned, const std::vector<Joint>& joints, ModifiedMesh& out)
{
    YAML::Node list;
    if (!source.readSequence(skinned, "vertices", list))
        return false;
    if (list.size() == 0 || list.size() > kMostVertices)
        return source.refuse(list, "expected 1 to " + std::to_string(kMostVertices) + " vertices");
    // palette[j] leads from joint j's posed frame to the mesh's. It serves the bounds alone and is
    // not stored.
    std::vector<Matrix4> palette(joints.size());
    for (size_t j = 0; j < joints.size(); ++j) {
        // A parent comes earlier in the list, so its entry is already complete here.
        const Matrix4 parent = joints[j].parent < 0 ? Matrix4::identity() : palette[size_t(joints[j].parent)];
        palette[j] = parent * poseOf(joints, j);
    }
    // In input order: positions of 12 bytes a vertex, weights of 16, joint indices of 4.
    out.sources.assign(3, {});
    for (size_t i = 0; i < list.size(); ++i) {
        float values[kSkinnedVertexValues];
        if (!source.readFloats(list[i], values))
            return false;
        const float joint = values[kSkinnedVertexValues - 1];
        // The index arrives as a float among the others, so it must be proved whole and in range
        // before the cast: with two joints, 0 and 1 pass while 1.5, 2 and -1 are refused.
        if (!(joint >= 0.0f && joint < float(joints.size()) && joint == std::floor(joint)))
            return source.refuse(list[i], "the last value names a joint by its index");
        const uint32_t j = uint32_t(joint);
        out.vertices.insert(out.vertices.end(), values, values + 5);
        const Vector3 rest(values[0], values[1], values[2]);
        out.reach.push_back(rest);
        // Read from right to left: into the joint's frame, then out again as posed. With a root
        // joint at (1, 0, 0) turned by 90 degrees, the vertex (2, 0, 0) becomes (1, 0, 0), then
        // (0, 1, 0), and ends at (1, 1, 0).
        out.reach.push_back(Vector3(palette[j] * translation(-joints[j].position) * Point3(rest)));
        for (int axis = 0; axis < 3; ++axis)
            appendBytes(out.sources[0], values[axis]);
        // Each vertex has four joint slots. The first takes the full weight; the others weigh
        // nothing.
        for (const float weight : {1.0f, 0.0f, 0.0f, 0.0f})
            appendBytes(out.sources[1], weight);
        // The unused slots name joint 0, which is there in any skin, so no index points outside
        // the joints.
        for (const uint8_t index : {uint8_t(j), uint8_t(0), uint8_t(0), uint8_t(0)})
            appendBytes(out.sources[2], index);
    }
    return readIndices(source, skinned, uint32_t(list.size()), out.indices);
}

// Targets of the same number of positions, texture coordinates shared by all, and the weights the
// instance blends them by (the first is what the others leave of 1).
bool readMorphed(MediaSource& source, const YAML::Node& morphed, ModifiedMesh& out, std::vector<float>& weights)
{
    YAML::Node targets, coordinates, weightList;
    if (!source.readSequence(morphed, "targets", targets) || !source.readSequence(morphed, "coordinates", coordinates) ||
        !source.readSequence(morphed, "weights", weightList))
        return false;
    if (targets.size() < kFewestTargets || targets.size() > kMostTargets)
        return source.refuse(targets, "expected 2 to 4 targets");
    // The coordinates set the number of vertices, and each target is then held to it.
    const size_t vertices = coordinates.size();
    if (vertices == 0 || vertices > kMostVertices)
        return source.refuse(coordinates, "expected 1 to " + std::to_string(kMostVertices) + " vertices");
    if (weightList.size() != targets.size())
        return source.refuse(weightList, "expected one weight per target");
    weights.resize(targets.size());
    float total = 0.0f;
    for (size_t t = 0; t < targets.size(); ++t) {
        float weight = 0.0f;
        // The range is tested in this negated form so that a NaN, for which every comparison is
        // false, is refused as well.
        if (!weightList[t].IsScalar() || !YAML::convert<float>::decode(weightList[t], weight) ||
            !(weight >= 0.0f && weight <= 1.0f))
            return source.refuse(weightList[t], "a weight lies from 0 to 1");
        weights[t] = weight;
        total += weight;
    }
    if (std::fabs(total - 1.0f) > kWeightTolerance)
        return source.refuse(weightList, "the weights must add up to 1: the first target takes what the others leave");
    out.sources.assign(targets.size(), {});
    for (size_t t = 0; t < targets.size(); ++t) {
        if (!targets[t].IsSequence() || targets[t].size() != vertices)
            return source.refuse(targets[t], "a target has a position for each vertex");
        for (size_t i = 0; i < vertices; ++i) {
            float position[3];
            if (!source.readFloats(targets[t][i], position))
                return false;
            // Position i of target t lands at t * vertices + i; the loop over the coordinates
            // below relies on that order.
            out.reach.emplace_back(position[0], position[1], position[2]);
            for (const float value : position)
                appendBytes(out.sources[t], value);
        }
    }
    // The mesh's own positions are the first target's, as a frame drawn without its network shows.
    for (size_t i = 0; i < vertices; ++i) {
        float st[2];
        if (!source.readFloats(coordinates[i], st))
            return false;
        // The first entries of `reach` are the first target's positions, one per vertex, so i
        // alone finds the right one.
        const Vector3& position = out.reach[i];
        out.vertices.insert(out.vertices.end(), {position.getX(), position.getY(), position.getZ(), st[0], st[1]});
    }
    return readIndices(source, morphed, uint32_t(vertices), out.indices);
}

} // namespace

// Reads the whole description before creating the mesh. The mesh must be complete before its
// materials are checked against its segment, and the instance placed before it can be posed. The
// weights stay empty for a skin and the joints for a morph, which later steps use to tell the two
// apart.
bool buildModifiedMesh(MediaSource& source, const YAML::Node& node, const std::string& name, MediaCluster& cluster,
                       PWorldMatrix* placement)
{
    // When both keys are given, "skinned" is the one read.
    const bool skinned = bool(node["skinned"]);
    const YAML::Node description = skinned ? node["skinned"] : node["morphed"];
    if (!description.IsMap())
        return source.refuse(description, "a skinned or morphed mesh must be a mapping");
    ModifiedMesh read;
    std::vector<Joint> joints;
    std::vector<float> weights;
    // Joints come before the skin's vertices, whose last value is checked against the number of
    // joints.
    if (skinned ? !readJoints(source, description, joints) || !readSkinned(source, description, joints, read)
                : !readMorphed(source, description, read, weights))
        return false;

    // The one segment draws with material 0, so the "materials" list must have at least one entry.
    auto* mesh = cluster.create<PGeometry::PMesh>();
    if (!mesh || mesh->m_meshSegments.resize(1) != PE_OK ||
        !fillMeshSegment(0, read.vertices, read.indices, cluster, mesh->m_meshSegments[0]) ||
        (skinned && !fillJoints(joints, *mesh, mesh->m_meshSegments[0])))
        return source.refuse(description, "out of memory");
    // Positions in the mesh's frame: the skin writes them relative to the instance's root.
    const std::string modifierName = skinned ? "SkinVertexLocal" : "Morph" + std::to_string(weights.size()) + "3";
    // Three morph weights make the name "Morph33" and four "Morph43". The vertex count is the
    // float count over five: 20 floats are 4 vertices.
    if (!publishModifierNetwork(source, description, cluster, name, modifierName, read.sources,
                                uint32_t(read.vertices.size() / 5), weights))
        return false;
    // Materials are required here, while buildMesh lets them be left out. When the list itself was
    // refused, that refusal is already kept and false is enough.
    if (const YAML::Node materials = description["materials"]; !materials || !readMaterialSet(source, materials, *mesh, mesh->m_defaultMaterials))
        return materials ? false : source.refuse(description, "expected the mesh's \"materials\"");

    // Starts from a real point, not from zero, which would stretch the box to the origin: points
    // at x = 5 and x = 7 must give 5 to 7, not 0 to 7.
    Vector3 minimum = read.reach[0], maximum = read.reach[0];
    for (const Vector3& point : read.reach) {
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], point[axis]);
            maximum[axis] = std::max(maximum[axis], point[axis]);
        }
    }
    PRendering::PMeshInstance* instance = placeMeshInstance(source, node, cluster, *mesh, placement, minimum, maximum);
    if (!instance)
        return false;
    // Does nothing for a morph. Like the default pose, each matrix is relative to the parent, now
    // with the joint's turn.
    for (uint32_t j = 0; j < joints.size(); ++j)
        instance->m_currentPose[j] = PMatrix4(poseOf(joints, j));
    return true;
}

namespace {

// The source block of a network input: one stream of the input's kind over the vertices.
PGeometry::PDynamicDataBlock* makeSource(MediaCluster& cluster, const std::vector<uint8_t>& bytes,
                                         const PGeometry::PRenderDataType* semantic, uint8_t format, uint32_t vertices)
{
    auto* block = cluster.create<PGeometry::PDynamicDataBlock>();
    // Null means that memory ran out; the caller turns it into a refusal.
    if (!block || block->m_streams.resize(1) != PE_OK || block->setDataSize(uint32_t(bytes.size())) != PE_OK)
        return nullptr;
    // `vertices` must not be 0 and must divide the bytes evenly: for 10 skinned vertices, 120
    // bytes of positions give a stride of 12 and 40 bytes of joint indices one of 4.
    block->m_stride = uint32_t(bytes.size()) / vertices;
    block->m_elementCount = vertices;
    block->m_streams[0].m_offset = 0;
    block->m_streams[0].m_renderDataType = semantic;
    block->m_streams[0].m_type = format;
    block->m_streams[0].m_streamSet = 0;
    // The block's size must be set first, as the copy writes all the bytes without checking for
    // room.
    std::copy(bytes.begin(), bytes.end(), block->m_data.getElements());
    return block;
}

} // namespace

// sources[q] holds the bytes of network input q for all the vertices. Empty morphWeights mean a
// skin; otherwise there is one weight for each source. Refusals are placed at the node `at`.
bool publishModifierNetwork(MediaSource& source, const YAML::Node& at, MediaCluster& cluster, const std::string& name,
                            const std::string& modifierName, const std::vector<std::vector<uint8_t>>& sources,
                            uint32_t vertices, std::span<const float> morphWeights)
{
    PModifier* modifier = PModifier::findByName(modifierName.c_str());
    auto* network = cluster.create<PModifierNetwork>();
    auto* state = cluster.create<PModifierNetworkInstance>();
    // The calls run from left to right and stop at the first failure: the network gets its one
    // modifier, is compiled, and only then is given to the instance. The last test makes
    // sources[q] valid for each input in the loops below.
    if (!modifier || !network || !state || network->setModifierCount(1) != PE_OK ||
        network->setModifier(0, modifier) != PE_OK || network->compile(&cluster.objects()) != PE_OK ||
        state->setModifierNetwork(network) != PE_OK || network->getInputCount() != sources.size())
        return source.refuse(at, "the " + modifierName + " network cannot be built");
    const bool morphed = !morphWeights.empty();
    if (morphed) {
        // Target q takes weight q of the instance's weights object.
        auto* weightsObject = cluster.create<PMorphModifierWeightsUserDataObject>();
        if (!weightsObject || weightsObject->m_weights.resize(uint32_t(morphWeights.size())) != PE_OK ||
            state->setModifierUserData(0, weightsObject) != PE_OK)
            return source.refuse(at, "out of memory");
        std::copy(morphWeights.begin(), morphWeights.end(), weightsObject->m_weights.getElements());
        for (uint32_t q = 0; q < network->getInputCount(); ++q)
            network->m_inputs[q].m_info = q;
    }
    for (uint32_t q = 0; q < network->getInputCount(); ++q) {
        // Morph inputs take any stream: their sources name the positions they blend.
        const PGeometry::PRenderDataType* type =
            morphed ? PGeometry::PRenderDataType::findStaticType("Vertex") : network->m_inputs[q].m_type;
        // A skin's formats differ from input to input, so they come from the modifier's
        // declaration. Its numbering can be used for the network's inputs because the network has
        // this one modifier.
        const uint8_t format = morphed ? kFloat3 : uint8_t(modifier->getInputDeclaration(q)->m_format);
        PGeometry::PDynamicDataBlock* block = makeSource(cluster, sources[q], type, format, vertices);
        if (!block || !cluster.publish(getLevelNetworkSourceName(name, q).c_str(), *block,
                                       getClassDescriptorFor<PGeometry::PDynamicDataBlock>()))
            return source.refuse(at, "the sources of \"" + name + "\" cannot be published");
    }
    // The instance is published after its sources, so its name is not taken while one of them has
    // failed.
    if (!cluster.publish(getLevelNetworkInstanceName(name).c_str(), *state, getClassDescriptorFor<PModifierNetworkInstance>()))
        return source.refuse(at, "the network of \"" + name + "\" cannot be published");
    return true;
}

} // namespace Vornak::Media
