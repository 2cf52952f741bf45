/*
 * Aims a character by blending poses: each vertex of a triangle mesh stands for one child, and the
 * target ray, moved into the mesh's space, selects the poses of the triangle it hits or of the
 * nearest edge. The mesh and the children are set before bind, which checks them against each
 * other and reorders the children by vertex. A start requests a selection and update carries it
 * out, then evaluates the chosen poses, chained through their own m_next from mPlayingPoses. With
 * no mesh the first child plays alone.
 */
#include "game/animation/BTIKNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/DistRay3Segment3.h"
#include "base/IntersectionRay3Triangle3.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PVertexElementConversion.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "game/animation/BTNodeArrays.h"

namespace Vornak::Animation {

using Plinth::PResult;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kLengthTolerance_s = 0.0001f;

using namespace Plinth::PGeometry;

// The pose mesh as read, before it replaces the node's.
struct SampleMesh {
    std::vector<float> positions; // three floats per vertex
    std::vector<float> poses;      // three floats per vertex, the first the pose index
    std::vector<uint32_t> triangles;
};

// A block's bytes for reading: those it holds in processor memory (a block loaded without a
// device), else its current buffer's, mapped until the reader goes. Mapping is the block's only
// change: the bytes are read, never written.
template <class Block>
class BlockBytes {
public:
    explicit BlockBytes(const Block& block) : mBlock(const_cast<Block&>(block)) {}
    ~BlockBytes()
    {
        // Only a mapping made by open is undone; bytes held in processor memory need no release.
        if (mMapped)
            mBlock.unmapBuffer(mBlock.m_currentBuffer);
    }
    // A copy would unmap the same buffer a second time.
    BlockBytes(const BlockBytes&) = delete;
    BlockBytes& operator=(const BlockBytes&) = delete;

