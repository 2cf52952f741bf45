// The studio's animation controllers: the weighted additive blender's and the slot filter's kernels
// and packets, the clip controller that fires its events, the mirrored-clip fix-up, and all of
// them in a network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "game/animation/HybridAnimationEventController.h"
#include "game/animation/SkeletalAnimationFixupMarker.h"
#include "game/animation/TargetMask.h"
#include "game/animation/WeightedAdditiveBlenderController.h"
#include "game/animation/WeightedSlotFilter.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using namespace Vornak::Animation;
using Plinth::PScene::PNode;

namespace {

const float kHalfRoot = std::sqrt(0.5f);

using Value = std::vector<float>;

// A slot of target 7 holding a value of that channel kind; word 7 carries the mirror flags.
PAnimationSlot slotOf(Mode kind, const Value& value, uint32_t flags = 0)
{
    // Zeroing first matters: a key type of 0 is how both kernels' tests express a slot without a
    // value, so a slot made here has one only because the key type is filled in below.
    PAnimationSlot slot{};
    std::copy_n(value.begin(), 4, slot.m_value);
    // Linear and Step slots both get the translation key type; only m_interp tells them apart, and
    // that is the word the kernels branch on.
    slot.m_keyType = PAnimationSlot::keyTypeWord(&keyType(kind == Mode::Quaternion ? K::Rotation : K::Translation));
    slot.m_interp = uint32_t(kind);
    slot.m_targetIndex = 7;
    slot.m_unused = flags;
    return slot;
}

// Runs the source's kernel over one slot (set slot `slot`), fed one slot per input (nullopt: the
// input has no value), after the source wrote its packet. Nullopt when the output has no value.
std::optional<Value> runKernel(const PAnimationDataSource& source, const std::vector<std::optional<PAnimationSlot>>& inputs,
                               uint32_t slot = 0)
{
    // Zeroed and aligned to 16, as the packet is read back through typed pointers. The size check
    // below only reports a packet that is too large, so a test whose source needs more than 512
    // bytes has to enlarge this buffer first.
    alignas(16) uint8_t packet[512] = {};
    uint32_t size = 0;
    EXPECT_LE(source.getPacketSize(), sizeof(packet));
    EXPECT_EQ(source.writePacket(nullptr, packet, nullptr, size), PE_OK);
    std::vector<PAnimationSlot> slots;
    // An input without a value still takes its place in the list, as a zeroed slot, so that the
    // indices of the inputs after it keep matching their weights and signs.
    for (const auto& input : inputs)
        slots.push_back(input.value_or(PAnimationSlot{}));
    // The arrays hold addresses of elements of slots, and the list below holds addresses of
    // elements of arrays. Each vector is therefore complete before the next one points into it;
    // adding an element later could move the storage and leave those pointers dangling.
    std::vector<PAnimationSlotArray> arrays;
    for (PAnimationSlot& slot : slots)
        arrays.emplace_back(&slot);
    std::vector<const PAnimationSlotArray*> list;
    for (const PAnimationSlotArray& array : arrays)
        list.push_back(&array);
    PAnimationSlot out{};
    PAnimationSlotArray destination(&out);
    // The chunk covers one slot that lies at `slot` in the set. The kernel finds its data at k = 0
    // but looks up its weight at `slot`, which is how a filter case reaches a slot past the end of
    // the mask.
    const PAnimationSlotListIndex index(&keyType(K::Translation), 0, 7);
    EXPECT_EQ(source.getKernel()(&destination, list.data(), uint32_t(list.size()), packet, nullptr, {&index, 1, slot, slot + 1}),
              PE_OK);
    if (!out.m_keyType)
        return std::nullopt;
    // An output with a value must also name its target. This holds for the blender when input 0 is
    // empty too, so the target may not be taken from the base alone.
    EXPECT_EQ(out.m_targetIndex, 7u);
    return Value(out.m_value, out.m_value + 4);
}

void expectNear(const std::optional<Value>& actual, const std::optional<Value>& expected, const char* name)
{
    // ASSERT leaves this helper at once, so the loop below never dereferences an actual value that
    // is absent. When both are absent they agree, and the loop condition stops before the first
    // lane.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    for (uint32_t lane = 0; expected && lane < 4; ++lane)
        EXPECT_NEAR((*actual)[lane], (*expected)[lane], 1e-5f) << name << " lane " << lane;
}

// weights has one entry per input, while mirrored lists the indices of the inputs to mirror; an
// input that is not listed keeps the sign +1.
struct AdditiveCase {
    const char* name;
    std::vector<float> weights;
    std::vector<uint32_t> mirrored;
    std::vector<std::optional<PAnimationSlot>> inputs;
    std::optional<Value> expected;
};

TEST(WeightedAdditiveBlender, AddsWeightedMirroredInputsOntoInputZeroByChannelKind)
{
    const float s = kHalfRoot;
    const PAnimationSlot quarterAboutX = slotOf(Mode::Quaternion, {s, 0, 0, s});
    // A quaternion holds the sine and cosine of half its angle. Half of a quarter turn is pi/4, so
    // its components are those of pi/8.
    const float eighth[4] = {std::sin(float(M_PI) / 8), 0, 0, std::cos(float(M_PI) / 8)};
    // In the first case 0x50 sets bits 4 and 6, so x and z of the layer change sign: 1 - 0.5 * 2 =
    // 0, 2 + 0.5 * 4 = 4, 3 - 0.5 * 6 = 0, and the fourth word gives 4 + 0.5 * 8 = 8. In the first
    // rotation case the order shows in y: base times layer gives +0.5, layer times base would give
    // -0.5.
    const AdditiveCase cases[] = {
        {"vectors: flagged lanes of a mirrored input change sign, the fourth word never",
         {1, 0.5f},
         {1},
         {slotOf(Mode::Linear, {1, 2, 3, 4}), slotOf(Mode::Linear, {2, 4, 6, 8}, 0x50)},
         Value{0, 4, 0, 8}},
        {"vectors: the flags do nothing on an unmirrored input",
         {1, 0.5f},
         {},
         {slotOf(Mode::Linear, {1, 2, 3, 4}), slotOf(Mode::Linear, {2, 4, 6, 8}, 0x70)},
         Value{2, 4, 6, 8}},
        {"vectors: no base starts from zero", {1, 2, 1}, {}, {std::nullopt, slotOf(Mode::Linear, {1, 1, 1, 1}), std::nullopt},
         Value{2, 2, 2, 2}},
        {"rotations: a layer turns on the right of the base",
         {1, 1},
         {},
         {slotOf(Mode::Quaternion, {0, 0, s, s}), quarterAboutX},
         Value{0.5f, 0.5f, 0.5f, 0.5f}},
        {"rotations: half a layer is half its turn from the identity",
         {1, 0.5f},
         {},
         {std::nullopt, quarterAboutX},
         Value{eighth[0], 0, 0, eighth[3]}},
        {"rotations: a mirrored layer turns the other way about x and y",
         {1, 1},
         {1},
         {std::nullopt, slotOf(Mode::Quaternion, {0.5f, 0.5f, 0.5f, 0.5f})},
         Value{-0.5f, -0.5f, 0.5f, 0.5f}},
        {"rotations: a layer is taken along the shorter arc",
         {1, 1},
         {},
         {std::nullopt, slotOf(Mode::Quaternion, {-s, 0, 0, -s})},
         Value{s, 0, 0, s}},
        {"values: the heaviest input, the first on equal weights",
         {0.1f, 0.2f, 0.6f, 0.6f},
         {},
         {slotOf(Mode::Step, {1, 1, 1, 1}), slotOf(Mode::Step, {2, 2, 2, 2}), slotOf(Mode::Step, {3, 3, 3, 3}),
          slotOf(Mode::Step, {4, 4, 4, 4})},
         Value{3, 3, 3, 3}},
        {"values: the heaviest input that has a value",
         {0.1f, 0.2f, 0.6f},
         {},
         {slotOf(Mode::Step, {1, 1, 1, 1}), slotOf(Mode::Step, {2, 2, 2, 2}), std::nullopt},
         Value{2, 2, 2, 2}},
        {"no input has a value", {1, 1}, {}, {std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const AdditiveCase& c : cases) {
        // Each case gets a new blender, since weights and signs outlive a resize and would leak
        // from one case into the next.
        WeightedAdditiveBlenderController blender;
        // The inputs must exist before weights and signs are set, because an index past them is
        // refused.
        ASSERT_EQ(blender.setSourceCount(uint32_t(c.inputs.size())), PE_OK);
        for (uint32_t i = 0; i < c.weights.size(); ++i)
            ASSERT_EQ(blender.setInputWeight(i, c.weights[i]), PE_OK);
        for (uint32_t i : c.mirrored)
            ASSERT_EQ(blender.setInputMirrored(i, true), PE_OK);
        expectNear(runKernel(blender, c.inputs), c.expected, c.name);
    }

    // A kind the blender does not know has no value.
    WeightedAdditiveBlenderController blender;
    ASSERT_EQ(blender.setSourceCount(1), PE_OK);
    PAnimationSlot unknown = slotOf(Mode::Linear, {1, 2, 3, 4});
    // The key type stays set, so the input does carry a value and only the unknown kind can leave
    // the output empty.
    unknown.m_interp = 3;
    EXPECT_FALSE(runKernel(blender, {unknown}).has_value());
}

TEST(WeightedAdditiveBlender, KeepsWeightsAndSignsAcrossResizesAndMarksOnlyWeightedInputs)
{
    WeightedAdditiveBlenderController blender;
    ASSERT_EQ(blender.setSourceCount(2), PE_OK);
    ASSERT_EQ(blender.setInputWeight(1, 0.25f), PE_OK);
    ASSERT_EQ(blender.setInputMirrored(1, true), PE_OK);
    // Growing from 2 to 4 must keep input 1's weight 0.25 and sign -1, while inputs 2 and 3 start
    // at (0, +1). The packet below shows both.
    ASSERT_EQ(blender.setSourceCount(4), PE_OK);
    // With four inputs the last valid index is 3; the count itself is already out of range.
    EXPECT_EQ(blender.setInputMirrored(4, true), PE_OUT_OF_RANGE);
    EXPECT_EQ(blender.setInputWeight(4, 1), PE_OUT_OF_RANGE);
    ASSERT_EQ(blender.setInputWeight(3, 1), PE_OK);

    // (weight, sign) per input after a 16-byte header; room for 4 pairs and the header.
    EXPECT_EQ(blender.getPacketSize(), 48u);
    alignas(16) uint8_t packet[48];
    uint32_t size = 0;
    ASSERT_EQ(blender.writePacket(nullptr, packet, nullptr, size), PE_OK);
    EXPECT_EQ(size, 48u);
    const auto* header = reinterpret_cast<const PAnimationPacketHeader*>(packet);
    EXPECT_EQ(header->m_payloadOffset, 16u);
    const auto* pairs = reinterpret_cast<const float*>(packet + 16);
    EXPECT_EQ(std::vector<float>(pairs, pairs + 8), (std::vector<float>{0, 1, 0.25f, -1, 0, 1, 1, 1}));
    ASSERT_EQ(blender.setInputMirrored(1, false), PE_OK);
    EXPECT_EQ(blender.mSigns[1], 1.0f);

    // Input 0, the base, has weight 0 here: like input 2 it is not evaluated.
    uint8_t needed[6] = {};
    // Input i is marked at needed[inputIndices[i]], not at needed[i]. Inputs 1 and 3 have a
    // weight, so entries 4 and 2 become 1, while the entries for inputs 0 and 2, at 5 and 3, stay
    // 0.
    const uint32_t inputIndices[] = {5, 4, 3, 2};
    blender.markNeededInputs(needed, inputIndices);
    EXPECT_EQ(std::vector<uint8_t>(needed, needed + 6), (std::vector<uint8_t>{0, 0, 1, 0, 1, 0}));
}

struct FilterCase {
    const char* name;
    // The mask's weight of the slot at full strength; none: no mask.
    std::optional<float> weight;
    std::optional<PAnimationSlot> input;
    std::optional<Value> expected;
    // At the default 0 the slot is the one the mask has a weight for; slot 1 belongs to the set
    // but lies past the mask's single weight.
    uint32_t slot = 0;
};

TEST(WeightedSlotFilter, ScalesEachSlotByItsMaskWeightByChannelKind)
{
    const float s = kHalfRoot;
    const float eighth[4] = {std::sin(float(M_PI) / 8), 0, 0, std::cos(float(M_PI) / 8)};
    const FilterCase cases[] = {
        {"no mask passes the value on", std::nullopt, slotOf(Mode::Linear, {1, 2, 3, 4}), Value{1, 2, 3, 4}},
        {"vectors: x, y and z scaled, the fourth word kept", 0.5f, slotOf(Mode::Linear, {1, 2, 3, 4}), Value{0.5f, 1, 1.5f, 4}},
        {"values: the same", 0.5f, slotOf(Mode::Step, {1, 2, 3, 4}), Value{0.5f, 1, 1.5f, 4}},
        {"rotations: part of the way from the identity", 0.5f, slotOf(Mode::Quaternion, {s, 0, 0, s}),
         Value{eighth[0], 0, 0, eighth[3]}},
        {"rotations: along the shorter arc", 0.5f, slotOf(Mode::Quaternion, {-s, 0, 0, -s}), Value{eighth[0], 0, 0, eighth[3]}},
        {"rotations: weight 0 is the identity", 0.0f, slotOf(Mode::Quaternion, {s, 0, 0, s}), Value{0, 0, 0, 1}},
        {"a slot the mask has no weight for passes on", 0.5f, slotOf(Mode::Linear, {1, 2, 3, 4}), Value{1, 2, 3, 4}, 1},
        {"no value in, none out", 0.5f, std::nullopt, std::nullopt},
    };
    // Two slots in the set against one weight in the mask: the filter sends the smaller count, 1,
    // so slot 1 reaches the kernel without a weight and must come out unchanged.
    PAnimationSet set;
    ASSERT_EQ(set.m_slotArrayIndices.resize(2), PE_OK);
    for (const FilterCase& c : cases) {
        TargetMask mask;
        ASSERT_EQ(mask.mSlotWeights.resize(1), PE_OK);
        mask.mSlotWeights[0] = c.weight.value_or(1.0f);
        TargetMaskInstance instance;
        instance.mTargetMask = &mask;
        // At full strength the weight sent equals the slot's own, so each case can state it
        // directly.
        instance.mMaskWeight = 1.0f;
        // The filter takes its weight count from this array, so it is sized by hand here; left
        // empty, it would turn the masked cases into pass-through.
        ASSERT_EQ(instance.mOutputSlotWeights.resize(1), PE_OK);
        WeightedSlotFilter filter;
        filter.m_animationSet = &set;
        filter.setMask(c.weight ? &instance : nullptr);
        expectNear(runKernel(filter, {c.input}, c.slot), c.expected, c.name);
    }
}

TEST(WeightedSlotFilter, RecomputesItsMasksWeightsAndTakesNoMoreThanTheSetHasSlots)
{
    PAnimationSet set;
    ASSERT_EQ(set.m_slotArrayIndices.resize(2), PE_OK);
    TargetMask mask;
    // One weight more than the set has slots. The third must not be counted, as the packet is
    // sized by the set and not by the mask.
    ASSERT_EQ(mask.mSlotWeights.resize(3), PE_OK);
    std::fill_n(mask.mSlotWeights.getElements(), 3, 0.0f);
    TargetMaskInstance instance;
    instance.mTargetMask = &mask;
    instance.mMaskWeight = 0.25f;
    ASSERT_EQ(instance.mOutputSlotWeights.resize(3), PE_OK);
    // Filled with 1, a value the recomputed weights do not have, so the 0.75 expected below can
    // only appear if writePacket updates the mask first.
    std::fill_n(instance.mOutputSlotWeights.getElements(), 3, 1.0f);
    WeightedSlotFilter filter;
    filter.m_animationSet = &set;
    filter.setMask(&instance);

    // A header, the count and two weights in 32 bytes.
    EXPECT_EQ(filter.getPacketSize(), 32u);
    alignas(16) uint8_t packet[32];
    uint32_t size = 0;
    ASSERT_EQ(filter.writePacket(nullptr, packet, nullptr, size), PE_OK);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(reinterpret_cast<const PAnimationPacketHeader*>(packet)->m_payloadOffset, 16u);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(packet + 16), 2u);
    // The weights follow the 16-byte header and the 4-byte count.
    const auto* weights = reinterpret_cast<const float*>(packet + 20);
    // A slot weight of 0 at a quarter of the strength takes a quarter off the full weight: 1 -
    // 0.25 * (1 - 0) = 0.75.
    EXPECT_EQ(std::vector<float>(weights, weights + 2), (std::vector<float>{0.75f, 0.75f}));
}

// Records what each event call heard.
class ListeningInstance : public PAnimationNetworkInstance {
public:
    // Ids are kept in call order with repeats, so a test sees an event raised twice or out of
    // turn. Tests clear the list between steps.
    void onAnimationEvent(const PAnimationEvent* event, float, float) override { heard.push_back(event->m_id); }
    std::vector<uint32_t> heard;
};

PAnimationEventList eventsAt(std::initializer_list<std::pair<float, uint32_t>> events)
{
    PAnimationEventList list;
    for (const auto& [time, id] : events)
        EXPECT_EQ(list.addEvent(PAnimationEvent(time, id)), PE_OK);
    return list;
}

TEST(HybridAnimationEventController, FiresTheEventsItsClipTimePassesOnceEach)
{
    PCluster cluster;
    ThreeBoneSet bones(cluster);
    ASSERT_EQ(bones.set->compile(cluster), PE_OK);
    PTimeScaleOffsetController clock;
    // With scale 0 the clock does not run with real time, and its offset alone sets the clip time
    // of each step.
    clock.m_scale = 0.0f;
    HybridAnimationEventController controller;
    controller.m_animationSet = bones.set;
    ASSERT_EQ(controller.setAnimationClip(bones.clip), PE_OK);
    controller.setTimeController(&clock);
    PAnimationEventList list = eventsAt({{0.0f, 1}, {0.5f, 2}, {0.9f, 3}, {1.0f, 4}, {2.5f, 5}});
    PAnimationEventList other = eventsAt({{0.1f, 6}});

    ListeningInstance instance;
    // The 16 spare bytes let `aligned` move the start up to the next multiple of 16, which costs
    // at most 15: an address ending in 0x9 moves up 7 bytes to the next one ending in 0x0.
    std::vector<uint8_t> packet(controller.getPacketSize() + 16);
    std::vector<uint8_t> persistent(controller.getPersistentSize() + 16);
    auto aligned = [](std::vector<uint8_t>& bytes) {
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(bytes.data()) + 15) & ~uintptr_t(15));
    };
    // The clip key cache the clip kernel keeps comes first; the event state must not overwrite it.
    const uint32_t keyCacheBytes = 4 * bones.set->m_slotArrayIndices.getCount();
    // A recognisable pattern stands in for the key cache, one 4-byte entry per slot. It is counted
    // again after the last step, and each of its bytes must still be there.
    std::fill_n(static_cast<uint8_t*>(aligned(persistent)), keyCacheBytes, uint8_t(0xAB));

