/*
 * Builds, changes and takes down the set of meshes that shows one character, held in arrays by
 * level and listed in the levels of one group. Both builds start with release, then createGroup,
 * then the levels upwards, because the body of level 0 is the root whose pose the others take. A
 * missing body undoes the whole build, while a missing decal, glove or gear leaves a null slot
 * that later calls pass over. Edits go through applyBodyPart, which swaps meshes or rewrites
 * materials and then shares the poses again. The team's decal material is only borrowed, so it is
 * taken out of a decal before that mesh is destroyed.
 */
#include "game/characters/appearance/CharacterBody.h"

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/vocabulary/PLODTypes.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/appearance/TeamUniformLook.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/MaterialParameters.h"

namespace Vornak::dov {

using Plinth::PLOD::PLODGroup;
using Plinth::PLOD::PLODLevel;
using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PMeshInstance;

namespace {

struct LevelRange {
    float mMinimum;
    float mMaximum;
};
// Screen coverage: level 0 from 0.004 up, level 1 down to 0.001, level 2 below.
constexpr LevelRange kLevelRanges[kBodyLevels] = {{0.004f, 1.0f}, {0.001f, 0.004f}, {0.0f, 0.001f}};
constexpr float kBlendRange = 0.2f;

constexpr const char* kCatcherGearInfix = "_Catcher";
constexpr const char* kDecalInfix = "Team";
constexpr const char* kCatchersMitt = "CatchersGloveL";
constexpr const char* kGloveTexture = "harvo/media/maps/character/Gear01.png";

// Links both ways: the level lists the mesh and the mesh points back to its level. When the list
// cannot grow neither link is made, and removeFromLevel later finds nothing to undo.
void addToLevel(PLODLevel& level, PMeshInstance& mesh)
{
    const uint32_t count = level.m_meshInstances.getCount();
    if (level.m_meshInstances.resize(count + 1) != Plinth::PE_OK)
        return;
    level.m_meshInstances[count] = &mesh;
    mesh.m_lodLevel = &level;
}

// A body part is posed by another instance's joints and stands where that instance stands: its
// skinned vertices and its bounds are placed by the same world matrix.
void followPose(PMeshInstance& mesh, PMeshInstance& pose)
{
    mesh.shareSkinningMatrices(pose);
    // The matrix is shared by pointer, so a later change to its values reaches the mesh without
    // another call; only a different matrix needs a new followPose.
    placeCharacterMesh(mesh, pose.m_localToWorldMatrix);
}

// The entry is set to null rather than closed up, so the other entries keep their places.
// setCharacterMeshShown fills such a hole before it lengthens the list.
void removeFromLevel(PMeshInstance& mesh)
{
    PLODLevel* level = mesh.m_lodLevel;
    if (!level)
        return;
    for (uint32_t i = 0; i < level->m_meshInstances.getCount(); ++i)
        if (level->m_meshInstances[i] == &mesh)
            level->m_meshInstances[i] = nullptr;
    mesh.m_lodLevel = nullptr;
}

void setVisible(PMeshInstance* mesh, PLODLevel* level, bool visible)
{
    if (mesh && level)
        setCharacterMeshShown(*mesh, *level, visible);
}

} // namespace

// For the name "M1", the infix "Team" and the suffix "_LOD1" the part is "M1Team_LOD1", used
// twice: in "Bodies_M1Team_LOD1.DAE" and after "#EXPORT_".
std::string bodyPartAssetName(const std::string& name, const char* infix, const char* suffix)
{
    const std::string part = name + infix + suffix;
    return "harvo/media/characters/export/Bodies/Bodies_" + part + ".DAE#EXPORT_" + part;
}

// The level is used as an index unchecked and must be below kBodyLevels.
const char* bodyLevelSuffix(uint32_t level)
{
    constexpr const char* kSuffixes[kBodyLevels] = {"", "_LOD1", "_LOD2"};
    return kSuffixes[level];
}

const char* gloveLevelSuffix(uint32_t level) { return level == 0 ? "" : "_LOD1"; }

// A draw of 13 gives column 5. The random state is shared by the whole process, so an added or
// dropped call shifts the draws that follow.
uint32_t drawGloveColorIndex() { return randomUint32(getGlobalRandomState()) % kGloveColors; }

const char* fieldersGloveName(bool leftHandedThrower) { return leftHandedThrower ? "FieldersGloveR" : "FieldersGloveL"; }

CharacterBody::CharacterBody(Plinth::PCluster& cluster) : mCluster(cluster) {}

CharacterBody::~CharacterBody() { release(); }

// Expects that release has run, since mGroup is overwritten without a look at its old value. The
// name and sex are kept first because addBody and the materials read them.
bool CharacterBody::createGroup(const std::string& bodyMeshName)
{
    mBodyMeshName = bodyMeshName;
    mLook.mIsMale = isMaleBodyName(bodyMeshName);
    mGroup = Plinth::PLOD::createLODGroup(mCluster, int32_t(kBodyLevels));
    if (!mGroup)
        return false;
    mGroup->m_lodMetricType = Plinth::PLOD::PLODMetricType::findByName("ScreenSize");
    mGroup->m_lodBlendType = Plinth::PLOD::PLODBlendType::findByName("Time");
    mGroup->m_blendRange = kBlendRange;
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        mGroup->m_levels[level].m_minimumThreshold = kLevelRanges[level].mMinimum;
        mGroup->m_levels[level].m_maximumThreshold = kLevelRanges[level].mMaximum;
    }
    return true;
}