    // PE_NULL_POINTER for a block with neither; a mapping's failure as it is.
    PResult open()
    {
        if (mBlock.m_cpuData) {
            mBytes = static_cast<const uint8_t*>(mBlock.m_cpuData);
            return Plinth::PE_OK;
        }
        PDataBlockMapping mapping;
        if (const PResult result = mBlock.mapForRead(mapping))
            return result;
        // Set only after success, so that the destructor does not unmap a buffer whose mapping
        // failed.
        mMapped = true;
        mBytes = static_cast<const uint8_t*>(mapping.m_data);
        return Plinth::PE_OK;
    }
    const uint8_t* bytes() const { return mBytes; }

private:
    Block& mBlock;
    const uint8_t* mBytes = nullptr;
    bool mMapped = false;
};

// Reads the stream of render data type `typeName` of every vertex of the segment as float triples
// appended to `out`; `count` is the block's vertex count.
PResult readStream(const PMeshSegment& segment, const char* typeName, std::vector<float>& out, uint32_t& count)
{
    const PDataBlockD3D11* found = nullptr;
    const PVertexStream* stream = segment.findVertexStream(PRenderDataType::findStaticType(typeName), &found);
    if (!stream)
        return Plinth::PE_NOT_FOUND;
    // The layout is checked before any byte is read, because the addresses below are computed from
    // the block's own stride, offset and count.
    if (found->checkLayout() != Plinth::PE_OK || Plinth::PGeometry::getRenderDataTypeSize(stream->m_type) == 0)
        return Plinth::PE_CORRUPT_DATA;
    BlockBytes block(*found);
    if (const PResult result = block.open())
        return result;
    count = found->m_elementCount;
    const size_t first = out.size();
    out.resize(first + size_t(count) * 3);
    // Vertex v begins at v * stride + offset: with stride 32 and offset 12, vertex 2 is read from
    // byte 76. Widening to size_t keeps the products from wrapping at 32 bits.
    for (uint32_t v = 0; v < count; ++v)
        convertElementsToFloat3(out.data() + first + size_t(v) * 3,
                                block.bytes() + size_t(v) * found->m_stride + stream->m_offset, stream->m_type, 1);
    return Plinth::PE_OK;
}

// Appends the segment's triangles, their vertex indices moved past the `base` vertices read
// before; every index must name one of the segment's `count` vertices.
PResult readTriangles(const PMeshSegment& segment, uint32_t base, uint32_t count, std::vector<uint32_t>& out)
{
    const PIndexDataBlockD3D11& indices = segment.m_indexData;
    if (indices.checkLayout() != Plinth::PE_OK || indices.m_elementCount % 3 != 0)
        return Plinth::PE_CORRUPT_DATA;
    // An empty block has nothing to map, and open would refuse it if it holds no bytes at all.
    if (indices.m_elementCount == 0)
        return Plinth::PE_OK;
    BlockBytes block(indices);
    if (const PResult result = block.open())
        return result;
    const bool wide = indices.getIndexSize() == 4;
    for (uint32_t i = 0; i < indices.m_elementCount; ++i) {
        uint32_t index = 0;
        if (wide) {
            // Copied bytewise, so the block's bytes need not be aligned for the index type.
            std::memcpy(&index, block.bytes() + size_t(i) * 4, 4);
        } else {
            uint16_t narrow;
            std::memcpy(&narrow, block.bytes() + size_t(i) * 2, 2);
            index = narrow;
        }
        // Compared before the base is added: in a segment of 4 vertices with base 8, index 3
        // becomes 11, while index 4 would silently name a vertex of the next segment.
        if (index >= count)
            return Plinth::PE_CORRUPT_DATA;
        out.push_back(base + index);
    }
    return Plinth::PE_OK;
}

PResult readSampleMesh(const PMesh& mesh, SampleMesh& out)
{
    for (uint32_t s = 0; s < mesh.m_meshSegments.getCount(); ++s) {
        const PMeshSegment& segment = mesh.m_meshSegments[s];
        // readTriangles takes each three consecutive indices as a triangle, which holds for lists
        // but not for strips.
        if (segment.m_primitiveType != PE_PRIMITIVE_TRIANGLELIST)
            return Plinth::PE_UNSUPPORTED;
        // Taken before this segment's positions are appended, so it counts the vertices of the
        // earlier segments only.
        const uint32_t base = uint32_t(out.positions.size() / 3);
        uint32_t positions = 0;
        uint32_t poses = 0;
        if (const PResult result = readStream(segment, "Vertex", out.positions, positions))
            return result;
        if (const PResult result = readStream(segment, "ST", out.poses, poses))
            return result;
        // The two streams are paired by vertex number; a difference here would shift the pose
        // index of each vertex in later segments.
        if (poses != positions)
            return Plinth::PE_CORRUPT_DATA;
        if (const PResult result = readTriangles(segment, base, positions, out.triangles))
            return result;
    }
    return out.triangles.empty() ? Plinth::PE_NOT_FOUND : Plinth::PE_OK;
}

// Each vertex names its own child: whole numbers 1 to the vertex count, each once.
bool arePoseIndicesAPermutation(const std::vector<float>& poses, uint32_t count)
{
    std::vector<bool> seen(count, false);
    for (uint32_t v = 0; v < count; ++v) {
        const float index = poses[size_t(v) * 3];
        // Written as a negated range so that NaN is refused too, and tested first so that the
        // conversion to an integer only sees values from 1 to count. For three vertices 2, 3, 1
        // passes and 1, 1, 3 fails at the second. As many distinct numbers as vertices, all in
        // range, must name each child once.
        if (!(index >= 1.0f && index <= float(count)) || index != std::floor(index) || seen[uint32_t(index) - 1])
            return false;
        seen[uint32_t(index) - 1] = true;
    }
    return true;
}

// The arrays trade storage, so that a mesh replaces the node's whole or not at all.
template <class T, uint32_t A>
void swapArrays(Plinth::PArray<T, A>& a, Plinth::PArray<T, A>& b)
{
    // Count and storage move together; the node's former contents end up in the caller's local
    // array.
    std::swap(a.m_count, b.m_count);
    std::swap(a.m_els, b.m_els);
}

template <class T, uint32_t A>
bool fill(Plinth::PArray<T, A>& array, const std::vector<T>& values)
{
    if (array.resizeDiscardingContents(uint32_t(values.size())) != Plinth::PE_OK)
        return false;
    std::copy(values.begin(), values.end(), array.getElements());
    return true;
}

} // namespace

