// Sampling 200 clips of 60 channels (30 bones, each a rotation and a translation) at scattered
// times: the clip kernel, with its cached key search and grouped channels, against a plain loop
// that searches each channel's keys and interpolates them the same way, per channel sampled.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/bench/BenchChannels.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationClipKernel_local.h"
#include "engine/animation/PAnimationKeySampling_local.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/testsupport/PBenchmark.h"
#include "engine/core/PEngine.h"
#include "engine/core/world/PCluster.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Bench;

namespace {

constexpr uint32_t kClips = 200;
constexpr uint32_t kBones = 30;
constexpr uint32_t kChannels = 2 * kBones;
// Has to be at least 2, since fillTimes divides by the key count less one.
constexpr uint32_t kKeys = 60;
constexpr uint32_t kRepetitions = 30;

// A deterministic spread of sample times over the clips' two seconds.
float scatteredTime(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient stays below
    // 1 and the time below 2 seconds. A state of 2147483648 gives 8388608 / 16777216 = 0.5, so 1
    // second.
    return float(state >> 8) / float(1u << 24) * 2.0f;
}

// Owns everything the clips refer to. Members are destroyed in reverse order, so the set goes
// before the clips, the clips before their channels, and the channels before the times they were
// given by address.
struct Clips {
    Clips()
    {
        fillTimes(m_times, kKeys);
        m_channels = std::make_unique<PAnimationChannel[]>(kClips * kChannels);
        m_clips = std::make_unique<PAnimationClip[]>(kClips);
        for (uint32_t c = 0; c < kClips; ++c) {
            require(m_clips[c].setAnimationChannelCount(kChannels));
            for (uint32_t i = 0; i < kChannels; ++i) {
                PAnimationChannel& channel = m_channels[c * kChannels + i];
                channel.setSceneTarget(&getClassDescriptorFor<PBase>(), "bone");
                // Channels go in pairs, an even rotation and an odd translation: 0 and 1 belong to
                // bone 0, 58 and 59 to bone 29. The target name is the same for all, so the index
                // tells the bones apart.
                channel.m_index = i / 2;
                fillChannel(channel, m_times, i % 2 == 0, i + c);
                m_clips[c].setAnimationChannel(i, &channel);
            }
            require(m_set.appendAnimation(&m_clips[c]));
        }
        // Comes after all clips are appended; main reads the set's slot indices and the clips'
        // bindings only once this is done.
        require(m_set.compile(m_cluster));
    }


    PCluster m_cluster;
    PAnimationChannelTimes m_times;
    std::unique_ptr<PAnimationChannel[]> m_channels;
    std::unique_ptr<PAnimationClip[]> m_clips;
    PAnimationSet m_set;
};

} // namespace

int main()
{
    if (initialiseEngine() != PE_OK)
        return 1;
    {
        // The inner block destroys the clips, the set and the cluster before terminateEngine runs.
        Clips clips;
        const uint32_t slotCount = clips.m_set.m_slotArrayIndices.getCount();
        std::vector<PAnimationSlot> slots(slotCount);
        // One row of slotCount entries per clip, zero at first and kept across the repetitions, so
        // the kernel meets its own state from the previous sampling of the same clip.
        std::vector<uint32_t> persistent(size_t(kClips) * slotCount, 0);
        std::vector<PAnimationClipPacket> packets(kClips);
        for (uint32_t c = 0; c < kClips; ++c) {
            const PAnimationClip& clip = clips.m_clips[c];
            packets[c].m_header = {uint32_t(offsetof(PAnimationClipPacket, m_payload)), 2, {0, 0}};
            packets[c].m_binding = {clip.m_binding->m_spuBindingSize, clip.m_binding};
            packets[c].m_constantChannels = {0, nullptr};
            packets[c].m_payload = {0.0f, uint16_t(kChannels), 0};
        }
        const PAnimationChunkContext chunk{clips.m_set.m_slotArrayIndices.getElements(), slotCount, 0, slotCount};
        // Both runs start from the same state and draw one time per clip, so they follow the same
        // sequence of times. The states are not reset between repetitions, so each one samples at
        // new times.
        uint32_t kernelState = 1;
        uint32_t loopState = 1;
        // Turns the time of one repetition into the time per channel, over 200 * 60 = 12000
        // channels.
        const double perChannel = 1.0 / double(kClips * kChannels);

        PBench::printTitle("Sampling 200 clips of 60 rotation and translation channels at scattered times");
        const double loop = PBench::bestOf(kRepetitions, [&] {
            for (uint32_t c = 0; c < kClips; ++c) {
                const float t = scatteredTime(loopState);
                const float* times = clips.m_times.getTimes();
                for (uint32_t i = 0; i < kChannels; ++i) {
                    const PAnimationChannel& channel = clips.m_channels[c * kChannels + i];
                    const uint32_t key = findKeyIndex(times, kKeys, t);
                    float a[4];
                    float b[4];
                    float* out = slots[i].m_value;
                    readKey(channel.m_valueKeys.getElements(), key, 4, a);
                    // At the last key there is no next key to read, and at or before the key's own
                    // time there is nothing to blend, so the key is taken as it is.
                    if (key + 1 >= kKeys || !(t > times[key])) {
                        std::copy_n(a, 4, out);
                        continue;
                    }
                    readKey(channel.m_valueKeys.getElements(), key + 1, 4, b);
                    // Keys lie 2/59 of a second apart, so t = 0.05 falls after key 1 (about
                    // 0.0339) and gives u of about 0.475.
                    const float u = (t - times[key]) / (times[key + 1] - times[key]);
                    if (channel.m_interp == int32_t(PAnimationInterpolation::Quaternion))
                        blendQuaternions(a, b, u, out);
                    else
                        lerpKeys(a, b, u, out);
                }
            }
        });
        const double kernel = PBench::bestOf(kRepetitions, [&] {
            PAnimationSlotArray destination{slots.data()};
            for (uint32_t c = 0; c < kClips; ++c) {
                // Only the time changes between calls; the rest of the packet was filled before
                // the measurement, so that its setup is not timed.
                packets[c].m_payload.m_time = scatteredTime(kernelState);
                // All clips write into the same slots, each over the last, as in the plain loop;
                // only the persistent row differs per clip.
                sampleClip(&destination, nullptr, 0, &packets[c], persistent.data() + size_t(c) * slotCount, chunk);
            }
        });
        PBench::printFigure("clip kernel, per channel", kernel * perChannel, "plain search and blend, per channel",
                            loop * perChannel, PBench::PRatio::MultipleOfTime);
    }
    terminateEngine();
    return 0;
}
