/*
 * Runs one character from loading to release. loadResources finds the character component, builds
 * the character's own cluster and scene node, then poses a private skeleton and binds a blend tree
 * in the factory's cluster; buildHead adds a head to that skeleton. Scene node and skeleton both
 * point at mTransform, so placement is shared by address. While playing, each tick updates motion,
 * then chooses standing or locomotion, then aims the eyes; the head follows its bone on a tick of
 * its own. Release runs in reverse, since the head borrows from the tree.
 */
#include "game/characters/BaseballCharacter.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/ClusterObjectFactory.h"
#include "base/GlobalRandomState.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/geometry/PMesh.h"
#include "engine/core/world/PWorld.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/CharacterComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BlendTree.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/ClusterObjects.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/characters/RenderClusterList.h"
#include "game/characters/StateMachineData.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/appearance/EyeLashUpdater.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/face/FaceExpression.h"
#include "game/physics/CharacterController.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballCharacterClass,
                        Plinth::PCompiledClassDescriptor<BaseballCharacter, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorAbstract, 16>("BaseballCharacter"));

namespace {

CharacterSoundSink sSilence;
// Never null: setDefaultSoundSink puts the silent sink back when given null, so
// getDefaultSoundSink can dereference it unchecked.
CharacterSoundSink* sDefaultSounds = &sSilence;

// The skeleton's joints (names, parents, rest pose) in a mesh of the cluster. A loaded cluster keeps
// the rest pose wherever its lists were carved, which need not suit the aligned copies a pose makes
// of it; the copy's arrays are its own, and the rest pose is copied bytewise.
Plinth::PGeometry::PMesh* copySkeleton(Plinth::PCluster& cluster, const Plinth::PGeometry::PMesh& skeleton)
{
    auto* mesh = static_cast<Plinth::PGeometry::PMesh*>(
        static_cast<Plinth::PBase*>(cluster.create(1, Plinth::getClassDescriptorFor<Plinth::PGeometry::PMesh>())));
    // The joint count rules all three lists. A skeleton whose names or parents differ in number
    // from it is refused, which keeps the loop below within bounds. On a null return the new mesh
    // is not deleted here; it stays in the cluster.
    const uint32_t count = skeleton.getJointCount();
    if (!mesh || skeleton.m_matrixNames.getCount() != count || skeleton.m_matrixParents.getCount() != count ||
        mesh->m_defaultPose.resize(count) != Plinth::PE_OK || mesh->m_matrixNames.resize(count) != Plinth::PE_OK ||
        mesh->m_matrixParents.resize(count) != Plinth::PE_OK)
        return nullptr;
    std::memcpy(static_cast<void*>(&mesh->m_defaultPose[0]), static_cast<const void*>(&skeleton.m_defaultPose[0]),
                count * sizeof(Plinth::PMatrix4));
    for (uint32_t joint = 0; joint < count; ++joint) {
        if (mesh->m_matrixNames[joint].set(skeleton.m_matrixNames[joint].getText()) != Plinth::PE_OK)
            return nullptr;
        mesh->m_matrixParents[joint] = skeleton.m_matrixParents[joint];
    }
    return mesh;
}

HeadDescription headDescription(const CharacterAppearance& appearance)
{
    HeadDescription description;
    description.mHeadMesh = attributeText(appearance.getEntry(AppearanceKind::Head).mMeshName);
    description.mHairMesh = attributeText(appearance.getEntry(AppearanceKind::Hair).mMeshName);
    description.mFacialHairMesh = attributeText(appearance.getEntry(AppearanceKind::FacialHair).mMeshName);
    description.mHairColour = appearance.getEntry(AppearanceKind::HairColor).mValue;
    description.mEyeConfiguration =
        eyeConfigurationIndex(appearance.getEntry(AppearanceKind::EyeConfiguration).mValue);
    return description;
}

} // namespace

BaseballCharacter::BaseballCharacter() = default;

// With mCharacter cleared first, releaseCluster skips handing the scene node back and touches only
// what this object holds.
BaseballCharacter::~BaseballCharacter()
{
    // The character component may have gone before its logic.
    mCharacter = nullptr;
    releaseCluster();
}