// On failure release has already destroyed the lower levels and the group, so the caller must
// return at once and use neither mBodies nor mGroup.
bool CharacterBody::addBody(uint32_t level)
{
    const std::string name = bodyPartAssetName(mBodyMeshName, "", bodyLevelSuffix(level));
    PMeshInstance* body = instantiateCharacterMesh(mCluster, name.c_str());
    if (!body) {
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to create character mesh %s\n", name.c_str());
        release();
        return false;
    }
    mBodies[level] = body;
    addToLevel(mGroup->m_levels[level], *body);
    // Level 0 follows the outside skeleton, if there is one, and the higher levels follow level 0.
    // The levels must therefore be added in rising order.
    PMeshInstance* poseFrom = level == 0 ? mSkeleton : mBodies[0];
    if (poseFrom)
        followPose(*body, *poseFrom);
    return true;
}

// Makes a part that the body can do without: a missing mesh gives null and leaves the level as it
// was. The group must exist, and the caller stores the result in its slot, through which release
// finds it again.
PMeshInstance* CharacterBody::addShared(uint32_t level, const std::string& assetName, PMeshInstance& poseFrom)
{
    PMeshInstance* mesh = instantiateCharacterMesh(mCluster, assetName.c_str());
    if (mesh) {
        followPose(*mesh, poseFrom);
        addToLevel(mGroup->m_levels[level], *mesh);
    }
    return mesh;
}

// Without a team, a team decal material or a first material of its own, the decal keeps what it
// was made with.
void CharacterBody::setDecalMaterial(PMeshInstance& decal)
{
    PMaterial* teamDecal = mTeam ? mTeam->decalMaterial() : nullptr;
    if (!teamDecal || !decal.m_materialSet || decal.m_materialSet->getMaterialCount() == 0)
        return;
    // The decal draws with the team's material; its own copy goes.
    PMaterial* own = decal.m_materialSet->m_materials[0];
    decal.m_materialSet->m_materials[0] = teamDecal;
    // Remembered so that keepTeamDecalMaterial can recognise the borrowed material later.
    mTeamDecal = teamDecal;
    if (own) {
        // The buffer goes first, because its pointer is read from the material that is deleted
        // next.
        mCluster.deleteObject(own->m_parameterBuffer);
        mCluster.deleteObject(own);
    }
}

PMeshInstance* CharacterBody::buildPlayer(const CharacterAppearance& appearance, bool leftHandedThrower,
                                          TeamUniformLook& team, PMeshInstance* skeleton)
{
    // Clears an earlier body, so the same object can be built again.
    release();
    mTeam = &team;
    mSkeleton = skeleton;
    // Drawn before createGroup can fail, so a failed build uses up the same single draw as a
    // successful one.
    mGloveColor = Graphics::getColorFromAsset(kGloveColorsMap, drawGloveColorIndex(), 0).toVector4();
    if (!createGroup(attributeText(appearance.getEntry(AppearanceKind::Body).mMeshName)))
        return nullptr;
    mLook.mOutfit = appearance.getEntry(AppearanceKind::Outfit).mValue;
    mLook.mSkinTone = appearance.getEntry(AppearanceKind::SkinTone).mValue;
    const std::string glove = fieldersGloveName(leftHandedThrower);
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        if (!addBody(level))
            return nullptr;
        PMeshInstance& body = *mBodies[level];
        applyBodyMaterials(body, mLook, team);
        if (level < kDecalLevels) {
            mDecals[level] = addShared(level, bodyPartAssetName(mBodyMeshName, kDecalInfix, bodyLevelSuffix(level)),
                                       *mBodies[0]);
            if (mDecals[level])
                setDecalMaterial(*mDecals[level]);
            else
                Plinth::PError::report(Plinth::PChannel::Error, "Failed to create decal meshes for BaseballPlayer! \n");
        }
        // The gear follows the body of its own level, where the decal and the gloves follow the
        // root; sharePoses keeps the same pairing. Its suffix is empty on all three levels, so
        // they instantiate the same asset, each with its own instance.
        mCatcherGear[level] = addShared(level, bodyPartAssetName(mBodyMeshName, kCatcherGearInfix, ""), body);
        if (PMaterial* gear = mCatcherGear[level] ? firstMaterial(*mCatcherGear[level]) : nullptr) {
            gear->setParameterFloat("MaterialDiffuse", 1.0f);
            gear->setParameterVector4("MaterialColour", Vector4(0.2f, 0.2f, 0.2f, 0.2f));
        }
        mFieldersGloves[level] = addShared(level, bodyPartAssetName(glove, "", gloveLevelSuffix(level)), *mBodies[0]);
        mCatchersMitts[level] =
            addShared(level, bodyPartAssetName(kCatchersMitt, "", gloveLevelSuffix(level)), *mBodies[0]);
        // Both hand items take the one colour drawn for this body, on every level. A missing item
        // or one without a material is passed over and the build goes on.
        for (PMeshInstance* hand : {mFieldersGloves[level], mCatchersMitts[level]}) {
            PMaterial* material = hand ? firstMaterial(*hand) : nullptr;
            if (!material)
                continue;
            material->setParameterFloat("MaterialDiffuse", 1.0f);
            material->setParameterVector4("MaterialColour", mGloveColor);
            Graphics::setShaderParameterFromAsset(*material, "TextureSampler", kGloveTexture, nullptr);
        }
    }
    // Runs after the last level is filled, so that all the meshes are there to be counted in the
    // bounds.
    mGroup->updateBounds();
    return mBodies[0];
}

