/*
 * Grows a text buffer whose length includes the terminator, so that 0 (no text) differs from 1
 * (empty text). The append functions end in appendBytes, which asks reserve for more room when the
 * text does not fit. Assignment and copying instead start from emptied storage of an exact size.
 * Whatever replaces the storage goes through releaseStorage, which spares borrowed blocks.
 */
#include "engine/core/containers/PStringBuilder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Plinth {

namespace {

constexpr uint32_t kGrowthSlack = 128;
constexpr char kNullText[] = "NULL Pointer";
// Numbers and short pieces format on the stack; longer output takes a block of its exact size.
constexpr size_t kFormatScratchSize = 64;

} // namespace

PStringBuilder::PStringBuilder(const char* text) : m_capacity(0), m_text(nullptr), m_length(0)
{
    if (!text)
        return;
    const uint32_t length = uint32_t(strlen(text));
    // "abc" gets 3 + 128 + 1 = 132 bytes and a length of 4. When reserve fails, the members keep
    // their empty values.
    if (reserve(length + kGrowthSlack + 1) == PE_OK) {
        memcpy(m_text, text, length + 1);
        m_length = length + 1;
    }
}

PStringBuilder::~PStringBuilder() { releaseStorage(); }

PStringBuilder::PStringBuilder(const PStringBuilder& other) : m_capacity(0), m_text(nullptr), m_length(0)
{
    *this = other;
}

PStringBuilder& PStringBuilder::operator=(const PStringBuilder& other)
{
    if (&other == this)
        return *this;
    // Copying from a buffer without text only clears the length, so storage already held here
    // stays available for later appends.
    if (!other.m_length) {
        m_length = 0;
        return *this;
    }
    replaceWithEmptyStorage(other.getCapacity());
    if (m_text) {
        memcpy(m_text, other.m_text, other.m_length);
        m_length = other.m_length;
    }
    return *this;
}

const char* PStringBuilder::assign(const char* text)
{
    m_length = 0;
    if (!text)
        return nullptr;
    const uint32_t length = uint32_t(strlen(text));
    replaceWithEmptyStorage(length + kGrowthSlack + 1);
    if (!m_text)
        return nullptr;
    memcpy(m_text, text, length + 1);
    m_length = length + 1;
    return m_text;
}

void PStringBuilder::replaceWithEmptyStorage(uint32_t capacity)
{
    // Cleared here because setCapacity returns early, without touching the length, when owned
    // storage already has the wanted size.
    m_length = 0;
    if (setCapacity(capacity) != PE_OK)
        releaseStorage();
}

PResult PStringBuilder::setCapacity(uint32_t capacity)
{
    // Borrowed storage is replaced even at an equal size, so success always leaves the buffer with
    // storage it owns, or with none for a capacity of 0.
    if (capacity == getCapacity() && !(m_capacity & kBorrowed))
        return PE_OK;
    char* fresh = capacity ? static_cast<char*>(allocateAligned(capacity, 1)) : nullptr;
    if (capacity && !fresh)
        return PE_OUT_OF_MEMORY;
    // The new block is already in hand here, so a failed allocation has not cost the buffer its
    // old text.
    releaseStorage();
    m_text = fresh;
    m_capacity = capacity;
    m_length = 0;
    return PE_OK;
}

// The old block is freed first, so `storage` must not be the block this buffer already owns. With
// the borrowed bit clear, the new block is later passed to deallocate and must come from the
// matching allocator.
void PStringBuilder::adoptStorage(char* storage, uint32_t capacityWord)
{
    releaseStorage();
    m_text = storage;
    m_capacity = storage ? capacityWord : 0;
    m_length = 0;
}

char* PStringBuilder::duplicateText() const
{
    if (!m_length)
        return nullptr;
    // Sized by the text and its terminator, not by the capacity, so the slack is not copied.
    auto* copy = static_cast<char*>(allocateAligned(m_length, 1));
    if (copy)
        memcpy(copy, m_text, m_length);
    return copy;
}

PResult PStringBuilder::appendRange(const char* begin, const char* end)
{
    if (!begin || end < begin)
        return PE_OK;
    return appendBytes(begin, uint32_t(end - begin));
}