BTIKNode::BTIKNode() : BTIKNode(Plinth::getClassDescriptorFor<BTIKNode>()) {}

BTIKNode::BTIKNode(const Plinth::PClassDescriptor& descriptor) : BTContainerNode(descriptor) {}

PResult BTIKNode::loadSampleMesh(const char* assetName)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(assetName);
    // The type is tested before the static_cast below, which itself checks nothing.
    if (!reference || !reference->getAssetType().isTypeOf(
                          Plinth::getClassDescriptorFor<Plinth::PRendering::PMeshInstance>()))
        return Plinth::PE_NOT_FOUND;
    const auto* instance = static_cast<const Plinth::PRendering::PMeshInstance*>(reference->getAsset().m_object);
    if (!instance || !instance->m_mesh)
        return Plinth::PE_NOT_FOUND;
    return buildSampleMesh(*instance->m_mesh);
}

PResult BTIKNode::buildSampleMesh(const PMesh& source)
{
    // Everything is read, checked and copied into locals first, so a failure at any step leaves
    // the node with the mesh it had.
    SampleMesh mesh;
    if (const PResult result = readSampleMesh(source, mesh))
        return result;
    const uint32_t count = uint32_t(mesh.positions.size() / 3);
    if (!arePoseIndicesAPermutation(mesh.poses, count))
        return Plinth::PE_CORRUPT_DATA;

    std::vector<Point3> positions(count);
    std::vector<float> childIndices(count);
    for (uint32_t v = 0; v < count; ++v) {
        positions[v] = Point3(mesh.positions[v * 3], mesh.positions[v * 3 + 1], mesh.positions[v * 3 + 2]);
        childIndices[v] = mesh.poses[v * 3];
    }
    std::vector<Edge> edges;
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        for (uint32_t corner = 0; corner < 3; ++corner) {
            const uint32_t a = mesh.triangles[t + corner];
            // The modulo closes the triangle: corners 4, 5, 6 give the edges 4-5, 5-6 and 6-4.
            const uint32_t b = mesh.triangles[t + (corner + 1) % 3];
            // A shared edge keeps the orientation it was first met in and counts its sides.
            const auto known = std::find_if(edges.begin(), edges.end(), [a, b](const Edge& edge) {
                // Neighbouring triangles may run along a shared edge in opposite directions.
                // Triangles 0, 1, 2 and 2, 1, 3 share 1-2, which is stored once with use count 2,
                // making five edges in all. The search is linear, so building slows with the
                // square of the edge count.
                return (edge.mA == a && edge.mB == b) || (edge.mA == b && edge.mB == a);
            });
            if (known != edges.end())
                ++known->mUseCount;
            else
                edges.push_back({1, a, b});
        }
    }
    Plinth::PArray<Point3, 16> newPositions;
    Plinth::PArray<float, 4> newChildIndices;
    Plinth::PArray<uint32_t, 4> newTriangles;
    Plinth::PArray<Edge, 4> newEdges;
    // All four copies must succeed before the first swap, or positions, numbers, triangles and
    // edges could come from different meshes.
    if (!fill(newPositions, positions) || !fill(newChildIndices, childIndices) ||
        !fill(newTriangles, mesh.triangles) || !fill(newEdges, edges))
        return Plinth::PE_OUT_OF_MEMORY;
    swapArrays(mSamplePositions, newPositions);
    swapArrays(mSampleNumbers, newChildIndices);
    swapArrays(mSampleTriangles, newTriangles);
    swapArrays(mSampleEdges, newEdges);
    return Plinth::PE_OK;
}

