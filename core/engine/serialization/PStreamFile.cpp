/*
 * Joins the Win32 file to the stream interfaces: each stream class inherits both, and its raw
 * reads, skips and writes go straight to the file half. Opening also sets state in the stream
 * half, namely status and name, and for a reader position and size. Rewinding closes the file and
 * opens it again by the kept name.
 */
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PSerialization {

namespace {

// Zero stands for both an empty file and none opened, and either gives -1; 4096 stays 4096.
int32_t readerSize(uint32_t fileSize) { return fileSize ? int32_t(fileSize) : -1; }

} // namespace

PStreamFileWin32::PStreamFileWin32() : m_fileSize(0), m_handle(kInvalidHandle) {}

PStreamFileWin32::PStreamFileWin32(const char* name, bool forReading) : PStreamFileWin32() { open(name, forReading); }

PStreamFileWin32::~PStreamFileWin32() { close(); }

PStreamReaderFile::PStreamReaderFile() = default;

PStreamReaderFile::PStreamReaderFile(const char* name) : PStreamReader(name)
{
    if (name)
        PStreamFileWin32::open(name, true);
    m_size = readerSize(getFileSize());
}

bool PStreamReaderFile::close() { return PStreamFileWin32::close(); }

bool PStreamReaderFile::isOpen() const { return PStreamFileWin32::isOpen(); }

bool PStreamReaderFile::open(const char* name)
{
    m_status = PStreamFileWin32::open(name, true);
    // The name may be the stream's own text: it is copied before the old text goes.
    m_name.set(name);
    m_position = 0;
    // A failed open leaves an earlier file's m_fileSize in place, so the status is tested first.
    m_size = m_status == PE_OK ? readerSize(getFileSize()) : -1;
    return m_status == PE_OK;
}

// Opening anew also records the file's current size and write time, so a reader stopped by a
// changed file can read again.
bool PStreamReaderFile::rewind()
{
    close();
    return open(getName());
}

uint32_t PStreamReaderFile::readRaw(void* destination, uint32_t byteCount)
{
    return PStreamFileWin32::read(destination, byteCount);
}

uint32_t PStreamReaderFile::skipRaw(uint32_t byteCount) { return PStreamFileWin32::skip(byteCount); }

PStreamWriterFile::PStreamWriterFile() = default;

PStreamWriterFile::PStreamWriterFile(const char* name) : PStreamWriter(name)
{
    if (name)
        PStreamFileWin32::open(name, false);
}

// The base destructors run after this body, so an open handle is still there to flush.
PStreamWriterFile::~PStreamWriterFile() { flush(); }

bool PStreamWriterFile::close() { return PStreamFileWin32::close(); }

bool PStreamWriterFile::isOpen() const { return PStreamFileWin32::isOpen(); }

bool PStreamWriterFile::open(const char* name)
{
    m_status = PStreamFileWin32::open(name, false);
    m_name.set(name);
    return m_status == PE_OK;
}

bool PStreamWriterFile::rewind()
{
    close();
    if (!open(getName()))
        return false;
    // Reached only when the file was reopened; after a failure the old position stays.
    m_position = 0;
    return true;
}

bool PStreamWriterFile::writeRaw(const void* source, uint32_t byteCount)
{
    return PStreamFileWin32::write(source, byteCount);
}

} // namespace Plinth::PSerialization
