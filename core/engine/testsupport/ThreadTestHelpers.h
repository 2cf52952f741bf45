#pragma once
// Windows-side probes for the thread, crash-dump and start-up tests (implemented in the _win32
// file). Files are read and written with the file helpers.
#include <cstdint>
#include <string>
#include <vector>

namespace Plinth::Testing {

uint32_t currentThreadId();
// The platform priority of the calling thread: 1 above normal, 0 normal, -1 below normal.
int32_t currentThreadPriority();
// The processor the calling thread runs on right now.
uint32_t currentProcessor();

// A debugger's view of thread names: while it lives, every thread-name announcement raised in the
// process is recorded before anything else handles it.
struct ThreadNameAnnouncement {
    uint64_t recordType;
    std::string name;
    uint32_t threadId;
    uint64_t flags;
};
class ThreadNameRecorder {
public:
    ThreadNameRecorder();
    ~ThreadNameRecorder();
    ThreadNameRecorder(const ThreadNameRecorder&) = delete;
    ThreadNameRecorder& operator=(const ThreadNameRecorder&) = delete;

    std::vector<ThreadNameAnnouncement> m_announcements;

private:
    void* m_handler;
};

// A platform mutex whose owner thread ended without releasing it: the next wait on it ends
// abandoned.
void* createAbandonedMutex();
void closeHandle(void* handle);

// Runs this test program again with the given arguments and answers its exit code. The child
// knows itself by the path of the program's image, which the next two share. A child still
// running after three minutes is ended and run once more; kChildStuck when that one sticks too.
constexpr uint32_t kChildStuck = 0xDEAD0001u;
uint32_t runThisProgram(const std::string& arguments);
// The image's path followed by the suffix.
std::string pathNextToThisProgram(const std::string& suffix);
// The files next to the image whose names are its own followed by ".*.dmp".
std::vector<std::string> crashDumpsNextToThisProgram();
// Writes the crash dump of a made-up exception whose context is this function's own.
int32_t dumpWithTheContextOfThisFunction(const char* fileName);
// Raises an access violation on the calling thread.
void faultWithAccessViolation();
// Runs the function on a thread that the platform starts, not the engine, and waits for its end.
void runOnPlatformThread(void (*function)());

} // namespace Plinth::Testing
