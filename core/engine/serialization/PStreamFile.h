#pragma once
// File streams. PStreamFileWin32 is the Windows file under them (also usable on its own): a handle
// opened by a UTF-8 name with the sequential-scan hint. A file stream closes its file when it is
// destroyed; closing a writer cuts the file at the last byte written.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization {

class PStreamFileWin32 {
public:
    PStreamFileWin32();
    // Opens at once; isOpen tells whether it worked.
    PStreamFileWin32(const char* name, bool forReading);
    ~PStreamFileWin32();
    PStreamFileWin32(const PStreamFileWin32&) = delete;
    PStreamFileWin32& operator=(const PStreamFileWin32&) = delete;

    // Reading opens an existing file; writing opens or creates one without truncating it. A file
    // already open is closed first. PE_NULL_POINTER for a null name, PE_FILE_NOT_FOUND when the
    // file cannot be opened, PE_WRITE_PROTECTED when it exists but cannot be written.
    PResult open(const char* name, bool forReading);
    // Sets the end of the file at the file pointer and releases the handle; true, also when closed.
    bool close();
    bool isOpen() const { return m_handle != kInvalidHandle; }

    // The bytes read; 0 when closed or failing. A file opened for reading that changed since (its
    // size or its time of last writing, as when it is rewritten under the reader) reads nothing.
    uint32_t read(void* destination, uint32_t byteCount);
    // True only when every byte was written.
    bool write(const void* source, uint32_t byteCount);
    // Moves the file pointer forward; byteCount, or 0 when closed or failing. A reader's skip fails
    // past the file's end and on a changed file, as read does.
    uint32_t skip(uint32_t byteCount);
    // Flushes the file's buffers to the disk when it is open.
    void flush();

    // The low 32 bits of the size found by the last successful open for reading.
    uint32_t getFileSize() const { return m_fileSize; }

private:
    static constexpr uintptr_t kInvalidHandle = ~uintptr_t(0);

    // Whether the file is as the reader opened it.
    bool isUnchanged() const;

    uint32_t m_fileSize;
    uintptr_t m_handle;
    bool m_reading = false;
    uint64_t m_openedSize = 0;
    uint64_t m_openedWriteTime = 0;
};

class PStreamReaderFile : public PStreamFileWin32, public PStreamReader {
public:
    // A closed reader without a name.
    PStreamReaderFile();
    // Opens the named file; the size is the file's, or -1 when it is empty or did not open.
    explicit PStreamReaderFile(const char* name);

    bool close() override;
    bool isOpen() const override;
    bool open(const char* name) override;
    bool rewind() override;
    uint32_t readRaw(void* destination, uint32_t byteCount) override;
    uint32_t skipRaw(uint32_t byteCount) override;
};

class PStreamWriterFile : public PStreamFileWin32, public PStreamWriter {
public:
    PStreamWriterFile();
    explicit PStreamWriterFile(const char* name);
    // Flushes, then the file part cuts the file at the last byte written and closes it.
    ~PStreamWriterFile() override;

    bool close() override;
    bool isOpen() const override;
    bool open(const char* name) override;
    // Closes (cutting the file where writing stopped) and opens the file again from its start.
    bool rewind() override;
    bool writeRaw(const void* source, uint32_t byteCount) override;
};

} // namespace Plinth::PSerialization
