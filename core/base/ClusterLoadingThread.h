#pragma once
// The process-wide service that loads levels and static clusters on its own thread. The main
// thread posts requests and, once per frame, collects the finished results and hands each one to
// the handlers connected to its request's completion source; main-thread fix-ups met while loading
// are queued here and run before any result is delivered.
#include <atomic>
#include <cstdint>

#include "base/ImmediateSource.h"
#include "base/LockedQueue.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/threads/PThread.h"

namespace Plinth {
class PInstanceList;
class PClassDescriptor;
class PCluster;
} // namespace Plinth

namespace Vornak {

// Objects whose class's fix-up must run on the main thread.
struct DeferredFixup {
    Plinth::PInstanceList* mObjects = nullptr;
    const Plinth::PClassDescriptor* mClassDescriptor = nullptr;
};

class ClusterLoadingThread : public Plinth::PMemoryBase {
public:
    struct LevelLoadResult;
    struct StaticClusterLoadResult;

    struct LevelLoadRequest : Plinth::PMemoryBase {
        Plinth::PString mLevelName;
        Plinth::PSharray<Plinth::PString> mFirstNames;
        Plinth::PSharray<Plinth::PString> mSecondNames;
        Event::ImmediateSource<LevelLoadResult*> mCompletion;
    };

    struct LevelLoadResult : Plinth::PMemoryBase {
        Plinth::PResult mResult = Plinth::PE_OK;
        Plinth::PSharray<Plinth::PCluster*> mClusters;
        Plinth::PSharray<Plinth::PString> mNames;
        LevelLoadRequest* mRequest = nullptr;
    };

    struct StaticClusterLoadRequest : Plinth::PMemoryBase {
        // The clusters belong to the requester.
        Plinth::PArray<Plinth::PCluster*> mClusters;
        Plinth::PSharray<Plinth::PString> mPaths;
        Event::ImmediateSource<StaticClusterLoadResult*> mCompletion;
    };

    struct StaticClusterLoadResult : Plinth::PMemoryBase {
        Plinth::PResult mResult = Plinth::PE_OK;
        StaticClusterLoadRequest* mRequest = nullptr;
    };

    // The scene layer's level loader: fills the clusters and their names for the level from the
    // two name lists.
    using LevelLoader = Plinth::PResult (*)(Plinth::PSharray<Plinth::PCluster*>& clusters,
                                            Plinth::PSharray<Plinth::PString>& names, const char* levelName,
                                            const char* const* firstNames, uint32_t firstCount,
                                            const char* const* secondNames, uint32_t secondCount);

    // The calling thread becomes the owner thread.
    ClusterLoadingThread();
    // Frees what is still queued; the worker must have been shut down.
    ~ClusterLoadingThread();
    ClusterLoadingThread(const ClusterLoadingThread&) = delete;
    ClusterLoadingThread& operator=(const ClusterLoadingThread&) = delete;

    static ClusterLoadingThread& instance();

    Plinth::PResult start();
    LevelLoadRequest* requestLevelLoad(const Plinth::PString& levelName,
                                       const Plinth::PSharray<Plinth::PString>& firstNames,
                                       const Plinth::PSharray<Plinth::PString>& secondNames);
    StaticClusterLoadRequest* requestStaticClusterLoad(const Plinth::PArray<Plinth::PCluster*>& clusters,
                                                       const Plinth::PSharray<Plinth::PString>& paths);
    // Any thread. Callers on the owner thread run the fix-up at once instead.
    void deferFixup(Plinth::PInstanceList* objects, const Plinth::PClassDescriptor& classDescriptor);
    // For fix-ups that must run on the owner thread: off it, queues them (deferFixup) and answers true.
    bool deferOffOwnerThread(Plinth::PInstanceList& objects, const Plinth::PClassDescriptor& classDescriptor)
    {
        if (getCurrentThreadId() == mOwnerThreadId)
            return false;
        deferFixup(&objects, classDescriptor);
        return true;
    }
    // Main thread: runs the deferred fix-ups and delivers every finished result, static results
    // first; true while requests are still pending.
    bool deliverResults();
    // A request is queued or being worked on, or its result waits for delivery.
    bool hasPendingLoads() const { return mPending != 0; }
    // Main thread: returns once every request made so far has been worked on and its result waits
    // for deliverResults; at once while the worker does not run.
    void waitForRequestedLoads() const;
    // Stops the worker after the request it is working on, delivers what is finished and frees
    // the requests nobody will work on (their handlers are never called).
    Plinth::PResult shutdown();

    // Read by the worker when it takes a level request; set before start.
    void setLevelLoader(LevelLoader loader) { mWorkerView.mLevelLoader = loader; }
    uint32_t getOwnerThreadId() const { return mOwnerThreadId; }
    // Implemented by the platform file.
    static uint32_t getCurrentThreadId();

private:
    // What the worker reaches the service through.
    struct WorkerView {
        LockedQueue<LevelLoadRequest*>* mLevelRequests;
        LockedQueue<LevelLoadResult*>* mLevelResults;
        LockedQueue<StaticClusterLoadRequest*>* mStaticRequests;
        LockedQueue<StaticClusterLoadResult*>* mStaticResults;
        std::atomic<bool> mStop;
        LevelLoader mLevelLoader;
    };

    static uint32_t workerLoop(void* argument);
    static void runPass(WorkerView& view);
    void runDeferredFixups();
    void discardQueued();

    LockedQueue<LevelLoadRequest*> mLevelRequests;
    LockedQueue<LevelLoadResult*> mLevelResults;
    LockedQueue<StaticClusterLoadRequest*> mStaticRequests;
    LockedQueue<StaticClusterLoadResult*> mStaticResults;
    LockedQueue<DeferredFixup> mDeferredFixups;
    Plinth::PThread mWorker;
    bool mStarted = false;
    WorkerView mWorkerView;
    int32_t mPending = 0;
    uint32_t mOwnerThreadId;
};

// Loads each file into its cluster, completes their asset references and runs their fixup
// markers; stops at the first failure and answers it.
Plinth::PResult loadClusters(const Plinth::PSharray<Plinth::PString>& paths,
                             const Plinth::PArray<Plinth::PCluster*>& clusters);

// The root folder of the compiled asset tree for this platform.
const char* getBuildRoot();
// The path relative to the build root; a path outside the build root comes back unchanged.
const char* stripBuildRoot(const char* path);

} // namespace Vornak
