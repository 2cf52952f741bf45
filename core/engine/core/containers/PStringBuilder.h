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
    PStringBuilder(const PStringBuilder&) = delete;
    PStringBuilder& operator=(const PStringBuilder&) = delete;

    // A null text appends "NULL Pointer".
    PResult append(const char* text);
    // An embedded NUL ends the text there. Appending nothing to an empty buffer gives the empty
    // text; a buffer that cannot grow appends nothing and answers PE_OUT_OF_MEMORY.
    PResult appendBytes(const char* bytes, uint32_t count);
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
    // Grows the storage to exactly `capacity` bytes, keeping the text; PE_OUT_OF_MEMORY keeps
    // everything as it was.
    PResult reserve(uint32_t capacity);
    void releaseStorage();

    uint32_t m_capacity;
    char* m_text;
    uint32_t m_length;
};

// The later of the last '/' and the last '\\' of a path, or null (also for a null path).
const char* lastSeparator(const char* path);

} // namespace Plinth