PResult PStringBuilder::appendFormatted(const char* format, ...)
{
    char scratch[kFormatScratchSize];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up `arguments`; the second pass over a long result needs its own
    // copy.
    va_copy(again, arguments);
    // Only a bad format gives a negative length; nothing is appended then.
    const uint32_t length = uint32_t(std::max(vsnprintf(scratch, sizeof scratch, format, arguments), 0));
    va_end(arguments);
    PResult result = PE_OUT_OF_MEMORY;
    // vsnprintf reports the full length even when it cuts the output. 63 characters still fit the
    // scratch with their terminator; 64 take a block of 65 bytes.
    if (length < sizeof scratch) {
        result = appendBytes(scratch, length);
    } else if (auto* block = static_cast<char*>(allocateAligned(length + 1, 1))) {
        vsnprintf(block, length + 1, format, again);
        result = appendBytes(block, length);
        deallocate(block);
    }
    va_end(again);
    return result;
}

PResult PStringBuilder::appendInt(int32_t value) { return appendFormatted("%d", value); }

PResult PStringBuilder::appendUnsigned(uint32_t value) { return appendFormatted("%u", value); }

PResult PStringBuilder::appendFloat(float value) { return appendFormatted("%f", double(value)); }

// A double near the top of its range prints 309 digits before the point, 316 characters in all,
// and so takes the heap path of appendFormatted.
PResult PStringBuilder::appendDouble(double value) { return appendFormatted("%f", value); }

// Does not touch m_length; callers set it themselves, since reserve still has text to keep.
void PStringBuilder::releaseStorage()
{
    if (!(m_capacity & kBorrowed))
        deallocate(m_text);
    m_text = nullptr;
    m_capacity = 0;
}

PResult PStringBuilder::append(const char* text)
{
    if (!text)
        text = kNullText;
    return appendBytes(text, uint32_t(strlen(text)));
}

PResult PStringBuilder::appendBytes(const char* bytes, uint32_t count)
{
    const bool empty = m_length == 0;
    // Appending nothing to an empty buffer goes on, because a terminator must still be written to
    // turn no text into the empty text.
    if (count == 0 && !empty)
        return PE_OK;
    // The length of existing text already counts a terminator; an empty buffer needs one byte
    // more. Appending "abc" to an empty buffer needs 4 bytes and reserves 0 + 3 + 128 = 131;
    // appending "de" then needs 4 + 2 = 6 and fits.
    const uint32_t needed = m_length + count + (empty ? 1 : 0);
    if (getCapacity() < needed && reserve(m_length + count + kGrowthSlack) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // New bytes start on top of the old terminator; in the example, "de" goes to offset 3.
    char* end = empty ? m_text : m_text + m_length - 1;
    memcpy(end, bytes, count);
    m_length = needed;
    m_text[m_length - 1] = '\0';
    // The text never holds a NUL before its end.
    m_length = uint32_t(strlen(end) + (end - m_text)) + 1;
    return PE_OK;
}

PResult PStringBuilder::reserve(uint32_t capacity)
{
    // Compares the whole word, borrowed bit included, so borrowed storage of the same size does
    // not match and its text moves to an owned block.
    if (capacity == m_capacity)
        return PE_OK;
    // What does not fit of the text is cut, its terminator kept.
    const uint32_t keptLength = std::min(m_length, capacity);
    char* fresh = nullptr;
    if (capacity) {
        fresh = static_cast<char*>(allocateAligned(capacity, 1));
        if (!fresh)
            return PE_OUT_OF_MEMORY;
        if (m_text)
            memcpy(fresh, m_text, std::min(capacity, getCapacity()));
    }
    releaseStorage();
    m_text = fresh;
    m_capacity = capacity;
    m_length = keptLength;
    // Only matters when the text was cut: "abcdef" (length 7) reserved down to 4 bytes becomes
    // "abc".
    if (m_length)
        m_text[m_length - 1] = '\0';
    return PE_OK;
}

const char* lastSeparator(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    // Both pointers lie in the same path, so the greater one is the later separator: "a/b\\c"
    // splits at the backslash.
    return slash > backslash ? slash : backslash;
}

const char* PStringBuilder::setFromPathDirectory(const char* path)
{
    if (!path)
        return nullptr;
    const char* separator = lastSeparator(path);
    // "data/maps/a.bin" gives the text "data/maps" and answers "a.bin". For "/a.bin" the directory
    // length is 0, which appendBytes turns into the empty text, not into no text.
    const size_t directoryLength = separator ? size_t(separator - path) : strlen(path);
    // The storage stays: a directory usually fits where the previous text was.
    m_length = 0;
    appendBytes(path, uint32_t(directoryLength));
    return separator ? separator + 1 : path + directoryLength;
}

} // namespace Plinth
