#pragma once
// Reaches for a target by blending example poses instead of solving joint chains. The poses are
// the children, one per vertex of a small triangle mesh (the pose mesh) laid out in a frame that
// the owning character supplies. Each update the target ray is cast into the mesh: inside a
// triangle its three corner poses blend by barycentric weights, outside every triangle the two
// poses at the ends of the nearest edge blend by where the nearest point lies on it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "game/animation/BTContainerNode.h"

namespace Plinth::PGeometry {
class PMesh;
}

namespace Vornak::Animation {

class BTIKNode : public BTContainerNode<BTIKNode> {
public:
    PLINTH_REFLECTED_CLASS(BTIKNode);

    // Supplies the frame the pose mesh of the node with a given user id works in; the game's
    // player and umpire classes implement it.
    class AttachmentCallback {
    public:
        virtual void getAttachment(int32_t userID, Plinth::PMatrix4x3*& attachment) = 0;

    protected:
        ~AttachmentCallback() = default;
    };

    // An edge of the sample mesh, between sample positions a and b, with the number of triangle
    // sides that lie on it.
    struct Edge {
        uint32_t mUseCount = 0;
        uint32_t mA = 0;
        uint32_t mB = 0;
    };

    BTIKNode();

    // The sample mesh of the mesh instance published under `assetName` (buildSampleMesh with its
    // mesh); PE_NOT_FOUND for a name that publishes no mesh instance.
    Plinth::PResult loadSampleMesh(const char* assetName);
    // Reads the sample mesh from `mesh`: the positions of its vertices (the "Vertex" stream), the pose of each vertex (the first texture coordinate,
    // "ST", holding the 1-based index of the child that poses it) and its triangles, and builds
    // its edges in order of first appearance. Every segment must be a triangle list. PE_NOT_FOUND
    // for a mesh without triangles or without either stream; PE_CORRUPT_DATA for a
    // pose index that is not a whole number naming each vertex's own child (1 to the vertex count,
    // each once), a triangle index past the vertices or a block whose layout does not fit its
    // bytes; PE_UNSUPPORTED for a segment of another kind; a failure to read a block's buffer
    // (PE_NULL_POINTER for a block without one) as it is. A block that holds its bytes in processor
    // memory (loaded without a device) is read from there. Nothing changes on failure.
    Plinth::PResult buildSampleMesh(const Plinth::PGeometry::PMesh& mesh);
    // The children become a copy of `nodes`. PE_INVALID_ARGUMENT, nothing changed, for a list
    // that is not distinct nodes (isDistinctNodeList); PE_OUT_OF_MEMORY, no poses left, when the
    // copy cannot be had.
    Plinth::PResult setSampleNodes(const Plinth::PArray<BTNode*, 4>& nodes);
    void setAttachmentCallback(AttachmentCallback* callback) { mAttachmentCallback = callback; }
    void setScale(float x, float y, float z);
    // The world ray the node reaches along.
    void setTargetRay(const Vectormath::Scalar::Aos::Point3& origin, const Vectormath::Scalar::Aos::Vector3& direction)
    {
        mTargetOrigin = origin;
        mTargetDirection = direction;
    }

    // The projected target back in world space; `distance` is 0 on a hit, else the ray's distance
    // from the nearest edge. Without a mesh: the ray's origin, no hit.
    Vectormath::Scalar::Aos::Point3 getTargetPoint(bool& hit, float& distance) const;
    // Where the playing poses are in their common cycle, in seconds; 0 when none plays.
    float getActiveClipTime();
    // Asked when the target ray misses the mesh: true blends the poses of the nearest edge, false
    // keeps the playing poses.
    virtual bool onTargetOutside() { return true; }

    Children children() const { return childrenOf(mSampleNodes); }
    // The playing poses.
    void collectPlaybackPhases(PlaybackPhase*& list) override;
    void update(float dt, BTBlendableClip*& list) override;
    // Poses are chosen again on the next update.
    void start(float phase) override;
    // Binds the poses, then checks them against the mesh and orders them by its vertices (so a
    // tree binds once):
    // PE_INSUFFICIENT_DATA when their count differs from the vertex count or their cycle
    // lengths differ (by more than 0.0001). Then asks the callback for the attachment. A node
    // without a pose mesh binds its poses and holds the first of them.
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override;
    // No callback and no attachment: the poses then work in the world's frame.
    void forgetOwner() override;

    Vectormath::Scalar::Aos::Point3 mTargetOrigin{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mTargetDirection{0.0f, 1.0f, 0.0f};
    Plinth::PMatrix4x3* mAttachmentMatrix = nullptr;
    Plinth::PArray<float, 4> mSampleNumbers;
    Plinth::PArray<Vectormath::Scalar::Aos::Point3, 16> mSamplePositions;
    Plinth::PArray<uint32_t, 4> mSampleTriangles;
    Plinth::PArray<Edge, 4> mSampleEdges;
    float mScale[3] = {1.0f, 1.0f, 1.0f};
    float mPoseLength_s = -1.0f;
    Plinth::PArray<BTNode*, 4> mSampleNodes;
    // Head of the list, through m_next, of the poses chosen last.
    BTNode* mPlayingPoses = nullptr;
    bool mReselect = false;
    bool mRequireOverlap = false;
    AttachmentCallback* mAttachmentCallback = nullptr;

protected:
    explicit BTIKNode(const Plinth::PClassDescriptor& descriptor);

private:
    // Where the target ray meets the mesh, in the mesh's frame.
    struct Projection {
        bool mHit = false;
        float mDistance = 0.0f;
        // On a hit: the triangle and the weights of its corners; else the nearest edge and the
        // parameter of the nearest point on it, -1 at end a and +1 at end b.
        uint32_t mFeature = 0;
        float mBarycentric[3] = {};
        float mEdgeParameter = 0.0f;
        Vectormath::Scalar::Aos::Point3 mPoint{0.0f, 0.0f, 0.0f};
    };

    Vectormath::Scalar::Aos::Matrix4 getAttachment() const;
    // False when the mesh has no triangles.
    bool project(Projection& projection) const;
    // Chooses and starts the poses for the target now.
    void selectPoses();
    void holdFirstPose();
};

} // namespace Vornak::Animation