    struct Step {
        float clock_s;
        PAnimationEventList* list;
        float start_s;
        std::vector<uint32_t> heard;
    };
    // List times count from start_s: at clock 3.25 with start 3 the list stands at 0.25, so the
    // event at 0.1 has been passed. A step raises what lies after the previous time, up to and
    // including the new one. Going from 0.9 to 0.1 is a loop, which raises the events at 1.0 and
    // 2.5 before the one at 0.
    const Step steps[] = {
        {0.5f, &list, 0.0f, {2}},          // a new list starts at the current time, its events included
        {0.5f, &list, 0.0f, {}},           // time standing still raises nothing again
        {0.9f, &list, 0.0f, {3}},
        {0.1f, &list, 0.0f, {4, 5, 1}},    // a loop: the rest of the list, then its start
        {2.5f, &list, 0.0f, {2, 3, 4, 5}},
        {2.5f, &list, 0.0f, {}},           // above 2 s too
        {3.00005f, &list, 3.0f, {1}},      // within 0.0001 s of the start is the start
        {3.2f, &list, 3.0f, {}},
        {3.0f, &other, 3.0f, {}},          // a new list: no loop from the old time
        {3.25f, &other, 3.0f, {6}},
    };
    std::vector<std::vector<uint32_t>> heard, expected;
    for (const Step& step : steps) {
        clock.m_offset = step.clock_s;
        // The same list is handed over again in each step, as a caller does per frame. Doing so
        // must not restart it, or the step that stands still at 0.5 would raise event 2 twice.
        controller.setEventList(step.list, step.start_s);
        uint32_t size = 0;
        // Events are raised while the packet is written, so clock and list have to be in place
        // before this call.
        ASSERT_EQ(controller.writePacket(&instance, aligned(packet), aligned(persistent), size), PE_OK);
        heard.push_back(instance.heard);
        expected.push_back(step.heard);
        instance.heard.clear();
    }
    EXPECT_EQ(heard, expected);
    const auto* cache = static_cast<const uint8_t*>(aligned(persistent));
    EXPECT_EQ(std::count(cache, cache + keyCacheBytes, uint8_t(0xAB)), int(keyCacheBytes));
}

