// The kernels on one chunk laid out by hand: the weighted and additive blends per mode, the slot
// filter's merge with its block list, and the event controller's windows.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PTimeController.h"
#include "engine/testsupport/AnimationFixtures.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;

namespace {

using Value = std::vector<float>;

// An input slot: a value in a mode, or empty.
struct In {
    // Up to four floats; lanes that are not given stay zero in the slot.
    Value value;
    int32_t mode = 0;
};
// A negative mode asks slotOf for an empty slot.
const In kEmpty{{}, -1};

PAnimationSlot slotOf(const In& in)
{
    // Zeroed first, because a key type of 0 is what marks a slot as empty.
    PAnimationSlot slot{};
    if (in.mode < 0)
        return slot;
    std::copy(in.value.begin(), in.value.end(), slot.m_value);
    // Any filled slot needs a key type other than 0. The filter test looks for this 5 again in the
    // slots that pass through.
    slot.m_keyType = 5;
    slot.m_interp = uint32_t(in.mode);
    return slot;
}

// Runs the blender's kernel over one slot of the given inputs; nullopt when the slot stays empty.
std::optional<Value> blendOne(PAnimationWeightsBlenderController& blender, const std::vector<In>& inputs,
                              const std::vector<float>& weights)
{
    // The source count comes from the weights but the kernel's input count from the inputs, so a
    // case must give as many of one as of the other.
    EXPECT_EQ(blender.setSourceCount(uint32_t(weights.size())), PE_OK);
    for (uint32_t i = 0; i < weights.size(); ++i)
        EXPECT_EQ(blender.setSourceWeight(i, weights[i]), PE_OK);
    // The blender writes its settings here and the kernel reads them back, so the weights must be
    // set before writePacket runs.
    alignas(16) uint8_t packet[64] = {};
    uint32_t size = 0;
    EXPECT_EQ(blender.writePacket(nullptr, packet, nullptr, size), PE_OK);

    // Slots, arrays and cells are filled in separate loops because each level points into the one
    // before. Taking addresses while a vector still grows could leave them dangling after a
    // reallocation.
    std::vector<PAnimationSlot> slots;
    for (const In& in : inputs)
        slots.push_back(slotOf(in));
    std::vector<PAnimationSlotArray> arrays;
    for (PAnimationSlot& slot : slots)
        arrays.push_back({&slot});
    std::vector<const PAnimationSlotArray*> cells;
    for (const PAnimationSlotArray& array : arrays)
        cells.push_back(&array);
    // Starts out empty, so a key type still 0 after the call means the kernel wrote no result. The
    // kernel returns PE_OK in that case too.
    PAnimationSlot out{};
    PAnimationSlotArray destination{&out};
    // The single slot is a rotation for target 7. Both are checked on the output, which shows that
    // they come from this index and not from the inputs.
    const PAnimationSlotListIndex index(&keyType(K::Rotation), 1, 7);
    const PAnimationChunkContext chunk{&index, 1, 0, 1};
    EXPECT_EQ(blender.getKernel()(&destination, cells.data(), uint32_t(cells.size()), packet, nullptr, chunk), PE_OK);
    if (out.m_keyType == 0)
        return std::nullopt;
    EXPECT_EQ(out.m_keyType, PAnimationSlot::keyTypeWord(&keyType(K::Rotation)));
    EXPECT_EQ(out.m_targetIndex, 7u);
    return Value(out.m_value, out.m_value + 4);
}

TEST(BlendKernels, WeightedAndAdditiveBlendEachModeAsTheirRulesSay)
{
    // Sine and cosine of 45 degrees, so {0, 0, h, h} is a quarter turn about z, and its negation
    // is the same rotation.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        bool additive;
        std::vector<In> inputs;
        std::vector<float> weights;
        std::optional<Value> expected;
    };
    // Modes are 0 for linear, 1 for quaternion and 2 for step. The linear average is (1 * 2 + 3 *
    // 4) / 4 = 3.5. In the additive cases input 0 is the base, taken whole despite its weight of
    // 0: 1 + 0.5 * 2 = 2. Two opposite quaternions would cancel to zero if they were summed
    // without flipping one. The step cases pick the largest weight, so 0.9 beats 0.5 and the base
    // wins there.
    const Case cases[] = {
        {"weighted linear average", false, {{{2, 0, 0, 0}}, {{4, 0, 0, 0}}}, {1, 3}, Value{3.5f, 0, 0, 0}},
        {"weighted with no weight leaves the slot empty", false, {{{2, 0, 0, 0}}, {{4, 0, 0, 0}}}, {0, 0}, std::nullopt},
        {"weighted quaternions join one hemisphere", false, {{{0, 0, h, h}, 1}, {{0, 0, -h, -h}, 1}}, {1, 1},
         Value{0, 0, h, h}},
        {"weighted step keeps the first of equal weights", false,
         {{{1, 0, 0, 0}, 2}, {{2, 0, 0, 0}, 2}, {{3, 0, 0, 0}, 2}}, {0.2f, 0.7f, 0.7f}, Value{2, 0, 0, 0}},
        {"the highest mode of the valid inputs, here one quaternion", false, {kEmpty, {{0, 0, h, h}, 1}}, {1, 2},
         Value{0, 0, h, h}},
        {"additive linear layers on a base", true, {{{1, 1, 1, 0}}, {{2, 0, 0, 0}}}, {0, 0.5f}, Value{2, 1, 1, 0}},
        {"additive quaternion layer on no base turns the identity", true, {kEmpty, {{h, 0, 0, h}, 1}}, {0, 1},
         Value{0, 0, 0, 1}},
        // A half turn about x conjugates a quarter turn about z into one about -z.
        {"additive quaternion layer turns the base's axis", true, {{{0, 0, h, h}, 1}, {{1, 0, 0, 0}, 1}}, {0, 1},
         Value{0, 0, -h, h}},
        {"additive step over every input with its weight", true, {{{1, 0, 0, 0}, 2}, {{2, 0, 0, 0}, 2}}, {0.9f, 0.5f},
         Value{1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New blenders for each case, so no source count or weight carries over from the one
        // before.
        PAnimationWeightedBlenderController weighted;
        PAnimationAdditiveBlenderController additive;
        const std::optional<Value> out =
            c.additive ? blendOne(additive, c.inputs, c.weights) : blendOne(weighted, c.inputs, c.weights);
        // Compares emptiness first, and a mismatch ends the whole test. After it, a filled result
        // implies a filled expectation, so checking out alone is enough before both are read in
        // the loop.
        ASSERT_EQ(out.has_value(), c.expected.has_value());
        for (uint32_t lane = 0; out && lane < 4; ++lane)
            EXPECT_NEAR((*out)[lane], (*c.expected)[lane], 1e-6f) << lane;
    }
}

TEST(SlotFilter, BlockedSlotsStayEmptyAndTheListStaysAscending)
{
    PCluster cluster;
    ThreeBoneSet fixture(cluster);
    ASSERT_EQ(fixture.set->compile(cluster), PE_OK);
    PAnimationSlotFilter filter;
    filter.m_animationSet = fixture.set;
    // Copies the block list at the moment of the call, so each check sees its current state.
    auto list = [&] {
        return std::vector<uint32_t>(filter.m_slotBlockList.getElements(),
                                     filter.m_slotBlockList.getElements() + filter.m_slotBlockList.getCount());
    };
    // Set slots 4 (bone2's scale) and 2 (bone0's translation), the first twice; bone0 has no scale.
    const PAnimationSlotListIndex scale2(&keyType(K::Scale), 0, 2), translation0(&keyType(K::Translation), 0, 0);
    // Slot 4 is blocked before slot 2, yet the list must read {2, 4}. The repeated slot and the
    // one the set doesn't have both return PE_OK and add nothing.
    for (const PAnimationSlotListIndex& slot : {scale2, translation0, scale2, {&keyType(K::Scale), 0, 0}})
        ASSERT_EQ(filter.blockSlot(slot), PE_OK);
    EXPECT_EQ(list(), (std::vector<uint32_t>{2, 4}));

    // A chunk of set slots 1 to 4 from an input whose slots are all valid.
    alignas(16) uint8_t packet[64];
    uint32_t size = 0;
    ASSERT_EQ(filter.writePacket(nullptr, packet, nullptr, size), PE_OK);
    EXPECT_EQ(size, 32u);
    PAnimationSlot input[4];
    PAnimationSlot output[4] = {};
    // Each value is its own position, which shows that passed slots are not shuffled.
    for (uint32_t k = 0; k < 4; ++k)
        input[k] = slotOf({{float(k), 0, 0, 0}});
    PAnimationSlotArray source{input}, destination{output};
    const PAnimationSlotArray* inputs[] = {&source};
    // The chunk begins at set slot 1 and ends before 5, so entry k of the input and output is set
    // slot k + 1.
    const PAnimationChunkContext chunk{fixture.set->m_slotArrayIndices.getElements() + 1, 4, 1, 5};
    ASSERT_EQ(filter.getKernel()(&destination, inputs, 1, packet, nullptr, chunk), PE_OK);
    for (uint32_t k = 0; k < 4; ++k) {
        // Blocked set slots 2 and 4 are entries 1 and 3 of this chunk. They keep the zeros that
        // output started with.
        const bool blocked = k == 1 || k == 3;
        EXPECT_EQ(output[k].m_keyType, blocked ? 0u : 5u) << k;
        EXPECT_EQ(output[k].m_value[0], blocked ? 0.0f : float(k)) << k;
    }

    ASSERT_EQ(filter.unblockSlot(translation0), PE_OK);
    EXPECT_EQ(list(), (std::vector<uint32_t>{4}));
    ASSERT_EQ(filter.unblockSlot(scale2), PE_OK);
    // Unblocking the last slot leaves the list without any storage, not just with a count of zero.
    EXPECT_EQ(filter.m_slotBlockList.getElements(), nullptr);
}

// Records the events it hears, with their window.
class ListeningInstance : public PAnimationNetworkInstance {
public:
    void onAnimationEvent(const PAnimationEvent* event, float from, float to) override
    {
        heard.push_back(std::to_string(event->m_id) + "@" + std::to_string(from) + ".." + std::to_string(to));
    }
    std::vector<std::string> heard;
};

TEST(EventController, EachWindowRaisesItsEventsBothEndsIncludedAndStepsBackWrap)
{
    PAnimationEventList list;
    ASSERT_EQ(list.addEvent(PAnimationEvent(0.5f, 1)), PE_OK);
    ASSERT_EQ(list.addEvent(PAnimationEvent(1.0f, 2)), PE_OK);
    PTimeScaleOffsetController clock;
    // With a scale of 0 the clock shows its offset alone, so the global time, which other tests
    // may have moved, has no effect.
    clock.m_scale = 0.0f;
    PAnimationEventController events;
    events.m_animationEventList = &list;
    events.m_timeController = &clock;
    ListeningInstance instance;
    // Carries the previous time from one call to the next. Zeroed, it makes the first window start
    // at 0.
    PAnimationEventController::Window window{};
    // Starts at a value other than 0 so that the check below proves writePacket sets it.
    uint32_t size = 77;
    // The event at 1.0 is raised twice, as the end of 0.6 to 1.0 and as the start of 1.0 to 1.4.
    // The step back from 1.4 to 0.8 covers times from 1.4 up and times up to 0.8, so it raises the
    // event at 0.5 but not the one at 1.0.
    for (float time : {0.6f, 1.0f, 1.4f, 0.8f}) {
        clock.m_offset = time;
        ASSERT_EQ(events.writePacket(&instance, nullptr, &window, size), PE_OK);
    }
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(instance.heard, (std::vector<std::string>{"1@0.000000..0.600000", "2@0.600000..1.000000",
                                                        "2@1.000000..1.400000", "1@1.400000..0.800000"}));
    EXPECT_EQ(window.m_instance, &instance);
    EXPECT_FLOAT_EQ(window.m_previousTime, 0.8f);
}

} // namespace
