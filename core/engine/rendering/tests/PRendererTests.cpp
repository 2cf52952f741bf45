/*
 * Checks how commands are recorded into a caller-supplied block, handed to the process-wide render
 * thread part by part, and refused or held back on the way. A test usually records through the
 * fixture's renderer and inspects the pending range, then calls flushCommands to hand the part
 * over and flushRenderThread before reading what was executed. The fixture starts and stops the
 * shared render thread around each test, so the order inside SetUp and TearDown matters. Tests
 * about waiting park the render thread on a gate event and let a helper thread make the call that
 * is expected to block. The dispatch tests add use counts, which must rise when a command is
 * recorded and fall when it has run or is dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRendererForJobs.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "RenderThreadTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// The main renderer over the application's block, recording for the process-wide render thread.
class RendererTest : public RenderThreadTestBase {
protected:
    void SetUp() override
    {
        // The command table is in place before the render thread is initialized, and TearDown
        // takes it away after terminate, so the thread does not run without it.
        RenderThreadTestBase::SetUp();
        PRenderThread::instance().setCommandTable(&m_table);
        ASSERT_EQ(PRenderThread::instance().initialize(), PE_OK);
        ASSERT_EQ(m_renderer.initializeCommandBuffer(m_block.get(), PRenderer::kDataBytes, PRenderer::kCommandBytes),
                  PE_OK);
    }
    void TearDown() override
    {
        // Recording ends while the render thread still exists, which also drops commands that were
        // never handed over. The wait callback is cleared here because one test installs its own,
        // and it would otherwise stay set for the next test.
        m_renderer.finishRecording();
        PRenderThread::instance().terminate();
        PRenderThread::instance().setCommandTable(nullptr);
        setRenderThreadWaitCallback(nullptr, nullptr);
        RenderThreadTestBase::TearDown();
    }

    const uint8_t* dataArea() const { return reinterpret_cast<const uint8_t*>(m_block.get()); }
    // The command records follow directly after the data bytes in the same block, so this address
    // depends on the kDataBytes passed to initializeCommandBuffer.
    const PRenderCommand* commandArea() const
    {
        return reinterpret_cast<const PRenderCommand*>(dataArea() + PRenderer::kDataBytes);
    }
    // Reserves through a NoOp, so each call also adds one NoOp to the executed list. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a failure the
    // caller gets whatever reserveCommand left in data, null if it was not touched.
    void* reserveData(size_t bytes)
    {
        PRenderCommand* command = nullptr;
        void* data = nullptr;
        EXPECT_EQ(m_renderer.reserveCommand(PRenderCommandId::NoOp, bytes, &command, &data), PE_OK);
        return data;
    }
    // Keeps execution order. Callback commands do not show up in this list, so expected sequences
    // leave them out.
    std::vector<PRenderCommandId> executedIds() const
    {
        std::vector<PRenderCommandId> ids;
        for (const ExecutedCommand& command : executedCommands())
            ids.push_back(command.m_id);
        return ids;
    }

    // Allocated as max_align_t elements so that the block has the strictest fundamental alignment,
    // which the PRenderCommand records laid over it rely on. The contents start uninitialized.
    std::unique_ptr<std::max_align_t[]> m_block{
        new std::max_align_t[(PRenderer::kDataBytes + PRenderer::kCommandBytes) / sizeof(std::max_align_t)]};
    // Declared after m_block, so it is destroyed first and the memory it records into outlives it.
    PRenderer m_renderer{nullptr};
};

TEST_F(RendererTest, TheAreasAreCutIntoSixteenPartsOfWholeRecords)
{
    EXPECT_EQ(m_renderer.getDataPartSize(), PRenderer::kDataBytes / 16);
    const uint32_t records = m_renderer.getCommandPartSize();
    EXPECT_EQ(records, PRenderer::kCommandBytes / sizeof(PRenderCommand) / 16);
    // The record count per part is rounded down: sixteen parts must fit, while a seventeenth would
    // not, so what rounding leaves unused is smaller than one part.
    EXPECT_LE(16 * records * sizeof(PRenderCommand), PRenderer::kCommandBytes);
    EXPECT_GT(17 * records * sizeof(PRenderCommand), PRenderer::kCommandBytes);

    // A part's worth of commands fills it exactly; the next lands at the start of the next part, and
    // after sixteen parts recording starts from the areas' beginnings again.
    PRenderCommand* command = nullptr;
    // Runs seventeen times on purpose. Parts 0 to 15 walk through the areas, and at part 16 the
    // index 16 % 16 = 0 expects the first addresses again.
    for (uint32_t part = 0; part <= 16; ++part) {
        void* data = nullptr;
        ASSERT_EQ(m_renderer.reserveCommand(PRenderCommandId::NoOp, 16, &command, &data), PE_OK);
        EXPECT_EQ(command, commandArea() + (part % 16) * records) << part;
        EXPECT_EQ(data, dataArea() + (part % 16) * m_renderer.getDataPartSize()) << part;
        // The reservation above took the first record, so records - 1 further commands fill the
        // part without spilling into the next one.
        for (uint32_t i = 1; i < records; ++i)
            ASSERT_EQ(m_renderer.queueNoOp(), PE_OK);
        EXPECT_EQ(m_renderer.getPendingEnd() - m_renderer.getPendingFirst(), records);
    }
    flushRenderThread();
    // Seventeen parts were filled but sixteen ran: a full part is handed over when the next
    // command needs room, and nothing followed the last one.
    EXPECT_EQ(executedCommands().size(), 16u * records);
}

TEST_F(RendererTest, DataBlocksAreAlignedAndNeverCrossAPart)
{
    // The 1-byte block occupies 16 bytes, so the second starts at first + 16. Its 17 bytes round
    // up to 32, which makes 48 bytes used. A request for the part size less 48 therefore still
    // fits, and one byte more does not.
    const auto* first = static_cast<uint8_t*>(reserveData(1));
    EXPECT_EQ(static_cast<uint8_t*>(reserveData(17)), first + 16);
    EXPECT_TRUE(m_renderer.hasRoomFor(m_renderer.getDataPartSize() - 48, 1));
    EXPECT_FALSE(m_renderer.hasRoomFor(m_renderer.getDataPartSize() - 47, 1));

    // A block the rest of the part cannot take goes to a fresh part; one no part can take is refused
    // after that flush and nothing is recorded.
    EXPECT_EQ(static_cast<uint8_t*>(reserveData(m_renderer.getDataPartSize())), dataArea() + m_renderer.getDataPartSize());
    // Points into the second part, opened by the block that filled a whole part. The oversized
    // request below hands that part over before it fails, so the pending range ends up empty
    // rather than unchanged.
    const PRenderCommand* pending = m_renderer.getPendingFirst();
    PRenderCommand* command = nullptr;
    void* data = nullptr;
    EXPECT_EQ(m_renderer.reserveCommand(PRenderCommandId::NoOp, m_renderer.getDataPartSize() + 1, &command, &data),
              PE_OUT_OF_MEMORY);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(m_renderer.getPendingFirst(), pending);
    EXPECT_EQ(m_renderer.getPendingFirst(), nullptr);
    EXPECT_EQ(m_renderer.getPendingEnd(), nullptr);
}

TEST_F(RendererTest, RecordedCommandsRunInOrderOnTheRenderThread)
{
    struct Callback {
        uint32_t m_calls = 0;
        uint8_t m_bytes[20] = {};
    };
    // Static so that the two lambdas can reach it without capturing anything. It survives the
    // test, hence the reset on the next line in case the test is run again in the same process.
    static Callback seen;
    seen = {};
    const PRenderCallback copyData = [](const PRenderCallbackRecord& record) {
        ++seen.m_calls;
        std::memcpy(seen.m_bytes, record.m_argument, sizeof(seen.m_bytes));
    };
    // Treats the argument as a number rather than a pointer: queued with 10 it adds 10, and queued
    // with null it adds 0.
    const PRenderCallback count = [](const PRenderCallbackRecord& record) {
        seen.m_calls += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record.m_argument));
    };

    // Its address goes into a recorded command, so it has to stay alive until flushRenderThread
    // has returned.
    uint8_t pixels[3] = {};
    ASSERT_EQ(m_renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth), PE_OK);
    ASSERT_EQ(m_renderer.clear(PRenderer::kClearStencil), PE_OK);
    ASSERT_EQ(m_renderer.endScene(), PE_OK);
    ASSERT_EQ(m_renderer.queueNoOp(), PE_OK);
    ASSERT_EQ(m_renderer.readBackBuffer(pixels), PE_OK);
    ASSERT_EQ(m_renderer.queueCallback(count, reinterpret_cast<void*>(uintptr_t(10))), PE_OK);

    // A data block of 20 bytes is aligned to 16 and takes 48 bytes of the area; none for 0 bytes.
    void* data = nullptr;
    const auto* before = static_cast<uint8_t*>(reserveData(16));
    ASSERT_EQ(m_renderer.queueCallbackWithData(copyData, 20, &data), PE_OK);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
    EXPECT_EQ(static_cast<uint8_t*>(reserveData(16)), before + 16 + 48);
    // Filling the block after queuing the callback is fine as long as it happens before
    // flushCommands, since the render thread reads it when the command runs.
    for (uint8_t i = 0; i < 20; ++i)
        static_cast<uint8_t*>(data)[i] = i;
    // Starts out non-null so that the null found afterwards must have been written by the call.
    void* none = &data;
    ASSERT_EQ(m_renderer.queueCallbackWithData(count, 0, &none), PE_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(m_renderer.queueCallback(nullptr, nullptr), PE_NULL_POINTER);
    EXPECT_EQ(m_renderer.queueCallbackWithData(nullptr, 4, &data), PE_NULL_POINTER);

    // Nothing runs before the part is handed over.
    EXPECT_EQ(m_renderer.flushCommands(), PE_OK);
    flushRenderThread();
    // The last two NoOps come from the reserveData calls around the data callback. The callbacks
    // are not listed, and the two refused null callbacks recorded nothing.
    const std::vector<PRenderCommandId> expected = {
        PRenderCommandId::BeginScene, PRenderCommandId::Clear,  PRenderCommandId::EndScene, PRenderCommandId::NoOp,
        PRenderCommandId::ReadBackBuffer, PRenderCommandId::NoOp, PRenderCommandId::NoOp,
    };
    EXPECT_EQ(executedIds(), expected);
    // The clear mask travels as the command's value: colour 1 and depth 2 give 3, and stencil
    // alone gives 8.
    EXPECT_EQ(executedCommands()[0].m_value, 3u);
    EXPECT_EQ(executedCommands()[1].m_value, 8u);
    // Adds up to 10 from the first count, 1 from copyData and 0 from count with a null argument.
    EXPECT_EQ(seen.m_calls, 11u);
    for (uint8_t i = 0; i < 20; ++i)
        EXPECT_EQ(seen.m_bytes[i], i);
}

TEST_F(RendererTest, TheSceneBracketIsCheckedAndOnlyAQueuedCommandMovesIt)
{
    struct Case {
        const char* m_name;
        bool m_sceneOpen;
        PResult (*m_call)(PRenderer&);
    };
    const Case cases[] = {
        {"beginScene inside a scene", true, [](PRenderer& r) { return r.beginScene(0); }},
        {"clear outside a scene", false, [](PRenderer& r) { return r.clear(PRenderer::kClearColor); }},
        {"endScene outside a scene", false, [](PRenderer& r) { return r.endScene(); }},
        {"endFrame inside a scene", true, [](PRenderer& r) { return r.endFrame(); }},
    };
    for (const Case& c : cases) {
        // Brings the scene into the state the case needs. The cases run open, closed, closed,
        // open, so a bracket command is queued before the first, second and fourth, and the scene
        // is left open for the checks after the loop.
        if (c.m_sceneOpen != m_renderer.isSceneOpen()) {
            ASSERT_EQ(c.m_sceneOpen ? m_renderer.beginScene(0) : m_renderer.endScene(), PE_OK);
        }
        // Taken after the bracket was moved, so an unchanged end pointer proves that the refused
        // call itself queued nothing.
        const PRenderCommand* pendingEnd = m_renderer.getPendingEnd();
        EXPECT_EQ(c.m_call(m_renderer), PE_ALREADY_SET) << c.m_name;
        EXPECT_EQ(m_renderer.getPendingEnd(), pendingEnd) << c.m_name;
        EXPECT_EQ(m_renderer.isSceneOpen(), c.m_sceneOpen) << c.m_name;
    }

    // Once recording has ended no command fits: the scene stays as it was.
    ASSERT_TRUE(m_renderer.isSceneOpen());
    // Without room for a command, endScene reports out of memory instead of a bracket error, and
    // the open flag keeps its value because it moves only with a queued command. TearDown calls
    // finishRecording a second time, so repeated calls must be harmless.
    m_renderer.finishRecording();
    EXPECT_FALSE(m_renderer.isReady());
    EXPECT_EQ(m_renderer.endScene(), PE_OUT_OF_MEMORY);
    EXPECT_TRUE(m_renderer.isSceneOpen());
    // Never given a command buffer, so it behaves like a renderer whose recording has ended: no
    // scene opens and the failed endFrame is not counted as a frame.
    PRenderer closed(nullptr);
    EXPECT_EQ(closed.beginScene(0), PE_OUT_OF_MEMORY);
    EXPECT_FALSE(closed.isSceneOpen());
    EXPECT_EQ(closed.endFrame(), PE_OUT_OF_MEMORY);
    EXPECT_EQ(closed.getFrameCount(), 0u);
}

TEST_F(RendererTest, StructuredBufferCommandsNameTheBuffersAndTheCurrentEntry)
{
    PStructuredBuffer source;
    PStructuredBuffer destination;
    // The clear command must carry this index as its entry, taken at the time of recording.
    destination.m_bufferIndex = 2;
    // A buffer without the clearable flag is refused before anything is reserved, which is why the
    // pending range is still null.
    EXPECT_EQ(m_renderer.clearStructuredBuffer(destination, 7), PE_ALREADY_SET);
    EXPECT_EQ(m_renderer.getPendingFirst(), nullptr);

    destination.m_flags = PRenderer::kStructuredBufferClearable;
    ASSERT_EQ(m_renderer.clearStructuredBuffer(destination, 7), PE_OK);
    ASSERT_EQ(m_renderer.copyStructureCount(destination, source), PE_OK);
    const PRenderCommand* commands = m_renderer.getPendingFirst();
    // An ASSERT, because the lines below index both commands and must not read past the pending
    // range.
    ASSERT_EQ(m_renderer.getPendingEnd() - commands, 2);
    EXPECT_EQ(commands[0].m_id, PRenderCommandId::ClearStructuredBuffer);
    EXPECT_EQ(commands[0].m_structuredBuffer.m_buffer, &destination);
    EXPECT_EQ(commands[0].m_structuredBuffer.m_value, 7u);
    EXPECT_EQ(commands[0].m_structuredBuffer.m_entry, 2u);
    EXPECT_EQ(commands[1].m_id, PRenderCommandId::CopyStructureCount);
    EXPECT_EQ(commands[1].m_copyStructureCount.m_source, &source);
    EXPECT_EQ(commands[1].m_copyStructureCount.m_destination, &destination);
}

// A variant that draws in the opaque pass type with one shader of three passes, the first and the
// last with a compute program; a parameter buffer with one 16-byte slot after its header.
class DispatchTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(m_variant.m_sceneRenderPasses.resize(1), PE_OK);
        PSceneRenderPass& pass = m_variant.m_sceneRenderPasses[0];
        pass.m_passType = PSceneRenderPassType::findOrCreate("Opaque");
        ASSERT_EQ(pass.m_shaders.resize(1), PE_OK);
        ASSERT_EQ(pass.m_shaders[0].m_passes.resize(3), PE_OK);
        // Pass 1 gets no compute program and is skipped, so one dispatch call queues two commands,
        // for passes 0 and 2. The command counts in the tests below build on this.
        pass.m_shaders[0].m_passes[0].m_computeProgram = &m_compute;
        pass.m_shaders[0].m_passes[2].m_computeProgram = &m_compute;
        // Built in place so that the slot bytes lie directly behind the header. The buffer does
        // not own its storage, so TearDown runs the destructor by hand.
        m_buffer = new (m_block) PParameterBuffer(nullptr);
        // Covers header and slot together. The recorded copy is expected to include the 16 pattern
        // bytes, so this size must not stop at the header.
        m_buffer->m_parameterBufferSize = kBufferSize;
        std::memset(m_block + sizeof(PParameterBuffer), 0x5a, 16);
    }
    void TearDown() override
    {
        m_buffer->~PParameterBuffer();
        RendererTest::TearDown();
    }
    const PShaderPass* shaderPass(uint32_t index) const
    {
        return &m_variant.m_sceneRenderPasses[0].m_shaders[0].m_passes[index];
    }

    static constexpr uint32_t kBufferSize = sizeof(PParameterBuffer) + 16;
    PEffectVariant m_variant{nullptr};
    PShaderComputeProgram m_compute{nullptr};
    // Hides RendererTest::m_block, the renderer's command memory. A test of this fixture that
    // wants that one has to qualify the name.
    alignas(16) uint8_t m_block[kBufferSize];
    PParameterBuffer* m_buffer = nullptr;
};

TEST_F(DispatchTest, NothingIsQueuedWithoutAPassForTheCurrentPassTypeOrInsideAScene)
{
    PIndirectArgsBuffer arguments;
    // No current pass type has been set yet, which gives a different error from a pass type that
    // the variant does not draw in.
    EXPECT_EQ(m_renderer.dispatch(m_variant, *m_buffer, 1, 1, 1), PE_NOT_INITIALISED);
    m_renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Shadow"));
    EXPECT_EQ(m_renderer.dispatchIndirect(m_variant, *m_buffer, arguments), PE_INSUFFICIENT_INFORMATION);
    m_renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
    // The pass type now matches but has no shader left, which is reported like a missing pass
    // type.
    m_variant.m_sceneRenderPasses[0].m_shaders.destroy();
    EXPECT_EQ(m_renderer.dispatch(m_variant, *m_buffer, 1, 1, 1), PE_INSUFFICIENT_INFORMATION);
    ASSERT_EQ(m_renderer.beginScene(0), PE_OK);
    const PRenderCommand* scene = m_renderer.getPendingEnd();
    // The variant still has no shaders here, yet the result is the scene error: the scene check
    // comes before the lookup of the pass.
    EXPECT_EQ(m_renderer.dispatch(m_variant, *m_buffer, 1, 1, 1), PE_ALREADY_SET);
    EXPECT_EQ(m_renderer.dispatchIndirect(m_variant, *m_buffer, arguments), PE_ALREADY_SET);
    EXPECT_EQ(m_renderer.getPendingEnd(), scene);
    // A refused indirect dispatch must not leave a use behind, since no command would ever give it
    // back.
    EXPECT_EQ(arguments.getPendingUseCount(), 0);
}

TEST_F(DispatchTest, EachComputePassQueuesOneCommandReadingACopyOfTheParametersTakenWhenRecorded)
{
    m_renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
    PIndirectArgsBuffer arguments;
    ASSERT_EQ(m_renderer.dispatch(m_variant, *m_buffer, 2, 3, 4), PE_OK);
    ASSERT_EQ(m_renderer.dispatchIndirect(m_variant, *m_buffer, arguments), PE_OK);
    // Overwrites the source after recording. The commands must still show 0x5a, which proves that
    // they read a copy and that the caller may change its parameters straight after the call.
    std::memset(m_block + sizeof(PParameterBuffer), 0, 16);

    const PRenderCommand* commands = m_renderer.getPendingFirst();
    ASSERT_EQ(m_renderer.getPendingEnd() - commands, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        const PPassBinding& binding = commands[i].m_dispatch.m_compute.m_binding;
        EXPECT_EQ(commands[i].m_id, i < 2 ? PRenderCommandId::Dispatch : PRenderCommandId::DispatchIndirect) << i;
        EXPECT_EQ(binding.m_effectVariant, &m_variant);
        // Two calls with two compute passes give the sequence 0, 2, 0, 2: commands 0 and 1 are the
        // direct dispatch, 2 and 3 the indirect one.
        EXPECT_EQ(binding.m_pass, shaderPass(i % 2 ? 2 : 0)) << i;
        EXPECT_EQ(binding.m_segment, nullptr);
        const auto* copy = reinterpret_cast<const uint8_t*>(binding.m_parameters[PPassBinding::Material]);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, m_block);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy + sizeof(PParameterBuffer)), 16),
                  std::string(16, '\x5a'));
    }
    EXPECT_EQ(commands[0].m_dispatch.m_x, 2u);
    EXPECT_EQ(commands[1].m_dispatch.m_y, 3u);
    EXPECT_EQ(commands[1].m_dispatch.m_z, 4u);
    EXPECT_EQ(commands[2].m_dispatchIndirect.m_arguments, &arguments);
    // One use per queued command, not per call: the single dispatchIndirect produced two commands.
    EXPECT_EQ(arguments.getPendingUseCount(), 2);

    // The render thread gives each indirect dispatch's use back once it ran.
    ASSERT_EQ(m_renderer.flushCommands(), PE_OK);
    flushRenderThread();
    EXPECT_EQ(executedIds(), (std::vector<PRenderCommandId>{PRenderCommandId::Dispatch, PRenderCommandId::Dispatch,
                                                           PRenderCommandId::DispatchIndirect,
                                                           PRenderCommandId::DispatchIndirect}));
    EXPECT_EQ(arguments.getPendingUseCount(), 0);
}

TEST_F(DispatchTest, DispatchesReadingTheSceneWideBlockHoldItUntilTheRenderThreadRanThem)
{
    // Paired with terminateSceneWideParameters at the end, which is called after the in-flight
    // count has returned to zero and the renderer has finished recording.
    ASSERT_EQ(initializeSceneWideParameters(2), PE_OK);
    PD3D11Context context;
    // A separate renderer is needed because the fixture's was built with a null context. It
    // records into its own block, so finishRecording is called at the end while that block still
    // exists.
    PRenderer renderer(&context);
    std::vector<uint8_t> block(PRenderer::kDataBytes + PRenderer::kCommandBytes);
    ASSERT_EQ(renderer.initializeCommandBuffer(block.data(), PRenderer::kDataBytes, PRenderer::kCommandBytes), PE_OK);
    const PViewRecord camera;
    renderer.setCamera(camera);
    renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
    // Replaces the shader's required set with the scene-wide block alone, which is why the
    // Material binding comes out null below although a material buffer is passed.
    m_variant.m_sceneRenderPasses[0].m_shaders[0].m_parameterBufferFrequenciesRequired = PShader::kSceneWideParameters;

    ASSERT_EQ(renderer.dispatch(m_variant, *m_buffer, 1, 1, 1), PE_OK);
    PSceneWideParameterBuffer* sceneWide = renderer.getSceneWideBlock();
    ASSERT_NE(sceneWide, nullptr);
    const PRenderCommand* commands = renderer.getPendingFirst();
    ASSERT_EQ(renderer.getPendingEnd() - commands, 2);
    for (uint32_t i = 0; i < 2; ++i) {
        const PPassBinding& binding = commands[i].m_dispatch.m_compute.m_binding;
        EXPECT_EQ(binding.m_parameters[PPassBinding::SceneWide], sceneWide);
        EXPECT_EQ(binding.m_parameters[PPassBinding::Material], nullptr);
        ASSERT_NE(commands[i].m_dispatch.m_compute.m_counters, nullptr);
        const auto counters = commands[i].m_dispatch.m_compute.m_counters->getCounters();
        // The command's list must hold exactly this one counter. Whatever is listed is counted up
        // at recording and down after execution, so a missing or extra entry would unbalance a
        // count.
        EXPECT_EQ(std::vector<int32_t*>(counters.begin(), counters.end()),
                  std::vector<int32_t*>{&sceneWide->m_inFlightCount});
    }
    // The field is a plain int32_t that the render thread also changes, so it is read through
    // atomic_ref. Two commands hold the block, one per compute pass.
    EXPECT_EQ(std::atomic_ref<int32_t>(sceneWide->m_inFlightCount).load(), 2);

    ASSERT_EQ(renderer.flushCommands(), PE_OK);
    flushRenderThread();
    EXPECT_EQ(std::atomic_ref<int32_t>(sceneWide->m_inFlightCount).load(), 0);
    renderer.finishRecording();
    terminateSceneWideParameters();
}

// A parameter buffer of `count` 2D texture slots, each naming the texture's second copy.
class TextureParameters {
public:
    // Lays out the header followed by count slots of kSlot bytes, plus 16 spare bytes that the
    // recorded size leaves out. Offsets are stored in 16 bits, so header and slots together must
    // stay below 65536 bytes; 200 slots of, say, 48 bytes take 9600.
    TextureParameters(PTexture2D& texture, uint32_t count)
        : m_definitions(count), m_bytes(sizeof(PParameterBuffer) + count * kSlot + 16)
    {
        m_buffer = new (m_bytes.data()) PParameterBuffer(nullptr);
        m_buffer->m_parameterBufferSize = uint32_t(m_bytes.size() - 16);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t offset = uint32_t(sizeof(PParameterBuffer)) + i * kSlot;
            m_definitions[i].m_parameterType = 66;
            m_definitions[i].m_bufferLoc.m_offset = uint16_t(offset);
            m_definitions[i].m_bufferLoc.m_size = uint16_t(kSlot);
            auto* record = new (m_bytes.data() + offset) PShaderParameterCaptureBufferTexture2D;
            record->m_texture = &texture;
            // Selects entry 1 of the texture's platform entries, so the texture needs at least
            // two, and the use count to watch is the one in entry 1.
            record->m_textureBufferIndex = 1;
        }
        // The buffer borrows the definitions instead of copying them, so m_definitions must stay
        // alive and unresized for as long as the buffer does.
        m_buffer->m_tweakableShaderParameterDefinitions.setBorrowedStorage(m_definitions.data(), int32_t(count));
    }
    // The destructor body runs before the members are destroyed, so the buffer goes while its
    // bytes and its borrowed definitions still exist.
    ~TextureParameters() { m_buffer->~PParameterBuffer(); }

    PParameterBuffer& get() { return *m_buffer; }

private:
    // Rounds the record size up to a multiple of 16 so that consecutive slots stay 16 bytes apart
    // or a multiple of it: 40 would become 48, and 48 stays 48.
    static constexpr uint32_t kSlot = (sizeof(PShaderParameterCaptureBufferTexture2D) + 15) & ~15u;
    std::vector<PShaderParameterDefinition> m_definitions;
    std::vector<uint8_t> m_bytes;
    PParameterBuffer* m_buffer;
};

TEST_F(DispatchTest, ATextureADispatchReadsIsNotReleasedUntilTheDispatchRanOrWasDropped)
{
    m_renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
    // Allocated with new because the helper thread deletes it to observe the wait in its
    // destructor.
    auto* texture = new PTexture2D;
    texture->m_platformEntries.resize(2);
    // Refers into the texture itself, so it must not be read once the releaser thread has been
    // started.
    int32_t& inUse = texture->m_platformEntries[1].m_inUseCount;
    TextureParameters parameters(*texture, 1);

    // Recorded and dropped with the recording: the texture is free again.
    ASSERT_EQ(m_renderer.dispatch(m_variant, parameters.get(), 1, 1, 1), PE_OK);
    // One use for each of the two compute passes, held from the moment of recording and before any
    // flush. Entry 0 stays at zero because the slot names the second copy.
    EXPECT_EQ(std::atomic_ref<int32_t>(inUse).load(), 2);
    EXPECT_EQ(texture->m_platformEntries[0].m_inUseCount, 0);
    m_renderer.finishRecording();
    EXPECT_EQ(std::atomic_ref<int32_t>(inUse).load(), 0);

    // Handed over behind a shut gate: releasing the texture waits until the dispatches ran.
    ASSERT_EQ(m_renderer.initializeCommandBuffer(RendererTest::m_block.get(), PRenderer::kDataBytes,
                                                 PRenderer::kCommandBytes),
              PE_OK);
    m_renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
    PEvent gate;
    ASSERT_EQ(gate.create(0), PE_OK);
    // Queued ahead of the dispatches, so the render thread stops at the gate before it reaches
    // them and their uses stay held.
    ASSERT_EQ(m_renderer.queueCallback(&waitAtGate, &gate), PE_OK);
    ASSERT_EQ(m_renderer.dispatch(m_variant, parameters.get(), 1, 1, 1), PE_OK);
    ASSERT_EQ(m_renderer.flushCommands(), PE_OK);
    std::atomic<bool> released = false;
    HelperThread releaser([&] {
        delete texture;
        released = true;
    });
    lookBriefly();
    // This can miss an early release that is merely slow, but it cannot fail when the delete waits
    // as it should.
    EXPECT_FALSE(released.load());
    gate.signal();
    ASSERT_TRUE(releaser.finished());
    // Two entries, not four: the dispatches dropped by finishRecording never reached the render
    // thread.
    EXPECT_EQ(executedIds(), (std::vector<PRenderCommandId>{PRenderCommandId::Dispatch, PRenderCommandId::Dispatch}));
}

TEST_F(DispatchTest, ParametersNamingMoreResourcesThanAListHoldsQueueNothing)
{
    m_renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
    PTexture2D texture;
    texture.m_platformEntries.resize(2);
    // The 200 slots name the same texture entry, so repeats count towards the limit rather than
    // being merged into one.
    TextureParameters parameters(texture, 200);
    const PRenderCommand* before = m_renderer.getPendingEnd();
    EXPECT_EQ(m_renderer.dispatch(m_variant, parameters.get(), 1, 1, 1), PE_OUT_OF_RANGE);
    EXPECT_EQ(m_renderer.getPendingEnd(), before);
    // Uses taken before the limit was hit must have been given back. With no command queued the
    // render thread does not touch the count, so a plain read is enough.
    EXPECT_EQ(texture.m_platformEntries[1].m_inUseCount, 0);
}

TEST_F(RendererTest, TheWriterRunsAtMostSixteenPartsAheadOfTheRenderThread)
{
    // The render thread is held inside the first part; fifteen more parts are handed over behind it.
    PEvent gate;
    ASSERT_EQ(gate.create(0), PE_OK);
    ASSERT_EQ(m_renderer.queueCallback(&waitAtGate, &gate), PE_OK);
    // Each round hands over the current part and opens the next with a NoOp. The first flush sends
    // the part holding the gate callback, and after fifteen rounds the sixteenth part is pending
    // with its NoOp.
    for (uint32_t part = 1; part < 16; ++part) {
        ASSERT_EQ(m_renderer.flushCommands(), PE_OK);
        ASSERT_EQ(m_renderer.queueNoOp(), PE_OK);
    }
    // Handing over the sixteenth part needs the first part's token back to begin the next.
    std::atomic<bool> handedOver = false;
    // While this thread is inside flushCommands the test body leaves m_renderer alone, and uses it
    // again after finished() has returned.
    HelperThread writer([&] {
        EXPECT_EQ(m_renderer.flushCommands(), PE_OK);
        handedOver = true;
    });
    // Nothing gives a token back while the gate is shut.
    lookBriefly();
    EXPECT_FALSE(handedOver.load());

    gate.signal();
    ASSERT_TRUE(writer.finished());
    flushRenderThread();
    // The fifteen NoOps from the loop; the gate callback is not listed.
    EXPECT_EQ(executedCommands().size(), 15u);
    // Back at the first part, now free.
    EXPECT_EQ(m_renderer.queueNoOp(), PE_OK);
    EXPECT_EQ(m_renderer.getPendingFirst(), commandArea());
}

TEST_F(RendererTest, APresentWaitsUntilTheFrameBeforeWasPresented)
{
    // Static so that the hook, a lambda without captures, can count calls. The event reaches it
    // through the object pointer registered with it.
    static std::atomic<uint32_t> hookCalls;
    static PEvent hookCalled;
    hookCalls = 0;
    ASSERT_EQ(hookCalled.create(0), PE_OK);
    setRenderThreadWaitCallback(
        [](void* object) {
            ++hookCalls;
            static_cast<PEvent*>(object)->signal();
        },
        &hookCalled);

    // The render thread is held before the first present; the first frame's token is free.
    PEvent gate;
    ASSERT_EQ(gate.create(0), PE_OK);
    ASSERT_EQ(m_renderer.queueCallback(&waitAtGate, &gate), PE_OK);
    // Returns without waiting even though the render thread is held, because no earlier present is
    // outstanding. It also hands its part over, as the test never calls flushCommands.
    ASSERT_EQ(m_renderer.endFrame(), PE_OK);
    EXPECT_EQ(m_renderer.getFrameCount(), 1u);

    std::atomic<bool> secondQueued = false;
    HelperThread mainLoop([&] {
        EXPECT_EQ(m_renderer.endFrame(), PE_OK);
        secondQueued = true;
    });
    // The second present polls, calling the hook, while the first has not been presented.
    ASSERT_EQ(hookCalled.waitTimeout(kGenerousWait), PE_OK);
    EXPECT_GE(hookCalls.load(), 1u);
    EXPECT_FALSE(secondQueued.load());
    EXPECT_TRUE(executedCommands().empty());

    gate.signal();
    ASSERT_TRUE(mainLoop.finished());
    flushRenderThread();
    EXPECT_EQ(m_renderer.getFrameCount(), 2u);
    // The parenthesized constructor makes a vector of two Present commands. The gate callback
    // leaves no entry.
    EXPECT_EQ(executedIds(), std::vector<PRenderCommandId>(2, PRenderCommandId::Present));
    hookCalled.destroy();
}

TEST(JobRendererArray, MakesFreshAlignedRenderersOnlyForANewCount)
{
    PJobRendererArray renderers;
    ASSERT_EQ(resizeJobRenderers(renderers, 3), PE_OK);
    ASSERT_EQ(renderers.getCount(), 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&renderers[0]) % 16, 0u);
    // Fresh: no job, so no slot to hand commands to.
    EXPECT_EQ(renderers[2].flushCommands(), PE_INVALID_ARGUMENT);
    // Remembers the address of the first renderer: asking for the same count again must keep the
    // existing array, so references to its elements stay valid across such a call.
    const PRendererForJobs* block = &renderers[0];
    ASSERT_EQ(resizeJobRenderers(renderers, 3), PE_OK);
    EXPECT_EQ(&renderers[0], block);
    ASSERT_EQ(resizeJobRenderers(renderers, 0), PE_OK);
    EXPECT_EQ(renderers.getCount(), 0u);
}

// Bit values are colour 1, depth 2, accum 4 and stencil 8, and names are joined from the highest
// bit down. For example 11 = 8 + 2 + 1 reads Stencil,Depth,Color.
TEST(ClearMaskName, NamesTheSetBitsHighestFirst)
{
    const struct {
        uint32_t m_mask;
        const char* m_name;
    } cases[] = {
        {0, "Clear None"},
        {1, "Clear Color"},
        {6, "Clear Accum,Depth"},
        {11, "Clear Stencil,Depth,Color"},
        {15, "Clear Stencil,Accum,Depth,Color"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(getClearMaskName(c.m_mask), c.m_name) << c.m_mask;
    // The first mask beyond the four known bits has no name, so callers must be ready for null.
    EXPECT_EQ(getClearMaskName(16), nullptr);
}

} // namespace
} // namespace Plinth::Testing
