// 200 animated skeletons of 60 bones, each a weighted blend of two clips (a rotation and a
// translation per bone) written into its nodes, pushed through the network queue once per frame:
// on eight workers against one thread, and per bone on one thread against a plain loop that
// samples both clips and blends them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/animation/bench/BenchChannels.h"
#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationKeySampling_local.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/testsupport/PBenchmark.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/PEngine.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/world/PCluster.h"
#include "engine/scene/PNode.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Bench;
using Plinth::PScene::PNode;

namespace {

// Builds one shared animation set, then the skeletons that play it, and times the same workload in
// two comparisons. Each skeleton's data runs from its clocks through two clip players into a
// weighted blender, then a target blender, and out through its bound instance. The network frames
// share the global clock, which moves on with every timed frame, while the plain loop counts its
// own frames and reuses just the skeletons' clock offsets and the clips' keys. The skeletons point
// into the shared clips, so the clips are built first and destroyed last.
constexpr uint32_t kInstances = 200;
constexpr uint32_t kBones = 60;
// Channels come in pairs: bone b has its rotation at 2 * b and its translation at 2 * b + 1. Setup
// and the plain loop both rely on this parity.
constexpr uint32_t kChannels = 2 * kBones;
constexpr uint32_t kKeys = 60;
constexpr uint32_t kClips = 2;
constexpr uint32_t kRepetitions = 20;
constexpr uint32_t kWorkers = 8;
constexpr uint32_t kRingBytes = 8u << 20;


const char* boneName(uint32_t bone)
{
    // The names live in static storage, so a returned pointer stays valid and a repeated call
    // writes the same text again. Eight bytes hold "b59" with its terminator; the bone must be
    // below kBones.
    static char names[kBones][8];
    std::snprintf(names[bone], sizeof(names[bone]), "b%u", bone);
    return names[bone];
}

// Two clips over the same 60 bones.
struct Clips {
    Clips()
    {
        fillTimes(m_times, kKeys);
        // One flat array holds the channels of both clips, clip after clip. Clip 1's translation
        // of bone 3 is at 1 * 120 + 7 = 127, and the plain loop finds its source with the same
        // sum.
        m_channels = std::make_unique<PAnimationChannel[]>(kClips * kChannels);
        for (uint32_t c = 0; c < kClips; ++c) {
            require(m_clips[c].setAnimationChannelCount(kChannels));
            for (uint32_t i = 0; i < kChannels; ++i) {
                PAnimationChannel& channel = m_channels[c * kChannels + i];
                require(channel.setSceneTarget(&getClassDescriptorFor<PNode>(), boneName(i / 2)));
                fillChannel(channel, m_times, i % 2 == 0, i + 7 * c);
                m_clips[c].setAnimationChannel(i, &channel);
            }
            require(m_set.appendAnimation(&m_clips[c]));
        }
        require(m_set.compile(m_cluster));
    }

    // Members are destroyed from the last to the first, so the set goes before the clips it was
    // given, the clips before their channels, and the cluster the set was compiled with goes last.
    PCluster m_cluster;
    PAnimationChannelTimes m_times;
    std::unique_ptr<PAnimationChannel[]> m_channels;
    PAnimationClip m_clips[kClips];
    PAnimationSet m_set;
};

// One animated skeleton: its nodes, its two clip players with their own clocks, the blend and the
// bound instance.
struct Animated {
    // Links the members to each other by address, so an Animated must stay where it was built. It
    // also keeps pointers into clips, which must outlive it.
    void build(Clips& clips, uint32_t index)
    {
        root.setName("root");
        for (uint32_t b = 0; b < kBones; ++b) {
            bones[b].setName(boneName(b));
            root.addChild(bones[b]);
        }
        for (uint32_t c = 0; c < kClips; ++c) {
            // Spreads the skeletons over 17 phases so that they don't all sample the same keys.
            // Index 20 gives 20 % 17 = 3, so its clocks start at 0.3 and 0.35.
            clocks[c].m_offset = float(index % 17) * 0.1f + float(c) * 0.05f;
            players[c].m_animationSet = &clips.m_set;
            require(players[c].setAnimationClip(&clips.m_clips[c]));
            require(players[c].setTimeController(&clocks[c]));
        }
        blender.m_animationSet = &clips.m_set;
        require(blender.setSourceCount(kClips));
        for (uint32_t c = 0; c < kClips; ++c) {
            require(blender.setSource(c, &players[c]));
            // The weights add up to 1, so the plain loop gets the same mix from a single blend
            // factor of 0.7 towards the second clip. Changing one side means changing the other.
            require(blender.setSourceWeight(c, c == 0 ? 0.3f : 0.7f));
        }
        target.m_animationSet = &clips.m_set;
        require(target.setAnimDataSource(&blender));
        PAnimationChannelTargetBindScene bind(&root);
        PAnimationChannelTargetBind* binds[] = {&bind};
        require(instance.bindTargetBlenderController(&target, binds, 1));
    }

