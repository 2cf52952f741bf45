/*
 * Offers appearance entries to an ordered list of parts and keeps the props on the head fitted to
 * the current head and hair. Entries come in through broadcast, and the face configuration part
 * calls back into setEyeConfiguration and setDisposition. A prop is placed in two stages: fit
 * chooses its meshes and its placement relative to the head, then followHead multiplies that by
 * the head's matrix into the prop's world matrix. Prop and eye calls read the head from mHead, so
 * attachHead has to come first; it also discards the existing props, which must then be created
 * again.
 */
#include "game/characters/parts/CharacterEditableParts.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/characters/BaseballCharacter.h"
#include "game/characters/appearance/CharacterAppearance.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/face/FaceExpression.h"
#include "game/characters/parts/EmoteTable.h"
#include "game/characters/parts/PartAssetNames.h"

namespace Vornak::dov {

using Plinth::PResult;
using Plinth::PRendering::PMeshInstance;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// A placement node's transform through its ancestors, leaving out the two top levels (the root of
// every head's nodes and the head's own node).
Matrix4 placementOf(const Plinth::PScene::PNode& node)
{
    // For root / head / a / node the result is a times node: the walk stops at the head's own node
    // because its parent, the root, has no parent.
    Matrix4 placement = node.getLocalMatrix().toMatrix4();
    for (const Plinth::PScene::PNode* above = node.getParent(); above && above->getParent() && above->getParent()->getParent();
         above = above->getParent())
        placement = above->getLocalMatrix().toMatrix4() * placement;
    return placement;
}

} // namespace

CharacterEditableParts::CharacterEditableParts(BaseballCharacter& character)
    : mCharacter(character), mHair(mHead, *this), mFacialHair(mHead), mEyeball(mHead), mFaceConfiguration(*this)
{
    // The head part comes first, so it has handled an entry before the parts that read the head
    // through it are offered the same one.
    for (EditablePart* part : std::initializer_list<EditablePart*>{&mHead, &mHair, &mFacialHair, &mEyeball,
                                                                    &mFaceConfiguration})
        registerPart(*part);
}

CharacterEditableParts::~CharacterEditableParts() = default;

void CharacterEditableParts::registerPart(EditablePart& part)
{
    // The list holds bare pointers, so a registered part must stay alive as long as entries are
    // broadcast. The constructor takes five of the eight places.
    if (mPartCount < kPartCapacity)
        mParts[mPartCount++] = &part;
}

void CharacterEditableParts::broadcast(const AppearanceAttribute& entry)
{
    for (EditablePart* part : parts())
        part->apply(entry);
}

void CharacterEditableParts::broadcastAll(const CharacterAppearance& appearance)
{
    for (uint32_t kind = 0; kind < kAppearanceKindCount; ++kind)
        broadcast(appearance.getEntry(AppearanceKind(kind)));
}

void CharacterEditableParts::attachHead(CharacterHead* head)
{
    // The props' meshes live in the old head's cluster and go with it.
    releaseHeadProps();
    // Only now may the head change: releaseHeadProps finds the old cluster through mHead, so the
    // old head must also still be alive when attachHead is called.
    mHead.setHead(head);
    if (head)
        mHead.setTints(head->variation(0), head->variation(1));
}

PResult CharacterEditableParts::createHeadProp(HeadPropKind kind, Plinth::PRendering::PMaterial* material,
                                               bool hairVariant, bool headPrefix)
{
    CharacterHead* head = mHead.head();
    if (!head || !head->cluster() || !head->lodGroup())
        return Plinth::PE_NOT_INITIALISED;
    std::unique_ptr<CharacterHeadProp> prop(new (std::nothrow) CharacterHeadProp);
    if (!prop)
        return Plinth::PE_OUT_OF_MEMORY;
    prop->mKind = kind;
    prop->mHairVariant = hairVariant;
    prop->mHeadPrefix = headPrefix;
    prop->mMaterial = material;
    // A prop that lacks only its placement node has its level 0 mesh, so it passes this test and
    // is kept at the identity placement until a later fit finds a node.
    if (const PResult result = fit(*prop); result == Plinth::PE_NOT_FOUND && !prop->mMeshes[0]) {
        for (PMeshInstance*& mesh : prop->mMeshes)
            destroyCharacterMesh(*head->cluster(), std::exchange(mesh, nullptr));
        return result;
    }
    mHeadProps.push_back(std::move(prop));
    // Comes after the push, since followHead only updates props already in the list.
    followHead();
    return Plinth::PE_OK;
}