// Constant clips on the joint "joint": a turn about x and a translation.
struct JointClips {
    // The set and its clips are created in the caller's cluster, which must outlive this struct.
    // The set still has to be compiled once the clips have been added.
    explicit JointClips(PCluster& cluster) : set(createIn<PAnimationSet>(cluster)) {}

    PAnimationClip* add(PCluster& cluster, float degrees, const Value& translation)
    {
        PAnimationClip* clip = createIn<PAnimationClip>(cluster);
        EXPECT_EQ(clip->setAnimationConstantChannelCount(2), PE_OK);
        // Half the angle in radians: 90 degrees give pi/4, the argument of the quaternion's sine
        // and cosine.
        const float half = degrees * float(M_PI) / 360.0f;
        const Value values[] = {{std::sin(half), 0, 0, std::cos(half)}, translation};
        const Mode modes[] = {Mode::Quaternion, Mode::Linear};
        const K types[] = {K::Rotation, K::Translation};
        for (uint32_t c = 0; c < 2; ++c) {
            PAnimationConstantChannel& channel = clip->m_constantChannels[c];
            // Both channels aim at the same node by name, so the scene needs a node called "joint"
            // for the pose to arrive.
            EXPECT_EQ(channel.setSceneTarget(&getClassDescriptorFor<PNode>(), "joint"), PE_OK);
            channel.m_keyType = &keyType(types[c]);
            channel.m_interp = int32_t(modes[c]);
            std::copy_n(values[c].begin(), 4, channel.m_value);
        }
        EXPECT_EQ(set->appendAnimation(clip), PE_OK);
        return clip;
    }

