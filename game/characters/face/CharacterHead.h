#pragma once
// A character's head, assembled apart from the body: head, hair, facial hair, eyes and eyelashes
// in three levels of detail, following the skeleton's head bone, with a small face tree of its own
// that drives the head's morph weights, the eye material and the eyelashes. The head keeps
// everything it makes in a cluster of its own, so a head that fails to build, or goes, leaves
// nothing behind and the character plays on without it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/ClusterObjectFactory.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/characters/face/EffectTriple.h"

namespace Plinth {
class PCluster;
class PWorld;
} // namespace Plinth
namespace Plinth::PDynamicGeometry {
class PModifierNetworkInstance;
class PMorphModifierWeightsUserDataObject;
} // namespace Plinth::PDynamicGeometry
namespace Plinth::PGameplay {
class PAttachableComponent;
}
namespace Plinth::PLOD {
class PLODGroup;
}
namespace Plinth::PScene {
class PNode;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering
namespace Vornak::Animation {
class AnimatableTarget;
class BTFSMNode;
class BTLookAtNode;
class GenericBlendTree;
class StateMachineScheduler;
} // namespace Vornak::Animation

namespace Vornak::dov {

// What the character's record says of its head.
struct HeadDescription {
    // "headMeshName": the head model; its hair and facial hair are named after it.
    std::string mHeadMesh;
    // "hairMeshName": the hair style; "Bald" wears the stand-in hair kHairStandIn.
    std::string mHairMesh;
    // "facialHairMeshName": the facial-hair style; empty for none.
    std::string mFacialHairMesh;
    // "hairColor": the entry of the hair colours (kHairColorsList) the hair and facial hair wear.
    int32_t mHairColour = 0;
    // "eyeConfigurationID" - 1: 0 "Wide", 1 "Asian", anything else no eye shape.
    int32_t mEyeConfiguration = 0;
};

// What the head is built on: the skeleton whose head bone it follows, the body tree's look-at
// node, the eyelash updater the face tree's eyelid drives (none: the lashes stay still), the
// scheduler that runs the face tree, and the world whose clusters the scheduler gathers and the
// renderer draws (none in a test that gathers the head's cluster itself).
struct HeadServices {
    Plinth::PRendering::PMeshInstance* mSkeleton = nullptr;
    Animation::BTLookAtNode* mLookAt = nullptr;
    Animation::AnimatableTarget* mEyeLashUpdater = nullptr;
    Animation::StateMachineScheduler* mScheduler = nullptr;
    Plinth::PWorld* mWorld = nullptr;
};

class CharacterHead {
public:
    static constexpr uint32_t kLevelCount = 3;
    // The head bone every head follows.
    static constexpr const char* kHeadBone = "Male1_Head";
    static constexpr const char* kHairStandIn = "Mardo2_HairH_Pop";
    static constexpr const char* kBaldStyle = "Bald";
    static constexpr float kExpressionCrossfade_s = 0.2f;

    CharacterHead();
    ~CharacterHead();
    CharacterHead(const CharacterHead&) = delete;
    CharacterHead& operator=(const CharacterHead&) = delete;

    // Builds the head (a head already built goes first). Draws two numbers from the global random
    // source before anything can fail, so that a head that cannot be built draws as one that can.
    // 0; 14 when the LOD group or the face tree's root cannot be made; 13 when the cluster or the
    // face tree cannot; 19 when a mesh or the face animation set is missing, or the skeleton has no
    // head bone; 21 without a skeleton or a scheduler; else the face tree's bind. On any failure
    // everything made is freed.
    Plinth::PResult create(const HeadDescription& description, const HeadServices& services);
    // Frees everything the head made; its effects go back first.
    void destroy();
    bool isBuilt() const { return mExpressions != nullptr; }

    // The expression state machine to the id (7001-7017), crossfaded over kExpressionCrossfade_s
    // or at once.
    void setExpression(int32_t id, bool blend);
    // The expression machine without a state, its queue empty.
    void clearExpression();
    // 0 "Wide", 1 "Asian"; any other index leaves the eye-shape machine without a state.
    void setEyeShape(int32_t index);

