// Channels built at run time, copied, sampled one at a time, and saved and loaded with the engine's
// cluster writer and reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationKeySampling_local.h"
#include "engine/testsupport/AnimationFixtures.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using Plinth::Testing::saveToBytes;

namespace {

// Checks only as many lanes as the list has, so the array must hold at least that many floats. The
// default tolerance of zero asks for equal values, with 0 and -0 counting as equal.
void expectLanes(const float* actual, std::initializer_list<float> expected, float tolerance = 0.0f)
{
    uint32_t lane = 0;
    for (float value : expected) {
        EXPECT_NEAR(actual[lane], value, tolerance) << "lane " << lane;
        ++lane;
    }
}

TEST(ChannelBuilders, KeysArePackedByWidthWithFourFloatsOfPadding)
{
    PAnimationChannel scale;
    // Without a type given now or earlier the floats per key are unknown, so no storage can be
    // sized.
    EXPECT_EQ(scale.setKeyTypeAndCount(nullptr, 5), PE_INSUFFICIENT_INFORMATION);
    ASSERT_EQ(scale.setKeyTypeAndCount(&keyType(K::Scale), 5), PE_OK);
    EXPECT_EQ(scale.m_keyCount, 5u);
    // A scale key is three floats wide, so five keys take 15 floats and the padding adds four: 19
    // in all. Key 2 then starts at float 2 * 3 = 6.
    EXPECT_EQ(scale.m_valueKeys.getCount(), 4u + 15u);
    EXPECT_EQ(scale.getValueKey(2), scale.m_valueKeys.getElements() + 6);
    // An index equal to the key count is refused with null, although the padding means that there
    // are floats at that place.
    EXPECT_EQ(scale.getValueKey(5), nullptr);

    // A later count keeps the keys there were; the type stays when none is given.
    scale.getValueKey(1)[0] = 7.0f;
    ASSERT_EQ(scale.setKeyTypeAndCount(nullptr, 2), PE_OK);
    EXPECT_EQ(scale.m_keyType, &keyType(K::Scale));
    EXPECT_EQ(scale.m_valueKeys.getCount(), 4u + 6u);
    EXPECT_EQ(scale.getValueKey(1)[0], 7.0f);

    // A single-float type still keeps four floats beyond its keys.
    PAnimationChannel fov;
    ASSERT_EQ(fov.setKeyTypeAndCount(&keyType(K::CameraFov), 3), PE_OK);
    EXPECT_EQ(fov.m_valueKeys.getCount(), 4u + 3u);

    // Floats 0 to 2 are the keys, 3 to 6 the padding.
    for (uint32_t i = 3; i < 7; ++i)
        EXPECT_EQ(fov.m_valueKeys[i], 0.0f);

    // Times end with four zeros; a shorter count keeps the floats that still fit.
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f, 2.0f});
    ASSERT_EQ(times.m_timeKeys.getCount(), 7u);
    for (uint32_t i = 3; i < 7; ++i)
        EXPECT_EQ(times.m_timeKeys[i], 0.0f);
    // Seven floats shrink to one key plus four, so indices 0 to 4 survive with their contents.
    // Index 2 still holds the old time 2.0 although it now lies beyond the only key: floats past
    // the keys are zero after growth, but not necessarily after shrinking.
    ASSERT_EQ(times.setKeyCount(1), PE_OK);
    EXPECT_EQ(times.m_keyCount, 1u);
    ASSERT_EQ(times.m_timeKeys.getCount(), 5u);
    EXPECT_EQ(times.m_timeKeys[2], 2.0f);
    EXPECT_EQ(times.m_timeKeys[4], 0.0f);
}

TEST(ChannelBuilders, GroupKeysCombineTheDenseIndexAndTheMode)
{
    PAnimationConstantChannel channel;
    channel.m_interp = int32_t(Mode::Step);
    // No key data type is set yet, so the mode is all that is left in the key: 2 for step.
    EXPECT_EQ(channel.getGroupKey(), 2u);
    channel.m_keyType = &keyType(K::Scale);
    // The numbers fit four times the type's dense index plus the mode: 2 * 4 + 2 = 10 for scale
    // with step, and 19 * 4 + 1 = 77 for the vector type with quaternion mode. Sorting by this key
    // therefore orders by type first.
    EXPECT_EQ(channel.getGroupKey(), 10u);
    channel.m_keyType = &keyType(K::UserAttributeVector);
    channel.m_interp = int32_t(Mode::Quaternion);
    EXPECT_EQ(channel.getGroupKey(), 77u);
}