PResult CharacterEditableParts::fit(CharacterHeadProp& prop)
{
    CharacterHead* head = mHead.head();
    if (!head || !head->cluster() || !head->lodGroup())
        return Plinth::PE_NOT_INITIALISED;
    const std::string headName = mHead.headName();
    const char* propName = headPropName(prop.mKind);
    const std::string mesh = (prop.mHeadPrefix ? headName + "_" : std::string()) + propName;
    std::string placementName;
    // For a head named H and a Helm with the head prefix, the mesh is H_Helm; its node is
    // H_Helm_IS for hair style S, or H_Helm when bald. Without hair variants the node is H_IHelm.
    if (prop.mHairVariant)
        placementName = mHair.isBald() ? mesh : mesh + "_I" + mHair.hairName();
    else
        placementName = headName + "_I" + propName;

    // The meshes first: a prop is made only when every level's mesh exists.
    PResult result = Plinth::PE_OK;
    const uint32_t levels = headPropLevelCount(prop.mKind);
    for (uint32_t level = 0; level < kHeadPropLevels; ++level) {
        // A one-level mask gives min(level, 0), so all three slots use mesh 0; a hat uses 0, 1 and
        // 2.
        const std::string asset = headSetMeshName(mesh, std::min(level, levels - 1));
        // The mesh name does not depend on the hair, so a refit after a change of style normally
        // skips every level here and only finds a new placement. A failed level keeps its old name
        // and is tried again next time.
        if (prop.mAssets[level] == asset)
            continue;
        PMeshInstance*& slot = prop.mMeshes[level];
        PMeshInstance* made = slot ? swapMeshInstance(slot, asset.c_str(), *head->cluster())
                                   : instantiateCharacterMesh(*head->cluster(), asset.c_str());
        if (!made) {
            Plinth::PError::report(Plinth::PChannel::Error, "Failed to create character mesh %s\n", asset.c_str());
            result = Plinth::PE_NOT_FOUND;
            continue;
        }
        if (!slot) {
            slot = made;
            setCharacterMeshShown(*made, head->lodGroup()->m_levels[level], prop.mShown);
        }
        // The mesh gets the address of the prop's own matrix. The prop lives on the heap behind a
        // unique_ptr, so that address holds when mHeadProps grows.
        placeCharacterMesh(*made, &prop.mWorld);
        prop.mAssets[level] = asset;
        // mMaterial is read again whenever a later fit changes a mesh, so it must outlive the
        // prop.
        if (Plinth::PRendering::PMaterial* own = firstMaterial(*made); own && prop.mMaterial)
            Plinth::PCloning::PInstanceCloner(*head->cluster()).cloneMaterial(*prop.mMaterial, *head->cluster(), own,
                                                                              nullptr);
    }
    // Leaving here or at the missing node below keeps the previous mPlacement.
    if (result != Plinth::PE_OK)
        return result;

    const auto* node = Plinth::findPublishedAsset<Plinth::PScene::PNode>(placementName.c_str());
    if (!node)
        return Plinth::PE_NOT_FOUND;
    Matrix4 placement = placementOf(*node);
    // The flip is on the right, so it acts in the prop's own space before the placement: x = 2
    // becomes -2 and is then placed.
    if (prop.mMirrored)
        placement = placement * Matrix4::scale(Vector3(-1.0f, 1.0f, 1.0f));
    prop.mPlacement = Plinth::PMatrix4(placement);
    return Plinth::PE_OK;
}

