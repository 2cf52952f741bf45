/*
 * Plays stream files through OpenAL: openStream checks a bank on disk and reads its wave table,
 * and a worker thread later reads the samples, 4096 frames at a time, into four buffers per
 * source. The list of streams is shared, so attach, detach and the setters change it under
 * m_mutex, and the worker holds that mutex for a whole pass over the list; a caller may therefore
 * wait for file reads. start comes before attach, because it prepares the mutex, the event and the
 * read buffer.
 */
#include "platform/fmod/StreamFeeder_local.h"

#include <algorithm>
#include <new>

#include "engine/serialization/PStreamFile.h"

namespace FMOD {

using Plinth::PSerialization::PStreamReaderFile;

FMOD_RESULT openStream(SoundImpl& sound, const char* path)
{
    void* place = Memory::allocate(sizeof(PStreamReaderFile), FMOD_MEMORY_STREAM_FILE);
    if (!place)
        return FMOD_ERR_MEMORY;
    // The sound gets the file object before it is opened, so the failure returns below free
    // nothing and leave it in m_file.
    sound.m_file = new (place) PStreamReaderFile();
    PStreamReaderFile& file = *sound.m_file;
    if (!file.open(path))
        return FMOD_ERR_FILE_NOTFOUND;
    uint8_t headers[sizeof(BankFormat::BankHeader) + sizeof(BankFormat::WaveBankHeader)];
    uint32_t bankSize = 0;
    if (file.readBlock(headers, sizeof headers) != sizeof headers)
        return FMOD_ERR_BANK_CORRUPT;
    // A table end of 0 means the headers were refused. The bank's own size must equal the file's,
    // so a file cut short and one with bytes after the bank are both refused.
    const uint32_t tableEnd = BankFormat::measureWaveTable(headers, sizeof headers, &bankSize);
    if (!tableEnd || int64_t(bankSize) != file.getSize())
        return FMOD_ERR_BANK_CORRUPT;
    // readWaveTable takes the bank from its first byte, so the headers already read are copied in
    // front and only the rest comes from the file.
    Memory::Vector<uint8_t> table(tableEnd);
    std::copy(std::begin(headers), std::end(headers), table.begin());
    const uint32_t rest = tableEnd - uint32_t(sizeof headers);
    if (file.readBlock(table.data() + sizeof headers, rest) != rest ||
        !BankFormat::readWaveTable(table.data(), tableEnd, bankSize, sound.m_waves))
        return FMOD_ERR_BANK_CORRUPT;
    return FMOD_OK;
}

StreamFeeder::~StreamFeeder()
{
    // The thread is joined before the streams go. The mutex is not held here, because the worker
    // needs it for its last pass and detach takes it itself.
    if (m_started) {
        m_quit = true;
        m_wake.signal();
        m_thread.join(nullptr);
    }
    while (!m_streams.empty())
        detach(m_streams.back().source);
}

bool StreamFeeder::start()
{
    if (m_mutex.initialise() != Plinth::PE_OK || m_wake.create(Plinth::PEvent::AutoReset) != Plinth::PE_OK)
        return false;
    // Room for a full chunk of stereo: 4096 frames of 2 samples.
    m_chunk.resize(kChunkFrames * 2);
    Plinth::PThread::StartInfo info(&StreamFeeder::run);
    info.m_argument = this;
    info.m_name = "FMODStreamThread";
    m_started = m_thread.start(info) == Plinth::PE_OK;
    return m_started;
}

uint32_t StreamFeeder::run(void* argument)
{
    StreamFeeder& self = *static_cast<StreamFeeder*>(argument);
    while (!self.m_quit) {
        // The wait is outside the lock, which lasts only for the rest of the loop body; otherwise
        // attach could not get in while the worker sleeps.
        self.m_wake.waitTimeout(kPeriodMilliseconds);
        Plinth::PMutexLock lock(self.m_mutex);
        for (Stream& stream : self.m_streams)
            self.feed(stream);
    }
    return 0;
}

// The caller holds m_mutex for as long as it uses the result: the pointer goes into m_streams,
// which attach and detach can move.
StreamFeeder::Stream* StreamFeeder::find(ALuint source)
{
    for (Stream& stream : m_streams) {
        if (stream.source == source)
            return &stream;
    }
    return nullptr;
}

void StreamFeeder::attach(ALuint source, SoundImpl& sound, const BankFormat::Wave& wave, uint32_t frame, bool loop,
                          bool paused)
{
    Stream stream{source, &sound, wave, frame, loop, paused, false, {}, {}, kBuffers};
    alGenBuffers(kBuffers, stream.owned);
    std::copy(std::begin(stream.owned), std::end(stream.owned), stream.free);
    // A source with a buffer set directly cannot take a queue, so it is cleared. AL looping stays
    // off because buffers of a looping source never count as processed; readChunk loops instead.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    Plinth::PMutexLock lock(m_mutex);
    m_streams.push_back(stream);
    m_wake.signal();
}

void StreamFeeder::detach(ALuint source)
{
    Plinth::PMutexLock lock(m_mutex);
    Stream* stream = find(source);
    if (!stream)
        return;
    // The order matters: OpenAL refuses to change the buffer of a playing source, and refuses to
    // delete buffers that are still queued.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteBuffers(kBuffers, stream->owned);
    m_streams.erase(m_streams.begin() + (stream - m_streams.data()));
}

void StreamFeeder::setPaused(ALuint source, bool paused)
{
    Plinth::PMutexLock lock(m_mutex);
    if (Stream* stream = find(source)) {
        stream->paused = paused;
        if (paused)
            alSourcePause(source);
        else
            m_wake.signal();
    }
}

void StreamFeeder::setLooping(ALuint source, bool loop)
{
    Plinth::PMutexLock lock(m_mutex);
    if (Stream* stream = find(source))
        stream->loop = loop;
}

bool StreamFeeder::readChunk(Stream& stream, ALuint buffer)
{
    PStreamReaderFile& file = *stream.sound->m_file;
    const BankFormat::Wave& wave = stream.wave;
    const uint32_t frames = std::min(kChunkFrames, wave.frameCount - stream.frame);
    const uint32_t frameBytes = wave.channels * 2;
    // With 10000 stereo frames and stream.frame at 8192, 1808 frames remain and the target is
    // 32768 bytes into the wave. The file is read forwards, so a target behind the position, as
    // after a loop, needs a rewind and then a skip.
    const uint32_t target = wave.byteOffset + stream.frame * frameBytes;
    if (target < file.getPosition() && !file.rewind())
        return false;
    const uint32_t gap = target - file.getPosition();
    if (gap > 0 && file.skipBlock(gap) != gap)
        return false;
    if (file.readBlock(m_chunk.data(), frames * frameBytes) != frames * frameBytes)
        return false;
    alBufferData(buffer, wave.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_chunk.data(),
                 ALsizei(frames * frameBytes), ALsizei(wave.sampleRate));
    stream.frame += frames;
    if (stream.frame >= wave.frameCount) {
        stream.frame = 0;
        stream.finished = !stream.loop;
    }
    return true;
}

void StreamFeeder::feed(Stream& stream)
{
    if (stream.paused)
        return;
    ALint processed = 0;
    alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && stream.freeBuffers < kBuffers) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream.source, 1, &buffer);
        stream.free[stream.freeBuffers++] = buffer;
    }
    while (stream.freeBuffers > 0 && !stream.finished) {
        // The buffer leaves the free list only after it is queued, so a failed read does not lose
        // it.
        const ALuint buffer = stream.free[stream.freeBuffers - 1];
        // A file that fails to read ends the stream rather than repeating the failure.
        if (!readChunk(stream, buffer)) {
            stream.finished = true;
            break;
        }
        alSourceQueueBuffers(stream.source, 1, &buffer);
        --stream.freeBuffers;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
    // This covers the first start, a resume and a queue that ran dry. Four free buffers mean that
    // nothing is queued to play.
    if (state != AL_PLAYING && stream.freeBuffers < kBuffers)
        alSourcePlay(stream.source);
}

} // namespace FMOD