// Each lookup tolerates a missing predecessor: without an owner or entity there is no component,
// and without a component no controller. The cluster is created even then. The animation is set up
// only when both services are present, so setAnimationServices has to come before this call.
void BaseballCharacter::loadResources()
{
    const Game::SimulationComponent* owner = getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    mCharacter = entity ? Game::findComponent<Game::CharacterComponent>(*entity) : nullptr;
    mController = mCharacter ? mCharacter->getController() : nullptr;
    // Needs mCharacter already looked up, because createCluster hands the new scene node to it.
    createCluster();
    if (!mAnimationFactory || !mScheduler)
        return;
    if (setUpAnimation(*mAnimationFactory, *mScheduler) != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to create BlendTree for Harvo character.\n");
}

void BaseballCharacter::setAnimationServices(ClusterObjectFactory* factory, Animation::StateMachineScheduler* scheduler)
{
    mAnimationFactory = factory;
    mScheduler = scheduler;
}

// The assets and the cluster are checked before anything is created, so a missing animation set,
// skeleton or cluster fails without leaving objects behind. From the skeleton copy onwards,
// whatever was built stays in the factory's cluster on failure.
Plinth::PResult BaseballCharacter::setUpAnimation(ClusterObjectFactory& factory,
                                                  Animation::StateMachineScheduler& scheduler)
{
    const std::string setName(kPlayerAnimationSetName);
    const std::string skeletonName(kPlayerSkeletonName);
    auto* set = Plinth::findPublishedAsset<Plinth::PAnimation::PAnimationSet>(setName.c_str());
    const auto* skeleton = Plinth::findPublishedAsset<Plinth::PGeometry::PMesh>(skeletonName.c_str());
    Plinth::PCluster* cluster = factory.getCluster();
    if (!set || !skeleton)
        return Plinth::PE_NOT_FOUND;
    if (!cluster)
        return Plinth::PE_NOT_INITIALISED;
    Plinth::PGeometry::PMesh* joints = copySkeleton(*cluster, *skeleton);
    if (!joints)
        return Plinth::PE_OUT_OF_MEMORY;
    // Each character poses a skeleton of his own; the cluster owns it with the tree.
    auto* pose = constructInCluster<Plinth::PRendering::PMeshInstance>(*cluster, *joints);
    if (!pose)
        return Plinth::PE_OUT_OF_MEMORY;
    // The bones are posed in the character's frame, which follows the controller.
    pose->m_localToWorldMatrix = &mTransform;
    return createBlendTree(factory, set, pose, scheduler);
}

// A second call does nothing while a cluster exists. Without a game world the cluster is still
// made, only not added to a world; releaseCluster makes the same distinction.
void BaseballCharacter::createCluster()
{
    if (mCluster)
        return;
    mCluster = std::make_unique<Plinth::PCluster>();
    if (mGameWorld)
        mGameWorld->getEngineWorld().addCluster(*mCluster);
    mSceneNode = constructInCluster<Plinth::PScene::PNode>(*mCluster);
    if (!mSceneNode)
        return;
    // The node keeps the address of mTransform, so it must not be used after this object is gone;
    // releaseCluster deletes it with the cluster.
    mSceneNode->setLocalToWorldMatrix(&mTransform);
    if (mCharacter) {
        mCharacter->setSceneNode(mSceneNode);
        mCharacter->placeNode();
    }
}

// Everything that refers to the cluster lets go before its instances are deleted: the component's
// node, the world, the render list and the mesh groups. Calling it again is harmless, as mCluster
// is then null.
void BaseballCharacter::releaseCluster()
{
    if (!mCluster)
        return;
    // The component's node is cleared only if it is still the one made here; a node set by someone
    // else in the meantime is left alone.
    if (mCharacter && mCharacter->getSceneNode() == mSceneNode)
        mCharacter->setSceneNode(nullptr);
    if (mGameWorld)
        mGameWorld->getEngineWorld().removeCluster(*mCluster);
    getRenderClusterList().remove(*mCluster);
    mMeshGroups.clear();
    mSceneNode = nullptr;
    mCluster->deleteAllInstances();
    mCluster.reset();
}

void BaseballCharacter::initialise()
{
    mPath.setCapacity(kPathCapacity);
}

// The order matters. Stopping play still needs the state machine data, the head holds the tree's
// skeleton and look-at node, and the cluster goes last.
void BaseballCharacter::release()
{
    setPlaying(false);
    mAnimationEventConnection = Event::ConnectionHandle();
    releaseHead();
    releaseTree();
    releaseCluster();
}

// Replaces any earlier head. The skeleton, look-at node and world come from the blend tree's side,
// so the tree should be set up first. On failure the half-built head is released and null is
// returned; on success the character keeps ownership of the returned head.
CharacterHead* BaseballCharacter::buildHead(const CharacterAppearance& appearance)
{
    releaseHead();
    mHead = std::make_unique<CharacterHead>();
    mEyeLashes = std::make_unique<EyeLashUpdater>();
    StateMachineData* data = getStateMachineData();
    HeadServices services;
    services.mSkeleton = mSkeleton;
    services.mLookAt = data ? data->lookAt : nullptr;
    services.mEyeLashUpdater = mEyeLashes.get();
    services.mScheduler = mScheduler;
    // The head is drawn where the body is: a preview staged apart (a portrait's) keeps its
    // clusters out of the world.
    services.mWorld = mTreeCluster ? mTreeCluster->getWorld() : nullptr;
    // The global random state is saved and put back around the head's creation, so any numbers
    // drawn there do not shift the sequence for the rest of the game. If creation drew three
    // numbers, the next draw afterwards would still be the one due before it.
    const RandomState counter = getGlobalRandomState();
    const Plinth::PResult result = mHead->create(headDescription(appearance), services);
    getGlobalRandomState() = counter;
    if (result != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "Harvo Character initalization error: Failed to create head\n");
        releaseHead();
        return nullptr;
    }
    mEyeLashes->setJoints(&mHead->eyeLashTurn(0), &mHead->eyeLashTurn(1));
    setFace(mHead->expressions(), mHead->eyeMaterial());
    mEditableParts.attachHead(mHead.get());
    // The group takes on the current mVisible, so a head built for a hidden character stays
    // hidden.
    addMeshGroup(mHead->lodGroup());
    // The head follows its bone on every step, in a play or not.
    if (Game::SimulationComponent* owner = getOwner())
        owner->connectEveryTick(&BaseballCharacter::followHead, this);
    return mHead.get();
}