    PAnimationSet* set;
};

TEST(AnimationControllers, AMirroredHalfLayerOverAReferencePoseRaisesItsEventOnceAndSkipsSlotsOfWeightZero)
{
    PCluster cluster;
    JointClips clips(cluster);
    PAnimationClip* reference = clips.add(cluster, 0, {1, 0, 0, 0});
    PAnimationClip* turn = clips.add(cluster, 90, {0, 2, 0, 0});
    ASSERT_EQ(clips.set->compile(cluster), PE_OK);
    prepareNetworkPools();

    PTimeScaleOffsetController clock;
    clock.m_scale = 0.0f;
    // The clock stays at 0, so this event is due in the first frame, and standing still must not
    // raise it in the second.
    PAnimationEventList events = eventsAt({{0.0f, 7}});
    // Each slot's controller under its filter, as a tree builds them. Slot 2 has no clip: evaluating
    // it would refuse the submission, but its weight is 0.
    HybridAnimationEventController controllers[3];
    WeightedSlotFilter filters[3];
    WeightedAdditiveBlenderController blender;
    blender.m_animationSet = clips.set;
    ASSERT_EQ(blender.setSourceCount(3), PE_OK);
    PAnimationClip* played[] = {reference, turn, nullptr};
    for (uint32_t slot = 0; slot < 3; ++slot) {
        controllers[slot].m_animationSet = clips.set;
        if (played[slot]) {
            ASSERT_EQ(controllers[slot].setAnimationClip(played[slot]), PE_OK);
        }
        controllers[slot].setTimeController(&clock);
        filters[slot].m_animationSet = clips.set;
        // Values flow from controller through filter and blender to the target controller. The
        // filters have no mask here and pass their slots on unchanged, so the result depends on
        // the blender's weights and signs alone.
        ASSERT_EQ(filters[slot].setAnimDataSource(&controllers[slot]), PE_OK);
        ASSERT_EQ(blender.setSource(slot, &filters[slot]), PE_OK);
    }
    controllers[1].setEventList(&events, 0.0f);
    ASSERT_EQ(blender.setInputWeight(0, 1), PE_OK);
    ASSERT_EQ(blender.setInputWeight(1, 0.5f), PE_OK);
    ASSERT_EQ(blender.setInputMirrored(1, true), PE_OK);
    PAnimationTargetBlenderController target;
    target.m_animationSet = clips.set;
    ASSERT_EQ(target.setAnimDataSource(&blender), PE_OK);

    PNode root;
    auto* joint = new PNode;
    joint->setName("joint");
    root.addChild(*joint);
    // Declared after root, this pointer deletes the joint before root is destroyed.
    std::unique_ptr<PNode> jointOwner(joint);
    PAnimationChannelTargetBindScene bind(&root);
    PAnimationChannelTargetBind* binds[] = {&bind};
    ListeningInstance instance;
    ASSERT_EQ(instance.bindTargetBlenderController(&target, binds, 1), PE_OK);
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);

    // Half of a quarter turn about x, mirrored: an eighth turn the other way; half the layer's
    // translation added to the reference pose's.
    const float c = kHalfRoot;
    // Rows one to three hold a turn of -45 degrees about x, and the last row the translation. Its
    // y is 0 + 0.5 * 2 = 1 and keeps its sign although the layer is mirrored, since a vector lane
    // changes sign only where its slot flags it.
    const float expected[16] = {1, 0, 0, 0, 0, c, -c, 0, 0, c, c, 0, 1, 1, 0, 1};
    std::vector<std::vector<uint32_t>> heard;
    for (uint32_t frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(instance.submitJob(pool), PE_OK);
        // The matrix and the heard events are read only once the job has finished.
        ASSERT_EQ(instance.waitForJob(), PE_OK);
        const auto* matrix = reinterpret_cast<const float*>(&joint->m_localMatrix);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix[i], expected[i], 1e-5f) << "frame " << frame << " element " << i;
        heard.push_back(instance.heard);
        instance.heard.clear();
    }
    EXPECT_EQ(heard, (std::vector<std::vector<uint32_t>>{{7}, {}}));
}

