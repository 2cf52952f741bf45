/*
 * Builds the two bone masks through one shared routine that differs per mask in name, bone list
 * and the kinds it weights. A name already registered ends the work early with the existing
 * object, so the cluster, set and skeleton matter to the call that makes the mask. The mask lives
 * in that first call's cluster, and later calls get the same object whatever cluster they pass.
 */
#include "game/characters/PlayerBlendMasks.h"

#include <span>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "game/animation/TargetMask.h"

namespace Vornak::dov {

using Animation::TargetMask;

namespace {

constexpr const char* kPelvisBones[] = {"Male1_Pelvis"};

// The spine, neck, head, eyes, arms and hands.
constexpr const char* kUpperBodyBones[] = {
    "Male1_Spine1",      "Male1_Spine2",      "Male1_Spine3",      "Male1_Ribcage",     "Male1_Neck",
    "Male1_Head",        "Male1_REye",        "Male1_LEye",        "Male1_RCollarbone", "Male1_RUpperarm1",
    "Male1_RUpperarm2",  "Male1_RUpperarm3",  "Male1_RForearm",    "Male1_RPalm",       "Male1_RFing31",
    "Male1_RFing32",     "Male1_RFing21",     "Male1_RFing22",     "Male1_RFing11",     "Male1_RFing12",
    "Male1_RThumb1",     "Male1_RThumb2",     "Male1_RHandProp",   "Male1_LCollarbone", "Male1_LUpperarm1",
    "Male1_LUpperarm2",  "Male1_LUpperarm3",  "Male1_LForearm",    "Male1_LPalm",       "Male1_LFing31",
    "Male1_LFing32",     "Male1_LFing21",     "Male1_LFing22",     "Male1_LFing11",     "Male1_LFing12",
    "Male1_LThumb1",     "Male1_LThumb2",     "Male1_LHandProp",   "Male1_Lung",
};

TargetMask* makeMask(const char* name, std::span<const char* const> bones, uint32_t kinds, Plinth::PCluster& cluster,
                     Plinth::PAnimation::PAnimationSet* set, const Plinth::PRendering::PMeshInstance* skeleton)
{
    const Plinth::PClassDescriptor& maskClass = Plinth::getClassDescriptorFor<TargetMask>();
    // A hit under this name is final: an asset of another class gives null and is not replaced.
    if (Plinth::PAssetReference* known = Plinth::PAssetReference::find(name)) {
        const Plinth::PTypedObject asset = known->getAsset();
        const bool isMask = asset.m_classDescriptor && asset.m_classDescriptor->isTypeOf(maskClass);
        return isMask ? static_cast<TargetMask*>(asset.m_object) : nullptr;
    }
    void* place = cluster.allocateObject(maskClass, 1);
    if (!place)
        return nullptr;
    // allocateObject supplies the storage and the object is constructed in it here, before
    // initialize is called on it.
    auto* mask = new (place) TargetMask();
    const Plinth::PGeometry::PMesh* mesh = skeleton ? skeleton->m_mesh : nullptr;
    bool made = mask->initialize(set) == Plinth::PE_OK;
    // A bone the mesh lacks, or a missing skeleton, is passed on as -1. After the first failure
    // the remaining bones are skipped, because made stays false.
    for (const char* bone : bones)
        made = made && mask->setBoneWeight(mesh ? mesh->findBoneByName(bone) : -1, 0.0f, kinds) == Plinth::PE_OK;
    // Registering comes last, so a mask with part of its bones weighted can never be found by
    // name. If any step failed, the object is taken out of the cluster again.
    if (!made || !Plinth::PAssetReference::create(name, mask, maskClass, cluster)) {
        cluster.deleteObject(mask);
        return nullptr;
    }
    return mask;
}

} // namespace

TargetMask* makePelvisBlendMask(Plinth::PCluster& cluster, Plinth::PAnimation::PAnimationSet* set,
                                const Plinth::PRendering::PMeshInstance* skeleton)
{
    return makeMask(kPelvisBlendMaskName, kPelvisBones, TargetMask::kOtherKinds, cluster, set, skeleton);
}

TargetMask* makeUpperBodyBlendMask(Plinth::PCluster& cluster, Plinth::PAnimation::PAnimationSet* set,
                                   const Plinth::PRendering::PMeshInstance* skeleton)
{
    return makeMask(kUpperBodyBlendMaskName, kUpperBodyBones, TargetMask::kAllKinds, cluster, set, skeleton);
}

} // namespace Vornak::dov
