// What each kind of data source answers a network, and the clip controller: choosing a clip of its
// set, the sizes it reserves over every clip of the set, and the packet it writes for the clip kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationClipKernel_local.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/testsupport/AnimationFixtures.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;

namespace {

using K = PAnimationKeyType;
using Mode = PAnimationInterpolation;

// A clip of keyed channels of the given (type, mode) each, and `constant` constant channels.
struct ClipOfCounts {
    ClipOfCounts(std::vector<std::pair<K, Mode>> keyed, uint32_t constant) : channels(keyed.size())
    {
        EXPECT_EQ(clip.m_channels.resize(uint32_t(keyed.size())), PE_OK);
        for (size_t i = 0; i < keyed.size(); ++i) {
            channels[i].m_keyType = &keyType(keyed[i].first);
            channels[i].m_interp = int32_t(keyed[i].second);
            clip.m_channels[uint32_t(i)] = &channels[i];
        }
        EXPECT_EQ(clip.m_constantChannels.resize(constant), PE_OK);
    }

    std::vector<PAnimationChannel> channels;
    PAnimationClip clip;
};

std::vector<std::pair<K, Mode>> translations(uint32_t count)
{
    return std::vector<std::pair<K, Mode>>(count, {K::Translation, Mode::Linear});
}

} // namespace

TEST(DataSourceContract, EachKindAnswersForItsSizesInputsAndPacket)
{
    PAnimationSet set;
    ASSERT_EQ(set.m_slotArrayIndices.resize(5), PE_OK);
    PAnimationController clip;
    PAnimationEventController events;
    PAnimationWeightedBlenderController weighted;
    PAnimationAdditiveBlenderController additive;
    PAnimationSlotFilter filter;
    PAnimationTargetBlenderController target;
    PAnimationSpuTargetBlenderController spuTarget;
    for (PAnimationDataSource* source : std::initializer_list<PAnimationDataSource*>{
             &clip, &events, &weighted, &additive, &filter, &target, &spuTarget})
        source->m_animationSet = &set;
    const float weights[2][3] = {{0.5f, 0.0f, std::nanf("")}, {0.0f, 3.0f, 0.0f}};
    for (uint32_t b = 0; b < 2; ++b) {
        PArray<float>& blenderWeights = b == 0 ? weighted.m_sourceWeights : additive.m_sourceWeights;
        ASSERT_EQ(blenderWeights.resize(3), PE_OK);
        std::copy_n(weights[b], 3, blenderWeights.getElements());
    }

    // Four inputs in slot arrays 2, 0, 3 and 9, the last beyond the four slot arrays; the
    // blenders have no weight for input 3.
    const uint32_t inputIndices[] = {2, 0, 3, 9};
    struct Case {
        const char* what;
        const PAnimationDataSource& source;
        uint32_t persistent;
        uint32_t packet;
        bool alwaysRuns;
        std::vector<uint8_t> needed;
        PResult written;
        // 77 where nothing is written.
        uint32_t size;
        bool hasKernel;
    };
    const Case cases[] = {
        // A set without clips: persistent room for 5 slots, no packet.
        {"clip controller without a clip", clip, 20, 0, false, {1, 0, 1, 1}, PE_NOT_INITIALISED, 77, true},
        // Its window: the instance and two times.
        {"event controller", events, uint32_t(sizeof(PAnimationEventController::Window)), 0, true, {1, 0, 1, 1}, PE_OK, 0,
         true},
        // Weights 0.5, 0 and NaN; align16(3 x 4) + 16.
        {"weighted blender", weighted, 0, 32, false, {0, 0, 1, 1}, PE_OK, 32, true},
        // Input 0 always; weights 0, 3 and 0.
        {"additive blender", additive, 0, 32, false, {1, 0, 1, 0}, PE_OK, 32, true},
        // align16(4 x 5 + 4) + 16.
        // An empty list: its count alone, align16(4) + 16.
        {"slot filter", filter, 0, 48, false, {1, 0, 1, 1}, PE_OK, 32, true},
        {"target blender", target, 0, 0, false, {1, 0, 1, 1}, PE_OK, 0, false},
        // Three key data types, 5 slots and the end, an address each, rounded to 16, and the header;
        // the table is made for an instance.
        {"spu target blender", spuTarget, 0, uint32_t((sizeof(void*) * 9 + 15) / 16 * 16 + 16), false, {1, 0, 1, 1},
         PE_NULL_POINTER, 77, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.source.getPersistentSize(), c.persistent);
        EXPECT_EQ(c.source.getPacketSize(), c.packet);
        EXPECT_EQ(c.source.alwaysRuns(), c.alwaysRuns);
        EXPECT_EQ(c.source.getScratchSize(), 0u);
        std::vector<uint8_t> needed(4, 0);
        c.source.markNeededInputs(needed, inputIndices);
        EXPECT_EQ(needed, c.needed);
        alignas(16) unsigned char packet[64] = {};
        uint32_t size = 77;
        EXPECT_EQ(c.source.writePacket(nullptr, packet, nullptr, size), c.written);
        // The target blender writes an empty packet, and the sources not yet evaluated refuse
        // theirs; the event controller writes none without a time controller.
        EXPECT_EQ(c.source.getKernel() != nullptr, c.hasKernel);
        EXPECT_EQ(size, c.size);
        // A blender's packet: the payload at 16, then its weights as they are.
        if (&c.source == &weighted || &c.source == &additive) {
            EXPECT_EQ(reinterpret_cast<const uint32_t*>(packet)[0], 16u);
            const float* expected = &c.source == &weighted ? weights[0] : weights[1];
            EXPECT_EQ(std::memcmp(packet + 16, expected, sizeof(weights[0])), 0);
        }
    }
    EXPECT_EQ(clip.getKernel(), &sampleClip);
}

