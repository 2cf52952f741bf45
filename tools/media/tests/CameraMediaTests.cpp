// A stadium's cinematic cameras, built from its level's description and read back with the engine's
// reader as the game reads them.
#include <gtest/gtest.h>

#include <string>

#include "base/ClusterFixupMarker.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "game/match/camera/GameCameraShots.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Vornak::Media;

namespace {

template <class T>
T* published(const std::string& name)
{
    const PAssetReference* reference = PAssetReference::find(name.c_str());
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<T>()))
        return nullptr;
    return static_cast<T*>(static_cast<PBase*>(reference->getAsset().m_object));
}

// The saved cluster; the built one, and the names it published, are gone once it is saved.
std::string buildStadiumCameras(const std::string& level)
{
    MediaSource source;
    MediaCluster built;
    std::string bytes;
    EXPECT_TRUE(source.load(HARVO_MEDIA_SOURCE_DIR "/harvo/" + level) && buildCameraAnimations(source, built))
        << source.error();
    EXPECT_EQ(built.save(bytes), PE_OK);
    return bytes;
}

} // namespace

TEST(CameraMediaTest, EveryCameraOfTheFourSetsHasItsSetAndClipUnderTheNamesTheShotsLookUp)
{
    const std::string bytes = buildStadiumCameras("Stadium01.plv.yaml");
    ASSERT_FALSE(bytes.empty());
    PCluster loaded;
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PSerialization::PBinary::readCluster(stream, loaded), PE_OK);
    ASSERT_EQ(Vornak::ClusterFixupMarker::fixupCluster(loaded), PE_OK);

    uint32_t cameras = 0;
    for (const auto set : {Vornak::dov::gameStartCameraSet(), Vornak::dov::panCameraSet(),
                           Vornak::dov::staticCameraSet(), Vornak::dov::dugoutAndBullpenCameraSet()}) {
        for (const Vornak::dov::CameraSetEntry& entry : set) {
            const std::string camera = entry.mCameraName;
            SCOPED_TRACE(camera);
            ++cameras;
            const PAnimationSet* animations = published<PAnimationSet>(camera + "_animSet");
            const PAnimationClip* clip = published<PAnimationClip>(camera + "_" + entry.mAnimationName);
            ASSERT_NE(animations, nullptr);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(animations->containsAnimationClip(clip), clip);
            // Compiled by its marker: the node named after the camera and the camera's field of view.
            EXPECT_EQ(animations->m_targets.getCount(), 2u);
            EXPECT_NE(clip->m_binding, nullptr);
            EXPECT_EQ(std::string(clip->getAnimationChannel(0)->getTargetName()), camera);
            EXPECT_EQ(std::string(clip->getAnimationChannel(2)->getTargetName()), "m_FOV");
            // Long enough for the longest shot that plays it.
            EXPECT_GE(clip->getDuration(), 14.0f);
        }
    }
    EXPECT_EQ(cameras, 25u);
}
