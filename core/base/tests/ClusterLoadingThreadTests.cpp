/*
 * Tests the loading of cluster files on a worker thread and the delivery of the results on the
 * thread that owns the service. A caller makes a request, connects a handler to its mCompletion
 * and starts the service; the handlers then run inside deliverResults or shutdown. Probe markers
 * in real cluster files record where they were fixed up, and one chosen cluster's probe holds the
 * worker, which gives the test a fixed moment to look at. Other tests call loadClusters directly
 * and cover the contents dump and the build root prefix.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/ClusterContentDump.h"
#include "base/ClusterFixupMarker.h"
#include "base/ClusterLoadingThread.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PMainThreadFixups.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/FreedBlocks.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Vornak;
using Plinth::PArray;
using Plinth::PCluster;
using Plinth::PE_OK;
using Plinth::PResult;
using Plinth::PSharray;
using Plinth::PString;
using Result = ClusterLoadingThread::StaticClusterLoadResult;
using LevelResult = ClusterLoadingThread::LevelLoadResult;

namespace {

// A marker that records which cluster it was fixed up in and on which thread; in the cluster the
// test waits for it signals the test and holds the worker until the test releases it.
struct LoadProbe : ClusterFixupMarker {
    PResult fixup(PCluster* cluster) override
    {
        // Recorded before the hold, so the entry exists by the time the test is signalled. The
        // list has no lock: the tests read it after shutdown, or where no worker was started.
        sFixups.push_back({cluster, ClusterLoadingThread::getCurrentThreadId()});
        if (cluster == sSignalCluster) {
            sReached->signal();
            sRelease->wait();
        }
        return PE_OK;
    }
    static void reflectRegister();

    struct Fixup {
        PCluster* cluster;
        uint32_t threadId;
    };
    static inline std::vector<Fixup> sFixups;
    // Null means that no cluster holds the worker. The tests set it before starting the service,
    // as the worker reads it without a lock.
    static inline PCluster* sSignalCluster = nullptr;
    static inline Plinth::PEvent* sReached = nullptr;
    static inline Plinth::PEvent* sRelease = nullptr;
};

Plinth::PCompiledClassDescriptor<LoadProbe, ClusterFixupMarker> sLoadProbeClass("LoadProbe");

// Nothing to reflect: the probes are written and loaded without data of their own.
void LoadProbe::reflectRegister() {}

// An engine class whose fix-up must run on the main thread: it asks the engine's seam to defer it,
// and records the thread it finally ran on.
struct MainThreadProbe : Plinth::PBase {
    static PResult reflectFixupInstance(Plinth::PInstanceList& objects);

    static inline std::vector<uint32_t> sThreads;
};

Plinth::PCompiledClassDescriptor<MainThreadProbe> sMainThreadProbeClass("MainThreadProbe");

PResult MainThreadProbe::reflectFixupInstance(Plinth::PInstanceList& objects)
{
    // A true answer means the list was queued, and this function is called for it again on the
    // main thread, where the answer is false and the work is done. A list that was deferred
    // therefore leaves one entry in sThreads, that of the thread which really did the work.
    if (!Plinth::deferFixupToMainThread(objects, sMainThreadProbeClass))
        sThreads.push_back(ClusterLoadingThread::getCurrentThreadId());
    return PE_OK;
}

// Records every delivery with the thread it ran on.
struct ResultLog {
    void onStatic(Result* result)
    {
        // A success with two paths reads "static:0:2": the result code, then the number of paths
        // in the request.
        entries.push_back("static:" + std::to_string(result->mResult) + ":" +
                          std::to_string(result->mRequest->mPaths.getCount()));
        threads.push_back(ClusterLoadingThread::getCurrentThreadId());
    }
    void onLevel(LevelResult* result)
    {
        // A level entry holds the result code followed by the names in their order, so one string
        // comparison covers both.
        std::string entry = "level:" + std::to_string(result->mResult);
        for (uint32_t i = 0; i < result->mNames.getCount(); ++i)
            entry += std::string(":") + result->mNames[i].getText();
        entries.push_back(entry);
        threads.push_back(ClusterLoadingThread::getCurrentThreadId());
        // The pointers are copied out because the test needs the clusters after the delivery, to
        // compare their number and to delete them.
        levelClusters.assign(result->mClusters.getElements(),
                             result->mClusters.getElements() + result->mClusters.getCount());
    }

    std::vector<std::string> entries;
    std::vector<uint32_t> threads;
    std::vector<PCluster*> levelClusters;
};

PSharray<PString> texts(const std::vector<std::string>& values)
{
    PSharray<PString> out;
    EXPECT_EQ(out.resize(uint32_t(values.size())), PE_OK);
    for (uint32_t i = 0; i < values.size(); ++i)
        out[i].set(values[i].c_str());
    return out;
}

// Stands in for the scene layer's loader: each first name is a cluster file of the level.
PResult loadLevelFromFiles(PSharray<PCluster*>& clusters, PSharray<PString>& names, const char*,
                           const char* const* firstNames, uint32_t firstCount, const char* const*, uint32_t)
{
    // Both arrays get one slot for each first name, so names[i] belongs to clusters[i]. The second
    // group of names is ignored.
    if (clusters.resize(firstCount) != PE_OK || names.resize(firstCount) != PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < firstCount; ++i) {
        // The loader creates the cluster and stores its pointer in the slot. On a failure the
        // clusters loaded so far stay in the array for the caller to deal with.
        if (const PResult result = PCluster::loadFromFile(&clusters[i], firstNames[i]); result != PE_OK)
            return result;
        names[i].set(firstNames[i]);
    }
    return PE_OK;
}

class ClusterLoadingThreadTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        // Writing and reading cluster files takes more than the probe class: the core types,
        // strings, descriptors, dynamic members and asset references are registered as well, and
        // the classes are initialised after the last of them.
        ReflectionTest::SetUp();
        Plinth::PType::registerCoreTypes();
        Plinth::PInternal::registerBaseClass();
        Plinth::PSerialization::PUtilitySerialization::instance().initialize();
        Plinth::getClassDescriptorFor<PString>().registerClass();
        Plinth::getClassDescriptorFor<Plinth::PClassDescriptor>().registerClass();
        Plinth::getClassDescriptorFor<Plinth::PClassDescriptorDynamic::Storage>().addToNamespace();
        for (Plinth::PClassDescriptor* descriptor :
             {&Plinth::getClassDescriptorFor<Plinth::PClassMember>(),
              &Plinth::getClassDescriptorFor<Plinth::PClassDataMemberDynamic>(),
              &Plinth::getClassDescriptorFor<Plinth::PClassDescriptorDynamic>(),
              &Plinth::getClassDescriptorFor<Plinth::PAssetReference>(),
              &Plinth::getClassDescriptorFor<Plinth::PAssetReferenceImport>(),
              &Plinth::getClassDescriptorFor<ClusterFixupMarker>(), static_cast<Plinth::PClassDescriptor*>(&sLoadProbeClass)})
            descriptor->registerClass();
        Plinth::PNamespace::initialiseClasses();
        Plinth::PAssetReference::initialiseLock();
        ASSERT_EQ(mReached.create(0), PE_OK);
        ASSERT_EQ(mRelease.create(0), PE_OK);
        // These statics outlive a test, so they are reset and aimed at the events of the current
        // fixture. Without that they would still point to events destroyed with the previous one.
        LoadProbe::sFixups.clear();
        LoadProbe::sSignalCluster = nullptr;
        LoadProbe::sReached = &mReached;
        LoadProbe::sRelease = &mRelease;
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the lock, then the serialization, then the
        // base fixture.
        Plinth::PAssetReference::terminateLock();
        Plinth::PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }

    // A cluster file of `probes` markers, written by the engine's cluster writer.
    std::string writeProbeFile(const std::string& name, uint32_t probes)
    {
        PCluster cluster;
        EXPECT_NE(cluster.create(probes, sLoadProbeClass), nullptr);
        // The writer fills a fixed buffer of 1 << 16 = 65536 bytes, which is the limit for a probe
        // file. The string is then cut to the position reached, so that no unused zeros end up in
        // the file.
        std::string bytes(1 << 16, '\0');
        Plinth::PSerialization::PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(Plinth::PSerialization::PBinary::writeCluster(cluster, stream, {}), PE_OK);
        bytes.resize(stream.getPosition());
        const std::string path = mFolder / name;
        Plinth::Testing::writeWholeFile(path, bytes);
        return path;
    }

    Plinth::Testing::TemporaryFolder mFolder;
    Plinth::PEvent mReached;
    Plinth::PEvent mRelease;
};

TEST_F(ClusterLoadingThreadTest, RequestsLoadOnTheWorkerAndArriveOnTheMainThroughTheirSources)
{
    const std::string level[] = {writeProbeFile("pitch.clu", 2), writeProbeFile("stands.clu", 1)};
    const std::string statics[] = {writeProbeFile("ui.clu", 3), writeProbeFile("fonts.clu", 1)};
    const std::string last = writeProbeFile("last.clu", 1);
    PCluster ui, fonts, lastCluster;
    // A static load fills clusters that the caller supplies, paired with the paths by index, so ui
    // receives ui.clu. They have to outlive the request. The clusters of a level come from the
    // loader instead.
    PArray<PCluster*> staticClusters;
    staticClusters.append(&ui);
    staticClusters.append(&fonts);
    PArray<PCluster*> lastClusters;
    lastClusters.append(&lastCluster);
    LoadProbe::sSignalCluster = &lastCluster;

    ClusterLoadingThread service;
    service.setLevelLoader(&loadLevelFromFiles);
    ResultLog log;
    PString levelName;
    levelName.set("Stadium");
    auto* levelRequest = service.requestLevelLoad(levelName, texts({level[0], level[1]}), texts({}));
    auto* staticRequest = service.requestStaticClusterLoad(staticClusters, texts({statics[0], statics[1]}));
    // Posted last: while its fixup holds the worker, every other request is done.
    auto* lastRequest = service.requestStaticClusterLoad(lastClusters, texts({last}));
    // The handlers are connected before the service starts, so no result can be delivered unheard.
    const auto levelConnection = levelRequest->mCompletion.connect(&ResultLog::onLevel, &log);
    const auto staticConnection = staticRequest->mCompletion.connect(&ResultLog::onStatic, &log);
    const auto lastConnection = lastRequest->mCompletion.connect(&ResultLog::onStatic, &log);

    ASSERT_EQ(service.start(), PE_OK);
    ASSERT_EQ(mReached.wait(), PE_OK);
    // The worker is now held in the last request and has finished the other two, but handlers do
    // not run on it: the log stays empty until this thread asks for the results.
    EXPECT_TRUE(log.entries.empty());
    // Static results go first even though the level finished first; the last one is pending.
    EXPECT_TRUE(service.deliverResults());
    // The level was requested first, yet its entry comes second.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"static:0:2", "level:0:" + level[0] + ":" + level[1]}));
    // Shutting down lets the worker finish its request and delivers it.
    ASSERT_EQ(mRelease.signal(), PE_OK);
    // The release above has to come before this call: shutdown waits for the worker, which would
    // otherwise still be held in the probe.
    EXPECT_EQ(service.shutdown(), PE_OK);
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries.back(), "static:0:1");
    // False means that nothing is pending any more.
    EXPECT_FALSE(service.deliverResults());

    for (uint32_t thread : log.threads)
        EXPECT_EQ(thread, service.getOwnerThreadId());
    // Every static probe was fixed up on the worker, clusters in load order (the stand-in level
    // loader runs no markers).
    ASSERT_EQ(LoadProbe::sFixups.size(), 3u + 1u + 1u);
    for (const LoadProbe::Fixup& fixup : LoadProbe::sFixups)
        EXPECT_NE(fixup.threadId, service.getOwnerThreadId());
    // ui holds three probes, entries 0 to 2, so the one in fonts is entry 3 and the one in the
    // last cluster is entry 4.
    EXPECT_EQ(LoadProbe::sFixups[0].cluster, &ui);
    EXPECT_EQ(LoadProbe::sFixups[3].cluster, &fonts);
    EXPECT_EQ(LoadProbe::sFixups[4].cluster, &lastCluster);
    ASSERT_EQ(log.levelClusters.size(), 2u);
    // The level's clusters were created by the loader and are now the receiver's to delete, unlike
    // the static ones, which are locals of the test.
    for (PCluster* cluster : log.levelClusters)
        delete cluster;
}

// An engine fix-up met on the worker waits in the queue and runs on the main thread before the
// result is delivered; a stopped service defers nothing.
TEST_F(ClusterLoadingThreadTest, EngineFixUpsForTheMainThreadRunThereBeforeTheDelivery)
{
    sMainThreadProbeClass.registerClass();
    MainThreadProbe::sThreads.clear();
    std::string bytes(1 << 16, '\0');
    {
        PCluster cluster;
        // Both classes go into the same file: the first shows the deferral, and the second holds
        // the worker at a point where the deferral has already happened.
        ASSERT_NE(cluster.create(1, sMainThreadProbeClass), nullptr);
        ASSERT_NE(cluster.create(1, sLoadProbeClass), nullptr);
        Plinth::PSerialization::PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
        ASSERT_EQ(Plinth::PSerialization::PBinary::writeCluster(cluster, stream, {}), PE_OK);
        bytes.resize(stream.getPosition());
    }
    const std::string path = mFolder / "main.clu";
    Plinth::Testing::writeWholeFile(path, bytes);
    PCluster loaded;
    PArray<PCluster*> clusters;
    clusters.append(&loaded);
    LoadProbe::sSignalCluster = &loaded;

    ClusterLoadingThread service;
    ResultLog log;
    auto* request = service.requestStaticClusterLoad(clusters, texts({path}));
    const auto connection = request->mCompletion.connect(&ResultLog::onStatic, &log);
    ASSERT_EQ(service.start(), PE_OK);
    // The cluster's markers run after its engine fix-ups: by now the probe's was deferred.
    ASSERT_EQ(mReached.wait(), PE_OK);
    // An entry here would mean that the worker had run the fix-up itself.
    EXPECT_TRUE(MainThreadProbe::sThreads.empty());
    ASSERT_EQ(mRelease.signal(), PE_OK);
    // deliverResults is not called in this test, so the deferred fix-up and the delivery both take
    // place inside shutdown.
    EXPECT_EQ(service.shutdown(), PE_OK);
    EXPECT_EQ(MainThreadProbe::sThreads, (std::vector<uint32_t>{service.getOwnerThreadId()}));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"static:0:1"}));

    // Emptied so that the entry expected below can come from the second load alone, which runs
    // directly on this thread.
    MainThreadProbe::sThreads.clear();
    LoadProbe::sSignalCluster = nullptr;
    PCluster again;
    PArray<PCluster*> againClusters;
    againClusters.append(&again);
    EXPECT_EQ(loadClusters(texts({path}), againClusters), PE_OK);
    EXPECT_EQ(MainThreadProbe::sThreads, (std::vector<uint32_t>{ClusterLoadingThread::getCurrentThreadId()}));
}

// Releases the worker held in the probe's fix-up a while after it got there, having noted that it
// did, so that a wait which returns before the release is seen.
struct LateRelease {
    // Thread entry point; the argument is the LateRelease object itself, which must stay alive
    // until the thread has been joined.
    static uint32_t run(void* argument)
    {
        auto& self = *static_cast<LateRelease*>(argument);
        self.reached->wait();
        Plinth::PThread::sleep(50);
        // Set before the signal, so whoever goes on because of the release is bound to find it
        // true. The sleep before it gives a wait that returns too early the time to reach its
        // check while the flag is still false.
        self.released = true;
        self.release->signal();
        return 0;
    }
    Plinth::PEvent* reached;
    Plinth::PEvent* release;
    // Atomic because the releasing thread writes it while the test thread reads it.
    std::atomic<bool> released = false;
};

// The wait returns once every request is done, each result then waiting for the delivery; with no
// worker running it returns at once.
TEST_F(ClusterLoadingThreadTest, TheWaitForRequestedLoadsReturnsOnceEveryRequestIsDone)
{
    PCluster first, last;
    PArray<PCluster*> firstClusters, lastClusters;
    firstClusters.append(&first);
    lastClusters.append(&last);
    LoadProbe::sSignalCluster = &last;
    ClusterLoadingThread service;
    ResultLog log;
    auto* firstRequest = service.requestStaticClusterLoad(firstClusters, texts({writeProbeFile("a.clu", 1)}));
    auto* lastRequest = service.requestStaticClusterLoad(lastClusters, texts({writeProbeFile("b.clu", 2)}));
    const auto firstConnection = firstRequest->mCompletion.connect(&ResultLog::onStatic, &log);
    const auto lastConnection = lastRequest->mCompletion.connect(&ResultLog::onStatic, &log);
    // Not started: nothing to wait for.
    service.waitForRequestedLoads();
    // The requests are still queued, as the wait neither ran nor dropped them.
    EXPECT_TRUE(service.hasPendingLoads());

    // This thread will block in the wait itself, so another one has to release the worker.
    LateRelease releaser{&mReached, &mRelease};
    Plinth::PThread thread;
    Plinth::PThread::StartInfo info(&LateRelease::run);
    info.m_argument = &releaser;
    ASSERT_EQ(thread.start(info), PE_OK);
    ASSERT_EQ(service.start(), PE_OK);
    service.waitForRequestedLoads();
    // False here would mean that the wait came back while the worker was still held in the last
    // request.
    EXPECT_TRUE(releaser.released);
    // The wait delivers nothing by itself; the handlers run in the deliverResults call that
    // follows.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(service.deliverResults());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"static:0:1", "static:0:1"}));
    // Joined before releaser goes out of scope, because the thread works on it through a pointer.
    EXPECT_EQ(thread.join(nullptr), PE_OK);
    EXPECT_EQ(thread.release(), PE_OK);
    EXPECT_EQ(service.shutdown(), PE_OK);
}

TEST_F(ClusterLoadingThreadTest, ShutdownFreesRequestsNobodyWorkedOnWithoutCallingTheirHandlers)
{
    ClusterLoadingThread service;
    ResultLog log;
    PCluster cluster;
    PArray<PCluster*> clusters;
    clusters.append(&cluster);
    PString levelName;
    levelName.set("Stadium");
    auto* staticRequest = service.requestStaticClusterLoad(clusters, texts({writeProbeFile("a.clu", 1)}));
    // The names need no files behind them, since the service is not started and nothing is loaded.
    auto* levelRequest = service.requestLevelLoad(levelName, texts({"x"}), texts({"y"}));
    const auto staticConnection = staticRequest->mCompletion.connect(&ResultLog::onStatic, &log);
    const auto levelConnection = levelRequest->mCompletion.connect(&ResultLog::onLevel, &log);
    // True because both requests are still waiting, although there is no result to deliver.
    EXPECT_TRUE(service.deliverResults());

    // Watches the blocks freed from here on. The request pointers are used below as plain
    // addresses, as the requests themselves no longer exist.
    Plinth::Testing::FreedBlocks freed;
    EXPECT_EQ(service.shutdown(), PE_OK);
    EXPECT_TRUE(freed.contains(staticRequest));
    EXPECT_TRUE(freed.contains(levelRequest));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(LoadProbe::sFixups.empty());
    EXPECT_FALSE(service.deliverResults());
}

TEST_F(ClusterLoadingThreadTest, LoadClustersRunsEveryFileThenEveryMarker)
{
    PCluster first, second;
    PArray<PCluster*> clusters;
    clusters.append(&first);
    clusters.append(&second);
    // a.clu has one probe and b.clu two, so the fixups expected are first, second, second. There
    // is no service here: the load runs on the calling thread.
    EXPECT_EQ(loadClusters(texts({writeProbeFile("a.clu", 1), writeProbeFile("b.clu", 2)}), clusters), PE_OK);
    ASSERT_EQ(LoadProbe::sFixups.size(), 3u);
    EXPECT_EQ(LoadProbe::sFixups[0].cluster, &first);
    EXPECT_EQ(LoadProbe::sFixups[1].cluster, &second);
    EXPECT_EQ(LoadProbe::sFixups[2].cluster, &second);
}

TEST_F(ClusterLoadingThreadTest, LoadClustersReportsAMissingFileAndStops)
{
    PCluster first, second;
    PArray<PCluster*> clusters;
    clusters.append(&first);
    clusters.append(&second);
    const std::string missing = mFolder / "missing.clu";
    Plinth::Testing::CapturingSink sink;
    // The second file exists, but the failure of the first ends the call, and no marker is run.
    EXPECT_EQ(loadClusters(texts({missing, writeProbeFile("b.clu", 1)}), clusters), Plinth::PE_FILE_NOT_FOUND);
    ASSERT_FALSE(sink.m_lines.empty());
    // The last line is checked because other messages may have been logged before it.
    EXPECT_EQ(sink.m_lines.back().channel, 3);
    EXPECT_EQ(sink.m_lines.back().text, "Failed to load cluster " + missing + ", error The file does not exist");
    EXPECT_TRUE(LoadProbe::sFixups.empty());
}

TEST_F(ClusterLoadingThreadTest, DumpsPrintTheRecordsOfEachClass)
{
    PCluster empty;
    PCluster probes;
    ASSERT_NE(probes.create(3, sLoadProbeClass), nullptr);
    Plinth::Testing::CapturingSink sink;
    dumpClusterContents(empty, ContentSortByBytes);
    dumpClusterContents(probes, ContentSortByObjects);
    std::vector<std::string> lines;
    for (const auto& line : sink.m_lines) {
        EXPECT_EQ(line.channel, 2);
        lines.push_back(line.text);
    }
    char size[64];
    // The size of the class depends on the build, so the text is computed. The product is formed
    // in float and widened afterwards, as arithmetic in double could print different last digits.
    snprintf(size, sizeof size, "%f", double(float(sLoadProbeClass.getSize() * 3) * (1.0f / 1024.0f)));
    // The first three lines belong to the empty cluster, which has totals but no class section.
    // The other eight describe the three probes, made by one create call and therefore counted as
    // a single block.
    const std::vector<std::string> expected = {
        "*** CONTENTS **************************************************\n",
        " Total object Size (kb): 0.000000 \n",
        "Total Arrays (kb): 0.000000 \n",
        "*** CONTENTS **************************************************\n",
        "CD: LoadProbe \n",
        "   ObjectCount: 3 \n",
        "   BlockCount: 1 \n",
        "   Size (kb): " + std::string(size) + " \n",
        "   Built-in type arrays: (kb): 0.000000 \n",
        " Total object Size (kb): " + std::string(size) + " \n",
        "Total Arrays (kb): 0.000000 \n",
    };
    EXPECT_EQ(lines, expected);
}

TEST(BuildRootTest, StripsTheRootOnlyFromPathsThatStartWithIt)
{
    EXPECT_STREQ(getBuildRoot(), "Build/D3D11/");
    // The root on its own becomes an empty string. A path that breaks off inside the root, and one
    // that has the root further in, come back unchanged.
    const struct {
        const char* path;
        const char* stripped;
    } cases[] = {
        {"Build/D3D11/Audio/Harvo.xgs", "Audio/Harvo.xgs"},
        {"Build/D3D11/", ""},
        {"Build/D3D", "Build/D3D"},
        {"Data/Build/D3D11/x", "Data/Build/D3D11/x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(stripBuildRoot(c.path), c.stripped) << c.path;
}

} // namespace
