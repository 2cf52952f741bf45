#pragma once
// The save-data service: the "SaveDataThread" and its two job queues. The game queues loads and
// saves on the main thread, the thread runs them one at a time in queue order while it holds the
// game's database thread (no query touches the file meanwhile), and the main thread's update
// hands each finished job to its requester.
#include <atomic>
#include <cstdint>

#include "application/savedata/SaveDataJobWin32.h"
#include "base/CommandLine.h"
#include "base/LockedQueue.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PThread.h"

class ISteamRemoteStorage;

namespace Vornak::Game {

class DatabaseThread;

// What stopThread keeps servicing while it waits for the thread: the network's command buffers.
class CommandBufferProcessor {
public:
    virtual void processCommandBuffers() = 0;

protected:
    ~CommandBufferProcessor() = default;
};

class SaveDataBase {
public:
    virtual ~SaveDataBase() = default;
    virtual uint32_t threadMain() = 0;
};

class SaveDataWin32 : public SaveDataBase {};

class SaveData : public SaveDataWin32, public Plinth::PMemoryBase {
public:
    static constexpr const char* kThreadName = "SaveDataThread";

    // The application's arguments and the world's database thread (null: nothing to hold).
    SaveData(const CommandLine& arguments, DatabaseThread* databaseThread);
    // Stops a running thread; jobs still queued are deleted without being notified.
    ~SaveData() override;
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    // Main thread. The start's result; the remote storage is fetched first.
    Plinth::PResult startThread();
    // Main thread: a job made from the request joins the back of the queue. PE_OUT_OF_MEMORY or the
    // local path's expansion failure queue nothing, and the callback is never called.
    Plinth::PResult queueLoad(const LoadRequest& request);
    Plinth::PResult queueSave(const SaveRequest& request);
    // Main thread, once per simulation step: notifies and deletes every finished job, in order.
    Plinth::PResult update();
    // Main thread: returns once every queued job has finished (the next update notifies them); at
    // once while the thread does not run.
    void waitForQueuedJobs() const;
    // Main thread: lets the thread run every queued job and return, servicing the network every
    // millisecond meanwhile; finished jobs stay unnotified. Nothing when never started.
    Plinth::PResult stopThread(CommandBufferProcessor* network);

    uint32_t threadMain() override;

    ISteamRemoteStorage* getRemoteStorage() const { return mRemoteStorage; }
    const CommandLine& getArguments() const { return mArguments; }
    bool isRunning() const { return mRunning; }

private:
    static uint32_t threadEntry(void* argument);
    Plinth::PResult queue(SaveDataJobWin32* job, Plinth::PResult setUp);

    ISteamRemoteStorage* mRemoteStorage = nullptr;
    Plinth::PThread mThread;
    bool mStarted = false;
    std::atomic<bool> mRunning = false;
    LockedQueue<SaveDataJobWin32*> mPending;
    LockedQueue<SaveDataJobWin32*> mCompleted;
    // Jobs queued and not yet notified; main thread only.
    size_t mUnnotified = 0;
    Plinth::PEvent mWorkEvent;
    std::atomic<bool> mStopRequested = false;
    const CommandLine& mArguments;
    DatabaseThread* mDatabaseThread;
};

} // namespace Vornak::Game
