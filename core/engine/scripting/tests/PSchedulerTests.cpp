/*
 * Runs small Lua scripts through the scheduler and checks what they leave behind: hit counts on a
 * reflected target object, printed lines and reported errors. A fixture compiles one shared script
 * and owns the scheduler, whose updates drive the scheduled and queued calls. The tests cover
 * phases, intervals, pooled and own states, chunk checks and the instruction budget, then methods
 * with script bodies, the components, triggers and asynchronous processes. The last tests leave
 * the fixture out and work on the async buffer, the context allocator and the allocation map
 * directly with local memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scripting/PAsyncProcess.h"
#include "engine/scripting/PClassCallableMethodScript.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"
#include "engine/scripting/PScriptCallbackHandler.h"
#include "engine/scripting/PScriptedComponent.h"
#include "engine/scripting/PScriptMemory.h"
#include "engine/scripting/PTimerComponent.h"
#include "engine/scripting/PTriggerReceiverComponent.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PScripting;
using namespace Plinth::Testing;

namespace SchedulerTests {

// The object most scripts here are run for. Its one reflected member is how a script answers: the
// Lua functions write m_hits, and the test reads it back in C++.
struct ScriptTarget : PBase {
    PLINTH_REFLECTED_CLASS(ScriptTarget);

    int32_t m_hits = 0;
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(g_targetClass, PCompiledClassDescriptor<ScriptTarget>("ScriptTarget"));

void ScriptTarget::reflectRegister()
{
    bindMember<"m_hits", &ScriptTarget::m_hits>(g_targetClass);
}

constexpr const char* kScriptText = R"lua(
function tick(o) o.m_hits = o.m_hits + 1 end
function boom(o) error("boom") end
function count(o) counter = (counter or 0) + 1; o.m_hits = counter end
function whoRuns(o) if Plinth.PScheduler.GetCurrentScript() ~= nil then o.m_hits = 100 end end
function leave(o)
    Plinth.PScheduler.GetCurrentScheduler():removeScript(Plinth.PScheduler.GetCurrentScript(), o, "leave")
    o.m_hits = o.m_hits + 1
end
function sum(self, ...) local total = 0 for _, v in ipairs({...}) do total = total + v end return total end
function scaled(self, x) return self.m_hits * x end
function callSum(o) o.m_hits = o:sum(1, 2, 3) end
function readAsync(h) local result = h:getAsyncResult(); result.m_hits = result.m_hits + 1 end
function componentTick(c) print("tick") end
function componentLoad(c) print("load") end
function componentUnload(c) print("unload") end
function timerFired(t) print("timer") end
function onEnter(d) print("enter " .. d.m_entryCount) end
function onExit(d) print("exit " .. d.m_entryCount) end
function onReload(c, source, module) print("reload"); return reloadAnswer end
function hog(o) local t = {} for i = 1, 1000000 do t[i] = i end end
function globals(o)
    if table == nil and string == nil and math == nil and Plinth and Vector and Matrix and require and unrequire
        and rawptr and profile and print and pairs and setmetatable then
        o.m_hits = 1
    end
end
)lua";

// Room for one pooled context, 262144 bytes: enough for the small functions, far too little for
// the table of a million entries that hog builds.
constexpr uint32_t kContextSize = 256 * 1024;

// Gives each test a fresh script and scheduler. The sink collects the reported lines, print output
// included. Locals of a test body are destroyed before TearDown and before the fixture's members,
// so a component declared in a test can still unschedule itself from m_scheduler.
class SchedulerTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        PSerialization::PUtilitySerialization::instance().initialize();
        getClassDescriptorFor<PString>().registerClass();
        getClassDescriptorFor<PClassDescriptor>().registerClass();
        // Parents stand before the classes derived from them: PComponent, then
        // PScriptableComponent, then the scripted and timer components.
        registerAndInitialise({&getClassDescriptorFor<PScript>(), &getClassDescriptorFor<PScheduler>(),
                               &getClassDescriptorFor<PAsyncProcessHeader>(), &getClassDescriptorFor<PTypedObject>(),
                               &getClassDescriptorFor<PComponent>(), &getClassDescriptorFor<PScriptCallbackHandler>(),
                               &getClassDescriptorFor<PGameplay::PScriptableComponent>(),
                               &getClassDescriptorFor<PGameplay::PScriptedComponent>(),
                               &getClassDescriptorFor<PGameplay::PTimerComponent>(),
                               &getClassDescriptorFor<PGameplay::PTriggerReceiverComponent>(),
                               &getClassDescriptorFor<PGameplay::PTriggerReceiverTypeCallbackData>(), &g_targetClass});
        // The frame counter is static and would carry over from the test before. Starting from 0
        // makes the first update frame 1, which the tests on intervals and block stamps count on.
        PScheduler::setFrameCounter(0);
        m_script.m_sourceName.set("@tests.lua");
        ASSERT_EQ(compileScriptText(kScriptText, m_script), PE_OK);
    }
    void TearDown() override
    {
        // The targets were locals of the test body and are gone by now; their records are dropped
        // without another update.
        m_scheduler.removeAllScripts();
        PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }

    // Schedules a function of the shared script. Without ownState the run borrows a pooled
    // context, so a test that expects hits must call initialiseContexts first.
    PResult add(ScriptTarget& target, const char* name, uint32_t interval, lua_State* ownState = nullptr)
    {
        return m_scheduler.addScript(&m_script, &target, &g_targetClass, name, interval, ownState);
    }
    void updates(int count)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(m_scheduler.update(), PE_OK);
    }
    std::vector<std::string> linesOn(int32_t channel) const
    {
        std::vector<std::string> lines;
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == channel)
                lines.push_back(line.text);
        return lines;
    }
    // What the scripts printed, without the line ends; forgotten after each look.
    std::vector<std::string> printed()
    {
        std::vector<std::string> lines;
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == PChannel::Script)
                lines.push_back(line.text.substr(0, line.text.find('\n')));
        // Forgets the lines of every channel, not just the script's. A test that also checks
        // errors, warnings or information has to ask linesOn before it calls printed.
        m_sink.m_lines.clear();
        return lines;
    }

    // The fixture's script saved alone, as a cluster holds it.
    std::string savedScript()
    {
        // The writer works in a fixed block of 262144 bytes, which is cut back to the bytes
        // written. A script that outgrew it would fail the write below.
        std::string bytes(1 << 18, '\0');
        PSerialization::PStreamWriterMemory writer(bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(PSerialization::PBinary::writeObject(static_cast<PBase*>(&m_script),
                                                       getClassDescriptorFor<PScript>(), writer, {}),
                  PE_OK);
        bytes.resize(writer.getPosition());
        return bytes;
    }
    // The script of the cluster loaded from `bytes`; null when it does not load or holds none.
    static PScript* loadScript(const std::string& bytes, PCluster& cluster)
    {
        if (loadFromBytes(bytes, cluster) != PE_OK)
            return nullptr;
        // The instance lists hold objects of many classes behind an untyped first pointer, so the
        // class is compared before the cast. The cluster is the caller's because the returned
        // script is used after this function ends.
        for (PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists()))
            if (list->m_classDescriptor == &getClassDescriptorFor<PScript>())
                return reinterpret_cast<PScript*>(list->m_firstObject);
        return nullptr;
    }

    CapturingSink m_sink;
    PScript m_script;
    PScheduler m_scheduler;
};

TEST_F(SchedulerTest, AScriptSavedInAClusterLoadsAndItsEntryPointsRun)
{
    PCluster cluster;
    PScript* loaded = loadScript(savedScript(), cluster);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->m_sourceName.getText(), "@tests.lua");
    std::vector<std::string> names;
    for (uint32_t i = 0; i < loaded->m_functionNames.getCount(); ++i)
        names.emplace_back(loaded->m_functionNames[i].getText());
    // The names come sorted, not in the order of the source text, where tick is first and boom
    // second. All 18 functions of the shared script are listed.
    EXPECT_EQ(names, (std::vector<std::string>{"boom", "callSum", "componentLoad", "componentTick", "componentUnload",
                                        "count", "globals", "hog", "leave", "onEnter", "onExit", "onReload",
                                        "readAsync", "scaled", "sum", "tick", "timerFired", "whoRuns"}));
    EXPECT_EQ(loaded->m_executionInterval, 1u);
    EXPECT_GT(loaded->m_scriptChunk32.getCount(), 0u);
    EXPECT_GT(loaded->m_scriptChunk64.getCount(), 0u);

    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    ASSERT_EQ(m_scheduler.addScript(loaded, &target, &g_targetClass, "tick", 2, nullptr), PE_OK);
    // Interval 2 over frames 1 to 6 gives three runs, whichever of the two phases the record gets.
    updates(6);
    EXPECT_EQ(target.m_hits, 3);
    EXPECT_TRUE(linesOn(PChannel::Error).empty());
}

// Lua would run a damaged compiled chunk blindly: a chunk that is not what its compiler wrote is
// refused before Lua sees it, and the record that runs it stops.
TEST_F(SchedulerTest, ADamagedChunkIsRefusedWithItsScriptsName)
{
    // Each case damages one thing after a good compile. Both chunks are tried, though a build runs
    // only the one of its own word size: the check covers the pair, so damage to the other chunk
    // refuses the script as well. Changing the stored digest has the same effect.
    const struct {
        const char* damage;
        void (*apply)(PScript& script);
    } cases[] = {
        {"a bit of the 64-bit chunk's header", [](PScript& script) { script.m_scriptChunk64[4] ^= 0x01; }},
        {"a bit of the 64-bit chunk's code",
         [](PScript& script) { script.m_scriptChunk64[script.m_scriptChunk64.getCount() / 2] ^= 0x40; }},
        {"a bit of the 32-bit chunk",
         [](PScript& script) { script.m_scriptChunk32[script.m_scriptChunk32.getCount() - 1] ^= 0x80; }},
        {"the 64-bit chunk's last byte cut off",
         [](PScript& script) { script.m_scriptChunk64.resize(script.m_scriptChunk64.getCount() - 1); }},
        {"a bit of the digest", [](PScript& script) { script.m_chunkDigest ^= 1ull << 63; }},
    };
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.damage);
        PScript script;
        script.m_sourceName.set("@damaged.lua");
        ASSERT_EQ(compileScriptText(kScriptText, script), PE_OK);
        test.apply(script);
        m_sink.m_lines.clear();
        ScriptTarget target;
        ASSERT_EQ(m_scheduler.addScript(&script, &target, &g_targetClass, "tick", 1, nullptr), PE_OK);
        updates(2);
        EXPECT_EQ(target.m_hits, 0);
        // Two updates but one report: the first refusal stops the record, so the second update
        // does not try the chunk again.
        EXPECT_EQ(linesOn(PChannel::Error),
                  std::vector<std::string>{"loadScriptChunk: chunk refused - error code: 6\n"
                                           "The data source was corrupt (@damaged.lua)\n"});
        // Starts at 1 so that the 0 read back must have been written by the call. The record still
        // exists and counts as suspended, unlike one whose function merely raised an error.
        uint32_t interval = 1;
        EXPECT_EQ(m_scheduler.getScriptInterval(&script, &target, "tick", &interval), PE_OK);
        EXPECT_EQ(interval, 0u);
        // Script and target end with this pass of the loop, so their record has to go before the
        // next case updates the scheduler.
        m_scheduler.removeScriptsForObject(&target);
    }
}

TEST_F(SchedulerTest, AChunkDamagedInItsClusterIsRefused)
{
    std::string bytes = savedScript();
    const PArray<uint8_t>& chunk = m_script.m_scriptChunk64;
    // Finds the 64-bit chunk inside the saved bytes by its content, then flips one bit in its
    // middle. The cluster's own structure stays whole, so loading succeeds and the damage shows
    // only when the chunk is about to be given to Lua.
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(chunk.getElements()), chunk.getCount()));
    ASSERT_NE(at, std::string::npos);
    bytes[at + chunk.getCount() / 2] ^= 0x10;
    PCluster cluster;
    PScript* loaded = loadScript(bytes, cluster);
    ASSERT_NE(loaded, nullptr);
    lua_State* state = createScriptState(defaultScriptAllocator);
    EXPECT_FALSE(loadScriptChunk(state, *loaded));
    EXPECT_EQ(createScriptStateForScript(loaded, defaultScriptAllocator), nullptr);
    // Two equal reports, one from the direct load and one from making a state for the script: both
    // ways go through the same check.
    EXPECT_EQ(linesOn(PChannel::Error),
              std::vector<std::string>(2, "loadScriptChunk: chunk refused - error code: 6\n"
                                          "The data source was corrupt (@tests.lua)\n"));
    closeScriptState(state);
}

constexpr const char* kEndlessText = R"lua(
function spin(o) while true do end end
function stubborn(o) while true do pcall(function() while true do end end) end end
function burn(self) for i = 1, 60000000 do end end
function burnTwice(o) o:burn() o:burn() end
function spinInCoroutine(o) coroutine.wrap(function() while true do end end)() end
function tick(o) for i = 1, 200000 do end o.m_hits = o.m_hits + 1 end
)lua";

// A run that would never end is stopped once it has run its budget, counting what it catches
// itself, its coroutines and the script runs it leads to; the state then serves the next run with
// a whole budget.
TEST_F(SchedulerTest, AnEndlessRunIsStoppedAndReportedWithItsScriptAndTheStateServesTheNextRun)
{
    PScript endless;
    endless.m_sourceName.set("@endless.lua");
    ASSERT_EQ(compileScriptText(kEndlessText, endless), PE_OK);
    PCluster cluster;
    // Gives the target class a method whose body is the Lua function burn, so that o:burn() in
    // burnTwice is a script run started from within another one.
    ASSERT_NE(createScriptMethod(cluster, g_targetClass, "burn", &endless, "burn"), nullptr);
    // burnTwice keeps its pooled context while the method it calls takes another, hence two.
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 2), PE_OK);
    lua_State* own = createScriptStateForScript(&endless, defaultScriptAllocator);
    ASSERT_NE(own, nullptr);
    const struct {
        const char* entryPoint;
        bool ownState;
        const char* line;
    } cases[] = {
        {"spin", true, "2"},
        {"stubborn", false, "3"},
        {"burnTwice", false, "4"}, // the second burn runs past the budget
        {"spinInCoroutine", true, "6"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.entryPoint) + (test.ownState ? " in its own state" : " in a pooled context"));
        m_sink.m_lines.clear();
        ScriptTarget target;
        lua_State* state = test.ownState ? own : nullptr;
        // Newest first: the entry point runs, then "tick" in the same state.
        ASSERT_EQ(m_scheduler.addScript(&endless, &target, &g_targetClass, "tick", 1, state), PE_OK);
        ASSERT_EQ(m_scheduler.addScript(&endless, &target, &g_targetClass, test.entryPoint, 1, state), PE_OK);
        updates(1);
        // tick ran after the stopped function in the same update and still got its hit, so
        // stopping a run neither ends the pass nor spoils the state.
        EXPECT_EQ(target.m_hits, 1);
        const std::vector<std::string> errors = linesOn(PChannel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("endless.lua:") + test.line +
                                 ": script stopped: it ran more than 100000000 instructions"),
                  std::string::npos)
            << errors[0];
        m_scheduler.removeScriptsForObject(&target);
    }
    closeScriptState(own);
}

TEST_F(SchedulerTest, PhasesSpreadOverTheLeastLoadedSlots)
{
    ScriptTarget a, b, c, d;
    ASSERT_EQ(add(a, "tick", 4), PE_OK);
    ASSERT_EQ(add(b, "tick", 4), PE_OK);
    ASSERT_EQ(add(c, "tick", 4), PE_OK);
    ASSERT_EQ(add(d, "tick", 0), PE_OK);
    // Three records of interval 4 take phases 0, 1 and 2, so that they do not fall on the same
    // frame. The suspended record d, added with interval 0, is kept with interval 1 and phase 0.
    const struct {
        ScriptTarget* target;
        uint16_t interval;
        uint16_t phase;
    } cases[] = {{&a, 4, 0}, {&b, 4, 1}, {&c, 4, 2}, {&d, 1, 0}};
    for (const auto& c : cases) {
        const PScheduledScript* record = m_scheduler.findScheduled(&m_script, c.target, "tick");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_interval, c.interval);
        EXPECT_EQ(record->m_phase, c.phase);
    }
    // Slots 0 and 252 are both multiples of 4 and hold a and d, hence 2. Slot 3 holds d alone,
    // since phase 3 of interval 4 is still free. A suspended record is part of the load.
    EXPECT_EQ(m_scheduler.getSlotLoad(0), 2);
    EXPECT_EQ(m_scheduler.getSlotLoad(252), 2);
    EXPECT_EQ(m_scheduler.getSlotLoad(3), 1);
    // Phase 3 is the only one of the four with load 1, so the next record of interval 4 would go
    // there. Interval 256 finds the same slot, while 300 gets phase 0 without regard to the load.
    EXPECT_EQ(m_scheduler.chooseSlotPhase(4), 3);
    EXPECT_EQ(m_scheduler.chooseSlotPhase(300), 0);
    EXPECT_EQ(m_scheduler.chooseSlotPhase(256), 3);
}

TEST_F(SchedulerTest, EntryPointsRunAtTheirIntervalsAndPhases)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget every, first, second;
    ASSERT_EQ(add(every, "tick", 1), PE_OK);
    ASSERT_EQ(add(first, "tick", 3), PE_OK);  // phase 0: frames 3, 6
    ASSERT_EQ(add(second, "tick", 3), PE_OK); // phase 1: frames 2, 5
    // A record runs when frame plus phase is a multiple of its interval: for interval 3, phase 1
    // gives frame 2 (2 + 1 = 3) and phase 0 gives frame 3. After two frames only the second has
    // run.
    updates(2);
    EXPECT_EQ(every.m_hits, 2);
    EXPECT_EQ(first.m_hits, 0);
    EXPECT_EQ(second.m_hits, 1);
    // Frames 3 to 6 bring the first its runs at 3 and 6 and the second its run at 5, so both stand
    // at 2.
    updates(4);
    EXPECT_EQ(every.m_hits, 6);
    EXPECT_EQ(first.m_hits, 2);
    EXPECT_EQ(second.m_hits, 2);
}

TEST_F(SchedulerTest, UnknownOrMissingNamesScheduleNothing)
{
    ScriptTarget target;
    // A name the script lacks is accepted with PE_OK but leaves no record, so the result alone
    // does not tell whether anything was scheduled. Only a null name is an error. Queueing treats
    // an unknown name the same way.
    EXPECT_EQ(add(target, "missing", 1), PE_OK);
    EXPECT_FALSE(m_scheduler.isScriptScheduled(&m_script, &target, nullptr));
    EXPECT_EQ(add(target, nullptr, 1), PE_NULL_POINTER);
    EXPECT_EQ(m_scheduler.queueScript(&m_script, &target, &g_targetClass, "missing"), PE_OK);
    EXPECT_EQ(m_scheduler.update(), PE_OK);
    EXPECT_EQ(m_scheduler.getSlotLoad(0), 0);
}

// A script schedules an entry point for an object it holds; the object keeps the class it was
// handed over as, so the entry point reaches its members.
TEST_F(SchedulerTest, ScriptsScheduleEntryPointsForTheObjectsTheyHold)
{
    PScript script;
    script.m_sourceName.set("@adopting.lua");
    // The scripts return result codes through m_hits. adopt puts the first code in the tens and
    // the second in the ones, so a failure of the first call could not hide behind the expected
    // failure of the second, which passes nil for the name.
    ASSERT_EQ(compileScriptText(R"lua(
function adopt(o)
    local scheduler = Plinth.PScheduler.GetCurrentScheduler()
    local script = Plinth.PScheduler.GetCurrentScript()
    o.m_hits = 10 * scheduler:addScript(script, o, "tick", 2) + scheduler:addScript(script, o, nil, 2)
end
function release(o)
    local scheduler = Plinth.PScheduler.GetCurrentScheduler()
    local script = Plinth.PScheduler.GetCurrentScript()
    local refused = not pcall(scheduler.removeScript, scheduler, script, nil, "tick")
    o.m_hits = (refused and 100 or 0) + scheduler:removeScript(script, o, "tick")
end
function tick(o) o.m_hits = o.m_hits + 1 end
)lua",
                                script),
              PE_OK);
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    ASSERT_EQ(m_scheduler.queueScript(&script, &target, &g_targetClass, "adopt"), PE_OK);
    updates(1);
    // 10 * PE_OK + PE_NULL_POINTER: the first call succeeded and the one without a name was
    // refused, as it is from C++.
    EXPECT_EQ(target.m_hits, PE_NULL_POINTER);
    uint32_t interval = 0;
    EXPECT_EQ(m_scheduler.getScriptInterval(&script, &target, "tick", &interval), PE_OK);
    EXPECT_EQ(interval, 2u);
    target.m_hits = 0;
    // Interval 2 over frames 2 to 5 gives two runs in either phase.
    updates(4);
    EXPECT_EQ(target.m_hits, 2);
    EXPECT_TRUE(linesOn(PChannel::Error).empty());

    // Removing takes the script and the object by reference: nil is refused.
    ASSERT_EQ(m_scheduler.queueScript(&script, &target, &g_targetClass, "release"), PE_OK);
    // release adds 100 for the refused nil and 0 for the removal that worked. If tick runs first
    // in that update, its hit is overwritten; if release runs first, tick is already removed. The
    // three updates after it would push the value past 100 if the record were still there.
    updates(4);
    EXPECT_EQ(target.m_hits, 100);
}

// A handler's typed object is written as the object the script hands over, with its class.
TEST_F(SchedulerTest, ScriptsPointCallbackHandlersAtTheirScripts)
{
    PScriptCallbackHandler handler;
    lua_State* state = createScriptState(defaultScriptAllocator);
    pushPlinthObject(state, &handler, &getClassDescriptorFor<PScriptCallbackHandler>());
    lua_setglobal(state, "handler");
    pushPlinthObject(state, &m_script, &getClassDescriptorFor<PScript>());
    lua_setglobal(state, "script");
    ASSERT_EQ(luaL_dostring(state, "handler.m_entryPoint = 'tick'; handler.m_handler = script"), LUA_OK)
        << lua_tostring(state, -1);
    EXPECT_EQ(handler.resolveScript(), &m_script);
    EXPECT_STREQ(handler.m_entryPoint.getText(), "tick");
    // Assigning nil does not leave the old class behind: the object becomes null and the class
    // falls back to PBase.
    ASSERT_EQ(luaL_dostring(state, "handler.m_handler = nil"), LUA_OK);
    EXPECT_EQ(handler.m_handler.m_object, nullptr);
    EXPECT_EQ(handler.m_handler.m_classDescriptor, &getClassDescriptorFor<PBase>());
    closeScriptState(state);
}

TEST_F(SchedulerTest, SuspendResumeAndRemove)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target, other;
    ASSERT_EQ(add(target, "tick", 1), PE_OK);
    ASSERT_EQ(add(target, "count", 1), PE_OK);
    ASSERT_EQ(add(other, "tick", 1), PE_OK);
    // Interval 0 suspends every entry point of the script and object; a new interval resumes.
    ASSERT_EQ(m_scheduler.setScriptInterval(&m_script, &target, "tick", 0), PE_OK);
    updates(2);
    EXPECT_EQ(target.m_hits, 1); // "count" alone, starting afresh in its pooled context each run
    // Starts at 9 so that the 0 checked below must come from the call.
    uint32_t interval = 9;
    EXPECT_EQ(m_scheduler.getScriptInterval(&m_script, &target, "tick", &interval), PE_OK);
    EXPECT_EQ(interval, 0u);
    EXPECT_EQ(m_scheduler.setScriptInterval(&m_script, &target, "count", 0), PE_OK);
    EXPECT_EQ(m_scheduler.setScriptInterval(&m_script, &target, "tick", 1), PE_OK);
    // With count suspended and tick resumed, two runs add 2 to the 1 already there, giving 3.
    updates(2);
    EXPECT_EQ(target.m_hits, 3);

    // An empty name stands for all entry points of this script and object, so tick and count go
    // together. The later calls with a null name search the same way and find nothing. The record
    // of the other object is untouched.
    EXPECT_EQ(m_scheduler.removeScript(&m_script, &target, ""), PE_OK);
    EXPECT_FALSE(m_scheduler.isScriptScheduled(&m_script, &target, nullptr));
    EXPECT_EQ(m_scheduler.removeScript(&m_script, &target, nullptr), PE_NOT_FOUND);
    EXPECT_EQ(m_scheduler.setScriptInterval(&m_script, &target, nullptr, 2), PE_NOT_FOUND);
    EXPECT_EQ(m_scheduler.getScriptInterval(&m_script, &target, nullptr, &interval), PE_NOT_FOUND);
    EXPECT_TRUE(m_scheduler.isScriptScheduled(&m_script, &other, "tick"));
    EXPECT_EQ(m_scheduler.removeScriptsForObject(&other), PE_OK);
    EXPECT_FALSE(m_scheduler.isScriptScheduled(&m_script, &other, nullptr));
    EXPECT_EQ(m_scheduler.getSlotLoad(0), 0);
}

TEST_F(SchedulerTest, ARecordRemovedByItsOwnRunIsPurgedAfterThePass)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    // leave removes its own record and then adds its hit, so the run must be able to finish after
    // the removal. Three updates with a single hit show that it did finish and was not called
    // again.
    ASSERT_EQ(add(target, "leave", 1), PE_OK);
    updates(3);
    EXPECT_EQ(target.m_hits, 1);
    EXPECT_FALSE(m_scheduler.isScriptScheduled(&m_script, &target, "leave"));
    EXPECT_TRUE(linesOn(PChannel::Error).empty());
}

TEST_F(SchedulerTest, AFailingEntryPointIsReportedEachRunAndStaysScheduled)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    ASSERT_EQ(add(target, "boom", 1), PE_OK);
    updates(2);
    EXPECT_EQ(linesOn(PChannel::Error), std::vector<std::string>(2, "execute: lua_pcall failed - error code: 2\n"
                                                                    "tests.lua:3: boom\n"));
    EXPECT_TRUE(m_scheduler.isScriptScheduled(&m_script, &target, "boom"));
}

TEST_F(SchedulerTest, PooledRunsStartFreshWhileOwnStatesKeepTheirGlobals)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 2), PE_OK);
    lua_State* own = createScriptStateForScript(&m_script, defaultScriptAllocator);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(getStatePScript(own), &m_script);
    ScriptTarget pooled, persistent;
    ASSERT_EQ(add(pooled, "count", 1), PE_OK);
    ASSERT_EQ(add(persistent, "count", 1, own), PE_OK);
    // The pooled count starts from an unset global on each run and writes 1 three times. The own
    // state keeps the global and reaches 3. Afterwards no pooled context may still be marked as in
    // use.
    updates(3);
    EXPECT_EQ(pooled.m_hits, 1);
    EXPECT_EQ(persistent.m_hits, 3);
    EXPECT_EQ(m_scheduler.getContextsInUse(), 0u);
    // The persistent record names the own state, so the records go before that state is closed.
    m_scheduler.removeAllScripts();
    closeScriptState(own);
}

TEST_F(SchedulerTest, WithoutContextsOnlyOwnStatesRun)
{
    ScriptTarget pooled;
    // No contexts were set up, so the record has nothing to run in. The update still answers PE_OK
    // and no hit is made.
    ASSERT_EQ(add(pooled, "tick", 1), PE_OK);
    updates(2);
    EXPECT_EQ(pooled.m_hits, 0);
    // Waiting for a context is no failure: the record keeps its interval.
    uint32_t interval = 0;
    EXPECT_EQ(m_scheduler.getScriptInterval(&m_script, &pooled, "tick", &interval), PE_OK);
    EXPECT_EQ(interval, 1u);
}

TEST_F(SchedulerTest, QueuedCallsRunOnceAtTheNextUpdate)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    lua_State* own = createScriptStateForScript(&m_script, defaultScriptAllocator);
    ScriptTarget pooled, persistent;
    // The same call is queued twice on purpose: queued calls are not merged, so tick runs twice.
    // They also leave no lasting record, as the two further updates add nothing.
    ASSERT_EQ(m_scheduler.queueScript(&m_script, &pooled, &g_targetClass, "tick"), PE_OK);
    ASSERT_EQ(m_scheduler.queueScript(&m_script, &pooled, &g_targetClass, "tick"), PE_OK);
    ASSERT_EQ(m_scheduler.queueScript(&m_script, &persistent, &g_targetClass, "count", own), PE_OK);
    EXPECT_EQ(pooled.m_hits, 0);
    updates(3);
    EXPECT_EQ(pooled.m_hits, 2);
    EXPECT_EQ(persistent.m_hits, 1);
    closeScriptState(own);
}

TEST_F(SchedulerTest, TheCurrentScriptIsKnownOnlyDuringItsRun)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    ASSERT_EQ(add(target, "whoRuns", 1), PE_OK);
    EXPECT_EQ(PScheduler::getCurrentScript(), nullptr);
    EXPECT_EQ(PScheduler::getCurrentScheduler(), nullptr);
    updates(1);
    // whoRuns writes 100 only when it sees a current script, so the value proves that it was set
    // during the run; the null checks around the update prove that it was cleared again.
    EXPECT_EQ(target.m_hits, 100);
    EXPECT_EQ(PScheduler::getCurrentScript(), nullptr);
    EXPECT_EQ(PScheduler::getCurrentScheduler(), nullptr);
}

TEST_F(SchedulerTest, ExecuteNowRunsANamedEntryPointOfAScheduledObject)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target, other;
    // Interval 0 keeps boom from running by itself; the record only ties the target to the script.
    // That is enough for executeScriptNow to run tick, which was never scheduled. The other target
    // has no record, so even a known name is not found for it.
    ASSERT_EQ(add(target, "boom", 0), PE_OK);
    EXPECT_EQ(m_scheduler.executeScriptNow(&m_script, &target, "tick"), PE_OK);
    EXPECT_EQ(target.m_hits, 1);
    EXPECT_EQ(m_scheduler.executeScriptNow(&m_script, &target, "missing"), PE_NOT_FOUND);
    EXPECT_EQ(m_scheduler.executeScriptNow(&m_script, &other, "tick"), PE_NOT_FOUND);
}

TEST_F(SchedulerTest, PooledContextsHoldTheBaseFunctionsAndTheEngineGlobalsOnly)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    // The Lua function does the checking: it writes 1 only if table, string and math are missing
    // while require and the engine's own globals are present.
    ASSERT_EQ(add(target, "globals", 1), PE_OK);
    updates(1);
    EXPECT_EQ(target.m_hits, 1);
}

TEST_F(SchedulerTest, ARunThatOutgrowsItsBlockGetsLuasMemoryErrorAndTheNextRunStartsWithItAll)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    ScriptTarget target;
    // Newest records run first, so an update runs tick and then hog in the one pooled context. The
    // tick of the second update therefore follows a run that used the block up, and its hit shows
    // that the context was given back whole.
    ASSERT_EQ(add(target, "hog", 1), PE_OK);
    ASSERT_EQ(add(target, "tick", 1), PE_OK);
    updates(2);
    EXPECT_EQ(target.m_hits, 2);
    const std::vector<std::string> errors = linesOn(PChannel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // Code 4 is Lua's memory error. Its message is a fixed text without a script position, since
    // building one would need memory.
    EXPECT_EQ(errors[0], "execute: lua_pcall failed - error code: 4\nnot enough memory\n");
    const std::vector<std::string> warnings = linesOn(PChannel::Warning);
    ASSERT_FALSE(warnings.empty());
    // Only the start of the warning is compared: the size that fails depends on how Lua grows its
    // table.
    EXPECT_EQ(warnings[0].rfind("Failed to allocate ", 0), 0u);
}

TEST_F(SchedulerTest, TheFrameCounterSkipsZero)
{
    // The largest 32-bit value: adding 1 wraps to 0, which is passed over, so the next frame is 1.
    PScheduler::setFrameCounter(0xFFFFFFFFu);
    ASSERT_EQ(m_scheduler.update(), PE_OK);
    EXPECT_EQ(PScheduler::getFrameCounter(), 1u);
}

TEST_F(SchedulerTest, ScriptsCompileFromSourcesAndRefuseWhatDoesNotCompile)
{
    PScript script;
    // Three ways to be refused: a syntax error, an empty text, and a text that is valid but raises
    // an error when its top level is run. The last shows that compiling also runs the chunk once,
    // so a script's top-level code must not rely on a running game.
    EXPECT_EQ(compileScriptText("function (", script), PE_CORRUPT_DATA);
    EXPECT_EQ(compileScriptText("", script), PE_CORRUPT_DATA);
    EXPECT_EQ(compileScriptText("error('at load')", script), PE_CORRUPT_DATA);
    script.m_sourceName.set("missing.lua");
    EXPECT_EQ(compileScriptSource("no/such/folder/", script), PE_FILE_NOT_FOUND);
    EXPECT_EQ(script.m_functionNames.getCount(), 0u);
}

TEST_F(SchedulerTest, AScriptBodiedMethodTakesEveryArgumentInAPooledContextOrTheCallingState)
{
    PCluster cluster;
    ASSERT_NE(createScriptMethod(cluster, g_targetClass, "sum", &m_script, "sum"), nullptr);
    // A second method of the same name is refused even with another function behind it, and so is
    // a method without a name. A function the script does not define is accepted when the method
    // is made.
    EXPECT_EQ(createScriptMethod(cluster, g_targetClass, "sum", &m_script, "tick"), nullptr);
    EXPECT_EQ(createScriptMethod(cluster, g_targetClass, nullptr, &m_script, "tick"), nullptr);
    ASSERT_NE(createScriptMethod(cluster, g_targetClass, "none", &m_script, "undefined"), nullptr);

    // callSum holds one context while the method it calls runs in the second. The check for
    // contexts in use afterwards covers both.
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 2), PE_OK);
    ScriptTarget target;
    ASSERT_EQ(add(target, "callSum", 1), PE_OK);
    updates(1);
    EXPECT_EQ(target.m_hits, 6);
    EXPECT_EQ(m_scheduler.getContextsInUse(), 0u);

    // Outside a scheduler's run the method runs in the calling state.
    lua_State* state = createScriptState(defaultScriptAllocator);
    pushPlinthObject(state, &target, &g_targetClass);
    lua_setglobal(state, "target");
    // The sum returns 4 + 5 = 9. Calling the method whose function does not exist raises no error
    // and returns no values, which select('#') counts as 0.
    ASSERT_EQ(luaL_dostring(state, "return target:sum(4, 5), select('#', target:none(1))"), LUA_OK);
    EXPECT_EQ(lua_tointegerx(state, 1, nullptr), 9);
    EXPECT_EQ(lua_tointegerx(state, 2, nullptr), 0);
    closeScriptState(state);
    EXPECT_TRUE(linesOn(PChannel::Error).empty());
}

TEST_F(SchedulerTest, AnEngineCallOfAScriptMethodDeliversItsResult)
{
    PCluster cluster;
    const PClassCallableMethodScript* method = createScriptMethod(cluster, g_targetClass, "scaled", &m_script, "scaled");
    ASSERT_NE(method, nullptr);
    ScriptTarget target;
    target.m_hits = 4;
    // The argument types, ended by 0. The value is declared as float but travels as a double, as C
    // passes floating-point values through a variable argument list.
    const PTypeWord types[] = {makeTypeWord(getTypeFor<float>(), false), 0};
    const PTypeWord doubleResult = makeTypeWord(getTypeFor<double>(), false);
    PCallResult<double> result = {};
    const PTypeWord* list = types;
    // No scheduler lends a context yet.
    memcpy(&result, &list, sizeof list);
    EXPECT_FALSE(callNative(*method->m_caller, static_cast<PBase*>(&target), doubleResult, &result, 2.5));

    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    setDefaultScriptScheduler(&m_scheduler);
    memcpy(&result, &list, sizeof list);
    // The target's 4 hits times 2.5 gives 10.0 as a double.
    EXPECT_TRUE(callNative(*method->m_caller, static_cast<PBase*>(&target), doubleResult, &result, 2.5));
    EXPECT_EQ(result.m_zero, 0u);
    EXPECT_EQ(result.m_value, 10.0);

    // A class passed by value cannot come through the list: the call goes on without it.
    const PTypeWord byValue[] = {makeTypeWord(&g_targetClass, false), 0};
    list = byValue;
    memcpy(&result, &list, sizeof list);
    EXPECT_FALSE(callNative(*method->m_caller, static_cast<PBase*>(&target), doubleResult, &result, 2.5));
    EXPECT_EQ(linesOn(PChannel::Warning), std::vector<std::string>{"Unable to copy argument 1 from varargs list to context\n"});
    // The default scheduler is a global pointer to a member of this fixture. It is cleared here so
    // that it does not outlive the scheduler and reach the next test.
    setDefaultScriptScheduler(nullptr);
}

// A 128-bit argument is taken from the list whole, so the arguments after it arrive intact; the
// script sees its low half, as it sees such members.
TEST_F(SchedulerTest, AnEngineCallPassesA128BitArgumentWhole)
{
    PScript script;
    ASSERT_EQ(compileScriptText("function combine(self, wide, small) return wide * 10 + small end", script), PE_OK);
    PCluster cluster;
    const PClassCallableMethodScript* method = createScriptMethod(cluster, g_targetClass, "combine", &script, "combine");
    ASSERT_NE(method, nullptr);
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    setDefaultScriptScheduler(&m_scheduler);
    const PTypeWord types[] = {makeTypeWord(getTypeFor<PQWord>(), false), makeTypeWord(getTypeFor<int>(), false), 0};
    const PTypeWord* list = types;
    PCallResult<PQWord> result = {};
    memcpy(&result, &list, sizeof list);
    ScriptTarget target;
    // The script sees only the low half, 4, and returns 4 * 10 + 2 = 42. If just half of the wide
    // value were taken from the list, the 2 would be read from the wrong place. The returned
    // number fills the low half and leaves the high half 0.
    EXPECT_TRUE(callNative(*method->m_caller, static_cast<PBase*>(&target), makeTypeWord(getTypeFor<PQWord>(), false),
                           &result, PQWord{4, 0xFFFF}, 2));
    EXPECT_EQ(result.m_value.m_low, 42u);
    EXPECT_EQ(result.m_value.m_high, 0u);
    EXPECT_TRUE(linesOn(PChannel::Warning).empty());
    setDefaultScriptScheduler(nullptr);
}

TEST_F(SchedulerTest, AScriptedComponentLoadsRunsSuspendsResumesAndUnloads)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    PGameplay::PScriptedComponent component;
    EXPECT_EQ(component.loadScript(nullptr, &m_script, nullptr), PE_INSUFFICIENT_INFORMATION);
    component.m_entryPoint.set("componentTick");
    component.m_onLoadEntryPoint.set("componentLoad");
    component.m_onUnloadEntryPoint.set("componentUnload");
    ASSERT_EQ(component.loadScript(&m_scheduler, &m_script, nullptr), PE_OK);
    EXPECT_TRUE(component.getIsRunning());
    EXPECT_FALSE(component.getIsPersistent());
    updates(1);
    // Loading only queues the load function, so nothing is printed before the update. In that
    // update the queued call comes ahead of the scheduled entry point, which may thus rely on what
    // the load function set up.
    EXPECT_EQ(printed(), (std::vector<std::string>{"load", "tick"}));

    EXPECT_EQ(component.suspendScript(), PE_OK);
    // A second suspend is refused rather than ignored, and likewise a second resume, so callers
    // can tell that nothing changed.
    EXPECT_EQ(component.suspendScript(), PE_INSUFFICIENT_INFORMATION);
    updates(2);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(component.resumeScript(), PE_OK);
    EXPECT_EQ(component.resumeScript(), PE_INSUFFICIENT_INFORMATION);
    updates(1);
    EXPECT_EQ(printed(), std::vector<std::string>{"tick"});

    EXPECT_EQ(component.unloadScript(), PE_OK);
    // Printed without an update in between: unloading runs the unload function at once, while the
    // component and its context still exist.
    EXPECT_EQ(printed(), std::vector<std::string>{"unload"});
    EXPECT_FALSE(component.getIsRunning());
    EXPECT_FALSE(m_scheduler.isScriptScheduled(&m_script, &component, nullptr));
    updates(1);
    EXPECT_TRUE(printed().empty());

    // The unknown name is refused although the component has been unloaded, so it still knows its
    // script; without one any name would be taken. The earlier entry point stays.
    EXPECT_EQ(component.setEntryPoint("missing"), PE_NOT_FOUND);
    EXPECT_STREQ(component.getEntryPoint()->getText(), "componentTick");
    EXPECT_EQ(component.setScheduler(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(component.setScriptContext(nullptr), PE_NULL_POINTER);
}

TEST_F(SchedulerTest, APersistentComponentLoadsOnceAndReloadsUnlessItsScriptAdapts)
{
    m_script.m_isPersistent = true;
    PGameplay::PScriptedComponent component;
    component.m_entryPoint.set("componentTick");
    component.m_onLoadEntryPoint.set("componentLoad");
    component.m_onUnloadEntryPoint.set("componentUnload");
    ASSERT_EQ(component.loadScript(&m_scheduler, &m_script, nullptr), PE_OK);
    // Null arguments keep the stored scheduler and script, so this call is complete and answers
    // PE_OK. The component is already loaded, and the single "load" line below shows that the load
    // function was not queued again.
    ASSERT_EQ(component.loadScript(nullptr, nullptr, nullptr), PE_OK);
    ASSERT_NE(component.getScriptContext(), nullptr);
    EXPECT_TRUE(component.getIsPersistent());
    updates(1);
    EXPECT_EQ(printed(), (std::vector<std::string>{"load", "tick"}));

    // No pooled contexts are set up in this test: the functions run in the state the component
    // made for its persistent script. Setting a global in it from here is seen by the next call.
    lua_State* context = component.getScriptContext();
    lua_pushboolean(context, 1);
    lua_setglobal(context, "reloadAnswer");
    component.reloadScript(&m_script);
    // Read before printed, which would clear this line together with the script's output.
    EXPECT_EQ(linesOn(PChannel::Information),
              std::vector<std::string>{"PScriptableComponent::reloadScript @tests.lua (for @tests.lua)\n"});
    EXPECT_EQ(printed(), std::vector<std::string>{"reload"});
    EXPECT_EQ(component.getScriptContext(), context);

    // Any other answer restarts the component in a fresh state.
    lua_pushnumber(context, 1);
    lua_setglobal(context, "reloadAnswer");
    component.reloadScript(&m_script);
    EXPECT_EQ(printed(), (std::vector<std::string>{"reload", "unload"}));
    // Already running again before the update; only the load function still waits in the queue.
    EXPECT_TRUE(component.getIsRunning());
    updates(1);
    EXPECT_EQ(printed(), (std::vector<std::string>{"load", "tick"}));
    component.unloadScript();
}

TEST_F(SchedulerTest, AComponentDestroyedWhileScheduledIsNeverCalledAgain)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    auto* component = new PGameplay::PScriptedComponent;
    component->m_entryPoint.set("componentTick");
    component->m_onLoadEntryPoint.set("componentLoad");
    ASSERT_EQ(component->loadScript(&m_scheduler, &m_script, nullptr), PE_OK);
    // Both a queued load call and a scheduled entry point still name the component here. The
    // destructor has to remove the two of them, or the updates below would call into freed memory.
    delete component;
    updates(2);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(m_scheduler.getSlotLoad(0), 0);
}

TEST_F(SchedulerTest, ATimerCallsItsFunctionOnceWhenItsTimeRunsOut)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    PGameplay::PTimerComponent timer;
    timer.m_timeOut = 2.0f;
    timer.m_entryPoint.set("timerFired");
    ASSERT_EQ(timer.loadScript(&m_scheduler, &m_script, nullptr), PE_OK);
    // Three steps of 0.5 leave 0.5 of the 2.0, so nothing is queued yet. The values are exact in
    // binary, which makes the test for equal times reliable.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(timer.update(0.5f), PE_OK);
    updates(1);
    EXPECT_TRUE(printed().empty());
    ASSERT_EQ(timer.update(0.5f), PE_OK); // 0.5 left is not greater than 0.5: fired
    EXPECT_FALSE(timer.getIsRunning());
    // The remaining time is 0 after the firing, so further time, however long, does not queue the
    // function again.
    ASSERT_EQ(timer.update(5.0f), PE_OK);
    updates(2);
    EXPECT_EQ(printed(), std::vector<std::string>{"timer"});

    // Run out without a scheduler, the time left stays until there is one.
    PGameplay::PTimerComponent waiting;
    waiting.m_timeOut = 1.0f;
    waiting.m_entryPoint.set("timerFired");
    waiting.loadScript(nullptr, &m_script, nullptr);
    // 3.0 is far beyond the 1.0 left, yet without a scheduler the time is not taken off and the
    // firing is not lost.
    ASSERT_EQ(waiting.update(3.0f), PE_OK);
    EXPECT_EQ(waiting.m_timeRemaining, 1.0f);
    waiting.setScheduler(&m_scheduler);
    ASSERT_EQ(waiting.update(0.25f), PE_OK);
    // 1.0 less 0.25 leaves 0.75, and this step takes exactly that, so the call is queued now.
    ASSERT_EQ(waiting.update(0.75f), PE_OK);
    waiting.reset();
    // Cancelling stops the countdown that the reset began, but not the call already in the queue:
    // one "timer" is still printed below.
    waiting.cancel();
    ASSERT_EQ(waiting.update(3.0f), PE_OK);
    updates(1);
    EXPECT_EQ(printed(), std::vector<std::string>{"timer"});
}

// Scripts reach the components by their own classes: members, the family's methods, read-only members refused.
TEST_F(SchedulerTest, ScriptsDriveTheScriptedComponentsThroughTheirMembersAndMethods)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1), PE_OK);
    PGameplay::PScriptedComponent component;
    component.m_entryPoint.set("componentTick");
    ASSERT_EQ(component.loadScript(&m_scheduler, &m_script, nullptr), PE_OK);
    PGameplay::PTimerComponent timer;
    PGameplay::PTriggerReceiverComponent receiver;
    lua_State* state = createScriptState(defaultScriptAllocator);
    // Lends the component a state made by the test. The script is not marked persistent; having a
    // context is what makes getIsPersistent answer true further down.
    ASSERT_EQ(component.setScriptContext(state), PE_OK);
    for (const auto& [name, object] : {std::pair<const char*, PComponent*>{"component", &component},
                                       {"timer", &timer},
                                       {"receiver", &receiver}}) {
        // The most derived class is handed over, so the script reaches the members of the timer or
        // the receiver and not just those of the component base.
        pushPlinthObject(state, object, &object->getComponentType());
        lua_setglobal(state, name);
    }
    ASSERT_EQ(luaL_dostring(state, R"lua(
        component.m_executionInterval = 3
        local suspended, again = component:suspendScript(), component:suspendScript()
        local stopped = component:getIsRunning()
        local resumed = component:resumeScript()
        timer.m_timeOut = 2.5
        timer:reset()
        local noOther = timer:setContextFromScriptableComponent(nil)
        local shared = timer:setContextFromScriptableComponent(component)
        local refused = pcall(function() receiver.m_entryHandler = receiver.m_exitHandler end)
        return suspended, again, stopped, resumed, component:getIsRunning(), component:getIsPersistent(),
               component.m_suspendOnInitialization, noOther, shared, refused, receiver.m_script
    )lua"), LUA_OK) << lua_tostring(state, -1);
    // In the order of the Lua return list. PE_OK stands for the calls that worked; the last entry
    // is false because pcall caught the error from assigning a read-only handler. The eleventh
    // value, the receiver's unset script, arrives as nil and is checked separately.
    const int results[] = {PE_OK, PE_INSUFFICIENT_INFORMATION, false, PE_OK, true, true, false, PE_NULL_POINTER,
                           PE_OK, false};
    for (int i = 0; i < int(std::size(results)); ++i)
        EXPECT_EQ(lua_isboolean(state, i + 1) ? lua_toboolean(state, i + 1) : lua_tointegerx(state, i + 1, nullptr),
                  results[i])
            << "result " << i + 1;
    EXPECT_TRUE(lua_isnil(state, 11));
    EXPECT_EQ(component.m_executionInterval, 3u);
    EXPECT_EQ(timer.m_timeRemaining, 2.5f);
    EXPECT_EQ(timer.getScriptContext(), state);
    // Unloading unschedules the component before the state goes. The state is borrowed by
    // component and timer alike, so neither closes it and the test does.
    component.unloadScript();
    closeScriptState(state);
}

// A world matrix without rotation, moved by x along the first axis; the trigger test uses it to
// put things inside the trigger (0) or far away (10).
PWorldMatrix placedAt(float x)
{
    const Vectormath::Scalar::Aos::Matrix3 basis(Vectormath::Scalar::Aos::Vector3(1, 0, 0),
                                                 Vectormath::Scalar::Aos::Vector3(0, 1, 0),
                                                 Vectormath::Scalar::Aos::Vector3(0, 0, 1));
    return PWorldMatrix(Vectormath::Scalar::Aos::Matrix4(basis, Vectormath::Scalar::Aos::Vector3(x, 0, 0)));
}

// Triggers come from a module below this one: their receiver arrays hold this module's receivers.
TEST_F(SchedulerTest, TriggersReflectTheirReceiversAsReceiverComponents)
{
    PClassDescriptor& triggerClass = getClassDescriptorFor<PGameplay::PTrigger>();
    triggerClass.registerClass();
    const PClassDescriptor* receiverClass = &getClassDescriptorFor<PGameplay::PTriggerReceiverComponent>();
    const PClassDataMember* receivers = triggerClass.findDataMember("m_triggerReceivers");
    ASSERT_NE(receivers, nullptr);
    // The element type must be this module's receiver class and not the base the trigger's own
    // module knows. The inner member m_u is checked as well, since it describes the elements a
    // second time.
    EXPECT_EQ(receivers->asArray()->getElementType(), receiverClass);
    const PClassDataMember* slots = static_cast<const PClassDescriptor*>(receivers->m_type)->findDataMember("m_u");
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->asArray()->getElementType(), receiverClass);
}

TEST_F(SchedulerTest, TriggerReceiversQueueTheirHandlersOnEntryAndExit)
{
    // The 4096 bytes are for the async buffer, where the callback data of a notification is built.
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1, 4096), PE_OK);
    PGameplay::PTriggerReceiverComponent receiver;
    receiver.m_entryHandler.m_entryPoint.set("onEnter");
    receiver.m_entryHandler.m_handler = PTypedObject(&m_script, &getClassDescriptorFor<PScript>());
    receiver.m_exitHandler.m_entryPoint.set("onExit");
    receiver.m_exitHandler.m_handler = receiver.m_entryHandler.m_handler;
    const PWorldMatrix origin = placedAt(0);
    const PWorldMatrix far = placedAt(10);
    PGameplay::PTrigger trigger;
    trigger.m_localToWorldMatrix = &origin;
    trigger.m_previousLocalToWorldMatrix = origin;
    ASSERT_EQ(trigger.m_triggerReceivers.resize(2), PE_OK);
    // An empty place in the array must be passed over without keeping the receiver after it from
    // being told.
    trigger.m_triggerReceivers[0] = nullptr;
    trigger.m_triggerReceivers[1] = &receiver;
    PGameplay::PQuarryComponent quarry;
    quarry.m_previousLocalToWorldMatrix = far;
    PWorldMatrix current = origin;
    PEntity entity;
    entity.setWorldMatrix(&current);
    ASSERT_EQ(entity.addComponent(quarry), PE_OK);
    const PGameplay::PQuarryBounds entering(quarry);
    trigger.processQuarry(&quarry, entering, &m_scheduler);
    // The same movement from 10 to 0 handed in twice counts as two entries. Each queued call has
    // its own data object, so the counts 1 and 2 both survive until the update, which runs the
    // newest first.
    trigger.processQuarry(&quarry, entering, &m_scheduler);
    EXPECT_EQ(receiver.m_entryCount, 2u);
    updates(1);
    EXPECT_EQ(printed(), (std::vector<std::string>{"enter 2", "enter 1"}));

    quarry.m_previousLocalToWorldMatrix = origin;
    current = far;
    const PGameplay::PQuarryBounds leaving(quarry);
    trigger.processQuarry(&quarry, leaving, &m_scheduler);
    updates(1);
    // The count is lowered before the data is made: 2 entries less this exit leave 1.
    EXPECT_EQ(printed(), std::vector<std::string>{"exit 1"});

    // Staying inside, or a disabled trigger, changes nothing.
    current = origin;
    const PGameplay::PQuarryBounds staying(quarry);
    trigger.processQuarry(&quarry, staying, &m_scheduler);
    trigger.m_enabled = false;
    // Handing in the leaving bounds again still means an exit although the quarry's matrix has
    // changed since: the bounds keep the movement they were built from. Only the disabled trigger
    // holds the count at 1 here.
    trigger.processQuarry(&quarry, leaving, &m_scheduler);
    EXPECT_EQ(receiver.m_entryCount, 1u);
    trigger.m_enabled = true;

    // Handlers that cannot be queued are reported; the count changes all the same.
    trigger.processQuarry(&quarry, leaving, nullptr);
    receiver.m_exitHandler.m_entryPoint.set("");
    trigger.processQuarry(&quarry, leaving, &m_scheduler);
    // Entry point names are compared with their case, so OnExit does not match the script's
    // onExit.
    receiver.m_exitHandler.m_entryPoint.set("OnExit");
    trigger.processQuarry(&quarry, leaving, &m_scheduler);
    // The first of the three exits takes the count from 1 to 0, and the other two leave it there,
    // as it does not go below 0.
    EXPECT_EQ(receiver.m_entryCount, 0u);
    EXPECT_EQ(linesOn(PChannel::Warning),
              (std::vector<std::string>{"Can't run specified script because no script scheduler was supplied.  "
                                        "Falling back to native callbacks.\n",
                                        "No entry point declared for script '@tests.lua'",
                                        "Unable to find entryPoint 'OnExit' in script '@tests.lua'"}));
    updates(1);
    EXPECT_TRUE(printed().empty());
}

// Shared by the process function and the two tests that use it. Globals last from test to test, so
// a test sets the run count to 0 before it counts.
ScriptTarget g_asyncResult;
int g_processRuns = 0;

PResult computeAsyncResult(PAsyncProcessHeader& header)
{
    ++g_processRuns;
    header.m_resultObject = &g_asyncResult;
    header.m_resultDescriptor = &g_targetClass;
    return PE_OK;
}

TEST_F(SchedulerTest, AnAsynchronousCallQueuedByEngineCodeDeliversItsResult)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 1, 1024), PE_OK);
    g_asyncResult.m_hits = 41;
    g_processRuns = 0;
    // No extra bytes, and stamp 1. A block is held until the frame counter has passed its stamp,
    // so the header can still be read after the one update, which is frame 1.
    PAsyncProcessHeader* header = m_scheduler.getAsyncBuffer().allocateProcess(0, 1);
    ASSERT_NE(header, nullptr);
    header->m_process = computeAsyncResult;
    ASSERT_EQ(m_scheduler.queueScript(&m_script, header, &getClassDescriptorFor<PAsyncProcessHeader>(), "readAsync"),
              PE_OK);
    updates(1);
    // The script asked for the result, got the global target with 41 hits and added 1.
    EXPECT_EQ(g_asyncResult.m_hits, 42);
    // Done once: asking again hands back the stored result.
    EXPECT_EQ(header->m_state, PAsyncProcessHeader::kDone);
    EXPECT_EQ(header->getAsyncResult().m_object, &g_asyncResult);
    EXPECT_EQ(g_processRuns, 1);
    EXPECT_TRUE(linesOn(PChannel::Error).empty());
}

TEST_F(SchedulerTest, AttachedBatchesAreProcessedByTheUpdate)
{
    ASSERT_EQ(m_scheduler.initialiseContexts(kContextSize, 0, 1024), PE_OK);
    g_processRuns = 0;
    PAsyncProcessBuffer& buffer = m_scheduler.getAsyncBuffer();
    PAsyncProcessHeader* pending = buffer.allocateProcess(0, 1);
    PAsyncProcessHeader* done = buffer.allocateProcess(0, 1);
    ASSERT_NE(pending, nullptr);
    ASSERT_NE(done, nullptr);
    pending->m_process = done->m_process = computeAsyncResult;
    // Marked as finished by hand, so the batch must skip it.
    done->m_state = PAsyncProcessHeader::kDone;
    {
        PAsyncProcessBatch batch;
        batch.addHeader(*pending);
        batch.addHeader(*done);
        // Detaching a batch that was never attached is an error, while attaching it twice is
        // accepted.
        EXPECT_EQ(buffer.detachBatch(batch), PE_NOT_FOUND);
        ASSERT_EQ(buffer.attachBatch(batch), PE_OK);
        ASSERT_EQ(buffer.attachBatch(batch), PE_OK);
        updates(2);
        // Two headers and two updates but a single run: the finished header is skipped, and the
        // pending one is not run again once it is done.
        EXPECT_EQ(g_processRuns, 1);
        EXPECT_EQ(pending->m_state, PAsyncProcessHeader::kDone);
        EXPECT_EQ(batch.getBuffer(), &buffer);
    }
    // The batch left the buffer when it went.
    updates(1);
}

TEST(AsyncProcessBuffer, BlocksAreReclaimedOnceTheFrameCounterPassesTheirStamps)
{
    alignas(16) unsigned char memory[512];
    uint32_t frame = 0;
    PAsyncProcessBuffer buffer;
    EXPECT_EQ(buffer.allocate(16), nullptr); // no memory yet
    // The buffer is given the address of the frame counter, so assigning to frame below is all it
    // takes to let time pass for it.
    ASSERT_EQ(buffer.initialise(memory, sizeof memory, &frame), PE_OK);
    // Even 496 of the 512 bytes do not fit, because a block needs room for its own header beside
    // the bytes asked for.
    EXPECT_EQ(buffer.allocate(512 - 16), nullptr);
    EXPECT_EQ(buffer.allocate(512), nullptr);
    frame = 10;
    std::vector<PAsyncProcessHeader*> headers;
    // Fills the buffer until it refuses. The number of blocks depends on the header sizes, so only
    // a minimum of two is asserted.
    while (PAsyncProcessHeader* header = buffer.allocateProcess(64, 12))
        headers.push_back(header);
    ASSERT_GE(headers.size(), 2u);
    for (PAsyncProcessHeader* header : headers) {
        EXPECT_GE(reinterpret_cast<unsigned char*>(header), memory);
        EXPECT_LE(reinterpret_cast<unsigned char*>(header) + sizeof(PAsyncProcessHeader) + 64, memory + sizeof memory);
        EXPECT_EQ(PAsyncProcessBuffer::blockOf(header)->m_stamp, 12u);
    }
    // Frame 12 equals the stamps and has not passed them, so the full buffer still refuses. One
    // frame later the same blocks are reclaimed.
    frame = 12;
    EXPECT_EQ(buffer.allocateProcess(64, 13), nullptr);
    frame = 13;
    void* frameObject = buffer.allocateFrameObject(64);
    ASSERT_NE(frameObject, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frameObject) % 16, 0u);
    // Stepping back by the frame object's offset gives the address blockOf expects. The stamp is
    // the current frame plus one, 13 + 1 = 14, which keeps the object through the next update.
    EXPECT_EQ(PAsyncProcessBuffer::blockOf(static_cast<unsigned char*>(frameObject) -
                                           PAsyncProcessBuffer::kFrameObjectOffset)
                  ->m_stamp,
              14u);
    EXPECT_EQ(buffer.reset(), PE_OK);
    EXPECT_EQ(buffer.allocate(16), nullptr);
}

// The construction passes and the run allocator never write past the block.
TEST(ScriptMemory, ConstructionThatDoesNotFitTheBlockFails)
{
    CapturingSink sink;
    // None of these sizes holds a Lua state. A failed build must also leave the context without a
    // state, so that nobody runs in a half-made one.
    for (uint32_t size : {16u, 64u, 4096u}) {
        PScriptContext context;
        EXPECT_EQ(buildContext(context, size), PE_OUT_OF_MEMORY) << size;
        EXPECT_EQ(context.m_state, nullptr);
    }
}

TEST(ScriptMemory, RunAllocationsBumpAndFailAtTheLimit)
{
    CapturingSink sink;
    // The cursor sits at the front of its own block and leaves exactly 80 bytes to hand out.
    alignas(16) unsigned char block[sizeof(PScriptAllocationCursor) + 80];
    auto* cursor = reinterpret_cast<PScriptAllocationCursor*>(block);
    *cursor = {block + sizeof(PScriptAllocationCursor), block + sizeof block};
    // When no old block is given, Lua passes a kind code in place of the old size, so the 7 must
    // not be taken for a length.
    void* first = runtimeScriptAllocator(cursor, nullptr, 7, 20);
    EXPECT_EQ(first, block + sizeof(PScriptAllocationCursor));
    // Shrinking from 20 to 8 bytes keeps the address and moves nothing.
    EXPECT_EQ(runtimeScriptAllocator(cursor, first, 20, 8), first);
    // Sizes are rounded up to 16, so the first request took 32 of the 80 bytes and 64 no longer
    // fit in the 48 left. The failure must not move the cursor: the 40 bytes asked for next,
    // rounded to 48, end exactly at the limit.
    EXPECT_EQ(runtimeScriptAllocator(cursor, nullptr, 0, 64), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "Failed to allocate 64 bytes during script execution.");
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_NE(runtimeScriptAllocator(cursor, nullptr, 0, 40), nullptr);
    EXPECT_EQ(cursor->m_current, block + sizeof block);
}

} // namespace SchedulerTests

namespace SchedulerTests {

TEST(ScriptMemory, AllocationMapsMarkUnitsOfFourBytes)
{
    CapturingSink sink;
    alignas(16) unsigned char region[64];
    PScriptAllocationMap map;
    map.initialise(region, sizeof region);
    // Five bytes from offset 8 cover units 2 and 3, that is bytes 8 to 15. The ranges asked about
    // end before their second address, so 0 to 8 is free and an empty range is free as well.
    map.markAllocated(region + 8, 5); // two units
    EXPECT_TRUE(map.isFree(region, region + 8));
    EXPECT_FALSE(map.isFree(region + 12, region + 16));
    EXPECT_TRUE(map.isFree(region + 16, region + 64));
    EXPECT_TRUE(map.isFree(region + 20, region + 20));
    map.markAllocated(region + 60, 100); // cut at the region's end
    // Frees unit 2 and leaves unit 3 marked. Together with the last unit, 15, that makes the two
    // stars in the dump and 2 * 4 = 8 bytes used.
    map.markFree(region + 8, 4);
    map.dump(region, region + sizeof region);
    ASSERT_EQ(sink.m_lines.size(), 3u);
    EXPECT_EQ(sink.m_lines[0].text, "Dumping memory allocation map (*=allocated, .=free)\n");
    EXPECT_EQ(sink.m_lines[1].text, "00000 ...*...........*\n");
    EXPECT_EQ(sink.m_lines[2].text, "Total memory used 8\n");
}

} // namespace SchedulerTests