// The entry is stored as well as broadcast, so mAppearance keeps the change beyond the parts
// attached at this moment.
void BaseballCharacter::setAppearanceEntry(const AppearanceAttribute& entry)
{
    mAppearance.setAppearanceEntry(entry);
    mEditableParts.broadcast(entry);
}

void BaseballCharacter::releaseHead()
{
    if (!mHead)
        return;
    // followHead dereferences mHead without a check, so its tick has to be disconnected before the
    // head is destroyed.
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&BaseballCharacter::followHead, this);
    setFace(nullptr, nullptr);
    mEditableParts.attachHead(nullptr);
    removeMeshGroup(mHead->lodGroup());
    // The head was given a raw pointer to the eyelash updater, so it is destroyed while the
    // updater still exists.
    mHead.reset();
    mEyeLashes.reset();
}

// The tree and skeleton belong to the factory's cluster and are not deleted here; they may outlive
// the character. So the tree forgets its owner, and the skeleton drops its pointer to mTransform
// if it still has it, before the members are cleared.
void BaseballCharacter::releaseTree()
{
    if (StateMachineData* data = getStateMachineData())
        data->releaseMaskRamps();
    if (mBlendTree)
        mBlendTree->forgetOwner();
    if (mSkeleton && mSkeleton->m_localToWorldMatrix == &mTransform)
        mSkeleton->m_localToWorldMatrix = nullptr;
    mBlendTree = nullptr;
    mSkeleton = nullptr;
}

// Creates the tree, builds its nodes, then binds it to the set and skeleton; each step that fails
// returns its error at once.
Plinth::PResult BaseballCharacter::createBlendTree(ClusterObjectFactory& factory, Plinth::PAnimation::PAnimationSet* set,
                                                   Plinth::PRendering::PMeshInstance* skeleton,
                                                   Animation::StateMachineScheduler& scheduler)
{
    Animation::SkeletalBlendTree* tree = factory.create<Animation::SkeletalBlendTree>();
    if (!tree)
        return Plinth::PE_OUT_OF_MEMORY;
    tree->mScheduler = &scheduler;
    tree->mRequiresDeterministicUpdates = true;
    scheduler.markDirty();
    mSkeleton = skeleton;
    Animation::BTNode* root = buildBlendTree(factory);
    if (!root)
        return Plinth::PE_RESOURCE_UNAVAILABLE;
    tree->setRootNode(root);
    if (!set)
        return Plinth::PE_NOT_FOUND;
    if (const Plinth::PResult result = tree->setSlotCount(kCharacterBlendSlotCount))
        return result;
    if (const Plinth::PResult result = tree->bind(set, skeleton, scheduler, factory.getCluster(),
                                                  std::string(kReferencePoseClipName).c_str(), nullptr))
        return result;
    // Set only after a successful bind, so a failure above never publishes an unbound tree. Events
    // are connected whatever bindAnimationTree answers, and its result is passed on.
    mBlendTree = tree;
    mTreeCluster = factory.getCluster();
    const Plinth::PResult bound = bindAnimationTree(set);
    tree->connectAnimationEvents(mAnimationEventConnection, &BaseballCharacter::onAnimationEvent, this);
    return bound;
}