PResult BTIKNode::setSampleNodes(const Plinth::PArray<BTNode*, 4>& nodes)
{
    // A selection chains the poses through each node's single m_next, so a node listed twice could
    // end up linked to itself.
    if (!isDistinctNodeList({nodes.getElements(), nodes.getCount()}))
        return Plinth::PE_INVALID_ARGUMENT;
    // The chain points at the former children.
    mPlayingPoses = nullptr;
    mSampleNodes = nodes;
    // The assignment returns no result, so the count tells whether the copy succeeded.
    return mSampleNodes.getCount() == nodes.getCount() ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

void BTIKNode::setScale(float x, float y, float z)
{
    mScale[0] = x;
    mScale[1] = y;
    mScale[2] = z;
}

Matrix4 BTIKNode::getAttachment() const
{
    // Without a matrix the target is taken to be in the mesh's space already.
    return mAttachmentMatrix ? mAttachmentMatrix->toMatrix4() : Matrix4::identity();
}

bool BTIKNode::project(Projection& projection) const
{
    if (mSampleTriangles.getCount() == 0)
        return false;
    Matrix4 toLocal;
    Plinth::inverseAffineMatrix4(toLocal, getAttachment());
    const Point3 origin = toLocal * mTargetOrigin;
    const Vector3 direction = toLocal * mTargetDirection;
    // Origin and direction are scaled alike, so the scaled ray still runs through the scaled image
    // of each of its points.
    const Ray3 ray(Point3(origin.getX() * mScale[0], origin.getY() * mScale[1], origin.getZ() * mScale[2]),
                   Vector3(direction.getX() * mScale[0], direction.getY() * mScale[1], direction.getZ() * mScale[2]));

    projection = Projection();
    float nearest = 0.0f;
    for (uint32_t t = 0; t * 3 < mSampleTriangles.getCount(); ++t) {
        const Triangle3 triangle(mSamplePositions[mSampleTriangles[t * 3]], mSamplePositions[mSampleTriangles[t * 3 + 1]],
                                 mSamplePositions[mSampleTriangles[t * 3 + 2]]);
        IntersectionRay3Triangle3 intersection(&ray, &triangle);
        // Keeps the hit nearest along the ray: parameters 4, 2.5 and 3 in turn leave the triangle
        // at 2.5, and a tie keeps the earlier one. Without a hit so far, nearest has no meaning
        // yet, hence the test of mHit.
        if (!intersection.find() || (projection.mHit && intersection.getRayParameter() >= nearest))
            continue;
        nearest = intersection.getRayParameter();
        projection.mHit = true;
        projection.mFeature = t;
        projection.mBarycentric[0] = intersection.getBarycentric0();
        projection.mBarycentric[1] = intersection.getBarycentric1();
        projection.mBarycentric[2] = intersection.getBarycentric2();
        projection.mPoint = ray.mOrigin + ray.mDirection * nearest;
    }
    if (projection.mHit)
        return true;

    for (uint32_t e = 0; e < mSampleEdges.getCount(); ++e) {
        const LineSeg3 segment(mSamplePositions[mSampleEdges[e].mA], mSamplePositions[mSampleEdges[e].mB]);
        DistRay3Segment3 query(&ray, &segment);
        const float distance = query.getDistance();
        // The first edge is taken whatever its distance, so mFeature and mDistance describe a real
        // edge; later ones must be strictly closer.
        if (e > 0 && !(distance < projection.mDistance))
            continue;
        projection.mDistance = distance;
        projection.mFeature = e;
        // The segment parameter counts from the centre, so dividing by the extent gives -1 at one
        // end, 0 in the middle and 1 at the other. An edge of no length counts as its middle.
        projection.mEdgeParameter = segment.mExtent > 0.0f ? query.getSegmentParameter() / segment.mExtent : 0.0f;
        projection.mPoint = segment.mCenter + segment.mDirection * query.getSegmentParameter();
    }
    return true;
}

Point3 BTIKNode::getTargetPoint(bool& hit, float& distance) const
{
    Projection projection;
    // Without a mesh the target's own origin is returned, with no hit and distance 0.
    if (!project(projection)) {
        hit = false;
        distance = 0.0f;
        return mTargetOrigin;
    }
    hit = projection.mHit;
    distance = projection.mDistance;
    const Point3& local = projection.mPoint;
    return getAttachment() *
           Point3(local.getX() * mScale[0], local.getY() * mScale[1], local.getZ() * mScale[2]);
}

float BTIKNode::getActiveClipTime()
{
    PlaybackPhase* phases = nullptr;
    collectPlaybackPhases(phases);
    // Measured from the clip's first key: phase 0.25 of a 2 s clip gives 0.5 s. One entry is
    // enough, as bind refuses poses of unequal length.
    return phases ? phases->mPhase01 * phases->mClipLength_s : 0.0f;
}

void BTIKNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    for (BTNode* pose = mPlayingPoses; pose; pose = pose->m_next)
        pose->collectPlaybackPhases(list);
}

