/*
 * Tests for a render thread that takes ranges of commands through a ring of 16 slots and runs
 * them, in slot order, against a command table. The table's handlers append to a log shared by the
 * tests, which then compare it with the expected order. Where a thread is running, the test first
 * lets it come to rest, with a gate, a flush, a semaphore or terminate(), because the thread
 * writes that log. The pass and row tests call executeRange() on their own thread instead. The
 * last two tests cover starting, stopping and ranges that never run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/threads/PLightSemaphore.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/testsupport/CapturingSink.h"
#include "RenderThreadTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// A command that logs its tag when the logging table runs it.
PRenderCommand tagged(uint32_t tag, PRenderCommandId id = PRenderCommandId::SetClearStencil)
{
    PRenderCommand command{};
    command.m_id = id;
    command.m_value.m_value = tag;
    return command;
}

PRenderCommand callback(PRenderCallback function, void* argument)
{
    PRenderCommand command{};
    command.m_id = PRenderCommandId::Callback;
    command.m_callback = {function, argument};
    return command;
}

// Gives the log that tagged() commands with their default id leave behind: stencils({7, 7}) is two
// SetClearStencil entries of value 7.
std::vector<ExecutedCommand> stencils(std::initializer_list<uint32_t> tags)
{
    std::vector<ExecutedCommand> commands;
    for (uint32_t tag : tags)
        commands.push_back({PRenderCommandId::SetClearStencil, tag});
    return commands;
}

// Gives each test a started thread on the logging table. The table is handed over before
// initialize(), so the thread has it from its first range on.
class RenderThreadTest : public RenderThreadTestBase {
protected:
    void SetUp() override
    {
        RenderThreadTestBase::SetUp();
        m_thread.setCommandTable(&m_table);
        ASSERT_EQ(m_thread.initialize(), PE_OK);
    }
    void TearDown() override
    {
        // The thread stops before the base fixture tears down, because a running thread could
        // still use the table and whatever else the base class holds.
        m_thread.terminate();
        RenderThreadTestBase::TearDown();
    }

    PRenderThread m_thread;
};

TEST_F(RenderThreadTest, RangesRunInRingOrderAcrossManyWrapsAndGiveTheirPartsBack)
{
    PLightSemaphore parts;
    ASSERT_EQ(parts.create(0), PE_OK);
    std::vector<PRenderCommand> commands;
    for (uint32_t i = 0; i < 40; ++i)
        commands.push_back(tagged(i));
    // Two commands per range; ids the table does not know, and the unused id, are skipped.
    commands[5].m_id = static_cast<PRenderCommandId>(0);
    // Commands 6 and 7 make up one range, so that range runs nothing at all; command 5 shares its
    // range with command 4, whose tag must still be logged.
    commands[6].m_id = static_cast<PRenderCommandId>(PRendering::kRenderCommandIdCount + 1);
    commands[7].m_id = PRenderCommandId::Unused;
    for (size_t i = 0; i < commands.size(); i += 2)
        ASSERT_EQ(m_thread.enqueue(&commands[i], &commands[i] + 2, &parts), PE_OK);
    // Empty ranges run nothing but still give their part back.
    ASSERT_EQ(m_thread.enqueue(nullptr, nullptr, &parts), PE_OK);
    ASSERT_EQ(m_thread.enqueue(&commands[0], &commands[0], &parts), PE_OK);
    m_thread.flush();

    std::vector<ExecutedCommand> expected;
    for (uint32_t i = 0; i < 40; ++i) {
        if (i < 5 || i > 7)
            expected.push_back({PRenderCommandId::SetClearStencil, i});
    }
    EXPECT_EQ(executedCommands(), expected);
    // The 40 commands make 20 ranges, and the two empty ones bring the parts to 22. The check
    // after the loop catches a part given back twice.
    for (int part = 0; part < 22; ++part)
        ASSERT_TRUE(parts.tryWait()) << part;
    EXPECT_FALSE(parts.tryWait());
}

TEST_F(RenderThreadTest, CallbacksGetTheTablesContextAndCountersDropOncePerCommandDrawnOrNot)
{
    // A flush hands the context its queued work, so the table's context is a real one.
    PRenderContext* const context = &getD3D11Context();
    m_table.m_context = context;
    struct Seen {
        PRenderContext* m_context = nullptr;
        void* m_argument = nullptr;
    } seen;
    const PRenderCallback record = [](const PRenderCallbackRecord& r) {
        auto* target = static_cast<Seen*>(r.m_argument);
        *target = {r.m_context, r.m_argument};
    };

    int32_t first = 3;
    int32_t second = 1;
    // The list header holds the number of counters and the pointers come straight after it.
    // Commands are given only the header's address, so the two members have to stay in this order.
    struct {
        PRenderCounterList m_list{2};
        int32_t* m_counters[2];
    } counters{{2}, {&first, &second}};
    // The table logs draws; it has no handler for indirect dispatches, which still lower their counters.
    m_table.m_handlers[static_cast<uint32_t>(PRenderCommandId::DispatchIndirect)] = nullptr;
    PRenderCommand commands[4] = {tagged(0, PRenderCommandId::Draw), tagged(0, PRenderCommandId::DrawInstanced),
                                  tagged(0, PRenderCommandId::DispatchIndirect), callback(record, &seen)};
    commands[0].m_draw.m_counters = &counters.m_list;
    commands[1].m_draw.m_counters = &counters.m_list;
    commands[2].m_dispatchIndirect.m_compute.m_counters = &counters.m_list;
    ASSERT_EQ(m_thread.enqueue(commands, commands + 4, nullptr), PE_OK);
    m_thread.flush();

    // Three commands take first from 3 to 0 and second from 1 to -2: a counter is lowered past
    // zero and not held there.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, -2);
    EXPECT_EQ(seen.m_context, context);
    EXPECT_EQ(seen.m_argument, &seen);
    // Only Draw and DrawInstanced are logged; the indirect dispatch has no handler and the
    // callback makes no entry.
    ASSERT_EQ(executedCommands().size(), 2u);
    EXPECT_EQ(executedCommands()[1].m_id, PRenderCommandId::DrawInstanced);
}

TEST_F(RenderThreadTest, TheSeventeenthProducerWaitsForAFreeSlot)
{
    PEvent gate;
    ASSERT_EQ(gate.create(0), PE_OK);
    PRenderCommand held = callback(&waitAtGate, &gate);
    // All 16 commands are in place before the first enqueue, because pointers to them are handed
    // over and a later push_back could move them.
    std::vector<PRenderCommand> commands;
    for (uint32_t i = 1; i <= 16; ++i)
        commands.push_back(tagged(i));

    // The held range and 15 more fill the ring while the thread waits at the gate.
    ASSERT_EQ(m_thread.enqueue(&held, &held + 1, nullptr), PE_OK);
    for (uint32_t i = 0; i < 15; ++i)
        ASSERT_EQ(m_thread.enqueue(&commands[i], &commands[i] + 1, nullptr), PE_OK);
    std::atomic<bool> enqueued = false;
    // The seventeenth enqueue blocks, so it needs a thread of its own: this one has to stay free
    // to open the gate.
    HelperThread producer([&] {
        m_thread.enqueue(&commands[15], &commands[15] + 1, nullptr);
        enqueued = true;
    });
    // Nothing can free a slot while the gate is shut.
    lookBriefly();
    EXPECT_FALSE(enqueued.load());
    EXPECT_TRUE(executedCommands().empty());

    gate.signal();
    // The producer has to be through before the flush, otherwise tag 16 might be queued behind it
    // and be absent from the log.
    ASSERT_TRUE(producer.finished());
    m_thread.flush();
    EXPECT_EQ(executedCommands(), stencils({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(RenderThreadTest, FiveThreadsFlushingAtOnceAllReturnOnceTheThreadGetsThere)
{
    PEvent gate;
    ASSERT_EQ(gate.create(0), PE_OK);
    PRenderCommand commands[2] = {callback(&waitAtGate, &gate), tagged(1)};
    ASSERT_EQ(m_thread.enqueue(commands, commands + 2, nullptr), PE_OK);
    // Four borrow the pooled events; the fifth waits for one of them to come back.
    std::atomic<uint32_t> returned = 0;
    std::vector<std::unique_ptr<HelperThread>> flushers;
    for (int i = 0; i < 5; ++i) {
        // Each flush blocks until the gate opens, so each gets a thread. The log is then read from
        // several threads at once, which works because nothing is queued after tag 1 and so nobody
        // writes it any more.
        flushers.push_back(std::make_unique<HelperThread>([&] {
            m_thread.flush();
            EXPECT_EQ(executedCommands(), stencils({1}));
            ++returned;
        }));
    }
    lookBriefly();
    EXPECT_EQ(returned.load(), 0u);

    gate.signal();
    for (auto& flusher : flushers)
        ASSERT_TRUE(flusher->finished());
    EXPECT_EQ(returned.load(), 5u);
}

TEST_F(RenderThreadTest, AReservedSlotHoldsBackTheSlotsAfterItUntilFilled)
{
    PRenderCommand commands[3] = {tagged(1), tagged(2), tagged(3)};
    // Reserving fixes the place in the ring now; the commands come later. Tags 2 and 3 go into the
    // slots after it, so running slots as they are filled would log 2, 3, 1.
    PRenderRingSlot* reserved = m_thread.reserveSlot();
    ASSERT_NE(reserved, nullptr);
    ASSERT_EQ(m_thread.enqueue(&commands[1], &commands[1] + 1, nullptr), PE_OK);
    ASSERT_EQ(m_thread.enqueue(&commands[2], &commands[2] + 1, nullptr), PE_OK);

    // Another thread than the one that reserved may fill the slot. Its end is awaited before
    // reserved is read, because fillReservedSlot() sets that pointer to null.
    HelperThread worker([&] { EXPECT_EQ(m_thread.fillReservedSlot(reserved, nullptr, commands, commands + 1), PE_OK); });
    ASSERT_TRUE(worker.finished());
    EXPECT_EQ(reserved, nullptr);
    EXPECT_EQ(m_thread.fillReservedSlot(reserved, nullptr, commands, commands + 1), PE_INVALID_ARGUMENT);
    m_thread.flush();
    EXPECT_EQ(executedCommands(), stencils({1, 2, 3}));
}

TEST_F(RenderThreadTest, ProducersOnSeveralThreadsNeverShareASlot)
{
    constexpr uint32_t kProducers = 4;
    // Has to stay at 1000 or below, because tags are p * 1000 + i: tag 2037 is range 37 of
    // producer 2.
    constexpr uint32_t kRanges = 500;
    std::vector<PRenderCommand> commands[kProducers];
    for (uint32_t p = 0; p < kProducers; ++p) {
        for (uint32_t i = 0; i < kRanges; ++i)
            commands[p].push_back(tagged(p * 1000 + i));
    }
    // Counts finished ranges and takes the place of a flush here: once 4 * 500 = 2000 parts have
    // come back, the log is complete.
    PLightSemaphore ran;
    ASSERT_EQ(ran.create(0), PE_OK);
    PEvent start;
    ASSERT_EQ(start.create(0), PE_OK);
    std::vector<std::unique_ptr<HelperThread>> producers;
    for (uint32_t p = 0; p < kProducers; ++p) {
        producers.push_back(std::make_unique<HelperThread>([&, p] {
            start.waitTimeout(kGenerousWait);
            for (PRenderCommand& command : commands[p])
                m_thread.enqueue(&command, &command + 1, &ran);
        }));
    }
    start.signal();
    for (auto& producer : producers)
        ASSERT_TRUE(producer->finished());
    for (uint32_t i = 0; i < kProducers * kRanges; ++i)
        ASSERT_EQ(ran.wait(), PE_OK) << i;

    // Every range ran once, and each producer's in its own order.
    ASSERT_EQ(executedCommands().size(), kProducers * kRanges);
    // The next range number expected from each producer. Producers may interleave freely, but tags
    // 0 to 499 of each must appear in rising order; with 2000 entries in all, none can be missing
    // or doubled.
    uint32_t next[kProducers] = {};
    for (const ExecutedCommand& command : executedCommands())
        EXPECT_EQ(command.m_value % 1000, next[command.m_value / 1000]++);
}

// Pass switching as the back end sees it: what each pass operation and each handler did, in order,
// with the pass it was given (null where none).
struct PassEvent {
    std::string m_what;
    // Passes are compared by address, so two default-constructed passes still count as different.
    const PShaderPass* m_pass;

    bool operator==(const PassEvent&) const = default;
};

// One log for all handlers: they are lambdas without captures and cannot be given a destination.
// Since it lives as long as the program, a test clears it before each case.
std::vector<PassEvent>& passEvents()
{
    static std::vector<PassEvent> events;
    return events;
}

// Sets no row operations, so a change of parameters alone leaves no event; callbacks get no
// handler here because the test's callback logs itself.
PRenderCommandTable makePassLoggingTable()
{
    PRenderCommandTable table;
    table.m_passOperations.m_bindPrograms = [](PPassBindingRecord&, PShaderPass& pass) {
        passEvents().push_back({"programs", &pass});
    };
    table.m_passOperations.m_applyState = [](PPassBindingRecord&, PShaderPass& pass) {
        passEvents().push_back({"state", &pass});
    };
    table.m_passOperations.m_unbindPrograms = [](PPassBindingRecord&) { passEvents().push_back({"unbind", nullptr}); };
    table.set(PRenderCommandId::Draw, [](PRenderContext*, PRenderCommand& command) {
        passEvents().push_back({"draw", command.m_draw.m_binding.m_pass});
    });
    table.set(PRenderCommandId::Dispatch, [](PRenderContext*, PRenderCommand& command) {
        passEvents().push_back({"dispatch", command.m_dispatch.m_compute.m_binding.m_pass});
    });
    table.set(PRenderCommandId::BeginScene,
              [](PRenderContext*, PRenderCommand&) { passEvents().push_back({"scene", nullptr}); });
    table.set(PRenderCommandId::Clear, [](PRenderContext*, PRenderCommand&) { passEvents().push_back({"clear", nullptr}); });
    table.set(PRenderCommandId::StretchBlit,
              [](PRenderContext*, PRenderCommand&) { passEvents().push_back({"blit", nullptr}); });
    table.set(PRenderCommandId::SetCullMode,
              [](PRenderContext*, PRenderCommand&) { passEvents().push_back({"cull", nullptr}); });
    return table;
}

TEST_F(RenderThreadTestBase, PassesSwitchOnlyWhenTheyChangeAndNothingStaysBoundUnderCallbacksOrAfterARange)
{
    PShaderPass a;
    PShaderPass b;
    PParameterBufferBase rows[2];
    const auto draw = [](PShaderPass& pass) {
        PRenderCommand command{};
        command.m_id = PRenderCommandId::Draw;
        command.m_draw.m_binding.m_pass = &pass;
        return command;
    };
    const auto dispatch = [](PShaderPass& pass, PParameterBufferBase& material) {
        PRenderCommand command{};
        command.m_id = PRenderCommandId::Dispatch;
        command.m_dispatch.m_compute.m_binding.m_pass = &pass;
        command.m_dispatch.m_compute.m_binding.m_parameters[PPassBinding::Material] = &material;
        return command;
    };
    const PRenderCommand cull = tagged(0, PRenderCommandId::SetCullMode);
    const PRenderCommand called = callback(
        [](const PRenderCallbackRecord&) { passEvents().push_back({"callback", nullptr}); }, nullptr);
    // The order when nothing is bound: programs first, then state. A switch from one pass to
    // another differs: the new state, the unbinding of the old programs, then the new programs.
    const auto bind = [](const PShaderPass& pass) {
        return std::vector<PassEvent>{{"programs", &pass}, {"state", &pass}};
    };
    // The order after a command that drew with its own pass: state first, then programs, with no
    // unbinding in between.
    const auto reapply = [](const PShaderPass& pass) {
        return std::vector<PassEvent>{{"state", &pass}, {"programs", &pass}};
    };
    const auto concat = [](std::initializer_list<std::vector<PassEvent>> parts) {
        std::vector<PassEvent> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const PassEvent unbind{"unbind", nullptr};

    struct Case {
        const char* m_name;
        std::vector<PRenderCommand> m_commands;
        std::vector<PassEvent> m_expected;
    };
    // In the first case draw(a) logs programs, state, draw; the cull command and the second draw
    // add one event each; draw(b) adds state, unbind, programs, draw; the end of the range adds
    // the last unbind. That is ten events. In the scene case BeginScene comes while nothing is
    // bound, so nothing is put back after it.
    const Case cases[] = {
        {"a render state between draws of one pass leaves the pass bound; a new pass switches",
         {draw(a), cull, draw(a), draw(b)},
         concat({bind(a),
                 {{"draw", &a}, {"cull", nullptr}, {"draw", &a}, {"state", &b}, unbind, {"programs", &b}},
                 {{"draw", &b}, unbind}})},
        {"a callback runs with nothing bound and the next draw binds its pass again",
         {draw(a), called, draw(a)},
         concat({bind(a), {{"draw", &a}, unbind, {"callback", nullptr}}, bind(a), {{"draw", &a}, unbind}})},
        {"scenes, clears and blits draw with their own passes: the current one is put back after them",
         {tagged(0, PRenderCommandId::BeginScene), draw(a), tagged(0, PRenderCommandId::Clear),
          tagged(0, PRenderCommandId::StretchBlit), draw(a)},
         concat({{{"scene", nullptr}},
                 bind(a),
                 {{"draw", &a}, {"clear", nullptr}},
                 reapply(a),
                 {{"blit", nullptr}},
                 reapply(a),
                 {{"draw", &a}, unbind}})},
        {"dispatches of one pass with other parameters keep it bound, then a draw switches",
         {dispatch(a, rows[0]), dispatch(a, rows[1]), draw(b)},
         concat({bind(a),
                 {{"dispatch", &a}, {"dispatch", &a}, {"state", &b}, unbind, {"programs", &b}},
                 {{"draw", &b}, unbind}})},
    };
    const PRenderCommandTable table = makePassLoggingTable();
    // This thread is never initialised: executeRange() runs the commands on the calling thread, so
    // the log can be read as soon as it returns.
    PRenderThread thread;
    thread.setCommandTable(&table);
    for (const Case& test : cases) {
        passEvents().clear();
        std::vector<PRenderCommand> commands = test.m_commands;
        EXPECT_EQ(thread.executeRange(commands.data(), commands.data() + commands.size()), PE_OK);
        EXPECT_EQ(passEvents(), test.m_expected) << test.m_name;
    }
}

// Parameter rows as the back end sees them: each row bound or cleared with its block (x, y or z; -
// for none), and each application of what the rows bound.
PParameterBufferBase g_rowBlocks[3];

std::vector<std::string>& rowEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Appends the row's number and a letter for its block: row 3 with g_rowBlocks[2] gives "row3z",
// and row 2 with a null block gives "row2-". The letter comes from the distance to g_rowBlocks, so
// a block has to be an element of that array.
void logRow(const char* what, const PPassBinding& binding, uint32_t row)
{
    const PParameterBufferBase* block = binding.m_parameters[row];
    rowEvents().push_back(what + std::to_string(row) + (block ? char('x' + (block - g_rowBlocks)) : '-'));
}

TEST_F(RenderThreadTestBase, ParameterRowsAreBoundWhereTheyChangeAndClearedWhenTheirPassIsLeft)
{
    PRenderCommandTable table;
    table.m_passOperations.m_bindPrograms = [](PPassBindingRecord&, PShaderPass&) { rowEvents().push_back("programs"); };
    table.m_passOperations.m_unbindPrograms = [](PPassBindingRecord&) { rowEvents().push_back("unbind"); };
    table.m_passOperations.m_bindRow = [](PPassBindingRecord&, const PPassBinding& binding, uint32_t row) {
        logRow("row", binding, row);
    };
    table.m_passOperations.m_unbindRow = [](PPassBindingRecord&, const PPassBinding& binding, uint32_t row) {
        logRow("clear", binding, row);
    };
    table.m_passOperations.m_applyPrograms = [](PPassBindingRecord&, const PPassBinding&) {
        rowEvents().push_back("apply");
    };
    table.set(PRenderCommandId::Draw, [](PRenderContext*, PRenderCommand&) { rowEvents().push_back("draw"); });
    table.set(PRenderCommandId::Clear, [](PRenderContext*, PRenderCommand&) { rowEvents().push_back("clear"); });

    // Scene-wide x, material y, no instance block, and the per-draw block given.
    PShaderPass a;
    PShaderPass b;
    const auto draw = [](PShaderPass& pass, PParameterBufferBase& perDraw) {
        PRenderCommand command{};
        command.m_id = PRenderCommandId::Draw;
        command.m_draw.m_binding.m_pass = &pass;
        command.m_draw.m_binding.m_parameters[PPassBinding::SceneWide] = &g_rowBlocks[0];
        command.m_draw.m_binding.m_parameters[PPassBinding::Material] = &g_rowBlocks[1];
        command.m_draw.m_binding.m_parameters[PPassBinding::PerDraw] = &perDraw;
        return command;
    };
    // The third draw puts block x in the per-draw row, though it is already bound in the
    // scene-wide row: each row is compared with its own last block. The draw after the clear uses
    // another pass, so every row is cleared and bound anew.
    std::vector<PRenderCommand> commands = {draw(a, g_rowBlocks[2]), draw(a, g_rowBlocks[2]), draw(a, g_rowBlocks[0]),
                                            tagged(0, PRenderCommandId::Clear), draw(b, g_rowBlocks[2])};
    const std::vector<std::string> expected = {
        "programs", "row0x", "row1y", "row2-", "row3z", "apply", "draw",
        // The same rows again bind nothing; a new per-draw block binds its row alone.
        "draw", "row3x", "apply", "draw",
        // A clear draws with its own pass: every row is bound again after it.
        "clear", "programs", "row0x", "row1y", "row2-", "row3x", "apply",
        // A new pass: the rows of the one left are cleared before its programs go.
        "clear0x", "clear1y", "clear2-", "clear3x", "unbind", "programs", "row0x", "row1y", "row2-", "row3z", "apply",
        "draw",
        // The end of the range leaves nothing bound.
        "clear0x", "clear1y", "clear2-", "clear3z", "unbind"};

    PRenderThread thread;
    thread.setCommandTable(&table);
    rowEvents().clear();
    EXPECT_EQ(thread.executeRange(commands.data(), commands.data() + commands.size()), PE_OK);
    EXPECT_EQ(rowEvents(), expected);
}

TEST(RenderThreadLifecycle, OnlyARunningThreadTakesRangesAndASlotWokenEarlyGivesItsPartBack)
{
    // No fixture prepares this test, so it sets up the context mutex and empties the shared log
    // itself; the mutex goes last, after the thread has stopped.
    ASSERT_EQ(PD3D11ContextLock::initialiseMutex(), PE_OK);
    executedCommands().clear();
    const PRenderCommandTable table = makeLoggingTable();
    PRenderThread thread;
    thread.setCommandTable(&table);
    PLightSemaphore part;
    ASSERT_EQ(part.create(0), PE_OK);
    PRenderCommand command = tagged(7);

    // Before initialisation flush returns at once and a range handed over is given back unrun.
    thread.flush();
    // A refused range still posts its part, so a caller who waits for that part is not left
    // hanging.
    EXPECT_EQ(thread.enqueue(&command, &command + 1, &part), PE_NOT_INITIALISED);
    EXPECT_TRUE(part.tryWait());
    EXPECT_EQ(thread.reserveSlot(), nullptr);

    // A slot the thread wakes on before the state says running is reported and handed back unrun.
    {
        CapturingSink sink;
        PRenderRingSlot slot;
        ASSERT_EQ(slot.m_ready.create(0), PE_OK);
        slot.m_begin = &command;
        slot.m_end = &command + 1;
        slot.m_completion = &part;
        // True tells the thread's loop to carry on; the pointers are set to null so that the slot
        // keeps no trace of the range it refused.
        EXPECT_TRUE(thread.handleSlot(slot));
        EXPECT_TRUE(part.tryWait());
        EXPECT_EQ(slot.m_begin, nullptr);
        EXPECT_EQ(slot.m_completion, nullptr);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
        EXPECT_EQ(sink.m_lines[0].text, "Render thread running without initialize() being called.\n");
    }
    EXPECT_TRUE(executedCommands().empty());

    // Initialising twice starts one thread; terminating runs what was queued first.
    ASSERT_EQ(thread.initialize(), PE_OK);
    ASSERT_EQ(thread.initialize(), PE_OK);
    EXPECT_EQ(thread.getState(), PRenderThread::State::Running);
    ASSERT_EQ(thread.enqueue(&command, &command + 1, &part), PE_OK);
    // No flush comes before this, so tag 7 in the log shows that terminate() itself lets queued
    // ranges run out.
    thread.terminate();
    // The state stays Quitting once terminate() has returned, and initialize() accepts that state
    // as a starting point further down.
    EXPECT_EQ(thread.getState(), PRenderThread::State::Quitting);
    EXPECT_EQ(executedCommands(), stencils({7}));
    EXPECT_TRUE(part.tryWait());

    // Stopped: nothing is taken, and a woken slot ends the loop; it starts again on request.
    thread.terminate();
    thread.flush();
    EXPECT_EQ(thread.enqueue(&command, &command + 1, &part), PE_NOT_INITIALISED);
    EXPECT_TRUE(part.tryWait());
    PRenderRingSlot slot;
    // False ends the loop. Here the state is Quitting; the early slot above got true because no
    // start had been asked for yet.
    EXPECT_FALSE(thread.handleSlot(slot));
    ASSERT_EQ(thread.initialize(), PE_OK);
    ASSERT_EQ(thread.enqueue(&command, &command + 1, nullptr), PE_OK);
    thread.flush();
    EXPECT_EQ(executedCommands(), stencils({7, 7}));
    thread.terminate();
    PD3D11ContextLock::terminateMutex();
}

TEST(RenderThreadLifecycle, ARangeThatNeverRunsGivesBackWhatItsCommandsHeld)
{
    // A draw, a dispatch and an indirect dispatch that each hold one counter, the last also a use of
    // its arguments buffer, behind a command that holds nothing.
    int32_t counter = 0;
    struct {
        PRenderCounterList m_list{1};
        int32_t* m_counters[1];
    } list{{1}, {&counter}};
    PIndirectArgsBuffer arguments;
    PRenderCommand commands[4] = {tagged(1), tagged(2, PRenderCommandId::Draw), tagged(3, PRenderCommandId::Dispatch),
                                  tagged(4, PRenderCommandId::DispatchIndirect)};
    commands[1].m_draw.m_counters = &list.m_list;
    commands[2].m_dispatch.m_compute.m_counters = &list.m_list;
    commands[3].m_dispatchIndirect.m_compute.m_counters = &list.m_list;
    commands[3].m_dispatchIndirect.m_arguments = &arguments;

    const PRenderCommandTable table = makeLoggingTable();
    PRenderThread thread;
    thread.setCommandTable(&table);
    executedCommands().clear();
    CapturingSink sink;
    // Three ways for a range to end without running. Each has to release what running it would
    // have released, or the counters and the buffer would seem in use for ever.
    const std::function<void()> neverRun[] = {
        // Handed to a thread that was never started.
        [&] { EXPECT_EQ(thread.enqueue(commands, commands + 4, nullptr), PE_NOT_INITIALISED); },
        // Woken on before the thread says running.
        [&] {
            PRenderRingSlot slot;
            ASSERT_EQ(slot.m_ready.create(0), PE_OK);
            slot.m_begin = commands;
            slot.m_end = commands + 4;
            EXPECT_TRUE(thread.handleSlot(slot));
        },
        // Dropped by its producer.
        [&] { discardCommands(commands, commands + 4); },
    };
    for (size_t path = 0; path < std::size(neverRun); ++path) {
        // Each path starts from fresh counts: draw, dispatch and indirect dispatch take the
        // counter from 3 to 2, 1 and 0, and the buffer's one pending use goes to 0. A path that
        // released twice would end below zero, one that released nothing would stay at 3.
        counter = 3;
        arguments.addPendingUses(1);
        neverRun[path]();
        EXPECT_EQ(counter, 0) << path;
        EXPECT_EQ(arguments.getPendingUseCount(), 0) << path;
    }
    EXPECT_TRUE(executedCommands().empty());
}

} // namespace
} // namespace Plinth::Testing