    PNode root;
    PNode bones[kBones];
    PTimeScaleOffsetController clocks[kClips];
    PAnimationController players[kClips];
    PAnimationWeightedBlenderController blender;
    PAnimationTargetBlenderController target;
    PAnimationNetworkInstance instance;
};

double frameTime(PThreadPool& pool, Animated* animated)
{
    // Room for 128 instances while a frame pushes 200, so a whole frame never waits in the queue
    // at once. The array is declared outside the timed lambda and reused by each repetition's
    // queue.
    PAnimationNetworkInstance* storage[128];
    return PBench::bestOf(kRepetitions, [&] {
        // Moves every skeleton's clocks on before anything is pushed, so each repetition evaluates
        // new times.
        require(PTimeController::advanceGlobalTime(1.0f / 60.0f));
        PAnimationNetworkInstanceQueue queue(storage, 128, pool);
        for (uint32_t i = 0; i < kInstances; ++i)
            require(queue.push(&animated[i].instance));
        // Waits for the pushed networks inside the timed section; without it the time would leave
        // out work still running on the pool.
        queue.finish();
    });
}

} // namespace

int main()
{
    if (initialiseEngine() != PE_OK)
        return 1;
    void* ring = allocateAligned(kRingBytes, 16);
    if (!ring || PPreprocessRingBuffer::instance().initialise(ring, kRingBytes) != PE_OK)
        return 1;
    {
        // The clips, skeletons and pools live in this inner block so that they are gone before the
        // ring buffer and the engine are shut down below.
        Clips clips;
        auto animated = std::make_unique<Animated[]>(kInstances);
        for (uint32_t i = 0; i < kInstances; ++i)
            animated[i].build(clips, i);
        // Needs a built instance, because the slot count is read from the first one. The others
        // bind the same set to the same bones, so it stands for all, and 128 matches the queue
        // storage in frameTime.
        require(PAnimationNetworkInstance::reserveSlotBuffer(128 * animated[0].instance.m_slotArrayElementsRequired));

        PThreadPoolImmediate single;
        PThreadPoolWorkStealing workers(kWorkers, 2048);
        require(single.initialize());
        require(workers.initialize());
        PBench::printTitle("200 skeletons of 60 bones, each a weighted blend of two clips, per frame");
        // The times in the pair follow the order of the two labels, and the braces evaluate them
        // left to right: workers first, then the single thread.
        PBench::printFiveRuns("8 workers, per frame", "one thread, per frame", PBench::PRatio::ShareOfSpeed, [&] {
            return PBench::PTimedPair{frameTime(workers, animated.get()), frameTime(single, animated.get())};
        });

        // Both clips sampled for every bone, the rotations and translations blended by weight.
        PAnimationSlot slots[kChannels];
        // Kept outside the lambda so that time runs on from one repetition to the next.
        uint32_t frame = 0;
        auto loopFrame = [&] {
            ++frame;
            const float* times = clips.m_times.getTimes();
            for (uint32_t i = 0; i < kInstances; ++i) {
                // Each clip's time is the clock's offset plus the loop's own frames, folded into
                // two seconds: offset 0.35 at frame 120 gives 2.35, which wraps to 0.35.
                float t[kClips];
                for (uint32_t c = 0; c < kClips; ++c)
                    t[c] = std::fmod(animated[i].clocks[c].m_offset + float(frame) / 60.0f, 2.0f);
                for (uint32_t channel = 0; channel < kChannels; ++channel) {
                    float sampled[kClips][4];
                    for (uint32_t c = 0; c < kClips; ++c) {
                        const PAnimationChannel& source = clips.m_channels[c * kChannels + channel];
                        // Stops at the last but one key, since key + 1 is read as well. With 60
                        // keys the highest pair is 58 and 59.
                        const uint32_t key = std::min(findKeyIndex(times, kKeys, t[c]), kKeys - 2);
                        float a[4];
                        float b[4];
                        readKey(source.m_valueKeys.getElements(), key, 4, a);
                        readKey(source.m_valueKeys.getElements(), key + 1, 4, b);
                        // The clamp holds the end keys for a time outside the chosen pair instead
                        // of extrapolating.
                        const float u = std::clamp((t[c] - times[key]) / (times[key + 1] - times[key]), 0.0f, 1.0f);
                        if (channel % 2 == 0)
                            blendQuaternions(a, b, u, sampled[c]);
                        else
                            lerpKeys(a, b, u, sampled[c]);
                    }
                    if (channel % 2 == 0)
                        blendQuaternions(sampled[0], sampled[1], 0.7f, slots[channel].m_value);
                    else
                        lerpKeys(sampled[0], sampled[1], 0.7f, slots[channel].m_value);
                }
            }
        };
        // Turns a frame's time into a bone's share: 200 * 60 = 12000 bones, so a frame of 12 ms
        // would be 1 microsecond per bone.
        const double perBone = 1.0 / double(kInstances * kBones);
        PBench::printFiveRuns("network on one thread, per bone", "plain sample and blend loop, per bone",
                              PBench::PRatio::MultipleOfTime, [&] {
                                  return PBench::PTimedPair{frameTime(single, animated.get()) * perBone,
                                                            PBench::bestOf(kRepetitions, loopFrame) * perBone};
                              });
        workers.terminate();
        single.terminate();
    }
    // The ring buffer is shut down before the memory it was given is released.
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ring);
    terminateEngine();
    return 0;
}