void BTIKNode::selectPoses()
{
    // Poses are picked by vertex only once bind has matched them to the mesh.
    Projection projection;
    if (mSamplePositions.getCount() == 0) {
        holdFirstPose();
        return;
    }
    // Leaving here keeps the poses that play and the request pending, so the next update tries
    // again.
    if (mSampleNodes.getCount() != mSamplePositions.getCount() || !project(projection))
        return;
    // Read while the old chain is still in place. The new poses start at the same phase, so the
    // motion goes on through a change of poses; with nothing playing they start at 0.
    PlaybackPhase* phases = nullptr;
    collectPlaybackPhases(phases);
    const float phase = phases ? phases->mPhase01 : 0.0f;

    BTNode* chosen[3] = {};
    float weights[3] = {};
    uint32_t count;
    if (projection.mHit) {
        count = 3;
        for (uint32_t corner = 0; corner < 3; ++corner) {
            // Three indices belong to each triangle: feature 4 uses entries 12, 13 and 14. They
            // index the children directly because bind has put these in vertex order.
            chosen[corner] = mSampleNodes[mSampleTriangles[projection.mFeature * 3 + corner]];
            weights[corner] = projection.mBarycentric[corner];
        }
    } else {
        // A false answer keeps the current poses.
        if (!onTargetOutside())
            return;
        count = 2;
        const Edge& edge = mSampleEdges[projection.mFeature];
        chosen[0] = mSampleNodes[edge.mA];
        chosen[1] = mSampleNodes[edge.mB];
        // Turns the range -1 to 1 into a share: parameter -1 gives the first pose weight 1, and
        // 0.5 gives it 0.25 and the second 0.75. The two weights add up to 1.
        weights[0] = (1.0f - projection.mEdgeParameter) * 0.5f;
        weights[1] = 1.0f - weights[0];
    }
    if (mRequireOverlap && mPlayingPoses) {
        bool overlaps = false;
        // One common pose is enough: with 1, 2, 3 playing, a choice of 3, 4, 5 is accepted and 4,
        // 5, 6 refused. A refusal also withdraws the request, so the current poses hold until the
        // next start.
        for (BTNode* pose = mPlayingPoses; pose && !overlaps; pose = pose->m_next)
            overlaps = std::find(chosen, chosen + count, pose) != chosen + count;
        if (!overlaps) {
            mReselect = false;
            return;
        }
    }
    // Emptied first so that the pose linked first gets a null m_next and ends the chain.
    mPlayingPoses = nullptr;
    // Runs backwards because each pose is put at the front, which leaves the chain in corner
    // order. mReselect is not cleared here, so while it stays set each update picks again and the
    // weights follow a moving target.
    for (uint32_t i = count; i-- > 0;) {
        chosen[i]->setWeight(weights[i]);
        chosen[i]->start(phase);
        chosen[i]->m_next = mPlayingPoses;
        mPlayingPoses = chosen[i];
    }
}

