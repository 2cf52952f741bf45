#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/tests/SceneCodeClasses.h"
#include "engine/testsupport/EngineTestHelpers.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/maths/PRandomGenerator.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/threads/PTimer.h"
#include "engine/core/PUtility.h"
#include "engine/testsupport/SteppedClocks.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "engine/testsupport/ThreadTestHelpers.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

using N = PEngineNamespace;

// The module utility list between the test's own first and last modules. ("Serialization",
// "Scripting", "Geometry", "Scene", "Inputs", "Gameplay", "Hierarchy", "LOD", "Game", "Physics",
// "Animation", "DynamicGeometry", "PostProcessing", "Audio" and "Particle" are stand-ins here: those
// modules live in libraries this program does not link.)
const std::vector<std::string> EngineModules = {
    "DeveloperExtensions", "Hierarchy",      "Gameplay",  "Audio",   "Game",      "Inputs",
    "Particle",            "Scene",          "LOD",       "DynamicGeometry",      "Serialization",
    "PostProcessing",      "Animation",      "Physics",   "Rendering", "Geometry", "Scripting",
};

// The namespace of each module that registers classes in this program.
const std::map<std::string, N> ModuleNamespaces = {
    {"Gameplay", N::PGameplay},
    {"DynamicGeometry", N::PDynamicGeometry},
    {"Animation", N::PAnimation},
    {"Rendering", N::PRendering},
    {"Geometry", N::PGeometry},
    {"Scripting", N::PScripting},
};

constexpr uint32_t KindBits =
    PClassDescriptor::Abstract | PClassDescriptor::HeaderClass | PClassDescriptor::NoDefaultConstructor;

// The serialization and input classes, and the scripting, gameplay and physics classes with code,
// live in libraries this program does not link.
bool isInOtherLibrary(const PEngineClass& engineClass)
{
    return engineClass.m_namespace == N::PSerialization || engineClass.m_namespace == N::PInputs ||
           hasCodeInUnlinkedModule(engineClass);
}

bool isRegistered(const char* name) { return PNamespace::GetGlobalNamespace().getClassDescriptor(name) != nullptr; }

std::vector<std::string> moduleNames()
{
    std::vector<std::string> names;
    for (const PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext())
        names.emplace_back(utility->getName());
    return names;
}

// A module of the test's own, in the utility list while it lives. Its start runs the test's
// probe and answers the chosen result; both calls are logged by name.
class ProbeModule final : public PUtility {
public:
    ProbeModule(const char* name, uint32_t priority, std::vector<std::string>& log)
        : PUtility(name, priority), m_log(log)
    {
    }

    PResult initialize() override
    {
        m_log.push_back(std::string(getName()) + " start");
        if (m_probe)
            m_probe();
        return m_result;
    }
    PResult terminate() override
    {
        m_log.push_back(std::string(getName()) + " stop");
        return PE_OK;
    }

    std::function<void()> m_probe;
    PResult m_result = PE_OK;

private:
    std::vector<std::string>& m_log;
};

// The class of a static table: the engine's start registers it once every module has started.
struct TableProbe : PBase {
    PLINTH_REFLECTED_CLASS(TableProbe);
    static void reflectRegister() {}
};

PLINTH_CLASS_DESCRIPTOR(g_tableProbeClass, PCompiledClassDescriptor<TableProbe>("TableProbe"));
constexpr PClassRegistration TableProbeClasses[] = {registration<TableProbe>};
PStaticClassTable s_tableProbeClasses(TableProbeClasses);

// Notes where it ran.
class WhereJob : public PThreadPoolJob {
public:
    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override
    {
        m_scratch = scratch;
        m_scratchSize = scratchSize;
        m_worker = workerIndex;
        m_thread = currentThreadId();
        ++m_runs;
    }

    void* m_scratch = nullptr;
    uint32_t m_scratchSize = 0;
    uint32_t m_worker = ~0u;
    uint32_t m_thread = 0;
    int m_runs = 0;
};