PResult CharacterEditableParts::fitHeadProp(HeadPropKind kind)
{
    PResult result = Plinth::PE_OK;
    // One failure does not stop the other props of the kind; the last failure is the one answered.
    for (const std::unique_ptr<CharacterHeadProp>& prop : mHeadProps)
        if (prop->mKind == kind)
            if (const PResult fitted = fit(*prop); fitted != Plinth::PE_OK)
                result = fitted;
    followHead();
    return result;
}

void CharacterEditableParts::fitHeadProps()
{
    for (uint32_t kind = 0; kind < kHeadPropKindCount; ++kind)
        fitHeadProp(HeadPropKind(kind));
}

void CharacterEditableParts::showHeadProp(HeadPropKind kind, bool shown)
{
    CharacterHead* head = mHead.head();
    for (const std::unique_ptr<CharacterHeadProp>& prop : mHeadProps) {
        if (prop->mKind != kind)
            continue;
        // Remembered as well as applied, because fit reads it when it makes an instance for an
        // empty level.
        prop->mShown = shown;
        for (uint32_t level = 0; level < kHeadPropLevels && head && head->lodGroup(); ++level)
            if (prop->mMeshes[level])
                setCharacterMeshShown(*prop->mMeshes[level], head->lodGroup()->m_levels[level], shown);
    }
}

void CharacterEditableParts::followHead()
{
    CharacterHead* head = mHead.head();
    if (!head)
        return;
    // Only mWorld is written, so this must run again after any change of mPlacement or of the
    // head's matrix.
    const Matrix4 at = head->headMatrix().getMatrix4();
    for (const std::unique_ptr<CharacterHeadProp>& prop : mHeadProps)
        prop->mWorld.setMatrix(at * prop->mPlacement.toMatrix4());
}

PResult CharacterEditableParts::setEyeConfiguration(int32_t index)
{
    CharacterHead* head = mHead.head();
    if (!head)
        return Plinth::PE_NOT_INITIALISED;
    // Any index but 0 and 1, negative ones included, takes the base set and so never reads outside
    // kEyeSets.
    const char* set = index == 0 || index == 1 ? kEyeSets[index] : kBaseEyeSet;
    head->setEyeShape(index);
    const std::string prefix = std::string(mHead.headName()) + "_Eyes_" + set + "_Eye";
    const auto* left = findNamedSceneNode((prefix + "L").c_str());
    const auto* right = findNamedSceneNode((prefix + "R").c_str());
    if (!left || !right) {
        // The %s added to the name is printed as it stands, in place of the L or R that ends the
        // two node names.
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to find eye-nodes for %s\n", (prefix + "%s").c_str());
        return Plinth::PE_NOT_FOUND;
    }
    // Only each node's own local matrix counts here; its ancestors are not multiplied in as
    // placementOf does for props.
    head->setEyePlacement(left->getLocalMatrix().toMatrix4(), right->getLocalMatrix().toMatrix4());
    return Plinth::PE_OK;
}

void CharacterEditableParts::setDisposition(int32_t index)
{
    EmoteTable::instance().build();
    if (mExpressionPlayer)
        mExpressionPlayer->mDisposition = index;
    mCharacter.setEmoteType(uint32_t(index));
    mCharacter.applyEmote();
}

Plinth::PScene::PNode* CharacterEditableParts::findNamedSceneNode(const char* name)
{
    return Plinth::findPublishedAsset<Plinth::PScene::PNode>(name);
}

void CharacterEditableParts::releaseHeadProps()
{
    CharacterHead* head = mHead.head();
    for (const std::unique_ptr<CharacterHeadProp>& prop : mHeadProps)
        for (uint32_t level = 0; level < kHeadPropLevels; ++level) {
            PMeshInstance* mesh = prop->mMeshes[level];
            // Without a head there is no cluster to destroy from, and only the records are
            // cleared.
            if (!mesh || !head || !head->cluster())
                continue;
            if (head->lodGroup())
                setCharacterMeshShown(*mesh, head->lodGroup()->m_levels[level], false);
            destroyCharacterMesh(*head->cluster(), mesh);
        }
    mHeadProps.clear();
}

} // namespace Vornak::dov