// Acts only on a change, so the tick is connected and disconnected in pairs and the start and stop
// hooks run once per switch.
void BaseballCharacter::setPlaying(bool playing)
{
    if (playing == mIsPlaying)
        return;
    mIsPlaying = playing;
    Game::SimulationComponent* owner = getOwner();
    StateMachineData* data = getStateMachineData();
    if (playing) {
        if (owner)
            owner->connectEveryTick(&BaseballCharacter::onFrame, this);
        // These states are set without a crossfade and agree with mIsStanding, which stopping
        // leaves true, so updateMovementAnimation sees a change only once the character really
        // moves.
        if (data && data->movementStates && data->standStates) {
            data->movementStates->setStateById(AnimationId::kStandStates);
            data->standStates->setStateById(AnimationId::kIdleReadyMix);
        }
        onStartedPlaying();
        return;
    }
    if (owner)
        owner->disconnectTick(&BaseballCharacter::onFrame, this);
    if (mController) {
        mController->clearPath();
        mController->clearDesiredVelocity();
        // Facing the way he already faces leaves the controller no turn to finish after play
        // stops.
        mController->setDesiredFacing(mController->getForward2d());
    }
    if (data) {
        data->resetMasks();
        if (data->lookAt && data->lookAt->mActive)
            data->lookAt->setActive(false, 0.0f);
    }
    // Both flags return to their resting values along with the masks. If the movement layer is
    // still active at the next start, the change is noticed again and the pelvis mask is acquired
    // anew.
    mIsStanding = true;
    mInMovementLayer = false;
    onStoppedPlaying();
}

void BaseballCharacter::onFrame(float timeStep_s)
{
    // Motion goes first, so the animation is chosen from the controller as this step left it.
    updateMotion(timeStep_s);
    updateMovementAnimation();
    updateEyeLook();
}

void BaseballCharacter::followHead(float)
{
    mHead->update();
    mEditableParts.followHead();
}

void BaseballCharacter::updateMovementAnimation()
{
    StateMachineData* data = mIsPlaying ? getStateMachineData() : nullptr;
    if (!data || !data->topStates || !data->movementStates || !data->standStates)
        return;
    const bool inMovementLayer = data->topStates->isInAnimationState(AnimationId::kMovement);
    // The mask is acquired on entering the movement layer and released on leaving it, not on every
    // frame, which keeps the calls paired.
    if (inMovementLayer != mInMovementLayer) {
        mInMovementLayer = inMovementLayer;
        if (inMovementLayer)
            data->acquirePelvisMask();
        else
            data->releasePelvisMask();
    }
    const bool noMotion = !mController || (!mController->isFollowingPath() &&
                                            lengthSqr(mController->getDesiredVelocity()) == 0.0f);
    // noMotion is true without a controller, so the speed is read only when there is one. A
    // character with a path or desired velocity still counts as standing until his speed exceeds
    // kStandingSpeed.
    const bool standing = noMotion || std::fabs(mController->getSpeed2d()) <= kStandingSpeed;
    if (standing == mIsStanding)
        return;
    mIsStanding = standing;
    if (standing) {
        // The state is checked first so that a machine already there does not begin another
        // crossfade.
        if (!data->movementStates->isInAnimationState(AnimationId::kStandStates))
            data->movementStates->setStateByIdWithParam(AnimationId::kStandStates, kMovementCrossfade_s);
        data->standStates->setStateById(AnimationId::kIdleReadyMix);
    } else if (!data->movementStates->isInAnimationState(AnimationId::kLocomotionBlend)) {
        data->movementStates->setStateByIdWithParam(AnimationId::kLocomotionBlend, kMovementCrossfade_s);
    }
}

// Any nonzero value counts as true: (1, 0) and (1, 1) show the character, (0, 0) hides him, and
// (0, 1) only releases the bone buffers.
void BaseballCharacter::setAnimationParameter(int32_t visible, int32_t secondFlag)
{
    setVisible(visible != 0, secondFlag != 0);
}

namespace {

template <class Visit>
void forEachMesh(const Plinth::PLOD::PLODGroup& group, Visit visit)
{
    for (uint32_t level = 0; level < group.m_levels.getCount(); ++level) {
        const Plinth::PLOD::PLODLevel& lodLevel = group.m_levels[level];
        for (uint32_t i = 0; i < lodLevel.m_meshInstances.getCount(); ++i)
            if (Plinth::PRendering::PMeshInstance* mesh = lodLevel.m_meshInstances[i])
                visit(*mesh);
    }
}

} // namespace