    // Follows the head bone: places the head, the eyes and the lashes.
    void update();

    // The pieces a character's look swaps, each with an instance on its levels (facial hair on
    // the two nearer ones only, and none at all for a head built without facial hair).
    enum class Piece : uint32_t { Head, Hair, FacialHair };
    static constexpr uint32_t kPieceCount = 3;
    static uint32_t pieceLevels(Piece piece) { return piece == Piece::FacialHair ? 2 : kLevelCount; }
    Plinth::PRendering::PMeshInstance* pieceMesh(Piece piece, uint32_t level) const
    {
        return mPieces[uint32_t(piece)][level];
    }
    // The level's instance of the piece becomes one of the published mesh, on the head's morph
    // weights when a morph network is published beside it, keeping the old instance's material
    // values; a level without the piece gains it. PE_NOT_FOUND, reported by name and the level as
    // it was, when the mesh is missing; PE_NOT_INITIALISED before the head is built.
    Plinth::PResult swapPiece(Piece piece, uint32_t level, const std::string& asset);
    // The hair of every level shown or hidden (a bald head keeps its hair meshes, unseen).
    void showHair(bool shown);
    bool isHairShown() const { return mHairShown; }
    // The lashes shown or hidden.
    void showLashes(bool shown);
    bool areLashesShown() const { return mLashesShown; }
    // The head's proportions in the head bone's frame: every piece, the eyes and the lashes follow.
    void setShape(const Vectormath::Scalar::Aos::Matrix4& shape);
    Vectormath::Scalar::Aos::Matrix4 shape() const { return mShape.toMatrix4(); }
    // Where the eyes sit in the head's frame (the eye configuration's nodes; the identity until
    // set): the right eye, modelled as a left one, is mirrored there. The lashes follow their eye.
    void setEyePlacement(const Vectormath::Scalar::Aos::Matrix4& left, const Vectormath::Scalar::Aos::Matrix4& right);
    // The nearest level's first eye (whose material every eye draws with); null before the head is built.
    Plinth::PRendering::PMeshInstance* eyeMesh() const { return mEyeMesh; }

    Animation::BTFSMNode* expressions() const { return mExpressions; }
    Animation::BTFSMNode* eyeShapes() const { return mEyeShapes; }
    Animation::GenericBlendTree* faceTree() const { return mFaceTree; }
    Plinth::PLOD::PLODGroup* lodGroup() const { return mLODGroup; }
    Plinth::PCluster* cluster() const { return mCluster.get(); }
    Plinth::PDynamicGeometry::PMorphModifierWeightsUserDataObject* morphWeights() const { return mMorphWeights; }
    // Every head and facial-hair mesh with a morph network published beside it
    // (PMeshInstanceDrive.h) runs the network on an instance of the head's own, on this head's
    // weights. The nearest level's instances; null when no network is published beside the mesh.
    Plinth::PDynamicGeometry::PModifierNetworkInstance* morphNetwork() const { return mPieceMorphs[0][0]; }
    Plinth::PDynamicGeometry::PModifierNetworkInstance* facialHairMorphNetwork() const
    {
        return mPieceMorphs[uint32_t(Piece::FacialHair)][0];
    }
    Animation::BTLookAtNode* lookAt() const { return mLookAt; }
    Plinth::PRendering::PMaterial* eyeMaterial() const { return mEyeMaterial; }
    Plinth::PRendering::PMeshInstance* headMesh() const { return mHeadMesh; }
    Plinth::PRendering::PMeshInstance* facialHairMesh() const { return mFacialHairMesh; }