// Keyed channels of one clip, each on the named node.
PAnimationClip* clipOn(PCluster& cluster, const char* name, std::initializer_list<const char*> nodes)
{
    auto* times = createIn<PAnimationChannelTimes>(cluster);
    fillTimes(*times, {0.0f, 1.0f});
    auto* channels = createIn<PAnimationChannel>(cluster, uint32_t(nodes.size()));
    PAnimationClip* clip = createIn<PAnimationClip>(cluster);
    clip->setName(name);
    EXPECT_EQ(clip->setAnimationChannelCount(uint32_t(nodes.size())), PE_OK);
    uint32_t c = 0;
    for (const char* node : nodes) {
        // Two keys of four floats, one for each of the times 0 and 1.
        fillChannel(channels[c], K::Translation, times, {0, 0, 0, 0, 1, 1, 1, 0});
        EXPECT_EQ(channels[c].setSceneTarget(&getClassDescriptorFor<PNode>(), node), PE_OK);
        clip->setAnimationChannel(c, &channels[c]);
        ++c;
    }
    return clip;
}

// Names come in channel order, so a comparison also shows which channel was given which target.
std::vector<std::string> targetNames(const PAnimationClip& clip)
{
    std::vector<std::string> names;
    for (uint32_t c = 0; c < clip.getAnimationChannelCount(); ++c)
        names.push_back(clip.getAnimationChannel(c)->getTargetName());
    return names;
}

