/*
 * Runs an umpire from his database row to a dressed character with head props. loadResources sends
 * the attribute query, and onAttributes takes the answer: it sets the post, reads the appearance,
 * has applyAppearance build body and head, passes the row to the editable parts and last creates
 * the props. The post must be set before the props, since it decides between mask and cap. The
 * blend tree goes its own way: it must be built before bindAnimationTree can resolve the node
 * cache in it.
 */
#include "game/characters/UmpireBase.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/device/PRenderDevice.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTMixNode.h"
#include "game/characters/BlendTreeBuilders.h"
#include "game/characters/appearance/BodyMaterials.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sUmpireBaseClass,
                        Plinth::PCompiledClassDescriptor<UmpireBase, BaseballCharacter,
                                                         Plinth::PClassDescriptorAbstract, 16>("UmpireBase"));

// The inner joins give a row only when the body, head, hair and facial hair ids all find a match,
// so an umpire lacking one of them comes back with no row. The four part tables each have a name
// column, and the aliases keep those apart in the result.
const char* const UmpireBase::kAttributeQuery =
    "SELECT   umpires.*, character_attributes.*, character_attributes.[ID] as characterAttributesID,        "
    "character_bodies.name as bodyMeshName, heads.name as headMeshName, hair_head.name as hairMeshName,        "
    "hair_facial.name as facialHairMeshName, character_bodies.genderID  FROM  umpires, character_attributes, "
    "umpire_visual_configuration_character_attribute_joins,        character_bodies, heads, hair_head, hair_facial  "
    "WHERE character_attributes.[ID] = umpire_visual_configuration_character_attribute_joins.[characterAttributesID] "
    "AND       character_attributes.bodyID = character_bodies.ID AND       character_attributes.headID = heads.ID AND "
    "      character_attributes.hairID = hair_head.ID AND       character_attributes.facialHairID = hair_facial.ID "
    "AND       umpire_visual_configuration_character_attribute_joins.[umpireID] = :1 AND       umpires.[ID] = :1";

UmpireBase::UmpireBase(uint32_t voiceSet, uint32_t umpireId, Plinth::PRendering::PMaterial* hatMaterial,
                       Plinth::PRendering::PMaterial* maskMaterial)
    : mUmpireId(umpireId), mVoiceSet(voiceSet), mHatMaterial(hatMaterial), mMaskMaterial(maskMaterial)
{
}

UmpireBase::~UmpireBase() = default;

void UmpireBase::loadResources()
{
    BaseballCharacter::loadResources();
    const Game::SimulationComponent* owner = getOwner();
    const Plinth::PEntity* entity = owner ? owner->getEntity() : nullptr;
    Game::DbComponent* database = entity ? Game::findComponent<Game::DbComponent>(*entity) : nullptr;
    // Without an owner, entity, database component or database no query is sent, and the umpire
    // stays without a body from this path. The callback gets a raw pointer to this umpire, so he
    // must still exist when it is called.
    if (database && getDatabase())
        database->query(*getDatabase(), kAttributeQuery, Game::DbValue(mUmpireId), &UmpireBase::onAttributes, this);
}

void UmpireBase::onAttributes(const Game::DbQueryResult* result)
{
    if (!result || result->mResult != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to execute database query to obtain Umpire attributes\n");
        return;
    }
    // No row is not reported as an error: the post, appearance and body stay as they were.
    if (result->getRowCount() == 0)
        return;
    // Positions in the table count from 1 and posts from 0: umpirePositionID 1 gives post 0, the
    // plate umpire, and 3 gives post 2.
    mPostIndex = int32_t(result->getValue(0, "umpirePositionID").getInt64()) - 1;
    mAppearance.loadAppearance(*result, 0);
    applyAppearance();
    // What was built from the row takes every entry of it.
    editableParts().broadcastAll(mAppearance);
    createHeadProps();
}

void UmpireBase::createHeadProps()
{
    // Named after the head and placed by the hair, which the parts know once they took the row. The
    // plate umpire wears the mask and its frame, the others a cap, in the crew's materials.
    if (!getHead())
        return;
    CharacterEditableParts& parts = editableParts();
    if (isHomePlateUmpire()) {
        parts.createHeadProp(HeadPropKind::CatcherMaskFrame, mMaskMaterial, false, false);
        parts.createHeadProp(HeadPropKind::CatcherMask, mMaskMaterial, false, false);
    } else {
        parts.createHeadProp(HeadPropKind::Hat, mHatMaterial, true, true);
    }
}

Plinth::PResult UmpireBase::applyAppearance()
{
    // A headless game draws nothing and so misses nothing.
    if (!Plinth::PRendering::getRenderDevice().getDevice())
        return Plinth::PE_OK;
    Plinth::PCluster* cluster = getTreeCluster();
    if (!cluster)
        return Plinth::PE_NOT_FOUND;
    // The old body's mesh group has to leave the character first, because the assignment below
    // destroys the body it belongs to.
    if (mBody)
        removeMeshGroup(mBody->getGroup());
    mBody = std::make_unique<CharacterBody>(*cluster);
    // On failure the old group is already gone, so body() answers null and the head is not
    // rebuilt.
    if (!mBody->buildUmpire(mAppearance, getSkeleton())) {
        mBody.reset();
        return Plinth::PE_NOT_FOUND;
    }
    addMeshGroup(mBody->getGroup());
    // The crew's outfit on every level; a level without a material is left bare.
    Plinth::PResult result = Plinth::PE_OK;
    const int32_t skinTone = mAppearance.getEntry(AppearanceKind::SkinTone).mValue;
    // A level that fails does not end the loop: the remaining levels are still dressed and the
    // head is still built, and only the returned code tells of it.
    for (uint32_t level = 0; level < kBodyLevels; ++level)
        if (applyUmpireBodyMaterials(*mBody->getBody(level), skinTone) != Plinth::PE_OK)
            result = Plinth::PE_NOT_FOUND;
    buildHead(mAppearance);
    return result;
}

Animation::BTNode* UmpireBase::buildBlendTree(ClusterObjectFactory& factory)
{
    return buildUmpireBlendTree(factory, getSkeleton(), this);
}

Plinth::PResult UmpireBase::bindAnimationTree(Plinth::PAnimation::PAnimationSet* set)
{
    // The cache is filled from nodes of the built tree and places its mask instances in the tree's
    // cluster, so both must exist by now.
    if (!getBlendTree() || !getTreeCluster())
        return Plinth::PE_NOT_INITIALISED;
    return mAnimationData.bind(*getBlendTree(), *getTreeCluster(), set, getSkeleton());
}

void UmpireBase::getAttachment(int32_t, Plinth::PMatrix4x3*& attachment)
{
    // The user id is ignored, and the pointer leads into this object, so it is valid only as long
    // as the umpire lives.
    attachment = &mAttachment;
}

} // namespace Vornak::dov
