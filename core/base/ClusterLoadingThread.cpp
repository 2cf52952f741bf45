/*
 * Loads levels and static clusters on a worker thread that exchanges requests and results with the
 * main thread through locked queues. A request is queued and counted, the worker turns it into a
 * result, and deliverResults raises its completion and then frees both. The pending count stays on
 * the main thread's side and is left out of the worker's view, so it has no lock. Fix-ups deferred
 * during a load have their own queue, emptied before each delivery. Requests made while no worker
 * runs wait in their queue.
 */
#include "base/ClusterLoadingThread.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ClusterFixupMarker.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PMainThreadFixups.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/diagnostics/PError.h"

using Plinth::PCluster;
using Plinth::PResult;
using Plinth::PSharray;
using Plinth::PString;

namespace Vornak {

namespace {

constexpr uint32_t kPollInterval_ms = 16;
constexpr const char kBuildRoot[] = "Build/D3D11/";

// The texts of a name list, for the level loader's plain arrays.
std::vector<const char*> textsOf(const PSharray<PString>& names)
{
    // Only pointers are gathered here. The texts stay with the name list, which must outlive the
    // vector and stay unchanged while it is in use.
    std::vector<const char*> texts(names.getCount());
    for (uint32_t i = 0; i < names.getCount(); ++i)
        texts[i] = names[i].getText();
    return texts;
}

template <class T>
bool takeFront(LockedQueue<T*>& queue, const std::atomic<bool>& stop, T*& out)
{
    // The stop flag is tested before the pop, so once it is set a request stays in its queue,
    // where discardQueued finds and frees it.
    return !stop && queue.popFront(out);
}

bool deferToOwnerThread(void* service, Plinth::PInstanceList& objects, const Plinth::PClassDescriptor& classDescriptor)
{
    // The service pointer is the one start registered. True means the fix-up was queued; false
    // means the caller is on the owner thread and nothing was queued.
    return static_cast<ClusterLoadingThread*>(service)->deferOffOwnerThread(objects, classDescriptor);
}

} // namespace

// The worker's view holds the addresses of this object's own queues, so the object must stay in
// place. Through instance(), the thread that makes the first call becomes the owner thread.
ClusterLoadingThread::ClusterLoadingThread()
    : mWorkerView{&mLevelRequests, &mLevelResults, &mStaticRequests, &mStaticResults, false, nullptr},
      mOwnerThreadId(getCurrentThreadId())
{
}

ClusterLoadingThread::~ClusterLoadingThread()
{
    if (!mStarted)
        discardQueued();
}

ClusterLoadingThread& ClusterLoadingThread::instance()
{
    // Never destroyed: its queues' locks would be taken and closed in the exit handlers, after Wine
    // has begun to tear the process down, which then ends with a fault instead of its exit code.
    static ClusterLoadingThread* const service = new ClusterLoadingThread;
    return *service;
}

PResult ClusterLoadingThread::start()
{
    // A flag left set by an earlier shutdown would make workerLoop return at once, so it is
    // cleared before the thread starts.
    mWorkerView.mStop = false;
    Plinth::PThread::StartInfo info(&workerLoop);
    info.m_stackSize = 0;
    info.m_argument = &mWorkerView;
    info.m_priority = Plinth::PThread::PriorityNormal;
    info.m_name = "ClusterLoadingThread";
    // Engine fix-ups that must run on the main thread reach the queue through the engine's seam.
    Plinth::setMainThreadFixupDeferral(&deferToOwnerThread, this);
    // The deferral is registered before this call because the worker may meet main-thread fix-ups
    // as soon as it runs.
    const PResult result = mWorker.start(info);
    mStarted = result == Plinth::PE_OK;
    if (!mStarted)
        Plinth::setMainThreadFixupDeferral(nullptr, nullptr);
    return result;
}

ClusterLoadingThread::LevelLoadRequest* ClusterLoadingThread::requestLevelLoad(const PString& levelName,
                                                                              const PSharray<PString>& firstNames,
                                                                              const PSharray<PString>& secondNames)
{
    // The caller connects its handlers to mCompletion of the returned request. Delivery happens on
    // the main thread too, so a handler connected there before the next deliverResults misses
    // nothing. The request is deleted after its delivery, and the pointer must not be used after
    // that.
    auto* request = new LevelLoadRequest;
    request->mLevelName = levelName;
    request->mFirstNames = firstNames;
    request->mSecondNames = secondNames;
    ++mPending;
    mLevelRequests.pushBack(request);
    return request;
}

ClusterLoadingThread::StaticClusterLoadRequest* ClusterLoadingThread::requestStaticClusterLoad(
    const Plinth::PArray<PCluster*>& clusters, const PSharray<PString>& paths)
{
    auto* request = new StaticClusterLoadRequest;
    request->mClusters = clusters;
    request->mPaths = paths;
    ++mPending;
    mStaticRequests.pushBack(request);
    return request;
}

void ClusterLoadingThread::deferFixup(Plinth::PInstanceList* objects, const Plinth::PClassDescriptor& classDescriptor)
{
    // Only the two addresses are queued, so the list and the class descriptor must both stay alive
    // until runDeferredFixups reaches them.
    mDeferredFixups.pushBack({objects, &classDescriptor});
}

void ClusterLoadingThread::runDeferredFixups()
{
    // The lock is held only for the pop, so fix-ups may defer further fix-ups.
    DeferredFixup fixup;
    while (mDeferredFixups.popFront(fixup))
        fixup.mClassDescriptor->fixupInstance(*fixup.mObjects);
}

bool ClusterLoadingThread::deliverResults()
{
    StaticClusterLoadResult* staticResult = nullptr;
    while (mStaticResults.popFront(staticResult)) {
        // The worker queues a load's fix-ups before it pushes that load's result. Once the result
        // has been popped they are therefore all in the queue, and handlers see the objects with
        // them done.
        runDeferredFixups();
        staticResult->mRequest->mCompletion.raise(staticResult);
        // Lowered after the handlers have run: inside them hasPendingLoads is still true, and any
        // request they post is already part of the count answered at the end.
        --mPending;
        delete staticResult->mRequest;
        delete staticResult;
    }
    LevelLoadResult* levelResult = nullptr;
    while (mLevelResults.popFront(levelResult)) {
        runDeferredFixups();
        levelResult->mRequest->mCompletion.raise(levelResult);
        --mPending;
        delete levelResult->mRequest;
        delete levelResult;
    }
    return mPending != 0;
}

void ClusterLoadingThread::waitForRequestedLoads() const
{
    // mPending covers requests that are queued, in work or finished but undelivered, so all work
    // is done when the waiting results reach it. With three pending and one result in each queue,
    // 2 < 3 keeps it sleeping. The clamp to 0 keeps a negative count from turning into a huge
    // size_t.
    while (mStarted && !mWorkerView.mStop &&
           mLevelResults.getCount() + mStaticResults.getCount() < size_t(std::max(mPending, 0)))
        Plinth::PThread::sleep(1);
}

PResult ClusterLoadingThread::shutdown()
{
    mWorkerView.mStop = true;
    if (mStarted) {
        // The worker may still be finishing a request and deferring fix-ups, so the deferral stays
        // registered until the join returns.
        mWorker.join(nullptr);
        // The handle goes now: closed at process exit, after Wine has begun to tear the process
        // down, it would take the process with it; a later start takes a fresh one.
        mWorker.release();
        Plinth::setMainThreadFixupDeferral(nullptr, nullptr);
    }
    mStarted = false;
    // Delivery comes before the discard: finished loads still reach their handlers, and requests
    // those handlers post are freed with the rest, since no worker is left to take them.
    deliverResults();
    discardQueued();
    return Plinth::PE_OK;
}

void ClusterLoadingThread::discardQueued()
{
    LevelLoadRequest* levelRequest = nullptr;
    while (mLevelRequests.popFront(levelRequest)) {
        delete levelRequest;
        --mPending;
    }
    StaticClusterLoadRequest* staticRequest = nullptr;
    while (mStaticRequests.popFront(staticRequest)) {
        delete staticRequest;
        --mPending;
    }
    // Results are left only when nobody delivered them.
    LevelLoadResult* levelResult = nullptr;
    while (mLevelResults.popFront(levelResult)) {
        delete levelResult->mRequest;
        delete levelResult;
        --mPending;
    }
    StaticClusterLoadResult* staticResult = nullptr;
    while (mStaticResults.popFront(staticResult)) {
        delete staticResult->mRequest;
        delete staticResult;
        --mPending;
    }
}

uint32_t ClusterLoadingThread::workerLoop(void* argument)
{
    auto& view = *static_cast<WorkerView*>(argument);
    while (!view.mStop) {
        runPass(view);
        // The queues are polled, so a new request or the stop flag can go unnoticed for about one
        // interval.
        Plinth::PThread::sleep(kPollInterval_ms);
    }
    return 0;
}

void ClusterLoadingThread::runPass(WorkerView& view)
{
    LevelLoadRequest* levelRequest = nullptr;
    while (takeFront(*view.mLevelRequests, view.mStop, levelRequest)) {
        const std::vector<const char*> firstNames = textsOf(levelRequest->mFirstNames);
        const std::vector<const char*> secondNames = textsOf(levelRequest->mSecondNames);
        auto* result = new LevelLoadResult;
        result->mRequest = levelRequest;
        // A failure, or PE_NOT_INITIALISED when no loader is set, travels in the result just as
        // success does, so the handlers hear of it.
        result->mResult = view.mLevelLoader
                              ? view.mLevelLoader(result->mClusters, result->mNames, levelRequest->mLevelName.getText(),
                                                  firstNames.data(), uint32_t(firstNames.size()), secondNames.data(),
                                                  uint32_t(secondNames.size()))
                              : Plinth::PE_NOT_INITIALISED;
        // This push must come last. From here on the main thread may deliver the result and delete
        // both it and the request, so the worker must touch neither again.
        view.mLevelResults->pushBack(result);
    }
    StaticClusterLoadRequest* staticRequest = nullptr;
    while (takeFront(*view.mStaticRequests, view.mStop, staticRequest)) {
        auto* result = new StaticClusterLoadResult;
        result->mRequest = staticRequest;
        result->mResult = loadClusters(staticRequest->mPaths, staticRequest->mClusters);
        view.mStaticResults->pushBack(result);
    }
}

// Works in three passes so that every file is loaded before any reference is resolved, and every
// reference is finished before any marker runs. The list of clusters needs a non-null entry for
// each path; entries beyond the paths are ignored. After a failure, clusters already loaded are
// left as they are.
PResult loadClusters(const PSharray<PString>& paths, const Plinth::PArray<PCluster*>& clusters)
{
    const uint32_t count = paths.getCount();
    for (uint32_t i = 0; i < count; ++i) {
        const PResult result = clusters[i]->loadAssetFile(paths[i].getText());
        if (result != Plinth::PE_OK) {
            Plinth::PError::report(Plinth::PChannel::Error, "Failed to load cluster %s, error %s", paths[i].getText(),
                                   Plinth::PError::getErrorString(result));
            return result;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        PResult result = PCluster::resolveAssetReferences(*clusters[i]);
        if (result == Plinth::PE_OK)
            result = PCluster::finishAssetReferences(*clusters[i]);
        if (result != Plinth::PE_OK)
            return result;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const PResult result = ClusterFixupMarker::fixupCluster(*clusters[i]);
        if (result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

const char* getBuildRoot()
{
    return kBuildRoot;
}

const char* stripBuildRoot(const char* path)
{
    // sizeof counts the terminating null, hence the - 1: 13 - 1 = 12 characters, so
    // "Build/D3D11/a/b" gives "a/b". The result points into the caller's text and lives only as
    // long as it does.
    constexpr size_t length = sizeof(kBuildRoot) - 1;
    if (!path || std::strncmp(path, kBuildRoot, length) != 0)
        return path;
    return path + length;
}

} // namespace Vornak
