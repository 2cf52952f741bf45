#pragma once
// The engine's growable text buffer: always NUL-terminated, grown with 128 bytes of slack so that
// appending short pieces seldom reallocates. Bit 31 of the capacity word marks borrowed storage,
// which the buffer never frees. The length counts the terminator; 0 means no text at all.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PStringBuilder : public PMemoryBase {
public:
    static constexpr uint32_t kBorrowed = 0x80000000u;

    // Null gives an empty buffer without storage; a text gets exactly its length + 129 bytes.
    // A text whose storage cannot be had also gives an empty buffer.
    explicit PStringBuilder(const char* text = nullptr);
    ~PStringBuilder();
    // A copy of a holding buffer has exactly its capacity; a buffer that cannot get storage
    // stays empty.
    PStringBuilder(const PStringBuilder& other);
    // Takes the other's length; when it holds text, new storage of exactly its capacity (the old
    // storage stays when it holds none). A buffer that cannot get storage is left empty.
    PStringBuilder& operator=(const PStringBuilder& other);
    // Null empties the text but keeps the storage, and answers null; else new storage of exactly
    // the text's length + 129 bytes, answered (null when it cannot be had: then empty).
    const char* assign(const char* text);

    // A null text appends "NULL Pointer".
    PResult append(const char* text);
    // An embedded NUL ends the text there. Appending nothing to an empty buffer gives the empty
    // text; a buffer that cannot grow appends nothing and answers PE_OUT_OF_MEMORY.
    PResult appendBytes(const char* bytes, uint32_t count);
    // Nothing for a null begin or an end before it.
    PResult appendRange(const char* begin, const char* end);
    // printf-style, of any length; PE_OUT_OF_MEMORY appends nothing.
    PResult appendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Formatted with "%d", "%u" and "%f" (a float widened to double).
    PResult appendInt(int32_t value);
    PResult appendUnsigned(uint32_t value);
    PResult appendFloat(float value);
    PResult appendDouble(double value);
    // New storage of exactly `capacity` bytes, the contents dropped; PE_OUT_OF_MEMORY keeps
    // everything as it was.
    PResult setCapacity(uint32_t capacity);
    // Storage of exactly `capacity` bytes keeping what fits of the text (storage becomes owned);
    // PE_OUT_OF_MEMORY keeps everything as it was.
    PResult reserve(uint32_t capacity);
    // Frees the old storage unless borrowed and takes these as they are (kBorrowed in the word
    // marks storage the buffer must not free); the text is emptied.
    void adoptStorage(char* storage, uint32_t capacityWord);
    // A heap copy of the text with its terminator (freed with deallocate); null when empty or
    // when it cannot be had.
    char* duplicateText() const;
    // Sets the text to the directory part of the path, the text before the later of its last '/'
    // and last '\\' (the whole path when it has neither), and answers where the file name starts
    // inside the path (its end when it has no separator); null for a null path, which changes
    // nothing.
    const char* setFromPathDirectory(const char* path);
    // Null when the buffer holds no text.
    const char* getText() const { return m_length ? m_text : nullptr; }
    uint32_t getLength() const { return m_length; }
    uint32_t getCapacity() const { return m_capacity & ~kBorrowed; }

private:
    // Empty with exactly `capacity` bytes of owned storage, or empty without storage when it
    // cannot be had.
    void replaceWithEmptyStorage(uint32_t capacity);
    void releaseStorage();

    uint32_t m_capacity;
    char* m_text;
    uint32_t m_length;
};

// The later of the last '/' and the last '\\' of a path, or null (also for a null path).
const char* lastSeparator(const char* path);

} // namespace Plinth
