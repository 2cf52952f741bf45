/*
 * Assembles a character's head from published meshes, hangs it on the head bone of his skeleton
 * and gives it an animated face. create() fills a cluster of the head's own: the meshes of each
 * level of detail, the attachment that follows the bone, then the blend tree that drives the morph
 * weights, eye material and lashes. Afterwards update() carries the bone's movement to the
 * matrices the instances stand at, and swapPiece() exchanges single meshes. Since the parts live
 * in that one cluster, destroy() clears a finished head and a half-built one alike.
 */
#include "game/characters/face/CharacterHead.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/GlobalRandomState.h"
#include "base/MathConstants.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/animation/AnimatableTarget.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BlendTree.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/face/FaceTree.h"
#include "game/graphics/MaterialParameters.h"

namespace Vornak::dov {

using Plinth::PResult;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr const char* kHeadsGroup = "harvo/media/characters/heads.ags#";
constexpr const char* kEyeMap = "harvo/media/maps/character/colormaps/eyemap.png";
// Per level, the share of the screen the head covers: from, to.
constexpr float kLevelRanges[CharacterHead::kLevelCount][2] = {{0.0015f, 1.0f}, {0.0004f, 0.0015f}, {0.0f, 0.0004f}};
constexpr float kLevelTransition = 0.2f;
// Facial hair is drawn on the two nearer levels only, the lashes on the nearest.
constexpr uint32_t kFacialHairLevels = 2;
constexpr uint32_t kFaceBlendSlots = 4;

// Part "A_HairF_B" at level 1 gives "harvo/media/characters/heads.ags#Heads_A_HairF_B_LOD1".
std::string meshAsset(const std::string& part, uint32_t level)
{
    return kHeadsGroup + ("Heads_" + part + "_LOD") + std::to_string(level);
}

std::string hairPart(const HeadDescription& description)
{
    if (description.mHairMesh == CharacterHead::kBaldStyle)
        return CharacterHead::kHairStandIn;
    return description.mHeadMesh + "_HairH_" + description.mHairMesh;
}

// The eye and the lash are modelled at the left eye; the right one is their mirror across the
// head's middle.
Matrix4 mirrored(const Matrix4& matrix)
{
    const Matrix4 mirror(Vector4(-1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                         Vector4(0.0f, 0.0f, 1.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    // As the right factor the mirror acts first, on the mesh's own x: a vertex at x = 2 goes to -2
    // and is then placed. On the left it would reflect the placement as well.
    return matrix * mirror;
}

Matrix4 rotation(float radians, const Vector3& axis)
{
    return Matrix4(Vectormath::Scalar::Aos::Matrix3(Vectormath::Scalar::Aos::Quat::rotation(radians, axis)),
                   Vector3(0.0f, 0.0f, 0.0f));
}

// The head's meshes are made in the head bone's frame, turned back by this.
Matrix4 headTurn()
{
    // The right factor acts first: the half turn about z, then the turn about y. Swapping the two
    // gives a different orientation.
    return rotation(MathConstants<float>::quarterPi, Vector3(0.0f, 1.0f, 0.0f)) *
           rotation(MathConstants<float>::pi, Vector3(0.0f, 0.0f, 1.0f));
}

// The head bone's offset of the head: the shape's scale in the meshes' frame, turned back, then the
// shape's drop along the bone's own axis (turning it too would move the head sideways).
Matrix4 attachOffset(const Matrix4& shape)
{
    Matrix4 offset = headTurn() * Matrix4(shape.getUpper3x3(), Vector3(0.0f, 0.0f, 0.0f));
    offset.setTranslation(shape.getTranslation());
    return offset;
}

// The network instance published beside the mesh asset, when it has a network.
const Plinth::PDynamicGeometry::PModifierNetworkInstance* publishedMorphNetwork(const std::string& asset)
{
    // Null covers both a mesh with nothing published beside it and an instance without a network;
    // makeMorphNetwork() takes either as a mesh that needs no network of its own.
    const std::string name = Plinth::PDynamicGeometry::getLevelNetworkInstanceName(asset);
    const auto* state = Plinth::findPublishedAsset<Plinth::PDynamicGeometry::PModifierNetworkInstance>(name.c_str());
    return state && state->m_modifierNetwork ? state : nullptr;
}

void setWhiteDiffuse(Plinth::PRendering::PMaterial& material)
{
    material.setParameterFloat("MaterialDiffuse", 1.0f);
    material.setParameterVector4("MaterialColour", Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace

// The lash turns get their start value here and not in destroy(), so the last turn written to them
// carries over when the head is built again.
CharacterHead::CharacterHead()
{
    mEyeLashTurns.fill(Plinth::PMatrix4(Matrix4::identity()));
}

CharacterHead::~CharacterHead() { destroy(); }

// Starting from destroy() allows a second create() on the same head and also puts the shape and
// eye placements at the identity before build() and update() read them. A failed build is cleared
// too, so the head is either complete or empty.
PResult CharacterHead::create(const HeadDescription& description, const HeadServices& services)
{
    destroy();
    RandomState& random = getGlobalRandomState();
    // Two draws from the global random state at each call, even when the build then fails; adding
    // or dropping one shifts the numbers every later user of that state gets.
    mVariation[0] = 0.1f * randomFloat01(random);
    mVariation[1] = 0.5f * randomFloat01(random);
    const PResult result = build(description, services);
    if (result != Plinth::PE_OK)
        destroy();
    return result;
}

PResult CharacterHead::build(const HeadDescription& description, const HeadServices& services)
{
    if (!services.mSkeleton || !services.mScheduler)
        return Plinth::PE_NOT_INITIALISED;
    mCluster = std::make_unique<Plinth::PCluster>();
    if (mFactory.setCluster(mCluster.get()) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    mLookAt = services.mLookAt;
    mLODGroup = Plinth::PLOD::createLODGroup(*mCluster, int32_t(kLevelCount));
    if (!mLODGroup)
        return Plinth::PE_RESOURCE_UNAVAILABLE;
    mLODGroup->m_lodMetricType = Plinth::PLOD::PLODMetricType::findByName("ScreenSize");
    mLODGroup->m_blendRange = kLevelTransition;
    // The ranges meet without a gap: a head covering 0.001 of the screen falls between 0.0004 and
    // 0.0015 and is drawn at level 1.
    for (uint32_t level = 0; level < kLevelCount; ++level) {
        mLODGroup->m_levels[level].m_minimumThreshold = kLevelRanges[level][0];
        mLODGroup->m_levels[level].m_maximumThreshold = kLevelRanges[level][1];
    }
    // The face moves this head through morph weights of its own, which every morphed mesh of it runs on.
    mMorphWeights = mFactory.create<Plinth::PDynamicGeometry::PMorphModifierWeightsUserDataObject>();
    if (!mMorphWeights)
        return Plinth::PE_OUT_OF_MEMORY;
    // Needs the group and the weights made above: addMesh() writes into the group's levels, and
    // makeMorphNetwork() sizes the weights to the networks it meets.
    for (uint32_t level = 0; level < kLevelCount; ++level) {
        if (const PResult result = buildLevel(level, description); result != Plinth::PE_OK)
            return result;
    }
    mLODGroup->updateBounds();

    mHeadNode = mFactory.create<Plinth::PScene::PNode>();
    mAttachment = mFactory.create<Plinth::PGameplay::PAttachableComponent>();
    if (!mHeadNode || !mAttachment)
        return Plinth::PE_OUT_OF_MEMORY;
    // The chain the head moves by: the attachment updates the node, the node writes mHeadMatrix,
    // and the head, hair and facial-hair instances stand at that matrix.
    mHeadNode->setLocalToWorldMatrix(&mHeadMatrix);
    mAttachment->m_nodeToUpdate = mHeadNode;
    // The shape is still the identity here, so the offset is the plain headTurn(); setShape()
    // replaces it later.
    mAttachment->m_offsetMatrix = Plinth::PMatrix4(attachOffset(mShape.toMatrix4()));
    if (const PResult result = mAttachment->attachToBoneInMeshInstance(*services.mSkeleton, kHeadBone);
        result != Plinth::PE_OK)
        return result;
    // Has to follow the levels, because it binds the morph weights and the eye material that
    // buildLevel() finds. The eye shape set next needs the state machine found in here.
    if (const PResult result = buildFace(services); result != Plinth::PE_OK)
        return result;
    setEyeShape(description.mEyeConfiguration);
    // Joined last, so the world does not see a head whose build failed. mWorld is set only
    // together with addCluster(), which lets destroy() tell whether there is a cluster to remove.
    if (services.mWorld) {
        mWorld = services.mWorld;
        mWorld->addCluster(*mCluster);
    }
    // Puts the eyes and lashes in their places at once, so the head is right before the caller's
    // first update().
    update();
    return Plinth::PE_OK;
}

Plinth::PRendering::PMeshInstance* CharacterHead::addMesh(uint32_t level, const std::string& asset,
                                                          Plinth::PWorldMatrix& at,
                                                          Plinth::PDynamicGeometry::PModifierNetworkInstance* morph)
{
    Plinth::PRendering::PMeshInstance* instance = instantiateCharacterMesh(*mCluster, asset.c_str(), morph);
    if (!instance)
        return nullptr;
    // The instance follows this matrix from now on, so it must live as long as the instance does;
    // the callers pass members of the head, not locals.
    placeCharacterMesh(*instance, &at);
    Plinth::PLOD::PLODLevel& lodLevel = mLODGroup->m_levels[level];
    const uint32_t count = lodLevel.m_meshInstances.getCount();
    if (lodLevel.m_meshInstances.resize(count + 1) != Plinth::PE_OK)
        return nullptr;
    // The list entry and the instance's m_lodLevel are two halves of one link and have to name the
    // same level.
    lodLevel.m_meshInstances[count] = instance;
    instance->m_lodLevel = &lodLevel;
    return instance;
}

// Builds what one level shows: head, hair and two eyes at every level, with facial hair and lashes
// on the nearer ones. A mesh that cannot be made ends create(). Each morph network comes before
// its mesh, since the instance is set up to run on it.
PResult CharacterHead::buildLevel(uint32_t level, const HeadDescription& description)
{
    const std::string headAsset = meshAsset(description.mHeadMesh, level);
    Plinth::PDynamicGeometry::PModifierNetworkInstance* headMorph = nullptr;
    if (const PResult result = makeMorphNetwork(headAsset, headMorph); result != Plinth::PE_OK)
        return result;
    Plinth::PRendering::PMeshInstance* head = addMesh(level, headAsset, mHeadMatrix, headMorph);
    if (!head)
        return Plinth::PE_NOT_FOUND;
    setPiece(Piece::Head, level, head, headAsset, headMorph);
    if (level == 0) {
        mHeadMesh = head;
        if (Plinth::PRendering::PMaterial* material = firstMaterial(*head))
            setWhiteDiffuse(*material);
    }
    // An empty name means no facial hair: the slot stays null, and swapPiece() can still fill it
    // later.
    if (level < kFacialHairLevels && !description.mFacialHairMesh.empty()) {
        const std::string asset = meshAsset(description.mHeadMesh + "_HairF_" + description.mFacialHairMesh, level);
        Plinth::PDynamicGeometry::PModifierNetworkInstance* morph = nullptr;
        if (const PResult result = makeMorphNetwork(asset, morph); result != Plinth::PE_OK)
            return result;
        Plinth::PRendering::PMeshInstance* facialHair = addMesh(level, asset, mHeadMatrix, morph);
        if (!facialHair)
            return Plinth::PE_NOT_FOUND;
        setPiece(Piece::FacialHair, level, facialHair, asset, morph);
        if (level == 0)
            mFacialHairMesh = facialHair;
        // A colour the list lacks leaves the hair as the media made it.
        applyHairColour(*mCluster, *facialHair, description.mHairColour);
    }
    const std::string hairAsset = meshAsset(hairPart(description), level);
    // Hair gets no network of the head's own, here or in swapPiece(), so the face's shared morph
    // weights do not reach it.
    Plinth::PRendering::PMeshInstance* hair = addMesh(level, hairAsset, mHeadMatrix);
    if (!hair)
        return Plinth::PE_NOT_FOUND;
    setPiece(Piece::Hair, level, hair, hairAsset, nullptr);
    applyHairColour(*mCluster, *hair, description.mHairColour);

    const std::string eye = kHeadsGroup + std::string("Eye_LOD") + std::to_string(level);
    for (Plinth::PWorldMatrix& at : mEyeMatrices) {
        Plinth::PRendering::PMeshInstance* instance = addMesh(level, eye, at);
        if (!instance)
            return Plinth::PE_NOT_FOUND;
        // destroy() left mEyeMaterial null, so the left eye of level 0 comes here first. Once its
        // material is found, the right eye and those of the farther levels take the branch below.
        if (level == 0 && !mEyeMaterial) {
            // Every eye of the head draws with the first one's material, which the face animates.
            mEyeMesh = instance;
            mEyeMaterial = firstMaterial(*instance);
            if (mEyeMaterial) {
                setWhiteDiffuse(*mEyeMaterial);
                // Without the map (media that lacks it) the eyes keep their mesh's texture.
                Graphics::setShaderParameterFromAsset(*mEyeMaterial, "TextureSampler", kEyeMap, nullptr);
                mEyeMaterial->setParameterFloat("Shininess", 6.0f);
                mEyeMaterial->setParameterFloat("SpecularPower", 20.0f);
                mEyeMaterial->setParameterFloat("FresnelPower", 5.0f);
            }
        } else if (mEyeMaterial && instance->m_materialSet) {
            // The set belongs to this instance, so the published mesh keeps its material. The eyes
            // have no entry in mPieces, so swapPiece() cannot delete the shared material along
            // with one of them.
            instance->m_materialSet->setMaterial(0, mEyeMaterial);
        }
    }
    if (level == 0) {
        const std::string lash = kHeadsGroup + std::string("EyeLash_LOD0");
        // Both sides use the same mesh; only their matrices, set in update(), tell left from
        // right.
        for (uint32_t side = 0; side < mEyeLashMatrices.size(); ++side) {
            mLashes[side] = addMesh(level, lash, mEyeLashMatrices[side]);
            if (!mLashes[side])
                return Plinth::PE_NOT_FOUND;
        }
    }
    return Plinth::PE_OK;
}

// Gives one mesh its own instance of the published network, fed by the head's shared weights, so
// that another character's face does not move it. PE_OK with a null `own` means the mesh has no
// published network, which is no failure.
PResult CharacterHead::makeMorphNetwork(const std::string& asset,
                                        Plinth::PDynamicGeometry::PModifierNetworkInstance*& own)
{
    // One weight per target of the largest network: the weights are shared, each mesh's state is its own.
    own = nullptr;
    const Plinth::PDynamicGeometry::PModifierNetworkInstance* published = publishedMorphNetwork(asset);
    if (!published)
        return Plinth::PE_OK;
    Plinth::PDynamicGeometry::PModifierNetwork* shared = published->m_modifierNetwork;
    own = constructInCluster<Plinth::PDynamicGeometry::PModifierNetworkInstance>(*mCluster);
    if (!own)
        return Plinth::PE_OUT_OF_MEMORY;
    // A half-prepared instance is deleted and `own` set back to null, so the caller is not left
    // with a network that lacks its weights.
    if (own->setModifierNetwork(shared) != Plinth::PE_OK || own->setModifierUserData(0, mMorphWeights) != Plinth::PE_OK) {
        mCluster->deleteObject(std::exchange(own, nullptr));
        return Plinth::PE_OUT_OF_MEMORY;
    }
    // The array only grows: with 40 weights, a network of 52 inputs makes it 52, and one of 30
    // after that leaves it at 52.
    const uint32_t targets = std::max(mMorphWeights->m_weights.getCount(), shared->getInputCount());
    if (mMorphWeights->m_weights.getCount() != targets) {
        if (mMorphWeights->m_weights.resize(targets) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
        // Growing sets every weight to zero, the old ones included, so a swap that brings a larger
        // network shows the unmorphed face until the weights are animated again.
        std::fill_n(mMorphWeights->m_weights.getElements(), targets, 0.0f);
    }
    return Plinth::PE_OK;
}

// Makes the blend tree and ties the channels of the face animation set to what they move: morph
// weights, eye material parameters and lashes. The tree and its nodes come from the head's
// factory, so they go with the cluster. A missing animation set fails the whole head.
PResult CharacterHead::buildFace(const HeadServices& services)
{
    mFaceTree = mFactory.create<Animation::GenericBlendTree>();
    if (!mFaceTree)
        return Plinth::PE_OUT_OF_MEMORY;
    mFaceTree->mScheduler = services.mScheduler;
    mFaceTree->mRequiresDeterministicUpdates = true;
    services.mScheduler->markDirty();
    Animation::BTMixNode* root = buildFaceTree(mFactory);
    if (!root)
        return Plinth::PE_RESOURCE_UNAVAILABLE;
    mFaceTree->setRootNode(root);
    const std::string setName(kFaceAnimationSetName);
    auto* set = Plinth::findPublishedAsset<Plinth::PAnimation::PAnimationSet>(setName.c_str());
    if (!set)
        return Plinth::PE_NOT_FOUND;
    if (const PResult result = mFaceTree->setSlotCount(kFaceBlendSlots); result != Plinth::PE_OK)
        return result;

    Plinth::PAnimation::PAnimationChannelTargetBindDataMember morphs(
        &Plinth::getClassDescriptorFor<Plinth::PDynamicGeometry::PMorphModifierWeightsUserDataObject>(), mMorphWeights);
    Plinth::PAnimation::PAnimationChannelTargetBindShaderParameter eyes(mEyeMaterial ? mEyeMaterial->m_parameterBuffer
                                                                                     : nullptr);
    Plinth::PAnimation::PAnimationChannelTargetBindMethod lashes(
        &Plinth::getClassDescriptorFor<Animation::AnimatableTarget>(), services.mEyeLashUpdater);
    // The lashes must stay last: without an updater the count of 2 cuts them off and keeps the
    // other two.
    Plinth::PAnimation::PAnimationChannelTargetBind* const binds[] = {&morphs, &eyes, &lashes};
    // Without an updater the lashes' channels stay unbound, rather than fall to their own objects.
    const uint32_t bindCount = services.mEyeLashUpdater ? 3 : 2;
    if (const PResult result = mFaceTree->bind(set, binds, bindCount, *services.mScheduler, mCluster.get());
        result != Plinth::PE_OK)
        return result;
    // The cast is unchecked, so buildFaceTree() must keep state machines under these two ids.
    // While either pointer is null, the methods using it do nothing.
    mExpressions = static_cast<Animation::BTFSMNode*>(mFaceTree->findNode(FaceId::kExpressions));
    mEyeShapes = static_cast<Animation::BTFSMNode*>(mFaceTree->findNode(FaceId::kEyeShapes));
    return Plinth::PE_OK;
}

// Can run on an empty head or twice in a row, as each step checks what it needs. Order matters:
// the world lets go of the cluster before its objects are deleted, and the factory ends before the
// cluster it was set to.
void CharacterHead::destroy()
{
    mEffects.release();
    if (mWorld && mCluster)
        mWorld->removeCluster(*mCluster);
    mFactory.terminate();
    if (mCluster) {
        mCluster->deleteAllInstances();
        mCluster.reset();
    }
    // These pointed into the cluster or to services of the last build. Null is also what update(),
    // setExpression() and swapPiece() test to see that there is no head.
    mWorld = nullptr;
    mLODGroup = nullptr;
    mHeadNode = nullptr;
    mAttachment = nullptr;
    mHeadMesh = nullptr;
    mFacialHairMesh = nullptr;
    mEyeMaterial = nullptr;
    mEyeMesh = nullptr;
    mPieces = {};
    mPieceAssets = {};
    mPieceMorphs = {};
    mLashes = {};
    // Shape, eye placement and the hiding of hair or lashes hold for one build only; a caller sets
    // them again after create().
    mHairShown = true;
    mLashesShown = true;
    mShape = Plinth::PMatrix4(Matrix4::identity());
    mEyePlacements.fill(Plinth::PMatrix4(Matrix4::identity()));
    mMorphWeights = nullptr;
    mLookAt = nullptr;
    mFaceTree = nullptr;
    mExpressions = nullptr;
    mEyeShapes = nullptr;
}

// Takes a state's id, whereas setEyeShape() takes its position in the state machine. Without
// `blend` the crossfade lasts 0 seconds and the expression changes at once.
void CharacterHead::setExpression(int32_t id, bool blend)
{
    if (!mExpressions)
        return;
    mExpressions->setStateByIdWithParam(id, blend ? kExpressionCrossfade_s : 0.0f);
}

void CharacterHead::clearExpression()
{
    if (mExpressions)
        mExpressions->clearState();
}

void CharacterHead::setEyeShape(int32_t index)
{
    if (!mEyeShapes)
        return;
    // With 4 states, 3 selects the last one; 4 and -1 both clear the shape.
    if (index >= 0 && uint32_t(index) < mEyeShapes->getStateCount())
        mEyeShapes->setState(uint32_t(index));
    else
        mEyeShapes->clearState();
}

void CharacterHead::update()
{
    if (!mAttachment)
        return;
    mAttachment->update();
    // Read only after the attachment's update has moved the node; taken earlier, the eyes and
    // lashes would trail the head by one call.
    const Matrix4 head = mHeadMatrix.getMatrix4();
    const Matrix4 left = head * mEyePlacements[0].toMatrix4();
    const Matrix4 right = head * mEyePlacements[1].toMatrix4();
    mEyeMatrices[0].setMatrix(left);
    mEyeMatrices[1].setMatrix(mirrored(right));
    mEyeLashMatrices[0].setMatrix(left * mEyeLashTurns[0].toMatrix4());
    // The right lash does not go through mirrored(), so its turn has to carry the mirror, as the
    // matrix EyeLashUpdater writes to its second joint does.
    mEyeLashMatrices[1].setMatrix(right * mEyeLashTurns[1].toMatrix4());
}

// Records a piece together with its asset name, which swapPiece() compares, and its network. Call
// it only once the new mesh has replaced the old one, because the old network is deleted here.
void CharacterHead::setPiece(Piece piece, uint32_t level, Plinth::PRendering::PMeshInstance* mesh,
                             const std::string& asset, Plinth::PDynamicGeometry::PModifierNetworkInstance* morph)
{
    mPieces[uint32_t(piece)][level] = mesh;
    mPieceAssets[uint32_t(piece)][level] = asset;
    // The replaced instance, and what drove it, went before: nothing else runs on its network.
    if (Plinth::PDynamicGeometry::PModifierNetworkInstance* old =
            std::exchange(mPieceMorphs[uint32_t(piece)][level], morph))
        mCluster->deleteObject(old);
}

PResult CharacterHead::swapPiece(Piece piece, uint32_t level, const std::string& asset)
{
    if (!mCluster || !mLODGroup)
        return Plinth::PE_NOT_INITIALISED;
    if (level >= pieceLevels(piece))
        return Plinth::PE_OUT_OF_RANGE;
    // The same name is no change: the instance stays, with its colour and its place in the level.
    if (mPieceAssets[uint32_t(piece)][level] == asset)
        return Plinth::PE_OK;
    Plinth::PDynamicGeometry::PModifierNetworkInstance* morph = nullptr;
    if (piece != Piece::Hair) {
        if (const PResult result = makeMorphNetwork(asset, morph); result != Plinth::PE_OK)
            return result;
    }
    Plinth::PRendering::PMeshInstance*& slot = mPieces[uint32_t(piece)][level];
    // A filled slot hands its place and material values to the new mesh. An empty one, such as
    // facial hair left out at create(), gets an instance added to the level with the media's own
    // values.
    Plinth::PRendering::PMeshInstance* made =
        slot ? swapMeshInstance(slot, asset.c_str(), *mCluster, morph) : addMesh(level, asset, mHeadMatrix, morph);
    if (!made) {
        // Only the network made for this attempt goes; the piece's slot, asset name and earlier
        // network stay as they were.
        if (morph)
            mCluster->deleteObject(morph);
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to create character mesh %s\n", asset.c_str());
        return Plinth::PE_NOT_FOUND;
    }
    setPiece(piece, level, made, asset, morph);
    // A new instance starts out shown and in the level's list, so hair hidden by showHair() would
    // come back with the swap.
    if (piece == Piece::Hair && !mHairShown)
        setCharacterMeshShown(*made, mLODGroup->m_levels[level], false);
    // These are second pointers to the level 0 instances and would otherwise keep naming the one
    // just deleted.
    if (level == 0 && piece == Piece::Head)
        mHeadMesh = made;
    else if (level == 0 && piece == Piece::FacialHair)
        mFacialHairMesh = made;
    return Plinth::PE_OK;
}

// Changes the offset from the bone and applies it at once; the eyes and lashes follow, because
// update() derives them from the head's matrix.
void CharacterHead::setShape(const Matrix4& shape)
{
    mShape = Plinth::PMatrix4(shape);
    if (mAttachment)
        mAttachment->m_offsetMatrix = Plinth::PMatrix4(attachOffset(shape));
    update();
}

// Both placements are relative to the head. The right one is passed unmirrored, since update()
// mirrors the eye itself.
void CharacterHead::setEyePlacement(const Matrix4& left, const Matrix4& right)
{
    mEyePlacements = {Plinth::PMatrix4(left), Plinth::PMatrix4(right)};
    update();
}

void CharacterHead::showHair(bool shown)
{
    // Remembered apart from the instances, so that swapPiece() can hide hair that is made later.
    mHairShown = shown;
    for (uint32_t level = 0; level < kLevelCount && mLODGroup; ++level)
        if (Plinth::PRendering::PMeshInstance* hair = mPieces[uint32_t(Piece::Hair)][level])
            setCharacterMeshShown(*hair, mLODGroup->m_levels[level], shown);
}

void CharacterHead::showLashes(bool shown)
{
    mLashesShown = shown;
    // Lashes exist only at the nearest level, hence the fixed level 0.
    for (Plinth::PRendering::PMeshInstance* lash : mLashes)
        if (lash && mLODGroup)
            setCharacterMeshShown(*lash, mLODGroup->m_levels[0], shown);
}

} // namespace Vornak::dov
