#pragma once
// The animation tests' shared fixtures: the engine started once for the program, and channels built
// with the module's own builders.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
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

// Loaded and finished as the level loader does, which runs the classes' after-load checks.
inline PResult loadCluster(const std::string& bytes, PCluster& cluster)
{
    if (const PResult result = Plinth::Testing::loadFromBytes(bytes, cluster))
        return result;
    return PCluster::finishAssetReferences(cluster);
}

} // namespace Plinth::PAnimation::Testing