TEST(ChannelCopies, ShareTheTimesAndOwnTheirValuesAndName)
{
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f});
    PAnimationChannel source;
    fillChannel(source, K::Translation, &times, {1, 2, 3, 0, 4, 5, 6, 0});
    ASSERT_EQ(source.m_name.set("hips"), PE_OK);

    // Copying a channel is deep for values and name but keeps the pointer to the times, so the
    // times object must outlive the source and the copy.
    PAnimationChannel copy(source);
    EXPECT_EQ(copy.m_times, &times);
    EXPECT_EQ(copy.m_keyType, source.m_keyType);
    EXPECT_EQ(copy.m_keyCount, 2u);
    EXPECT_NE(copy.m_valueKeys.getElements(), source.m_valueKeys.getElements());
    EXPECT_FALSE(copy.m_valueKeys.isBorrowed());
    // Translation keys are four floats wide, so lane 2 of key 1 is float 1 * 4 + 2 = 6 of the
    // list.
    EXPECT_EQ(copy.getValueKey(1)[2], 6.0f);
    ASSERT_EQ(source.m_name.set("spine"), PE_OK);
    EXPECT_STREQ(copy.getTargetName(), "hips");

    // Shared keys are borrowed: the sharer never frees them.
    PAnimationChannel sharer;
    ASSERT_EQ(sharer.shareKeys(source), PE_OK);
    EXPECT_EQ(sharer.m_keyType, &keyType(K::Translation));
    EXPECT_EQ(sharer.m_keyCount, 2u);
    EXPECT_TRUE(sharer.m_valueKeys.isBorrowed());
    // Same address, so the source has to outlive the sharer and must not resize its keys while
    // they are shared.
    EXPECT_EQ(sharer.getValueKey(1), source.getValueKey(1));

    PAnimationConstantChannel constant;
    constant.m_keyType = &keyType(K::LightColor);
    constant.m_value[3] = 0.5f;
    ASSERT_EQ(constant.m_name.set("sun"), PE_OK);
    // A second name for the same object makes the next line a self-assignment. One that released
    // the old name before copying the new one would lose "sun".
    PAnimationConstantChannel& alias = constant;
    constant = alias;
    EXPECT_EQ(constant.m_value[3], 0.5f);
    EXPECT_STREQ(constant.getTargetName(), "sun");
    // A channel is also a target, so a plain target can be made from it and compared with it.
    EXPECT_TRUE(PAnimationChannelTarget(constant) == constant);
}

// The search rule over a plain array, and both searches of the times object.
TEST(KeySearch, FindsTheLastKeyAtOrBeforeTheTime)
{
    // The repeated 1.0 is the interesting part: for t = 1 the full search answers key 2, the last
    // of the equal pair.
    const float times[] = {0.0f, 1.0f, 1.0f, 2.0f, 4.0f};
    // Stepping forward from a hint stops at a time equal to t: the key before it is found, with
    // fraction 1, which gives the same value.
    struct Case {
        float t;
        uint32_t hint;
        uint32_t key;
        uint32_t hintedKey;
    };
    // At t = 2 from hint 0 the walk passes keys 1 and 2 and stops at 2, because key 3's time is
    // not below t; the full search gives 3. A hint later than t (4 for t = 0.5) or beyond the keys
    // (99) does not spoil the result: these rows expect the same key as the full search.
    const Case cases[] = {
        {-1.0f, 0, 0, 0}, {0.0f, 3, 0, 0}, {0.5f, 4, 0, 0}, {1.0f, 0, 2, 0}, {1.5f, 0, 2, 2},
        {2.0f, 0, 3, 2},  {3.0f, 1, 3, 3}, {4.0f, 0, 4, 3}, {9.0f, 2, 4, 4}, {1.0f, 99, 2, 2},
    };
    PAnimationChannelTimes keyTimes;
    fillTimes(keyTimes, {0.0f, 1.0f, 1.0f, 2.0f, 4.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " hint " << c.hint);
        EXPECT_EQ(findKeyIndex(times, 5, c.t), c.key);
        float fraction = 0.0f;
        EXPECT_EQ(keyTimes.findKey(c.t, fraction), c.key);
        float hinted = 0.0f;
        EXPECT_EQ(keyTimes.findKeyFromHint(c.t, c.hint, hinted), c.hintedKey);
        // When both searches land on the same key, their fractions must agree as well. Otherwise
        // the hinted one stands at the end of the preceding interval.
        if (c.hintedKey == c.key)
            EXPECT_EQ(hinted, fraction);
        else
            EXPECT_EQ(hinted, 1.0f);
    }
    float fraction = 0.0f;
    // Between the times 2 and 4 the fraction is (3 - 2) / (4 - 2) = 0.5.
    keyTimes.findKey(3.0f, fraction);
    EXPECT_EQ(fraction, 0.5f);
    // Before the first key the fraction is not clamped: (-1 - 0) / (1 - 0) = -1. Sampling relies
    // on this to extrapolate backwards.
    keyTimes.findKey(-1.0f, fraction);
    EXPECT_EQ(fraction, -1.0f);
    // The last key has no successor to blend towards, so the fraction is 0 and its value holds.
    keyTimes.findKey(9.0f, fraction);
    EXPECT_EQ(fraction, 0.0f);
}