// Every class of the vocabulary is registered under its listed parent and kind.
void expectVocabularyRegistered()
{
    for (const PEngineClass& engineClass : PEngineClassVocabulary::getClasses()) {
        if (isInOtherLibrary(engineClass) || isSceneCodeClass(engineClass.m_name))
            continue;
        SCOPED_TRACE(engineClass.m_name);
        const PClassDescriptor* descriptor = PNamespace::GetGlobalNamespace().getClassDescriptor(engineClass.m_name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(PType::findType(engineClass.m_name), descriptor);
        EXPECT_EQ(descriptor->getFlags() & KindBits, PEngineClassVocabulary::getKindFlags(engineClass.m_kind));
        if (engineClass.m_parent) {
            ASSERT_NE(descriptor->getParent(), nullptr);
            EXPECT_STREQ(descriptor->getParent()->getName(), engineClass.m_parent);
        }
    }
}

// A class whose parent is registered goes right behind it, so the classes directly under PBase
// stand in the namespace in the reverse order of their registration.
void expectRegistrationOrder()
{
    std::map<std::string, size_t> position;
    for (const std::string& name : registeredClassNames())
        position.emplace(name, position.size());
    auto rootsOf = [&](N engineNamespace) {
        std::vector<size_t> roots;
        for (const PEngineClass& engineClass : PEngineClassVocabulary::getClasses()) {
            if (engineClass.m_namespace == engineNamespace && engineClass.m_parent &&
                strcmp(engineClass.m_parent, "PBase") == 0 && !isSceneCodeClass(engineClass.m_name) &&
                !isInOtherLibrary(engineClass))
                roots.push_back(position.at(engineClass.m_name));
        }
        return roots;
    };

    // The core classes in their order, then every module in list order.
    const char* coreRoots[] = {
        "PNamespace",      "PClassMember", "PClassDescriptor", "PCluster",         "PWorld",
        "PEntity",         "PComponent",   "PWorldMatrix",     "PString",
        "PAssetReference", "PAssetReferenceImport",            "PTypedObject",     "PClusterDependencyList",
        "PRandomGenerator",
    };
    std::vector<size_t> core;
    for (const char* name : coreRoots)
        core.push_back(position.at(name));
    for (size_t i = 1; i < core.size(); ++i)
        EXPECT_LT(core[i], core[i - 1]) << coreRoots[i] << " after " << coreRoots[i - 1];
    size_t previous = core.back();
    for (const std::string& module : EngineModules) {
        const auto found = ModuleNamespaces.find(module);
        if (found == ModuleNamespaces.end())
            continue; // no classes here
        SCOPED_TRACE(module);
        const std::vector<size_t> roots = rootsOf(found->second);
        if (roots.empty())
            continue; // its root classes all have code in a library this program does not link
        for (size_t root : roots)
            EXPECT_LT(root, previous);
        previous = *std::min_element(roots.begin(), roots.end());
    }
}

// Each configuration of the process-wide engine runs in a child process of its own, which leaves
// its name in a file when it has passed (a filter that matches nothing passes too).
const std::string ChildPassedSuffix = ".engine.txt";

class PEngineChild : public ::testing::Test {
protected:
    void SetUp() override { PTimer::setSource(&m_clocks); }
    void TearDown() override
    {
        terminateEngine();
        PTimer::setSource(nullptr);
        if (!HasFailure())
            appendToFile(pathNextToThisProgram(ChildPassedSuffix),
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Moves both platform clocks on by the same time.
    void advanceClocks(uint32_t milliseconds)
    {
        m_clocks.m_milliseconds += milliseconds;
        m_clocks.m_counter += uint64_t(milliseconds) * 1000;
    }

    SteppedClocks m_clocks;
    std::vector<std::string> m_log;
    ProbeModule m_first{"TestFirst", PUtility::kEnginePriority - 1, m_log};
    ProbeModule m_last{"TestLast", PUtility::kEnginePriority + 1, m_log};
};

// What a stop, or a start that did not complete, must leave: nothing registered, no module state,
// no timer period held (only granted ones are given back), no worker, the asset-reference lock
// closed.
void expectNothingLeftRunning(const SteppedClocks& clocks, size_t refusedPeriods = 0)
{
    EXPECT_TRUE(registeredClassNames().empty());
    EXPECT_EQ(clocks.m_requestedPeriods.size(), clocks.m_returnedPeriods.size() + refusedPeriods);
    EXPECT_EQ(PThreadPool::getGlobalThreadPool().getScratchBlock(), nullptr);
    EXPECT_EQ(PAssetReference::terminateLock(), PE_NOT_INITIALISED);
}

} // namespace

TEST_F(PEngineChild, DISABLED_StartsRegistersRunsJobsAndStopsTwice)
{
    PThreadPool::setWorkerThreadCount(2);
    m_first.m_probe = [this] {
        // The core and value classes are in, no module's class yet, no clock.
        for (const char* name : {"PBase", "PEntity", "PRandomGenerator", "PCloneHistory", "PVisionTracker",
                                 "Vector3", "PMatrix4x3"})
            EXPECT_TRUE(isRegistered(name)) << name;
        EXPECT_NE(PType::findType("PTimer"), nullptr);
        EXPECT_NE(PType::findType("Vector2"), nullptr);
        for (const char* name : {"PDynamicMeshInstance", "PDynamicMesh"})
            EXPECT_FALSE(isRegistered(name)) << name;
        EXPECT_EQ(m_clocks.m_requestedPeriods.size(), m_clocks.m_returnedPeriods.size());
    };
    m_last.m_probe = [this] {
        for (const char* name : {"PDynamicMeshInstance", "PDynamicMesh"})
            EXPECT_TRUE(isRegistered(name)) << name;
        EXPECT_FALSE(isRegistered("TableProbe"));
        EXPECT_EQ(m_clocks.m_requestedPeriods.size(), m_clocks.m_returnedPeriods.size());
    };
    std::vector<std::string> expectedModules = EngineModules;
    expectedModules.insert(expectedModules.begin(), "TestFirst");
    expectedModules.push_back("TestLast");
    EXPECT_EQ(moduleNames(), expectedModules);

    std::vector<std::string> firstRun;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        m_log.clear();
        ASSERT_EQ(initialiseEngine(), PE_OK);
        EXPECT_EQ(m_log, (std::vector<std::string>{"TestFirst start", "TestLast start"}));
        EXPECT_TRUE(isRegistered("TableProbe"));
        expectVocabularyRegistered();
        expectRegistrationOrder();
        if (run == 0)
            firstRun = registeredClassNames();
        else
            EXPECT_EQ(registeredClassNames(), firstRun);

        // Already running: nothing happens.
        const std::vector<std::string> registered = registeredClassNames();
        EXPECT_EQ(initialiseEngine(), PE_OK);
        EXPECT_EQ(m_log.size(), 2u);
        EXPECT_EQ(registeredClassNames(), registered);
        EXPECT_EQ(m_clocks.m_requestedPeriods.size(), size_t(run) + 1);

        // Numbered hierarchy.
        const PNamespace& global = PNamespace::GetGlobalNamespace();
        const PClassDescriptor* tracker = global.getClassDescriptor("PVisionMoveTracker");
        ASSERT_NE(tracker, nullptr);
        EXPECT_TRUE(tracker->isTypeOf(*global.getClassDescriptor("PVisionMoveTrackerBase")));
        EXPECT_FALSE(tracker->isTypeOf(*global.getClassDescriptor("PComponent")));

        // Objects by name.
        PCluster cluster;
        for (const char* name : {"PEntity", "PString", "PClusterDependencyList", "PAssetReferenceImport"}) {
            const PTypedObject object = cluster.create(*global.getClassDescriptor(name));
            EXPECT_NE(object.m_object, nullptr) << name;
            ASSERT_NE(object.m_classDescriptor, nullptr) << name;
            EXPECT_STREQ(object.m_classDescriptor->getName(), name);
        }

        // The clock runs from the start; script time counts from it.
        ASSERT_EQ(m_clocks.m_requestedPeriods.size(), size_t(run) + 1);
        EXPECT_EQ(m_clocks.m_requestedPeriods.back(), PTimer::kTimerPeriodMilliseconds);
        const double startedAt = PTimer::getEngineStartTime();
        advanceClocks(1500);
        EXPECT_DOUBLE_EQ(PTimer::GetTime(), 1.5);
        EXPECT_DOUBLE_EQ(PTimer::getTimeInSeconds(), startedAt + 1.5);

        // Two workers, on threads of their own, each with its own part of the scratch.
        auto* pool = dynamic_cast<PThreadPoolWorkStealing*>(&PThreadPool::getGlobalThreadPool());
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->getWorkerCount(), 2u);
        EXPECT_EQ(pool->getBatchCapacity(), 2048u);
        EXPECT_EQ(pool->getScratchSizePerWorker(), 0x40000u);
        std::vector<WhereJob> jobs(64);
        for (WhereJob& job : jobs)
            ASSERT_EQ(pool->addJob(&job), PE_OK);
        pool->flush();
        pool->waitForJob(&jobs.back());
        for (const WhereJob& job : jobs) {
            EXPECT_EQ(job.m_runs, 1);
            ASSERT_LT(job.m_worker, 2u);
            EXPECT_NE(job.m_thread, currentThreadId());
            EXPECT_EQ(job.m_scratchSize, 0x40000u);
            EXPECT_EQ(job.m_scratch, static_cast<char*>(pool->getScratchBlock()) + job.m_worker * 0x40000);
        }

        if (run == 0) {
            // The start draws nothing: these are the first numbers of the process.
            EXPECT_EQ(PRandom::PRandomGenerator::generateRandomFloat01(), 0.12771167f);
            EXPECT_EQ(PRandom::PRandomGenerator::generateRandomFloat01(), 0.44449982f);
            EXPECT_EQ(PRandom::PRandomGenerator::generateRandomFloat01(), 0.050638679f);
        }

        m_log.clear();
        terminateEngine();
        EXPECT_EQ(m_log, (std::vector<std::string>{"TestFirst stop", "TestLast stop"}));
        EXPECT_EQ(m_clocks.m_returnedPeriods.size(), size_t(run) + 1);
        expectNothingLeftRunning(m_clocks);

        // Stopped already: nothing happens.
        terminateEngine();
        EXPECT_EQ(m_log.size(), 2u);
    }
}

