#include "game/animation/SkeletalAnimationFixupMarker.h"

#include <algorithm>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"

namespace Vornak::Animation {

using namespace Plinth;
using namespace Plinth::PAnimation;

namespace {

// Exact names only: the set's own lookup would also take a clip whose name merely contains the text.
PAnimationClip* findClipNamed(const PAnimationSet& set, const PString& name)
{
    for (uint32_t i = 0; i < set.getAnimationClipCount(); ++i) {
        PAnimationClip* clip = set.getAnimationClip(i);
        if (clip && clip->m_name.getText() && clip->m_name == name.getText())
            return clip;
    }
    return nullptr;
}

} // namespace

PResult SkeletalAnimationFixupMarker::fixup(PCluster* cluster)
{
    if (!mAnimationSet)
        return PE_OK;
    if (!cluster)
        return PE_NULL_POINTER;
    PAnimationSet& set = *mAnimationSet;
    PString mirroredName;
    for (uint32_t i = 0; i < set.getAnimationClipCount(); ++i) {
        const PAnimationClip* clip = set.getAnimationClip(i);
        if (!clip || !clip->m_name.getText())
            continue;
        const char* tag = mMirroredClipTag.getText();
        PString::format(mirroredName, "%s%s", clip->m_name.getText(), tag ? tag : "");
        if (!mirroredName.getText())
            return PE_OUT_OF_MEMORY;
        PAnimationClip* mirrored = findClipNamed(set, mirroredName);
        if (!mirrored || mirrored == clip)
            continue;
        // Channel i of the twin drives what channel i of the clip drives; a channel both share keeps its own.
        const uint32_t channels = std::min(mirrored->getAnimationChannelCount(), clip->getAnimationChannelCount());
        for (uint32_t c = 0; c < channels; ++c) {
            PAnimationChannel* twin = mirrored->m_channels[c];
            const PAnimationChannel* normal = clip->m_channels[c];
            if (twin && normal && twin != normal)
                static_cast<PAnimationChannelTarget&>(*twin) = *normal;
        }
    }
    return set.compile(*cluster);
}

} // namespace Vornak::Animation