void BaseballCharacter::setVisible(bool visible, bool secondFlag)
{
    // Hidden with the second flag set means release only: the meshes give up their bone buffers,
    // while mVisible and the groups' enabled state stay as they were.
    const bool releaseOnly = secondFlag && !visible;
    if (!releaseOnly)
        mVisible = visible;
    for (Plinth::PLOD::PLODGroup* group : mMeshGroups) {
        if (releaseOnly) {
            forEachMesh(*group, [](Plinth::PRendering::PMeshInstance& mesh) { mesh.releaseBoneBuffers(); });
            continue;
        }
        // A disabled group hides every level and keeps them hidden through the views' updates; enabled
        // again, the next update shows the level its view chooses.
        group->setIsEnabled(visible);
        if (visible)
            forEachMesh(*group, [](Plinth::PRendering::PMeshInstance& mesh) { mesh.computeBoundsFromSkeleton(); });
    }
}

void BaseballCharacter::addMeshGroup(Plinth::PLOD::PLODGroup* group)
{
    if (!group)
        return;
    mMeshGroups.push_back(group);
    group->setIsEnabled(mVisible);
}

// Removes every entry equal to the group; null or an unknown group changes nothing.
void BaseballCharacter::removeMeshGroup(const Plinth::PLOD::PLODGroup* group) { std::erase(mMeshGroups, group); }

uint32_t BaseballCharacter::addRenderCluster(Plinth::PCluster& cluster) { return getRenderClusterList().add(cluster); }

// Both pointers are borrowed from the head and may be null; applyEmote and updateEyeLook check
// them before use. releaseHead clears them before the head goes.
void BaseballCharacter::setFace(Animation::BTFSMNode* faceStates, Plinth::PRendering::PMaterial* eyeMaterial)
{
    mFaceStates = faceStates;
    mEyeMaterial = eyeMaterial;
}

void BaseballCharacter::applyEmote()
{
    // An emote beyond the table, or a character without a face, leaves the expression as it is.
    if (mFaceStates && mEmoteType < kEmoteFaceStates.size())
        mFaceStates->setStateById(kEmoteFaceStates[mEmoteType]);
}

BaseballCharacter::Vector3 BaseballCharacter::getEyeLookDirection() const
{
    using Vectormath::Scalar::Aos::Quat;
    const Vector3 ahead(0.0f, -1.0f, 0.0f);
    StateMachineData* data = const_cast<BaseballCharacter*>(this)->getStateMachineData();
    const Animation::BTLookAtNode* lookAt = data ? data->lookAt : nullptr;
    if (!lookAt || !lookAt->mActive)
        return ahead;
    // Equal x and w parts make a quarter turn about x, applied before the head's rotation. With an
    // identity mHeadRotation, ahead (0, -1, 0) becomes (0, 0, -1). An inactive look-at returns
    // ahead unturned.
    const Quat quarterTurn(kEyeQuarterTurn, 0.0f, 0.0f, kEyeQuarterTurn);
    return rotate(lookAt->mHeadRotation * quarterTurn, ahead);
}

void BaseballCharacter::updateEyeLook()
{
    if (mEyeMaterial)
        mEyeMaterial->setParameterVector3("LookDirection", getEyeLookDirection());
}

// A tag carries its category and its index in separate bits, split by the two masks. A category
// not listed here is ignored.
void BaseballCharacter::onAnimationEvent(uint32_t tag)
{
    const uint32_t index = tag & kAnimationEventIndexMask;
    switch (static_cast<AnimationEventCategory>(tag & kAnimationEventCategoryMask)) {
    case AnimationEventCategory::Sound:
        getSoundSink().playSound(index);
        break;
    case AnimationEventCategory::SoundAtCharacter:
        getSoundSink().playSoundAt(index, getPosition());
        break;
    case AnimationEventCategory::VoiceAtCharacter:
        getSoundSink().playVoiceAt(index, getPosition(), "genderID", isMale() ? kMaleGenderId : kFemaleGenderId);
        break;
    default:
        break;
    }
}

// The controller's foot position comes first, then the position the component reports, and the
// origin when there is neither.
BaseballCharacter::Vector3 BaseballCharacter::getPosition() const
{
    if (mController)
        return mController->getFootPosition();
    return mCharacter ? mCharacter->getControllerPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

// The sink is shared by all characters and is not owned, so it must stay alive until another one,
// or null, is set.
void BaseballCharacter::setDefaultSoundSink(CharacterSoundSink* sink)
{
    sDefaultSounds = sink ? sink : &sSilence;
}

CharacterSoundSink& BaseballCharacter::getDefaultSoundSink() { return *sDefaultSounds; }

} // namespace Vornak::dov