TEST(DirectSampling, LinearChannelsInterpolateAndExtrapolateBeforeTheFirstKey)
{
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f, 2.0f});
    PAnimationChannel channel;
    fillChannel(channel, K::CameraFov, &times, {0, 10, 20}, Mode::Step);
    PAnimationChannelTimes later;
    // These times start at 1, so t = 0 comes before the first key: fraction (0 - 1) / (2 - 1) = -1
    // and value 10 - 10 = 0.
    fillTimes(later, {1.0f, 2.0f});
    PAnimationChannel two;
    fillChannel(two, K::CameraFov, &later, {10, 20});
    struct Case {
        const PAnimationChannel* channel;
        float t;
        float value;
        uint32_t hintFromKey1;
    };
    // The mode plays no part here: step channels are blended too.
    const Case cases[] = {
        {&channel, 1.5f, 15.0f, 1}, {&channel, 5.0f, 20.0f, 2}, {&channel, -1.0f, -10.0f, 0},
        {&channel, 2.0f, 20.0f, 1}, {&two, 0.0f, 0.0f, 0},      {&two, 1.25f, 12.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Filled with nines so that zeros in lanes 1 to 3 can only come from the call: a one-float
        // type still writes four lanes.
        float out[4] = {9, 9, 9, 9};
        ASSERT_EQ(c.channel->evaluate(c.t, out), PE_OK);
        expectLanes(out, {c.value, 0, 0, 0});
        // The hint goes both ways: the search starts at key 1 and the key it settled on is written
        // back for the next call. At t = 2 it stays 1, with fraction 1, and still yields 20.
        uint32_t hint = 1;
        ASSERT_EQ(c.channel->evaluateWithHint(c.t, out, hint), PE_OK);
        EXPECT_EQ(out[0], c.value);
        EXPECT_EQ(hint, c.hintFromKey1);
    }

    float first = 0.0f;
    float last = 0.0f;
    ASSERT_EQ(channel.getKeyTimeRange(first, last), PE_OK);
    EXPECT_EQ(first, 0.0f);
    EXPECT_EQ(last, 2.0f);
    PAnimationChannel unkeyed;
    float out[4];
    EXPECT_EQ(unkeyed.evaluate(0.0f, out), PE_INSUFFICIENT_INFORMATION);
    EXPECT_EQ(unkeyed.getKeyTimeRange(first, last), PE_INSUFFICIENT_INFORMATION);
    PAnimationChannelTimes empty;
    // A times object without keys gives no range either, the same answer as having no times
    // object.
    unkeyed.setTimes(&empty);
    EXPECT_EQ(unkeyed.getKeyTimeRange(first, last), PE_INSUFFICIENT_INFORMATION);
    // Without keys the value is zero; with one key, that key.
    ASSERT_EQ(unkeyed.evaluateAt(0, 0.5f, out), PE_OK);
    expectLanes(out, {0, 0, 0, 0});
    // Key 1 is the last of two, so the fraction 0.5 has nothing to blend towards.
    ASSERT_EQ(two.evaluateAt(1, 0.5f, out), PE_OK);
    EXPECT_EQ(out[0], 20.0f);
}