// Decal, gear and glove slots stay null after release, and showHandItems, showCatcherGear and
// sharePoses skip them. No body material is written here.
PMeshInstance* CharacterBody::buildUmpire(const CharacterAppearance& appearance, PMeshInstance* skeleton)
{
    release();
    mSkeleton = skeleton;
    if (!createGroup(attributeText(appearance.getEntry(AppearanceKind::Body).mMeshName)))
        return nullptr;
    for (uint32_t level = 0; level < kBodyLevels; ++level)
        if (!addBody(level))
            return nullptr;
    mGroup->updateBounds();
    return mBodies[0];
}

// Needs the team that buildPlayer stores; a body that has never had one is left untouched.
void CharacterBody::applyBodyMaterialsToEveryLevel()
{
    if (!mTeam)
        return;
    for (PMeshInstance* body : mBodies)
        if (body)
            applyBodyMaterials(*body, mLook, *mTeam);
}

void CharacterBody::applyBodyPart(const AppearanceAttribute& attribute)
{
    switch (attribute.mKind) {
    case AppearanceKind::Body:
        // Without a group there is nothing to swap, and the name already worn needs no work. Past
        // this line each body slot is filled, since a build that lacks one body removes the group,
        // so mBodies[0] can be dereferenced below.
        if (!mGroup || attribute.mMeshName == mBodyMeshName.c_str())
            return;
        // Name and sex change before any mesh does: the asset names below are built from the one,
        // and the outfit textures are chosen by the other.
        mBodyMeshName = attributeText(attribute.mMeshName);
        mLook.mIsMale = isMaleBodyName(mBodyMeshName);
        for (uint32_t level = 0; level < kBodyLevels; ++level) {
            const std::string name = bodyPartAssetName(mBodyMeshName, "", bodyLevelSuffix(level));
            // swapMeshInstance changes the slot only when the new mesh was made, so a level whose
            // swap fails keeps its old body.
            if (mBodies[level] && !swapMeshInstance(mBodies[level], name.c_str(), mCluster))
                Plinth::PError::report(Plinth::PChannel::Error, "Failed to create character mesh %s\n", name.c_str());
        }
        for (uint32_t level = 0; level < kDecalLevels; ++level) {
            const std::string name = bodyPartAssetName(mBodyMeshName, kDecalInfix, bodyLevelSuffix(level));
            // A level whose decal failed before takes the new body's decal as a new one; one whose
            // new decal is missing lets the old body's go rather than wear it on the new body.
            if (mDecals[level]) {
                // The team's material is the decal's only shared one: it must not go with the old mesh.
                keepTeamDecalMaterial(*mDecals[level]);
                destroyMesh(mDecals[level]);
            }
            // Made after the body loop, so the decal takes its pose from the new root.
            mDecals[level] = addShared(level, name, *mBodies[0]);
            if (mDecals[level])
                setDecalMaterial(*mDecals[level]);
            else
                Plinth::PError::report(Plinth::PChannel::Error, "Failed to create decal meshes for BaseballPlayer! \n");
        }
        // Has to follow the swaps: gloves and gear were tied to the bodies that have just been
        // replaced, and a swapped body has its place but not yet a shared pose.
        sharePoses();
        // The swap copied the old first material's values into the new mesh. After a change from a
        // man's body to a woman's those still name the man's textures, until this pass writes the
        // right ones.
        applyBodyMaterialsToEveryLevel();
        return;
    // The materials always wear the look (dressing and every swap apply it): the editor offers
    // every entry after each change, and an unchanged tone or outfit needs no second pass.
    case AppearanceKind::SkinTone:
        if (mLook.mSkinTone == attribute.mValue)
            return;
        mLook.mSkinTone = attribute.mValue;
        applyBodyMaterialsToEveryLevel();
        return;
    case AppearanceKind::Outfit:
        if (mLook.mOutfit == attribute.mValue)
            return;
        mLook.mOutfit = attribute.mValue;
        applyBodyMaterialsToEveryLevel();
        return;
    default:
        return;
    }
}

