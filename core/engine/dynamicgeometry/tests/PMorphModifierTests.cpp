/*
 * Checks morph blending from the weights object up to whole network runs, and the instance object
 * that ties user data to a network. The fixture builds a one-modifier network, numbers its inputs
 * as morph indices and binds an instance carrying the weights; a run then fills the targets with
 * known values and returns the blended floats. Tests change the weights or the morph indices
 * between runs, without compiling again. The blend function is also called directly, and the last
 * test follows the instance's storage through binding, copying, a failed allocation and unbinding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Plinth::PDynamicGeometry::Testing;

namespace {

// Searches the modifiers by exact name. An unknown name records a test failure and returns the
// first modifier, since a reference must refer to something; the list therefore must not be empty.
PModifier& morphNamed(const char* name)
{
    for (PModifier* modifier : getMorphModifiers()) {
        if (std::strcmp(modifier->getName(), name) == 0)
            return *modifier;
    }
    ADD_FAILURE() << name;
    return *getMorphModifiers()[0];
}

void setWeights(PMorphModifierWeightsUserDataObject& object, std::initializer_list<float> weights)
{
    // A failed ASSERT leaves this helper alone, not the calling test, which carries on with
    // whatever weights are there. The resize has to come first because the loop assigns by index.
    ASSERT_EQ(object.m_weights.resize(uint32_t(weights.size())), PE_OK);
    uint32_t i = 0;
    for (float w : weights)
        object.m_weights[i++] = w;
}

TEST(PMorphWeights, IndexZeroTakesWhatTheOthersLeave)
{
    PMorphModifierWeightsUserDataObject object;
    setWeights(object, {0.9f, 0.2f, 0.5f});
    // The stored 0.9 plays no part: index 0 gets 1 - 0.2 - 0.5 = 0.3. Index 3 lies past the three
    // weights and reads 0.
    const float expected[] = {0.3f, 0.2f, 0.5f, 0.0f};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(object.getMorphWeight(i), expected[i]) << i;
    // With no other weights to subtract, index 0 weighs 1 whether its stored value is 0.4 or there
    // is none at all.
    setWeights(object, {0.4f});
    EXPECT_EQ(object.getMorphWeight(0), 1.0f);
    setWeights(object, {});
    EXPECT_EQ(object.getMorphWeight(0), 1.0f);
}

// One morph instance over K network inputs whose morph indices are 0 .. K - 1, with an instance
// holding a weights object.
class MorphNetwork : public ::testing::Test {
protected:
    void build(const char* name)
    {
        setInstances(m_network, {&morphNamed(name)});
        ASSERT_EQ(m_network.compile(nullptr), PE_OK);
        // The morph index of an input lives in its m_info. The loop runs after compile, when the
        // network's inputs are known.
        for (uint32_t q = 0; q < m_network.getInputCount(); ++q)
            m_network.m_inputs[q].m_info = q;
        // Binding the network sizes the user data slots, so it must precede setModifierUserData;
        // before it, slot 0 would be out of range.
        ASSERT_EQ(m_instance.setModifierNetwork(&m_network), PE_OK);
        ASSERT_EQ(m_instance.setModifierUserData(0, &m_weights), PE_OK);
        m_context.m_segmentState = &m_instance;
    }

    // Targets of `floats` floats, target t holding t + 1 + i / 10 at float i.
    std::vector<float> run(uint32_t targets, uint32_t floats, uint32_t elements)
    {
        // The targets are kept in a member because the streams are raw pointers into them and the
        // tests compare against them after the run. Float 3 of target 1, for example, is 2 + 0.3 =
        // 2.3.
        m_targets.assign(targets, std::vector<float>(floats * elements));
        std::vector<const uint8_t*> inputs;
        for (uint32_t t = 0; t < targets; ++t) {
            for (uint32_t i = 0; i < floats * elements; ++i)
                m_targets[t][i] = float(t + 1) + float(i) / 10.0f;
            inputs.push_back(reinterpret_cast<const uint8_t*>(m_targets[t].data()));
        }
        // The -1 fill tells an output of zeros that was really written from one that was left
        // alone.
        std::vector<float> out(floats * elements, -1.0f);
        runNetwork(m_network, m_context, elements, inputs, {reinterpret_cast<uint8_t*>(out.data())});
        return out;
    }

    PModifierNetwork m_network;
    PModifierNetworkInstance m_instance;
    PMorphModifierWeightsUserDataObject m_weights;
    PModifierContext m_context = {};
    std::vector<std::vector<float>> m_targets;
};

TEST_F(MorphNetwork, Morph33CopiesASingleFullTargetAndWritesZerosWithoutAny)
{
    build("Morph33");
    setWeights(m_weights, {0.0f, 1.0f, 0.0f});
    // Index 0 weighs 1 - 1 - 0 = 0: only target 1 is active, at full weight.
    std::vector<float> out = run(3, 3, 5);
    // The comparison is exact, with no tolerance: a lone target at weight 1 must come through bit
    // for bit.
    EXPECT_EQ(out, m_targets[1]);
    // Index 0 weighs 1 - 0 - 0 = 1: target 0 alone.
    setWeights(m_weights, {0.0f, 0.0f, 0.0f});
    out = run(3, 3, 5);
    EXPECT_EQ(out, m_targets[0]);
    // Morph indices past the weights weigh 0: no target is active.
    for (uint32_t q = 0; q < 3; ++q)
        m_network.m_inputs[q].m_info = 7;
    EXPECT_EQ(run(3, 3, 5), std::vector<float>(15, 0.0f));
}

TEST_F(MorphNetwork, Morph42BlendsTheActiveTargetsInOrder)
{
    build("Morph42");
    // Index 0: 1 - 0.5 - 0 - 0 = 0.5; index 1: 0.5.
    setWeights(m_weights, {0.0f, 0.5f, 0.0f, 0.0f});
    const std::vector<float> out = run(4, 2, 3);
    // Float 2, for instance, is 0.5 * 1.2 + 0.5 * 2.2 = 1.7.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[i], 0.5f * m_targets[0][i] + 0.5f * m_targets[1][i]) << i;
    // A single partial weight scales.
    setWeights(m_weights, {0.0f, 0.0f, 0.0f, 0.25f});
    // Index 0 would otherwise weigh 1 - 0.25 = 0.75 and join the blend. Moving input 0 to index 9,
    // past the four weights, makes it weigh 0 and leaves target 3 alone at 0.25.
    m_network.m_inputs[0].m_info = 9;
    const std::vector<float> scaled = run(4, 2, 3);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(scaled[i], 0.25f * m_targets[3][i]) << i;
}

TEST_F(MorphNetwork, WithoutAWeightsObjectOrInstanceEveryTargetBlendsAtOne)
{
    build("Morph23");
    // Without a weights object nothing is normalised: both targets count fully, so float 0 becomes
    // 1 + 2 = 3.
    ASSERT_EQ(m_instance.setModifierUserData(0, nullptr), PE_OK);
    std::vector<float> out = run(2, 3, 2);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[i], m_targets[0][i] + m_targets[1][i]) << i;
    // A missing instance has to give the same result as an instance without weights.
    m_context.m_segmentState = nullptr;
    EXPECT_EQ(run(2, 3, 2), out);
}

TEST_F(MorphNetwork, GatheringAnswersNothingWithoutANetworkOrModifier)
{
    build("Morph44");
    float values[4] = {};
    m_context.m_instanceIndex = 0;
    // A null destination asks for the size: four weights of 4 bytes make 16.
    EXPECT_EQ(gatherMorphWeights(nullptr, m_context), 16u);
    // The network has one instance, so index 1 names no modifier and 0 bytes are reported.
    m_context.m_instanceIndex = 1;
    EXPECT_EQ(gatherMorphWeights(values, m_context), 0u);
    // An instance that was never bound has no network to look the modifier up in.
    PModifierNetworkInstance unbound;
    m_context.m_segmentState = &unbound;
    m_context.m_instanceIndex = 0;
    EXPECT_EQ(gatherMorphWeights(values, m_context), 0u);
}

TEST(PMorphBlend, ANaNWeightIsActiveAndNoElementsWriteNothing)
{
    const float a[2] = {1.0f, 2.0f};
    const float* inputs[] = {a, a};
    float out[2] = {-1.0f, -1.0f};
    const float nan[2] = {NAN, 0.0f};
    // Zero elements leave the output untouched, even though a target is active.
    morphBlend(nan, 2, 2, 0, inputs, out);
    EXPECT_EQ(out[0], -1.0f);
    // NaN compares unequal to zero, so the target counts as active and the NaN reaches the output
    // instead of being dropped silently.
    morphBlend(nan, 2, 2, 1, inputs, out);
    EXPECT_TRUE(std::isnan(out[0]));
}

// Runs longer than four floats, with a few left over: every float, in the groups of four as in the
// rest, is exactly the products of the active targets added in target order.
TEST(PMorphBlend, EveryFloatIsItsActiveProductsAddedInTargetOrder)
{
    constexpr uint32_t kFloats = 3;
    constexpr uint32_t kElements = 5;
    // 15 floats are three groups of four and three left over, so both parts of the blend are
    // exercised.
    constexpr uint32_t kCount = kFloats * kElements;
    float targets[4][kCount];
    for (uint32_t t = 0; t < 4; ++t) {
        for (uint32_t i = 0; i < kCount; ++i)
            targets[t][i] = float((i * 37 + t * 11) % 101) / 7.3f - 3.1f * float(t);
    }
    const float* inputs[] = {targets[0], targets[1], targets[2], targets[3]};
    // The sets have one, two, three and four active targets, and the last has a gap at index 1, so
    // active targets need not be neighbours or start at 0.
    const std::vector<std::vector<float>> weightSets = {
        {0.0f, 0.3f, 0.0f, 0.0f}, {0.7f, 0.3f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.2f, 0.0f},
        {0.4f, 0.3f, 0.2f, 0.1f}, {0.45f, 0.0f, 0.35f, 0.2f},
    };
    for (const std::vector<float>& weights : weightSets) {
        float out[kCount];
        morphBlend(weights.data(), 4, kFloats, kElements, inputs, out);
        for (uint32_t i = 0; i < kCount; ++i) {
            float expected = 0.0f;
            bool first = true;
            for (uint32_t t = 0; t < 4; ++t) {
                if (weights[t] == 0.0f)
                    continue;
                // The first product is taken as it is and later ones are added in index order.
                // Float addition depends on order, so the exact comparison below would fail for a
                // blend that sums the targets differently.
                expected = first ? targets[t][i] * weights[t] : expected + targets[t][i] * weights[t];
                first = false;
            }
            EXPECT_EQ(out[i], expected) << weights[0] << " " << weights[1] << " " << weights[2] << " at " << i;
        }
    }
}

TEST(PModifierNetworkInstance, BindingANetworkSizesTheUserDataAndState)
{
    PModifierNetwork network;
    setInstances(network, {&s_addModifier, &s_addModifier});
    // 20 bytes need two 16-byte elements, since one would hold just 16; hence the state count of 2
    // below, unrelated to the two instances.
    network.m_totalPersistentStateSize = 20;
    PModifierNetworkInstance instance;
    PBase object;
    ASSERT_EQ(instance.setModifierNetwork(&network), PE_OK);
    EXPECT_EQ(instance.m_modifierUserData.getCount(), 2u);
    EXPECT_EQ(instance.m_persistentState.getCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(instance.m_persistentState.getElements()) % 16, 0u);
    EXPECT_EQ(instance.setModifierUserData(1, &object), PE_OK);
    EXPECT_EQ(instance.setModifierUserData(2, &object), PE_OUT_OF_RANGE);
    EXPECT_EQ(instance.getModifierUserData(1), &object);
    EXPECT_EQ(instance.getModifierUserData(2), nullptr);
    PModifierNetworkInstance copy;
    // The copy points to the same user data object but has state storage of its own, so running
    // one instance can't overwrite the state of the other.
    copy = instance;
    EXPECT_EQ(copy.getModifierUserData(1), &object);
    EXPECT_NE(copy.m_persistentState.getElements(), instance.m_persistentState.getElements());
    {
        // Out of memory for the state after the user data: neither changes.
        PModifierNetwork wider;
        setInstances(wider, {&s_addModifier, &s_addModifier, &s_addModifier});
        wider.m_totalPersistentStateSize = 64;
        Plinth::Testing::FailingAllocations failing(1);
        // Binding is all or nothing: the old network and both counts stay, or the slots and state
        // would be sized for a network that isn't bound.
        EXPECT_EQ(instance.setModifierNetwork(&wider), PE_OUT_OF_MEMORY);
        EXPECT_EQ(instance.m_modifierNetwork, &network);
        EXPECT_EQ(instance.m_modifierUserData.getCount(), 2u);
        EXPECT_EQ(instance.m_persistentState.getCount(), 2u);
    }
    // Binding null is a valid way to unbind and empties both arrays.
    ASSERT_EQ(instance.setModifierNetwork(nullptr), PE_OK);
    EXPECT_EQ(instance.m_modifierUserData.getCount(), 0u);
    EXPECT_EQ(instance.m_persistentState.getCount(), 0u);
    EXPECT_EQ(instance.m_modifierNetwork, nullptr);
}

} // namespace