TEST(SkeletalAnimationFixupMarker, MirroredTwinsDriveTheirClipsTargetsAndTheSetBindsAgain)
{
    PCluster cluster;
    PAnimationSet* set = createIn<PAnimationSet>(cluster);
    PAnimationClip* run = clipOn(cluster, "Run", {"l_arm", "l_leg"});
    // The twin has one channel more than "Run", so the fix-up also meets a channel without a
    // counterpart.
    PAnimationClip* runMirrored = clipOn(cluster, "Run_m", {"r_arm", "r_leg", "spine"});
    // Only an exact name is a twin: "Walk_mirror" merely contains "Walk_m".
    PAnimationClip* walk = clipOn(cluster, "Walk", {"l_foot"});
    PAnimationClip* walkMirror = clipOn(cluster, "Walk_mirror", {"r_foot"});
    for (PAnimationClip* clip : {run, runMirrored, walk, walkMirror})
        ASSERT_EQ(set->appendAnimation(clip), PE_OK);

    SkeletalAnimationFixupMarker marker;
    // Without a set the marker reports success and does nothing, so the clip is still unbound.
    EXPECT_EQ(marker.fixup(&cluster), PE_OK);
    EXPECT_EQ(runMirrored->m_binding, nullptr);

    marker.setAnimationSet(set);
    marker.setMirrorClipTag("_m");
    ASSERT_EQ(marker.fixup(&cluster), PE_OK);
    // Targets are carried over by channel index: channels 0 and 1 take the names of "Run", and
    // channel 2 keeps "spine" because "Run" has no third channel.
    EXPECT_EQ(targetNames(*runMirrored), (std::vector<std::string>{"l_arm", "l_leg", "spine"}));
    EXPECT_EQ(targetNames(*walkMirror), (std::vector<std::string>{"r_foot"}));
    EXPECT_EQ(targetNames(*run), (std::vector<std::string>{"l_arm", "l_leg"}));
    std::vector<std::string> setTargets;
    for (uint32_t t = 0; t < set->m_targets.getCount(); ++t)
        setTargets.push_back(set->m_targets[t].getTargetName());
    // Sorted because the test does not depend on the order in which the set gathers its targets.
    std::sort(setTargets.begin(), setTargets.end());
    // r_arm and r_leg are gone after the renaming, and l_arm and l_leg appear once although two
    // clips drive them. Stale targets here would mean that the set was not bound again.
    EXPECT_EQ(setTargets, (std::vector<std::string>{"l_arm", "l_foot", "l_leg", "r_foot", "spine"}));
    EXPECT_NE(runMirrored->m_binding, nullptr);
}

} // namespace