TEST(QuaternionBlend, TakesTheShortArcAndSwitchesToSphericalAtThreshold)
{
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float c[4];
        float n[4];
        float u;
        float out[4];
    };
    // At the midpoint of a 60 degree arc both weights are sin 30 / sin 60, about 0.577.
    const float w = float(std::sin(M_PI / 6) / std::sin(M_PI / 3));
    const float c75 = 0.75f;
    // The sine parts complete unit quaternions whose dot product with (0, 0, 0, 1) is exactly the
    // cosine, 0.75 or 0.5. These two fall on either side of the threshold.
    const float s75 = std::sqrt(1.0f - c75 * c75);
    const float c50 = 0.5f;
    const float s50 = std::sqrt(0.75f);
    // The dot product chooses the path: a negative one flips c, 0.75 blends linearly and 0.5 or 0
    // spherically. After a flip the result carries the sign of n, even at u = 0, where it is -c
    // rather than c.
    const Case cases[] = {
        // Opposite signs are the same rotation: c is negated first.
        {"flip", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.3f, {0, 0, 0, -1}},
        {"flip at 0", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.0f, {0, 0, 0, -1}},
        // Above the threshold: the plain average, not renormalised.
        {"lerp", {0, 0, 0, 1}, {s75, 0, 0, c75}, 0.5f, {s75 / 2, 0, 0, (1 + c75) / 2}},
        {"lerp flipped", {0, 0, 0, -1}, {s75, 0, 0, c75}, 0.5f, {s75 / 2, 0, 0, (1 + c75) / 2}},
        // 60 degrees apart: both weights are sin 30 / sin 60.
        {"slerp", {0, 0, 0, 1}, {s50, 0, 0, c50}, 0.5f, {w * s50, 0, 0, w * (1 + c50)}},
        {"slerp quarter", {0, 0, s, s}, {0, 0, -s, s}, 0.0f, {0, 0, s, s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float out[4];
        blendQuaternions(c.c, c.n, c.u, out);
        expectLanes(out, {c.out[0], c.out[1], c.out[2], c.out[3]}, 1e-6f);
    }

    // Rotation channels blend as quaternions whatever their mode; other four-float types per lane.
    PAnimationChannelTimes times;
    fillTimes(times, {0.0f, 1.0f});
    PAnimationChannel rotation;
    // The mode is linear on purpose. A blend per lane would give w = 0 at the midpoint, while the
    // short arc gives -1.
    fillChannel(rotation, K::Rotation, &times, {0, 0, 0, 1, 0, 0, 0, -1}, Mode::Linear);
    float out[4];
    ASSERT_EQ(rotation.evaluate(0.5f, out), PE_OK);
    expectLanes(out, {0, 0, 0, -1});
    PAnimationChannel color;
    // The reverse case: quaternion mode on a colour is ignored, and the last lane is 0.5 * 1 + 0.5
    // * -1 = 0.
    fillChannel(color, K::LightColor, &times, {0, 0, 0, 1, 0, 0, 0, -1}, Mode::Quaternion);
    ASSERT_EQ(color.evaluate(0.5f, out), PE_OK);
    expectLanes(out, {0, 0, 0, 0});
}

// Two keyed channels sharing one times object and a constant channel, after `change`.
std::string savedChannels(void (*change)(PAnimationChannel&) = nullptr)
{
    PCluster cluster;
    auto* times = createIn<PAnimationChannelTimes>(cluster);
    fillTimes(*times, {0.0f, 1.0f, 2.0f});
    auto* position = createIn<PAnimationChannel>(cluster);
    fillChannel(*position, K::Translation, times, {0, 0, 0, 0, 1, 2, 3, 0, 2, 4, 6, 0});
    position->m_type = PE_ANIMATION_TARGET_SCENE;
    EXPECT_EQ(position->m_name.set("hips"), PE_OK);
    // Uses the same times object as the first channel, so the saved cluster holds one set of times
    // with two pointers to it.
    auto* turn = createIn<PAnimationChannel>(cluster);
    fillChannel(*turn, K::Rotation, times, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}, Mode::Quaternion);
    auto* constant = createIn<PAnimationConstantChannel>(cluster);
    constant->m_keyType = &keyType(K::LightColor);
    constant->m_interp = int32_t(Mode::Step);
    constant->m_index = 3;
    for (uint32_t lane = 0; lane < 4; ++lane)
        constant->m_value[lane] = float(lane) + 0.5f;
    // Runs last, on complete objects, so that a change made here is what gets saved. Through the
    // channel's m_times it can also alter the times that both channels share.
    if (change)
        change(*position);
    return saveToBytes(cluster);
}

