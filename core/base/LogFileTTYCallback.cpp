#include "base/LogFileTTYCallback.h"

#include <cstring>

#include "engine/core/diagnostics/PDebugOutput.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PPath.h"
#include "engine/serialization/PStreamFile.h"
#include "engine/core/containers/PStringBuilder.h"

namespace Vornak {

using Plinth::PResult;
using Plinth::PSerialization::PStreamWriterFile;

namespace {

// Channels 0 to 5; detail lines share the information prefix.
constexpr const char* ChannelPrefixes[] = {"INFO : ", "WARN : ", "INFO : ", "ERROR : ", "ASSERT : ", "SCRIPT : "};

uint32_t channelBit(int32_t channel) { return 1u << (static_cast<uint32_t>(channel) % 32u); }

// Removes an old file and creates the folders and a new file at the path. Null, with the stream's
// status in `result` (out of memory when the stream itself could not be had), when the file could not
// be created.
PStreamWriterFile* createFreshFile(const char* path, PResult& result)
{
    removeLogFile(path);
    Plinth::PString directory;
    if (Plinth::PSerialization::directoryOf(path, directory) == Plinth::PE_OK)
        Plinth::PSerialization::createDirectoryPath(directory.getText(), true);
    auto* file = new PStreamWriterFile(path);
    if (!file) {
        result = Plinth::PE_OUT_OF_MEMORY;
        return nullptr;
    }
    if (!file->isOpen()) {
        result = file->getStatus();
        delete file;
        return nullptr;
    }
    result = Plinth::PE_OK;
    return file;
}

void closeAndDelete(PStreamWriterFile*& file)
{
    if (!file)
        return;
    file->close();
    delete file;
    file = nullptr;
}

} // namespace

FlushingLogFileTTYCallback::~FlushingLogFileTTYCallback() { closeAndDelete(mFile); }

void FlushingLogFileTTYCallback::print(int32_t channel, const char* text)
{
    Plinth::PMutexLock lock(mLock);
    Plinth::PStringBuilder line;
    if (channel >= 0 && channel < static_cast<int32_t>(std::size(ChannelPrefixes)))
        line.append(ChannelPrefixes[channel]);
    line.append(text);
    const char* bytes = line.getText();
    Plinth::PDebugOutput::write(bytes);
    if (mFile && mFile->isOpen() && bytes) {
        mFile->writeBlock(bytes, static_cast<uint32_t>(std::strlen(bytes)));
        mFile->flush();
    }
}

bool FlushingLogFileTTYCallback::isChannelEnabled(int32_t channel) const
{
    return (mChannelMask & channelBit(channel)) != 0;
}

void FlushingLogFileTTYCallback::setAllChannels(bool enabled) { mChannelMask = enabled ? 0xFFFFFFFFu : 0u; }

void FlushingLogFileTTYCallback::setChannel(int32_t channel, bool enabled)
{
    if (enabled)
        mChannelMask |= channelBit(channel);
    else
        mChannelMask &= ~channelBit(channel);
}

PResult FlushingLogFileTTYCallback::openFile(const char* path)
{
    mLock.initialise();
    if (mOpen)
        return Plinth::PE_ALREADY_SET;
    PResult result;
    PStreamWriterFile* file = createFreshFile(path, result);
    if (!file)
        return result;
    Plinth::PMutexLock lock(mLock);
    mFile = file;
    mOpen = true;
    return Plinth::PE_OK;
}

PResult FlushingLogFileTTYCallback::closeFile()
{
    {
        // A line still being printed by another thread finishes before its file goes away.
        Plinth::PMutexLock lock(mLock);
        closeAndDelete(mFile);
        mOpen = false;
    }
    mLock.terminate();
    return Plinth::PE_OK;
}

uint32_t BufferedLogFileWriter::run(void* argument)
{
    auto& writer = *static_cast<BufferedLogFileWriter*>(argument);
    for (;;) {
        writer.mWakeUp.wait();
        // Reset before draining: a line queued meanwhile is either drained now or signals again.
        writer.mWakeUp.reset();
        LogLine line;
        while (writer.mQueue.popFront(line)) {
            const char* text = line.mText.getText();
            if (writer.mFile && writer.mFile->isOpen() && text && *text)
                writer.mFile->writeBlock(text, static_cast<uint32_t>(std::strlen(text)));
        }
        if (writer.mStop)
            return 0;
    }
}

void BufferedLogFileTTYCallback::print(int32_t channel, const char* text)
{
    LogLine line;
    line.mChannel = channel;
    line.mText.set(text);
    mWriter.mQueue.pushBack(std::move(line));
    mWriter.mWakeUp.signal();
}

PResult BufferedLogFileTTYCallback::openFile(const char* path)
{
    if (mWriter.mOpen)
        return Plinth::PE_ALREADY_SET;
    if (!mWriter.mWakeUp.isCreated()) {
        const PResult created = mWriter.mWakeUp.create(0);
        if (created != Plinth::PE_OK)
            return created;
    }
    PResult result;
    mWriter.mFile = createFreshFile(path, result);
    if (!mWriter.mFile)
        return result;
    mWriter.mStop = false;
    Plinth::PThread::StartInfo info(&BufferedLogFileWriter::run);
    info.m_stackSize = 0;
    info.m_argument = &mWriter;
    info.m_priority = Plinth::PThread::PriorityBelowNormal;
    info.m_name = kThreadName;
    const PResult started = mWriter.mThread.start(info);
    if (started != Plinth::PE_OK) {
        closeAndDelete(mWriter.mFile);
        return started;
    }
    mWriter.mThreadStarted = true;
    mWriter.mOpen = true;
    return Plinth::PE_OK;
}

PResult BufferedLogFileTTYCallback::closeFile()
{
    mWriter.mStop = true;
    mWriter.mWakeUp.signal();
    if (mWriter.mThreadStarted) {
        mWriter.mThread.join(nullptr);
        mWriter.mThreadStarted = false;
    }
    mWriter.mWakeUp.destroy();
    closeAndDelete(mWriter.mFile);
    mWriter.mOpen = false;
    return Plinth::PE_OK;
}

} // namespace Vornak