TEST_F(PEngineChild, DISABLED_RunsJobsInlineWithOneWorker)
{
    ASSERT_EQ(PThreadPool::getWorkerThreadCount(), 1u);
    ASSERT_EQ(initialiseEngine(), PE_OK);
    auto* pool = dynamic_cast<PThreadPoolImmediate*>(&PThreadPool::getGlobalThreadPool());
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(pool->getScratchBlock(), nullptr);
    WhereJob job;
    ASSERT_EQ(pool->addJob(&job), PE_OK);
    EXPECT_EQ(job.m_runs, 1);
    EXPECT_EQ(job.m_worker, 0u);
    EXPECT_EQ(job.m_thread, currentThreadId());
    EXPECT_EQ(job.m_scratch, pool->getScratchBlock());
    EXPECT_EQ(job.m_scratchSize, 0x40000u);
    terminateEngine();
    EXPECT_EQ(pool->getScratchBlock(), nullptr);
}

TEST_F(PEngineChild, DISABLED_AFailingModuleStopsTheStartAndUndoesIt)
{
    PThreadPool::setWorkerThreadCount(2);
    // At the head of the engine's modules: none of them starts.
    ProbeModule failing("TestFailing", PUtility::kEnginePriority, m_log);
    failing.m_result = PE_RESOURCE_UNAVAILABLE;

    EXPECT_EQ(initialiseEngine(), PE_RESOURCE_UNAVAILABLE);
    // The module before it is stopped again; the failed one and those after it were never started.
    EXPECT_EQ(m_log, (std::vector<std::string>{"TestFirst start", "TestFailing start", "TestFirst stop"}));
    EXPECT_TRUE(m_clocks.m_requestedPeriods.empty());
    expectNothingLeftRunning(m_clocks);

    // Not running, so a stop does nothing.
    terminateEngine();
    EXPECT_EQ(m_log.size(), 3u);

    // A later start begins afresh.
    failing.m_result = PE_OK;
    m_log.clear();
    ASSERT_EQ(initialiseEngine(), PE_OK);
    EXPECT_EQ(m_log, (std::vector<std::string>{"TestFirst start", "TestFailing start", "TestLast start"}));
    expectVocabularyRegistered();
    terminateEngine();
    expectNothingLeftRunning(m_clocks);
}