TEST(ChannelClusters, ChannelsLoadWithTheirSharedTimesAndKeyDataTypes)
{
    PCluster cluster;
    ASSERT_EQ(loadCluster(savedChannels(), cluster), PE_OK);
    const std::vector<PAnimationChannelTimes*> times = objectsOf<PAnimationChannelTimes>(cluster);
    const std::vector<PAnimationChannel*> channels = objectsOf<PAnimationChannel>(cluster);
    const std::vector<PAnimationConstantChannel*> constants = objectsOf<PAnimationConstantChannel>(cluster);
    // One object, not two: sharing survives the round trip instead of being written out per
    // channel.
    ASSERT_EQ(times.size(), 1u);
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_EQ(constants.size(), 1u);

    const PAnimationChannel& position = *channels[0];
    EXPECT_EQ(position.m_times, times[0]);
    EXPECT_EQ(channels[1]->m_times, times[0]);
    // Key data types are compared by address, so loading has to find the program's own type
    // objects again rather than make new ones.
    EXPECT_EQ(position.m_keyType, &keyType(K::Translation));
    EXPECT_EQ(channels[1]->m_keyType, &keyType(K::Rotation));
    EXPECT_EQ(channels[1]->m_interp, int32_t(Mode::Quaternion));
    EXPECT_EQ(position.m_type, PE_ANIMATION_TARGET_SCENE);
    EXPECT_STREQ(position.getTargetName(), "hips");
    EXPECT_EQ(&position.getTargetObjectType(), &getClassDescriptorFor<PBase>());
    EXPECT_EQ(position.m_keyCount, 3u);
    // Loaded keys lie in storage that the array does not own, so the cluster must stay alive while
    // its channels are sampled.
    EXPECT_TRUE(position.m_valueKeys.isBorrowed());
    float out[4];
    ASSERT_EQ(position.evaluate(1.5f, out), PE_OK);
    // Halfway between key 1 (1, 2, 3) and key 2 (2, 4, 6).
    expectLanes(out, {1.5f, 3.0f, 4.5f, 0.0f});

    const PAnimationConstantChannel& constant = *constants[0];
    EXPECT_EQ(constant.m_keyType, &keyType(K::LightColor));
    EXPECT_EQ(constant.m_interp, int32_t(Mode::Step));
    EXPECT_EQ(constant.m_index, 3u);
    expectLanes(constant.m_value, {0.5f, 1.5f, 2.5f, 3.5f});
}

TEST(ChannelClusters, KeysReachingPastTheirValuesOrTimesAreRefused)
{
    struct Case {
        const char* name;
        void (*change)(PAnimationChannel&);
    };
    // Five translation keys need 5 * 4 = 20 floats, but three keys plus padding stored only 16.
    // Lowering the count of the times to 2 leaves the channel with three keys, one more than its
    // times.
    const Case cases[] = {
        {"more keys than values", [](PAnimationChannel& c) { c.m_keyCount = 5; }},
        {"more keys than times", [](PAnimationChannel& c) { c.m_times->m_keyCount = 2; }},
        {"no times", [](PAnimationChannel& c) { c.m_times = nullptr; }},
        {"no key data type", [](PAnimationChannel& c) { c.m_keyType = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCluster cluster;
        // Building and saving such a channel succeeds; the refusal comes from the checks made on
        // loading.
        EXPECT_EQ(loadCluster(savedChannels(c.change), cluster), PE_CORRUPT_DATA);
    }
}

} // namespace