TEST(ClipController, SizesCoverTheLargestClipOfTheSet)
{
    constexpr uint32_t kPacketGrowth = 16; // two native addresses instead of 32-bit ones
    ClipOfCounts small(translations(3), 2);
    ClipOfCounts mixed({{K::Translation, Mode::Linear}, {K::Rotation, Mode::Quaternion}, {K::Translation, Mode::Step},
                        {K::Translation, Mode::Linear}, {K::Scale, Mode::Linear}},
                       0);
    ClipOfCounts ten(translations(10), 0);
    ClipOfCounts forty(translations(40), 1);

    struct Case {
        const char* what;
        std::vector<PAnimationClip*> clips;
        uint32_t slots;
        uint32_t persistent;
        uint32_t packet;
        uint32_t scratch;
    };
    const Case cases[] = {
        {"no clips", {}, 7, 28, 0, 0},
        // a = 3, c = 2, g = 1.
        {"one group", {&small.clip}, 5, 20, 112 + kPacketGrowth, 808},
        // a = 5, c = 0, g = 4: align16(2 x (4 + 10) + 8) + 1040 + 32.
        {"four groups", {&mixed.clip}, 5, 20, 32 + 80 + 32 + kPacketGrowth, 48 + 1040 + 32},
        // The 40-channel clip decides, whichever comes first.
        {"ten then forty", {&ten.clip, &forty.clip}, 40, 160, 256 + 640 + 32 + kPacketGrowth,
         192 + 8320 + 52 + 32},
        {"forty then ten", {&forty.clip, &ten.clip}, 40, 160, 256 + 640 + 32 + kPacketGrowth,
         192 + 8320 + 52 + 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PAnimationSet set;
        for (PAnimationClip* clip : c.clips)
            ASSERT_EQ(set.appendAnimation(clip), PE_OK);
        ASSERT_EQ(set.m_slotArrayIndices.resize(c.slots), PE_OK);
        PAnimationController controller;
        controller.m_animationSet = &set;
        EXPECT_EQ(controller.getPersistentSize(), c.persistent);
        EXPECT_EQ(controller.getPacketSize(), c.packet);
        EXPECT_EQ(controller.getScratchSize(), c.scratch);
        // Changing the clip changes no size.
        if (!c.clips.empty()) {
            ASSERT_EQ(controller.setAnimationClip(c.clips.back()), PE_OK);
            EXPECT_EQ(controller.getPacketSize(), c.packet);
        }
    }

    PAnimationController withoutSet;
    EXPECT_EQ(withoutSet.getPersistentSize(), 0u);
    EXPECT_EQ(withoutSet.getPacketSize(), 0u);
    EXPECT_EQ(withoutSet.getScratchSize(), 0u);
}

TEST(ClipController, OnlyClipsOfItsSetCanBeChosen)
{
    ClipOfCounts own(translations(1), 0);
    ClipOfCounts other(translations(1), 0);
    PAnimationController controller;
    EXPECT_EQ(controller.setAnimationClip(nullptr), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(controller.setAnimationClip(&own.clip), PE_INSUFFICIENT_DATA);

    PAnimationSet set;
    ASSERT_EQ(set.appendAnimation(&own.clip), PE_OK);
    controller.m_animationSet = &set;
    EXPECT_EQ(controller.setAnimationClip(&own.clip), PE_OK);
    EXPECT_EQ(controller.setAnimationClip(&other.clip), PE_NOT_FOUND);
    EXPECT_EQ(controller.setAnimationClip(nullptr), PE_NOT_FOUND);
    EXPECT_EQ(controller.m_animationClip, &own.clip);
}

TEST(ClipController, WritesThePacketOfItsClipAtItsTime)
{
    ClipOfCounts source(translations(3), 2);
    PAnimationClipBinding binding;
    binding.m_spuBindingSize = 96;
    PAnimationController controller;
    // As a network sees it.
    const PAnimationDataSource& dataSource = controller;
    uint32_t size = 0;
    alignas(16) unsigned char bytes[256];
    EXPECT_EQ(dataSource.writePacket(nullptr, bytes, nullptr, size), PE_NOT_INITIALISED);
    controller.m_animationClip = &source.clip;
    EXPECT_EQ(dataSource.writePacket(nullptr, bytes, nullptr, size), PE_NOT_INITIALISED);
    source.clip.m_binding = &binding;

    // Without a time controller the clip shows at time 0.
    std::fill(std::begin(bytes), std::end(bytes), 0xAB);
    ASSERT_EQ(dataSource.writePacket(nullptr, bytes, nullptr, size), PE_OK);
    const auto& packet = *reinterpret_cast<const PAnimationClipPacket*>(bytes);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(packet.m_header.m_payloadOffset, offsetof(PAnimationClipPacket, m_payload));
    EXPECT_EQ(packet.m_header.m_pairCount, 2u);
    EXPECT_EQ(packet.m_header.m_reserved[0], 0u);
    EXPECT_EQ(packet.m_header.m_reserved[1], 0u);
    EXPECT_EQ(packet.m_binding.m_byteSize, 96u);
    EXPECT_EQ(packet.getBinding(), &binding);
    EXPECT_EQ(packet.m_constantChannels.m_byteSize % 16, 0u);
    EXPECT_GE(packet.m_constantChannels.m_byteSize, 2 * sizeof(PAnimationConstantChannel));
    EXPECT_EQ(packet.getConstantChannels(), source.clip.m_constantChannels.getElements());
    EXPECT_EQ(packet.m_payload.m_time, 0.0f);
    EXPECT_EQ(packet.m_payload.m_channelCount, 3u);
    EXPECT_EQ(packet.m_payload.m_constantChannelCount, 2u);

    // The time is read through the chain once per packet; a chain that loops is refused.
    PTimeScaleOffsetController time;
    time.m_offset = 1.5f - PTimeController::getGlobalTime();
    PTimeIntervalController loop;
    loop.m_parent = &time;
    loop.m_localRange = 10.0f;
    EXPECT_EQ(controller.setTimeController(&loop), PE_OK);
    ASSERT_EQ(dataSource.writePacket(nullptr, bytes, nullptr, size), PE_OK);
    EXPECT_FLOAT_EQ(packet.m_payload.m_time, 1.5f);
    time.m_parent = &loop;
    EXPECT_EQ(dataSource.writePacket(nullptr, bytes, nullptr, size), PE_INVALID_ARGUMENT);
    EXPECT_FLOAT_EQ(packet.m_payload.m_time, 1.5f);
    EXPECT_EQ(dataSource.getKernel(), &sampleClip);
}
