#pragma once
// The animation tests' shared fixtures: the engine started once for the program, and channels built
// with the module's own builders.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/ClusterBytes.h"

namespace Plinth::PAnimation::Testing {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};

// One engine for the whole program, whichever test files include this.
inline ::testing::Environment* const g_engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

using K = PAnimationKeyType;
using Mode = PAnimationInterpolation;

inline PAnimationKeyDataType& keyType(PAnimationKeyType type) { return PAnimationKeyDataType::get(type); }

inline void fillTimes(PAnimationChannelTimes& times, std::initializer_list<float> keys)
{
    ASSERT_EQ(times.setKeyCount(uint32_t(keys.size())), PE_OK);
    uint32_t k = 0;
    for (float key : keys)
        times.m_timeKeys[k++] = key;
}

// Key values packed as the type's width says, one key after the other.
inline void fillChannel(PAnimationChannel& channel, PAnimationKeyType type, PAnimationChannelTimes* times,
                        std::initializer_list<float> values, PAnimationInterpolation mode = PAnimationInterpolation::Linear)
{
    const uint32_t width = keyType(type).getFloatsPerKey();
    ASSERT_EQ(channel.setKeyTypeAndCount(&keyType(type), uint32_t(values.size()) / width), PE_OK);
    channel.setTimes(times);
    channel.m_interp = int32_t(mode);
    uint32_t v = 0;
    for (float value : values)
        channel.m_valueKeys[v++] = value;
}

template <class T>
T* createIn(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

// The cluster's objects of exactly that class.
template <class T>
std::vector<T*> objectsOf(const PCluster& cluster)
{
    std::vector<T*> objects;
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>()); it.getObject(); it.next())
        objects.push_back(static_cast<T*>(static_cast<PBase*>(it.getObject())));
    return objects;
}

// Three bones: a translation bone, a rotation bone with a step translation, and a rotation-and-scale
// bone, as one clip whose channels come in that order; the targets are of the node class given.
struct ThreeBoneSet {
    explicit ThreeBoneSet(PCluster& cluster, const PClassDescriptor& nodeClass = getClassDescriptorFor<PBase>())
    {
        times = createIn<PAnimationChannelTimes>(cluster);
        fillTimes(*times, {0.0f, 1.0f});
        channels = createIn<PAnimationChannel>(cluster, 5);
        fillChannel(channels[0], K::Translation, times, {0, 0, 0, 0, 2, 4, 6, 0});
        fillChannel(channels[1], K::Rotation, times, {0, 0, 0, 1, 0, 0, 0, -1}, Mode::Quaternion);
        fillChannel(channels[2], K::Translation, times, {1, 1, 1, 0, 9, 9, 9, 0}, Mode::Step);
        fillChannel(channels[3], K::Rotation, times, {0, 0, 0, 1, 0.5f, 0, 0, 0.75f}, Mode::Quaternion);
        fillChannel(channels[4], K::Scale, times, {1, 1, 1, 2, 3, 4});
        const char* bones[] = {"bone0", "bone1", "bone1", "bone2", "bone2"};
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(channels[i].setSceneTarget(&nodeClass, bones[i]), PE_OK);
        clip = createIn<PAnimationClip>(cluster);
        EXPECT_EQ(clip->setAnimationChannelCount(5), PE_OK);
        for (uint32_t i = 0; i < 5; ++i)
            clip->setAnimationChannel(i, &channels[i]);
        set = createIn<PAnimationSet>(cluster);
        EXPECT_EQ(set->appendAnimation(clip), PE_OK);
    }

    PAnimationChannelTimes* times;
    PAnimationChannel* channels;
    PAnimationClip* clip;
    PAnimationSet* set;
};

// What submissions need: the ring their packets come from, made once for the program, and a slot
// element pool of 2048 slots, whose storage is answered.
inline PAnimationSlot* prepareNetworkPools()
{
    alignas(16) static uint8_t ring[1 << 18];
    static PAnimationSlot slots[2048];
    if (!PPreprocessRingBuffer::instance().getStart()) {
        EXPECT_EQ(PPreprocessRingBuffer::instance().initialise(ring, sizeof(ring)), PE_OK);
    }
    PAnimationNetworkInstance::setSlotBuffer(slots, 2048);
    return slots;
}

// Loaded and finished as the level loader does, which runs the classes' after-load checks.
inline PResult loadCluster(const std::string& bytes, PCluster& cluster)
{
    if (const PResult result = Plinth::Testing::loadFromBytes(bytes, cluster))
        return result;
    return PCluster::finishAssetReferences(cluster);
}

} // namespace Plinth::PAnimation::Testing
