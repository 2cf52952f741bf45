#pragma once
// The library's one thread: it feeds the voices that play from stream files, reading each through
// the engine's file reader into a short queue of OpenAL buffers. The main thread attaches and
// detaches sources; the lock keeps a source's queue to one thread at a time.
#include <cstdint>

#include <AL/al.h>

#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PThread.h"
#include "platform/fmod/FMODSystem_local.h"

namespace FMOD {

// Opens a stream file for `sound` and reads its wave table: FMOD_ERR_FILE_NOTFOUND when it does
// not open, FMOD_ERR_BANK_CORRUPT when it is not a whole sound bank.
FMOD_RESULT openStream(SoundImpl& sound, const char* path);

class StreamFeeder : public Memory::Allocated {
public:
    StreamFeeder() = default;
    // Ends the thread and lets every source go.
    ~StreamFeeder();
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    bool start();
    // Plays `wave` of the stream from `frame` on `source`; the sound is this source's until detach.
    void attach(ALuint source, SoundImpl& sound, const BankFormat::Wave& wave, uint32_t frame, bool loop, bool paused);
    // Stops the source and empties its queue.
    void detach(ALuint source);
    void setPaused(ALuint source, bool paused);
    void setLooping(ALuint source, bool loop);

private:
    static constexpr int kBuffers = 4;
    static constexpr uint32_t kChunkFrames = 4096;
    static constexpr uint32_t kPeriodMilliseconds = 10;

    struct Stream {
        ALuint source;
        SoundImpl* sound;
        BankFormat::Wave wave;
        // The next frame to read.
        uint32_t frame;
        bool loop;
        bool paused;
        bool finished;
        ALuint owned[kBuffers];
        // The buffers not queued: the first freeBuffers entries.
        ALuint free[kBuffers];
        int freeBuffers;
    };

    static uint32_t run(void* argument);
    void feed(Stream& stream);
    bool readChunk(Stream& stream, ALuint buffer);
    Stream* find(ALuint source);

    Plinth::PThread m_thread;
    Plinth::PMutex m_mutex;
    Plinth::PEvent m_wake;
    bool m_started = false;
    volatile bool m_quit = false;
    Memory::Vector<Stream> m_streams;
    // The stream thread's read buffer.
    Memory::Vector<int16_t> m_chunk;
};

} // namespace FMOD
