/*
 * Checks modifiers and their networks without a mesh: the registry and declarations, connecting
 * instances, and compiling them into one packet. A network is filled with instances, inputs are
 * connected to outputs of earlier instances, and compile numbers the unconnected inputs and then
 * the outputs as buffers and describes them in an info packet. The checks on buffers and resolved
 * semantics therefore come after that step. The registry is shared by the whole process, so a test
 * that registers a modifier of its own has to take it out again before the object goes away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"
#include "engine/dynamicgeometry/PUserModifier.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FreedBlocks.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Plinth::PDynamicGeometry::Testing;

namespace {

PModifier& skin() { return getSkinModifier(); }
PModifier& morph(uint32_t i) { return *getMorphModifiers()[i]; }

// ---- Registry and declarations ---------------------------------------------------------------------

TEST(PModifierRegistry, NamelessAndDuplicateModifiersStayOutAndLookupsFailSoftly)
{
    // The counts passed below are 0; the array has one element because standard C++ has no arrays
    // of length zero.
    const PModifierStreamDeclaration none[1] = {};
    PModifier first("RegistryTest", nullptr, addKernel, 0, 0, none, none);
    PModifier twin("RegistryTest", nullptr, addKernel, 0, 0, none, none);
    PModifier nameless(nullptr, nullptr, addKernel, 0, 0, none, none);
    ASSERT_EQ(PModifier::registerModifier(first), PE_OK);
    EXPECT_EQ(PModifier::registerModifier(twin), PE_DUPLICATE_NAME);
    EXPECT_EQ(PModifier::registerModifier(nameless), PE_INSUFFICIENT_DATA);
    // A newly registered modifier goes to the head of the list, and neither refused one has
    // displaced it.
    EXPECT_EQ(PModifier::getFirstModifier(), &first);
    EXPECT_EQ(PModifier::findByName("RegistryTest"), &first);
    // Lookups respect case, so this is a different name.
    EXPECT_EQ(PModifier::findByName("registrytest"), nullptr);
    EXPECT_EQ(PModifier::findByName(nullptr), nullptr);
    // Taking out a modifier that never got in succeeds as well. The one that did get in lives on
    // the stack, so it has to leave the registry before the test returns.
    EXPECT_EQ(PModifier::unregisterModifier(twin), PE_OK);
    EXPECT_EQ(PModifier::unregisterModifier(first), PE_OK);
    EXPECT_EQ(PModifier::findByName("RegistryTest"), nullptr);
}

TEST(PModifierRegistry, ModifiersWithAnOutputAreFoundBySemanticNewestFirst)
{
    // The counts below depend on what the process has registered: one more modifier that declares
    // either output would change them.
    PArray<PModifier*> found;
    EXPECT_EQ(PModifier::findModifiersWithOutput(found, semantic("WorldNormal")), PE_OK);
    ASSERT_EQ(found.getCount(), 1u);
    EXPECT_EQ(found[0], &skin());
    EXPECT_EQ(PModifier::findModifiersWithOutput(found, semantic("Normal")), PE_OK);
    ASSERT_EQ(found.getCount(), 3u);
    // The tangent modifier stands ahead of the other because later registrations are listed first.
    EXPECT_EQ(found[1], &getSkinLocalTangentModifier());
    EXPECT_EQ(found[2], &getSkinLocalModifier());
}

TEST(PUserModifier, OwnsItsNameAndDeclarationsWhichServeAsTheModifiers)
{
    PUserModifier modifier(writeInstanceNumber, addKernel);
    EXPECT_STREQ(modifier.getName(), "unnamedModifier");
    std::string name = "Stretch";
    ASSERT_EQ(modifier.setName(name.c_str()), PE_OK);
    // The caller's string changes after the call, which would show through if the modifier had
    // kept a pointer to it.
    name = "changed";
    EXPECT_STREQ(modifier.getName(), "Stretch");
    ASSERT_EQ(modifier.setInputCount(2), PE_OK);
    ASSERT_EQ(modifier.setOutputCount(1), PE_OK);
    const PModifierStreamDeclaration normal = {semantic("Normal"), 2, 0};
    EXPECT_EQ(modifier.setInput(1, normal), PE_OK);
    // With two inputs, index 1 is the last valid one; with one output, index 0 is.
    EXPECT_EQ(modifier.setInput(2, normal), PE_OUT_OF_RANGE);
    EXPECT_EQ(modifier.setOutput(1, normal), PE_OUT_OF_RANGE);
    EXPECT_EQ(modifier.setAdditionalDeclaration(normal), PE_OUT_OF_RANGE);
    EXPECT_EQ(modifier.findInput(semantic("Normal")), 1u);
    // Growing the list keeps the declarations already set, here the Normal at index 1.
    ASSERT_EQ(modifier.setInputCount(3), PE_OK);
    EXPECT_EQ(modifier.getInputDeclaration(1)->m_semantic, semantic("Normal"));
    EXPECT_EQ(modifier.getInputDeclaration(3), nullptr);
    // A null name is not an error: it brings back the default name.
    EXPECT_EQ(modifier.setName(nullptr), PE_OK);
    EXPECT_STREQ(modifier.getName(), "unnamedModifier");
}

// Outputs and inputs as semantics (null: pass-through), the output asked and the answer.
struct PassThroughCase {
    const char* name;
    std::vector<const char*> inputs;
    std::vector<const char*> outputs;
    uint32_t output;
    PResult result;
    // Compared when the result is PE_OK; for the refusals it is a placeholder.
    uint32_t input;
};

TEST(PModifierPassThrough, NullSemanticOutputsTakeTheNullSemanticInputsInTurn)
{
    // A null output takes the null input of the same rank, starting over when they run out. In the
    // third case the null inputs are 0 and 2; the third null output has rank 2, and 2 modulo 2 is
    // 0, so it takes input 0. Having no inputs and having none with a null semantic are told apart
    // by their results.
    const PassThroughCase cases[] = {
        {"first output, first input", {nullptr, nullptr}, {nullptr}, 0, PE_OK, 0},
        {"second null output, second null input", {"Vertex", nullptr, nullptr}, {nullptr, nullptr}, 1, PE_OK, 2},
        {"counting goes round", {nullptr, "Vertex", nullptr}, {nullptr, nullptr, nullptr}, 2, PE_OK, 0},
        {"an output with a semantic", {nullptr}, {"Vertex"}, 0, PE_INVALID_ARGUMENT, 0},
        {"past the outputs", {nullptr}, {nullptr}, 1, PE_OUT_OF_RANGE, 0},
        {"no inputs", {}, {nullptr}, 0, PE_INSUFFICIENT_DATA, 0},
        {"no null-semantic input", {"Vertex", "Normal"}, {"Vertex", nullptr}, 1, PE_NOT_FOUND, 0},
    };
    for (const PassThroughCase& c : cases) {
        SCOPED_TRACE(c.name);
        PUserModifier modifier(nullptr, addKernel);
        // The counts come first, because setInput and setOutput refuse an index beyond them.
        ASSERT_EQ(modifier.setInputCount(uint32_t(c.inputs.size())), PE_OK);
        ASSERT_EQ(modifier.setOutputCount(uint32_t(c.outputs.size())), PE_OK);
        for (uint32_t i = 0; i < c.inputs.size(); ++i)
            modifier.setInput(i, {c.inputs[i] ? semantic(c.inputs[i]) : nullptr, 2, 0});
        for (uint32_t i = 0; i < c.outputs.size(); ++i)
            modifier.setOutput(i, {c.outputs[i] ? semantic(c.outputs[i]) : nullptr, 2, 0});
        // No case expects 99, so a call that reports success without writing its answer is caught.
        uint32_t input = 99;
        EXPECT_EQ(modifier.findPassThroughInput(c.output, input), c.result);
        if (c.result == PE_OK) {
            EXPECT_EQ(input, c.input);
        }
    }
}

// ---- Wiring ------------------------------------------------------------------------------------------

TEST(PModifierNetworkWiring, ConnectChecksIndicesModifiersFormatsAndOrder)
{
    PModifierNetwork network;
    setInstances(network, {&skin(), &morph(4), nullptr});
    struct Case {
        uint32_t consumer, input;
        int32_t producer;
        uint32_t output;
        PResult result;
    };
    // Instance 0 is a skin with two outputs, 1 a morph with three inputs, 2 has no modifier. Index
    // 3 is past the end, and a producer has to come before its consumer, so neither a later
    // instance nor the instance itself will do. The last two cases connect input 2 and then
    // release it: producer -1 stands for the network's own input, and the output index 7 is
    // ignored.
    const Case cases[] = {
        {3, 0, -1, 0, PE_OUT_OF_RANGE},     {2, 0, -1, 0, PE_INSUFFICIENT_DATA}, {1, 3, -1, 0, PE_OUT_OF_RANGE},
        {1, 0, 3, 0, PE_OUT_OF_RANGE},      {1, 0, 2, 0, PE_INSUFFICIENT_DATA},   {1, 0, 0, 2, PE_OUT_OF_RANGE},
        {0, 0, 1, 0, PE_INVALID_ARGUMENT},  {1, 0, 1, 0, PE_INVALID_ARGUMENT},   {1, 0, 0, 0, PE_OK},
        {1, 2, 0, 1, PE_OK},                {1, 2, -1, 7, PE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.consumer << " " << c.input << " " << c.producer << " " << c.output);
        EXPECT_EQ(network.connect(c.consumer, c.input, c.producer, c.output), c.result);
    }
    int32_t source = 0;
    int32_t stream = 0;
    ASSERT_EQ(network.getInputSource(1, 0, source, stream), PE_OK);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(stream, 0);
    // Input 1 was never connected, so it reports -1 and is fed from outside the network.
    ASSERT_EQ(network.getInputSource(1, 1, source, stream), PE_OK);
    EXPECT_EQ(source, -1);
    EXPECT_EQ(network.getInputSource(2, 0, source, stream), PE_INSUFFICIENT_DATA);
    // A skin reading from a morph of other width is refused by format.
    setInstances(network, {&morph(1), &skin()});
    EXPECT_EQ(network.connect(1, 0, 0, 0), PE_INVALID_ARGUMENT);
}

TEST(PModifierNetworkWiring, BySemanticFallsBackToPassThroughDeclarations)
{
    PModifierNetwork network;
    setInstances(network, {&skin(), &morph(4), &skin()});
    // Skin output WorldNormal into the morph, which has no such input: its first null input.
    EXPECT_EQ(network.connectBySemantic(1, 0, semantic("WorldNormal")), PE_OK);
    int32_t source = 0;
    int32_t stream = 0;
    network.getInputSource(1, 0, source, stream);
    EXPECT_EQ(source, 0);
    // WorldNormal is the skin's second output, hence stream 1.
    EXPECT_EQ(stream, 1);
    // The morph has no SkinnableVertex output: its null output feeds the skin's input.
    EXPECT_EQ(network.connectBySemantic(2, 1, semantic("SkinnableVertex")), PE_OK);
    network.getInputSource(2, 0, source, stream);
    EXPECT_EQ(source, 1);
    EXPECT_EQ(stream, 0);
    // The skin has no Tangent output and no null output to fall back on, so there is nothing to
    // connect.
    EXPECT_EQ(network.connectBySemantic(1, 0, semantic("Tangent")), PE_INSUFFICIENT_DATA);
    // The order rule holds here too: instance 1 comes after instance 0 and cannot feed it.
    EXPECT_EQ(network.connectBySemantic(0, 1, semantic("Vertex")), PE_INVALID_ARGUMENT);
    EXPECT_EQ(network.connectBySemantic(3, 0, semantic("Vertex")), PE_OUT_OF_RANGE);
}

// ---- Compiling ---------------------------------------------------------------------------------------

TEST(PModifierNetworkCompile, AnEmptyNetworkCompilesToNothing)
{
    PModifierNetwork network;
    // Success does not mean that there is a packet. Code that needs one has to look at
    // m_isCompiled or m_infoPacket.
    EXPECT_EQ(network.compile(nullptr), PE_OK);
    EXPECT_EQ(network.m_infoPacket, nullptr);
    EXPECT_FALSE(network.m_isCompiled);
}

TEST(PModifierNetworkCompile, ASkinAloneGivesFourInputsTwoOutputsAndItsPacket)
{
    PModifierNetwork network;
    setInstances(network, {&skin()});
    // Set before compiling, because compile copies both values into the packet checked below.
    network.m_totalPersistentStateSize = 20;
    network.m_streamingStrategy = 2;
    ASSERT_EQ(network.compile(nullptr), PE_OK);
    ASSERT_TRUE(network.m_isCompiled);
    ASSERT_EQ(network.getInputCount(), 4u);
    const uint32_t inputSizes[] = {12, 12, 16, 4};
    for (uint32_t q = 0; q < 4; ++q) {
        EXPECT_EQ(network.m_inputs[q].m_elementSize, inputSizes[q]);
        EXPECT_EQ(network.m_inputs[q].m_stream, q);
        // Compile gives each of these inputs the same m_info; a caller that wants another value
        // sets it afterwards.
        EXPECT_EQ(network.m_inputs[q].m_info, 0xFFFFFFFFu);
        // Nothing is connected, so the skin's inputs become the network's inputs in the order of
        // their declaration.
        EXPECT_EQ(network.m_modifiers[0].m_inputs[q].m_stream, int32_t(q));
    }
    EXPECT_EQ(network.m_inputs[2].m_type, semantic("SkinWeights"));
    ASSERT_EQ(network.getOutputCount(), 2u);
    EXPECT_EQ(network.m_outputs[1].m_type, semantic("WorldNormal"));
    // Two outputs of 12 bytes each.
    EXPECT_EQ(network.m_totalOutputElementSize, 24u);
    EXPECT_EQ(network.m_totalInputCount, 4u);

    const PModifierNetworkInfoPacket& packet = *network.m_infoPacket;
    // Header, one code record (a pointer widens it), one instance record, six element sizes.
    EXPECT_EQ(packet.m_size, 32u + sizeof(PModifierNetworkInfoPacket_ModifierCode) + 32u + 12u);
    EXPECT_EQ(packet.m_modifierCodeCount, 1u);
    EXPECT_EQ(packet.m_modifierInstanceCount, 1u);
    EXPECT_EQ(packet.m_inputCount, 4u);
    EXPECT_EQ(packet.m_outputCount, 2u);
    EXPECT_EQ(packet.m_streamingStrategy, 2);
    EXPECT_EQ(packet.m_totalPersistentStateSize, 20u);
    EXPECT_EQ(packet.getCodes()[0].m_modifier, &skin());
    EXPECT_EQ(packet.getCodes()[0].m_codeImage[3], 0xFFFFu);
    // Buffers are numbered with the inputs first: 0 to 3 are read, 4 and 5 written. The remaining
    // entries have to be zero, which the initializer fills in here.
    const uint8_t indices[23] = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(0, std::memcmp(packet.getInstances()[0].m_inputOutputIndices, indices, 23));
    const uint16_t sizes[] = {12, 12, 16, 4, 12, 12};
    for (uint32_t b = 0; b < 6; ++b)
        EXPECT_EQ(packet.getBuffers()[b].m_elementSize, sizes[b]);
}

TEST(PModifierNetworkCompile, InstancesShareCodesAndReadEarlierOutputsAfterTheInputs)
{
    PModifierNetwork network;
    // The third entry has no modifier, so the skin behind it is dropped as well.
    setInstances(network, {&s_addModifier, &s_addModifier, nullptr, &skin()});
    ASSERT_EQ(network.connect(1, 0, 0, 0), PE_OK);
    ASSERT_EQ(network.compile(nullptr), PE_OK);
    // Truncated before the instance without a modifier.
    ASSERT_EQ(network.getModifierCount(), 2u);
    const PModifierNetworkInfoPacket& packet = *network.m_infoPacket;
    EXPECT_EQ(packet.m_modifierCodeCount, 1u);
    EXPECT_EQ(packet.getInstances()[1].m_codeIndex, 0u);
    // Instance 1 reads from instance 0, which leaves a single input to be supplied from outside.
    ASSERT_EQ(packet.m_inputCount, 1u);
    // Instance 1 reads output buffer 0 (index 1 + 0) and writes buffer 1.
    EXPECT_EQ(packet.getInstances()[1].m_inputOutputIndices[0], 1u);
    EXPECT_EQ(packet.getInstances()[1].m_inputOutputIndices[1], 2u);
    uint32_t buffer = 0;
    // This number counts outputs alone: instance 1 writes output buffer 1, which the packet lists
    // as index 2 because the one input comes before it.
    EXPECT_EQ(network.findOutputBuffer(1, 0, buffer), PE_OK);
    EXPECT_EQ(buffer, 1u);
    EXPECT_EQ(network.findOutputBuffer(1, 1, buffer), PE_OUT_OF_RANGE);
    // Instance 2 was cut off by compile and no longer exists.
    EXPECT_EQ(network.findOutputBuffer(2, 0, buffer), PE_OUT_OF_RANGE);
}

// What compile may change, to show that a refusal changed none of it.
struct NetworkState {
    explicit NetworkState(const PModifierNetwork& n)
        : packet(n.m_infoPacket), compiled(n.m_isCompiled), modifiers(n.getModifierCount()),
          inputs(n.getInputCount()), outputs(n.getOutputCount())
    {
    }
    bool operator==(const NetworkState&) const = default;

    // Compared by address, so exchanging the packet for one of equal content counts as a change
    // too.
    const PModifierNetworkInfoPacket* packet;
    bool compiled;
    uint32_t modifiers, inputs, outputs;
};

TEST(PModifierNetworkCompile, RefusalsNameTheModifierAndLeaveTheNetworkAsItWas)
{
    // A wide modifier: one input and 22 outputs, 23 buffers an instance.
    PUserModifier wide(nullptr, addKernel);
    ASSERT_EQ(wide.setName("Wide"), PE_OK);
    ASSERT_EQ(wide.setInputCount(1), PE_OK);
    ASSERT_EQ(wide.setOutputCount(22), PE_OK);
    struct Case {
        const char* name;
        // Alters a network that has already been compiled once, so there is a packet to lose.
        std::function<void(PModifierNetwork&)> build;
        PResult result;
        // The name expected in quotes in the logged line, or null where the log is not checked.
        const char* modifier;
    };
    const Case cases[] = {
        {"a source past the instances",
         [](PModifierNetwork& n) {
             setInstances(n, {&s_addModifier, &s_addModifier, nullptr});
             // Written straight into the instance, because connect would refuse a producer without
             // a modifier. Compiling stops at instance 2, so a source of 2 lies past the end.
             n.m_modifiers[1].m_inputs[0] = {};
             n.m_modifiers[1].m_inputs[0].m_source = 2;
             n.m_modifiers[1].m_inputs[0].m_stream = 0;
         },
         PE_INVALID_ARGUMENT, "TestAdd"},
        {"an output the source does not declare",
         [](PModifierNetwork& n) {
             setInstances(n, {&s_addModifier, &s_addModifier});
             // The adder declares one output, so stream 0 would be valid and 1 is the first that
             // is not.
             n.m_modifiers[1].m_inputs[0].m_source = 0;
             n.m_modifiers[1].m_inputs[0].m_stream = 1;
         },
         PE_INVALID_ARGUMENT, "TestAdd"},
        {"a source of -2",
         [](PModifierNetwork& n) {
             setInstances(n, {&s_addModifier});
             // -1 is the one negative source with a meaning, the network's own input.
             n.m_modifiers[0].m_inputs[0].m_source = -2;
         },
         PE_INVALID_ARGUMENT, "TestAdd"},
        {"more than 256 buffers, so more bytes a vertex than a run's scratch holds",
         [&](PModifierNetwork& n) {
             // Twelve instances with nothing connected need 12 input and 12 * 22 = 264 output
             // buffers, 276 together.
             setInstances(n, {&wide, &wide, &wide, &wide, &wide, &wide, &wide, &wide, &wide, &wide, &wide, &wide});
         },
         PE_INVALID_ARGUMENT, "Wide"},
        {"a first instance without a modifier",
         [](PModifierNetwork& n) { setInstances(n, {nullptr, &s_addModifier}); }, PE_INSUFFICIENT_DATA, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PModifierNetwork network;
        // A network compiled before keeps its packet and buffers.
        setInstances(network, {&skin()});
        ASSERT_EQ(network.compile(nullptr), PE_OK);
        PModifierNetwork previous;
        // Assigning shares the packet, so this keeps its address for the comparison after the
        // refusal.
        previous = network;
        c.build(network);
        // Taken after the build step, so the comparison covers what compile does and not what the
        // case itself altered.
        const NetworkState before(network);
        // Created after the first compile, so that the lines counted below come from the refused
        // one.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(network.compile(nullptr), c.result);
        // In the first case this includes the trailing instance without a modifier: the count has
        // to stay 3, although a successful compile would cut it to 2.
        EXPECT_TRUE(NetworkState(network) == before);
        EXPECT_EQ(network.m_infoPacket, previous.m_infoPacket);
        if (c.modifier) {
            ASSERT_EQ(sink.m_lines.size(), 1u);
            EXPECT_NE(sink.m_lines[0].text.find(std::string("'") + c.modifier + "'"), std::string::npos)
                << sink.m_lines[0].text;
        }
    }
}

TEST(PModifierNetworkCompile, HeapPacketsAreReleasedWhenReplacedAndWithTheNetwork)
{
    // Declared outside the inner block, so it is still recording when the network is destroyed.
    // The packets' addresses are compared and never followed after release.
    Plinth::Testing::FreedBlocks freed;
    const PModifierNetworkInfoPacket* first = nullptr;
    const PModifierNetworkInfoPacket* second = nullptr;
    {
        PModifierNetwork network;
        setInstances(network, {&skin()});
        ASSERT_EQ(network.compile(nullptr), PE_OK);
        first = network.m_infoPacket;
        {
            // A copy shares the packet and does not release it.
            PModifierNetwork copy(network);
            EXPECT_EQ(copy.m_infoPacket, first);
        }
        EXPECT_FALSE(freed.contains(first));
        ASSERT_EQ(network.compile(nullptr), PE_OK);
        second = network.m_infoPacket;
        // Compiling again releases the packet that copies of the network may still point to, so a
        // copy must not be used beyond the next compile or the end of its owner.
        EXPECT_TRUE(freed.contains(first));
    }
    EXPECT_TRUE(freed.contains(second));
}

TEST(PModifierNetworkCompile, OutputsResolveTheirSemanticsThroughPassThroughs)
{
    PModifierNetwork network;
    setInstances(network, {&skin(), &morph(4), &morph(4)});
    // The morph's second input reads the skin's WorldNormal. Its one null output passes the first
    // null input through, so a resolver that followed the wrong input would answer WorldNormal.
    ASSERT_EQ(network.connect(1, 1, 0, 1), PE_OK);
    ASSERT_EQ(network.connect(2, 0, 1, 0), PE_OK);
    ASSERT_EQ(network.compile(nullptr), PE_OK);
    struct Case {
        uint32_t output;
        const char* semantic;
        uint32_t networkInput;
    };
    // Outputs: skin's two, morph 1's, morph 2's. Morph 1 passes its input 0 (network input 4)
    // through; morph 2 passes morph 1's output, which is its input 0 again.
    const Case cases[] = {{0, "WorldVertex", 0}, {1, "WorldNormal", 0}, {2, nullptr, 4}, {3, nullptr, 4}};
    // Inputs 0 to 3 belong to the skin, so the first one left open after it, input 0 of instance
    // 1, is number 4. Output 3 takes two steps to get there, through instance 2 and then instance
    // 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Starts as a semantic that no case expects, so a null answer has to be written by the
        // call.
        const PGeometry::PRenderDataType* resolved = semantic("Vertex");
        uint32_t input = 99;
        ASSERT_EQ(network.resolveOutputSource(c.output, resolved, input), PE_OK);
        EXPECT_EQ(resolved, c.semantic ? semantic(c.semantic) : nullptr);
        // The input is checked where the chain ends without a semantic; an output that declares
        // its own is answered by that.
        if (!c.semantic) {
            EXPECT_EQ(input, c.networkInput);
        }
    }
    const PGeometry::PRenderDataType* resolved = nullptr;
    uint32_t input = 0;
    // Two skin outputs and one from each morph make four, so 4 is the first index out of range.
    EXPECT_EQ(network.resolveOutputSource(4, resolved, input), PE_OUT_OF_RANGE);
}

} // namespace
