#pragma once
// Output sinks that also write every report line to a log file. The flushing sink writes each line
// at once under its lock, with its channel's prefix, and flushes; the buffered sink only queues
// lines for its writer thread, which writes them unprefixed.
#include <cstdint>

#include "base/LockedQueue.h"
#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PTTYCallback.h"
#include "engine/core/threads/PThread.h"

namespace Plinth::PSerialization {
class PStreamWriterFile;
}

namespace Vornak {

class FlushingLogFileTTYCallback : public Plinth::PTTYCallback {
public:
    FlushingLogFileTTYCallback() = default;
    ~FlushingLogFileTTYCallback() override;

    // Writes the channel's prefix and the text (a null text as "NULL Pointer") to the debugger
    // output and, when open, to the file, which is flushed after every line.
    void print(int32_t channel, const char* text) override;
    bool isChannelEnabled(int32_t channel) const override;
    void setAllChannels(bool enabled);
    void setChannel(int32_t channel, bool enabled);

    // Starts a fresh file at the path, creating its folders. PE_ALREADY_SET when already open;
    // the file stream's status when the file cannot be created (the sink stays closed).
    Plinth::PResult openFile(const char* path);
    // Waits for a line being printed to finish, then closes the file.
    Plinth::PResult closeFile();
    bool isOpen() const { return mOpen; }

private:
    Plinth::PMutex mLock;
    Plinth::PSerialization::PStreamWriterFile* mFile = nullptr;
    uint32_t mChannelMask = 0xFFFFFFFFu;
    bool mOpen = false;

    friend struct FlushingLogFileTTYCallbackTestAccess;
};

// One queued line of the buffered sink: its channel and an owned copy of its text.
struct LogLine {
    int32_t mChannel = 0;
    Plinth::PString mText;
};

// The state shared between the buffered sink and its writer thread.
struct BufferedLogFileWriter {
    static uint32_t run(void* writer);

    Plinth::PThread mThread;
    bool mThreadStarted = false;
    volatile bool mStop = false;
    LockedQueue<LogLine> mQueue;
    Plinth::PEvent mWakeUp;
    Plinth::PSerialization::PStreamWriterFile* mFile = nullptr;
    bool mOpen = false;
};

class BufferedLogFileTTYCallback : public Plinth::PTTYCallback {
public:
    static constexpr const char* kThreadName = "LogFileWritingThread";

    BufferedLogFileTTYCallback() = default;
    // Frees queued lines only: closeFile stops the thread and closes the file first.
    ~BufferedLogFileTTYCallback() override = default;

    // Queues a copy of the text for the writer thread; no prefix, no debugger output.
    void print(int32_t channel, const char* text) override;

    // Starts a fresh file at the path and the writer thread. PE_ALREADY_SET when already open; the
    // file stream's status when the file cannot be created (no thread is started then).
    Plinth::PResult openFile(const char* path);
    // Stops the writer thread after it has written every queued line, then closes the file.
    Plinth::PResult closeFile();
    bool isOpen() const { return mWriter.mOpen; }

private:
    BufferedLogFileWriter mWriter;
};

// Deletes the file at the path when there is one (implemented by the Windows file).
void removeLogFile(const char* path);

} // namespace Vornak