void BTIKNode::holdFirstPose()
{
    mPlayingPoses = nullptr;
    if (mSampleNodes.getCount() == 0)
        return;
    BTNode* first = mSampleNodes[0];
    first->setWeight(1.0f);
    first->start(0.0f);
    first->m_next = nullptr;
    mPlayingPoses = first;
    // Clearing the request keeps the pose from being restarted at phase 0 on each update. With no
    // children the function returns earlier and the request stays.
    mReselect = false;
}

void BTIKNode::update(float dt, BTBlendableClip*& list)
{
    if (mReselect)
        selectPoses();
    // A finishing pose may lead a parent to start this node during the walk. That empties
    // mPlayingPoses but leaves the m_next links, so the walk still reaches the remaining poses.
    for (BTNode* pose = mPlayingPoses; pose; pose = pose->m_next)
        updateChild(*pose, dt, list);
    applyOwnWeightAndRate(list);
}

void BTIKNode::start(float)
{
    // Dropping the chain makes the next selection begin at phase 0 and exempts it from the overlap
    // rule, which compares with playing poses only. The phase argument is not used.
    mPlayingPoses = nullptr;
    mReselect = true;
}

void BTIKNode::forgetOwner()
{
    // Callback and matrix are both dropped, after which getAttachment falls back to the identity.
    mAttachmentCallback = nullptr;
    mAttachmentMatrix = nullptr;
    BTContainerNode::forgetOwner();
}

PResult BTIKNode::bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster)
{
    // The children are bound first, because the lengths compared below come from their bound
    // clips.
    if (const PResult result = BTContainerNode::bind(set, cluster))
        return result;
    const uint32_t count = mSampleNodes.getCount();
    // Without a pose mesh (none loaded, as on a machine without a device) the node holds its
    // first pose instead of refusing the whole tree.
    if (count != mSamplePositions.getCount() && mSamplePositions.getCount() != 0)
        return Plinth::PE_INSUFFICIENT_DATA;
    PlaybackPhase* phases = nullptr;
    collectPlaybackPhasesOf(children(), phases);
    for (const PlaybackPhase* phase = phases; phase; phase = phase->m_next) {
        // Poses exchange places at equal phase, so their lengths may differ from the first one
        // listed by no more than 0.0001 s.
        if (std::fabs(phase->mClipLength_s - phases->mClipLength_s) > kLengthTolerance_s)
            return Plinth::PE_INSUFFICIENT_DATA;
    }
    if (phases)
        mPoseLength_s = phases->mClipLength_s;
    if (mSamplePositions.getCount() == 0) {
        if (mAttachmentCallback)
            mAttachmentCallback->getAttachment(mUserID, mAttachmentMatrix);
        return Plinth::PE_OK;
    }
    // The mesh names the child of each vertex; loading checked that each is named once.
    std::vector<BTNode*> ordered(count);
    // The numbers count from 1: with 3, 1, 2 vertex 0 gets the third child, vertex 1 the first and
    // vertex 2 the second. The order is built apart, since writing in place would overwrite
    // children still to be moved.
    for (uint32_t v = 0; v < count; ++v)
        ordered[v] = mSampleNodes[uint32_t(mSampleNumbers[v]) - 1];
    std::copy(ordered.begin(), ordered.end(), mSampleNodes.getElements());
    if (mAttachmentCallback)
        mAttachmentCallback->getAttachment(mUserID, mAttachmentMatrix);
    return Plinth::PE_OK;
}

} // namespace Vornak::Animation