    // Where the effects attach: the head and the two eyes.
    Plinth::PWorldMatrix& headMatrix() { return mHeadMatrix; }
    Plinth::PWorldMatrix& eyeMatrix(uint32_t eye) { return mEyeMatrices[eye]; }
    // The lashes' local turns are the eyelash updater's to set; update places them on the head.
    Plinth::PMatrix4& eyeLashTurn(uint32_t lash) { return mEyeLashTurns[lash]; }
    Plinth::PWorldMatrix& eyeLashMatrix(uint32_t lash) { return mEyeLashMatrices[lash]; }
    EffectTriple& effects() { return mEffects; }
    // The head part's two numbers drawn at creation: 0..0.1, then 0..0.5.
    float variation(uint32_t index) const { return mVariation[index]; }

private:
    Plinth::PResult build(const HeadDescription& description, const HeadServices& services);
    Plinth::PResult buildLevel(uint32_t level, const HeadDescription& description);
    // An instance of the published mesh placed by the matrix, driven by `morph` when given, added to
    // the level; null when the mesh is missing or the instance cannot be made.
    Plinth::PRendering::PMeshInstance* addMesh(uint32_t level, const std::string& asset, Plinth::PWorldMatrix& at,
                                               Plinth::PDynamicGeometry::PModifierNetworkInstance* morph = nullptr);
    // A network instance of the head's own, on its weights, of the morph network published beside
    // the asset; null (and PE_OK) when none is published there. Made alone in the cluster, so that
    // the piece's next swap can let it go.
    Plinth::PResult makeMorphNetwork(const std::string& asset,
                                     Plinth::PDynamicGeometry::PModifierNetworkInstance*& own);
    Plinth::PResult buildFace(const HeadServices& services);
    // The level's piece becomes the instance, made from the asset and running on `morph`; the
    // network instance the piece ran on before goes.
    void setPiece(Piece piece, uint32_t level, Plinth::PRendering::PMeshInstance* mesh, const std::string& asset,
                  Plinth::PDynamicGeometry::PModifierNetworkInstance* morph);

    std::unique_ptr<Plinth::PCluster> mCluster;
    ClusterObjectFactory mFactory;
    Plinth::PLOD::PLODGroup* mLODGroup = nullptr;
    Plinth::PScene::PNode* mHeadNode = nullptr;
    Plinth::PGameplay::PAttachableComponent* mAttachment = nullptr;
    Plinth::PRendering::PMeshInstance* mHeadMesh = nullptr;
    Plinth::PRendering::PMeshInstance* mFacialHairMesh = nullptr;
    Plinth::PRendering::PMaterial* mEyeMaterial = nullptr;
    Plinth::PDynamicGeometry::PMorphModifierWeightsUserDataObject* mMorphWeights = nullptr;
    Animation::BTLookAtNode* mLookAt = nullptr;
    Animation::GenericBlendTree* mFaceTree = nullptr;
    Animation::BTFSMNode* mExpressions = nullptr;
    Animation::BTFSMNode* mEyeShapes = nullptr;
    Plinth::PWorld* mWorld = nullptr;
    Plinth::PWorldMatrix mHeadMatrix;
    std::array<Plinth::PWorldMatrix, 2> mEyeMatrices;
    std::array<Plinth::PWorldMatrix, 2> mEyeLashMatrices;
    std::array<Plinth::PMatrix4, 2> mEyeLashTurns;
    EffectTriple mEffects;
    std::array<float, 2> mVariation{};
    std::array<std::array<Plinth::PRendering::PMeshInstance*, kLevelCount>, kPieceCount> mPieces{};
    // The published name each piece's instance was made from, and the network instance it runs on.
    std::array<std::array<std::string, kLevelCount>, kPieceCount> mPieceAssets;
    std::array<std::array<Plinth::PDynamicGeometry::PModifierNetworkInstance*, kLevelCount>, kPieceCount> mPieceMorphs{};
    std::array<Plinth::PRendering::PMeshInstance*, 2> mLashes{};
    Plinth::PRendering::PMeshInstance* mEyeMesh = nullptr;
    Plinth::PMatrix4 mShape{Vectormath::Scalar::Aos::Matrix4::identity()};
    std::array<Plinth::PMatrix4, 2> mEyePlacements{Plinth::PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity()),
                                                   Plinth::PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity())};
    bool mHairShown = true;
    bool mLashesShown = true;
};

} // namespace Vornak::dov