TEST_F(PEngineChild, DISABLED_AClockThatCannotStartStopsTheModulesAgain)
{
    PThreadPool::setWorkerThreadCount(2);
    m_clocks.m_periodGranted = false;
    m_clocks.m_counterAvailable = false;

    EXPECT_EQ(initialiseEngine(), PE_UNSUPPORTED);
    EXPECT_EQ(m_log, (std::vector<std::string>{"TestFirst start", "TestLast start", "TestFirst stop", "TestLast stop"}));
    expectNothingLeftRunning(m_clocks, 1);

    m_clocks.m_periodGranted = true;
    m_clocks.m_counterAvailable = true;
    ASSERT_EQ(initialiseEngine(), PE_OK);
    EXPECT_NE(dynamic_cast<PThreadPoolWorkStealing*>(&PThreadPool::getGlobalThreadPool())->getScratchBlock(), nullptr);
    terminateEngine();
    expectNothingLeftRunning(m_clocks, 1);
}

class PEngineInChildProcess : public ::testing::TestWithParam<const char*> {};

TEST_P(PEngineInChildProcess, Passes)
{
    const std::string passed = pathNextToThisProgram(ChildPassedSuffix);
    const std::string child = std::string("DISABLED_") + GetParam();
    deleteFile(passed);
    EXPECT_EQ(runThisProgram("--gtest_also_run_disabled_tests --gtest_filter=PEngineChild." + child), 0u);
    EXPECT_EQ(readWholeFile(passed), child);
    deleteFile(passed);
}

