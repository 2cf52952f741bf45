#include "engine/core/containers/PStringBuilder.h"

#include <algorithm>
#include <cstring>

namespace Plinth {

namespace {

constexpr uint32_t kGrowthSlack = 128;
constexpr char kNullText[] = "NULL Pointer";

} // namespace

PStringBuilder::PStringBuilder(const char* text) : m_capacity(0), m_text(nullptr), m_length(0)
{
    if (!text)
        return;
    const uint32_t length = uint32_t(strlen(text));
    if (reserve(length + kGrowthSlack + 1) == PE_OK) {
        memcpy(m_text, text, length + 1);
        m_length = length + 1;
    }
}

PStringBuilder::~PStringBuilder() { releaseStorage(); }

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
    if (count == 0 && !empty)
        return PE_OK;
    const uint32_t needed = m_length + count + (empty ? 1 : 0);
    if (getCapacity() < needed && reserve(m_length + count + kGrowthSlack) != PE_OK)
        return PE_OUT_OF_MEMORY;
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
    if (capacity == m_capacity)
        return PE_OK;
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
    return PE_OK;
}

const char* lastSeparator(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    return slash > backslash ? slash : backslash;
}

const char* PStringBuilder::setFromPathDirectory(const char* path)
{
    if (!path)
        return nullptr;
    const char* separator = lastSeparator(path);
    const size_t directoryLength = separator ? size_t(separator - path) : strlen(path);
    // The storage stays: a directory usually fits where the previous text was.
    m_length = 0;
    appendBytes(path, uint32_t(directoryLength));
    return separator ? separator + 1 : path + directoryLength;
}

} // namespace Plinth