// The root is tied to the skeleton before anything is tied to the root, because followPose hands
// on the matrix pointer the root holds at that moment. In the other order the parts would keep the
// root's former matrix.
void CharacterBody::sharePoses()
{
    PMeshInstance* root = mBodies[0];
    if (!root)
        return;
    if (mSkeleton)
        followPose(*root, *mSkeleton);
    for (uint32_t level = 0; level < kBodyLevels; ++level) {
        // Level 0 gives null for the body, which is the root itself, and level 2 gives null for
        // the decal, whose array has only two slots.
        for (PMeshInstance* mesh : {level > 0 ? mBodies[level] : nullptr, level < kDecalLevels ? mDecals[level] : nullptr,
                                    mFieldersGloves[level], mCatchersMitts[level]})
            if (mesh)
                followPose(*mesh, *root);
        // Comes after this level's body has been tied to the root, since the gear takes over that
        // body's matrix.
        if (mCatcherGear[level] && mBodies[level])
            followPose(*mCatcherGear[level], *mBodies[level]);
    }
}

// The mitt wins: with both flags set only the mitt shows, and with neither set both are hidden.
// The loop does not run without a group, whose levels it needs.
void CharacterBody::showHandItems(bool glove, bool mitt)
{
    for (uint32_t level = 0; level < kBodyLevels && mGroup; ++level) {
        setVisible(mFieldersGloves[level], &mGroup->m_levels[level], glove && !mitt);
        setVisible(mCatchersMitts[level], &mGroup->m_levels[level], mitt);
    }
}

void CharacterBody::showCatcherGear(bool shown)
{
    for (uint32_t level = 0; level < kBodyLevels && mGroup; ++level)
        setVisible(mCatcherGear[level], &mGroup->m_levels[level], shown);
}

void CharacterBody::keepTeamDecalMaterial(PMeshInstance& decal)
{
    // The team's decal material stays with the team. It is known by the pointer kept when it was
    // given, never by asking the team: at the world's release the team may be gone first.
    Plinth::PGeometry::PMaterialSet* set = decal.m_materialSet;
    // destroyCharacterMesh deletes the materials still in the set and skips null entries, so
    // clearing the entry is what spares the team's material. A decal that kept its own material
    // does not match and loses it with the mesh.
    if (set && set->getMaterialCount() > 0 && mTeamDecal && set->m_materials[0] == mTeamDecal)
        set->m_materials[0] = nullptr;
}

// The level's list holds plain pointers, so the mesh leaves it before it is deleted. The slot is
// passed by reference and ends null, which makes a second call harmless.
void CharacterBody::destroyMesh(PMeshInstance*& mesh)
{
    if (!mesh)
        return;
    removeFromLevel(*mesh);
    destroyCharacterMesh(mCluster, mesh);
    mesh = nullptr;
}

// Also runs on an empty or half-built body, from the builds, a failed addBody and the destructor;
// null slots and a null group are skipped.
void CharacterBody::release()
{
    // The test lowers the counter, so the unsigned level runs 2, 1, 0 and stops. Parts go before
    // the bodies they follow, and the root goes last.
    for (uint32_t level = kBodyLevels; level-- > 0;) {
        destroyMesh(mCatchersMitts[level]);
        destroyMesh(mFieldersGloves[level]);
        destroyMesh(mCatcherGear[level]);
        if (level < kDecalLevels && mDecals[level]) {
            keepTeamDecalMaterial(*mDecals[level]);
            destroyMesh(mDecals[level]);
        }
        destroyMesh(mBodies[level]);
    }
    // Cleared only after the loop, which compares each decal's material with it.
    mTeamDecal = nullptr;
    if (mGroup) {
        // The levels are reached through the group, so they are deleted before it.
        for (uint32_t level = 0; level < mGroup->m_levels.getCount(); ++level)
            mCluster.deleteObject(&mGroup->m_levels[level]);
        mCluster.deleteObject(mGroup);
        mGroup = nullptr;
    }
}

} // namespace Vornak::dov