INSTANTIATE_TEST_SUITE_P(Configurations, PEngineInChildProcess,
                         ::testing::Values("StartsRegistersRunsJobsAndStopsTwice", "RunsJobsInlineWithOneWorker",
                                           "AFailingModuleStopsTheStartAndUndoesIt",
                                           "AClockThatCannotStartStopsTheModulesAgain"));

TEST(PEngine, StopBeforeAnyStartDoesNothing)
{
    SteppedClocks clocks;
    PTimer::setSource(&clocks);
    std::vector<std::string> log;
    ProbeModule module("TestModule", PUtility::kEnginePriority, log);
    terminateEngine();
    PTimer::setSource(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(clocks.m_returnedPeriods.empty());
}

TEST(PEngine, VersionIsTheTextAfterItsMarker) { EXPECT_STREQ(getEngineVersion(), "3.11.0.0"); }

TEST(PEngine, EnvironmentVariableAsUtf8)
{
    const char* value = "Fenway \xE2\x9A\xBE caf\xC3\xA9"; // a baseball and an accented letter
    const uint32_t length = uint32_t(strlen(value));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_TEST_VARIABLE", value));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_TEST_MISSING", nullptr));

    struct Case {
        const char* name;
        uint32_t size;
        PResult expected;
        const char* text; // the buffer afterwards, when the call succeeds
    };
    const Case cases[] = {
        {"PLINTH_TEST_VARIABLE", length + 1, PE_OK, value},
        {"PLINTH_TEST_VARIABLE", 64, PE_OK, value},
        {"PLINTH_TEST_VARIABLE", length, PE_INSUFFICIENT_DATA, nullptr},
        {"PLINTH_TEST_VARIABLE", 0, PE_INSUFFICIENT_DATA, nullptr},
        {"PLINTH_TEST_MISSING", 64, PE_INVALID_ARGUMENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        char buffer[64];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(getEnvironmentVariable(c.name, buffer, c.size), c.expected);
        // Nothing is written past the terminator, and nothing at all on failure.
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
            EXPECT_EQ(buffer[length + 1], '#');
        } else {
            EXPECT_EQ(buffer[0], '#');
        }
    }

    ASSERT_TRUE(setEnvironmentVariable("PLINTH_TEST_VARIABLE", ""));
    char buffer[4] = "xyz";
    EXPECT_EQ(getEnvironmentVariable("PLINTH_TEST_VARIABLE", buffer, sizeof buffer), PE_OK);
    EXPECT_STREQ(buffer, "");
    setEnvironmentVariable("PLINTH_TEST_VARIABLE", nullptr);

    // A name that is not UTF-8 names no variable, not the one its replacement characters spell.
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_TEST_\xEF\xBF\xBD", "replaced"));
    char value16[16];
    EXPECT_EQ(getEnvironmentVariable("PLINTH_TEST_\xFF", value16, sizeof value16), PE_INVALID_ARGUMENT);
    setEnvironmentVariable("PLINTH_TEST_\xEF\xBF\xBD", nullptr);

    EXPECT_EQ(getEnvironmentVariable(nullptr, buffer, sizeof buffer), PE_NULL_POINTER);
    EXPECT_EQ(getEnvironmentVariable("PATH", nullptr, 64), PE_NULL_POINTER);
}

TEST(PEngine, CurrentDirectoryWithoutTrailingSeparator)
{
    char previous[1024];
    ASSERT_EQ(getCurrentDirectory(previous, sizeof previous), PE_OK);
    {
        TemporaryFolder folder;
        ASSERT_TRUE(setCurrentDirectory(folder.path().c_str()));
        const std::string expected = folder.path().substr(0, folder.path().size() - 1);
        const uint32_t fits = uint32_t(expected.size() + 1);

        char buffer[1024];
        EXPECT_EQ(getCurrentDirectory(buffer, fits), PE_OK);
        EXPECT_EQ(std::string(buffer), expected);
        EXPECT_EQ(getCurrentDirectory(buffer, fits - 1), PE_INSUFFICIENT_DATA);
        EXPECT_EQ(getCurrentDirectory(nullptr, fits), PE_NULL_POINTER);
        ASSERT_TRUE(setCurrentDirectory(previous));
    }
    char restored[1024];
    ASSERT_EQ(getCurrentDirectory(restored, sizeof restored), PE_OK);
    EXPECT_STREQ(restored, previous);
}
