/*
 * Hands out memory by moving m_top towards m_end, first in the owner's chunk and then in heap
 * chunks linked newest first. Single pieces are never given back; the destructor frees the heap
 * chunks together and leaves the owner's chunk alone.
 */
#include "engine/cloning/PCloneArena.h"

namespace Plinth::PCloning {

namespace {

// File-local so that holds, asked on every teardown of a set, keeps it inline.
bool lies(const void* address, const unsigned char* start, size_t size)
{
    // Compared as integers, since pointers into unrelated blocks have no defined order.
    const auto at = reinterpret_cast<uintptr_t>(address);
    const auto from = reinterpret_cast<uintptr_t>(start);
    return at >= from && at - from < size;
}

} // namespace

PCloneArena::PCloneArena(void* firstChunk, size_t size)
    : m_firstChunk(static_cast<unsigned char*>(firstChunk)), m_firstSize(firstChunk ? size : 0), m_top(m_firstChunk),
      m_end(m_firstChunk + m_firstSize)
{
}

PCloneArena::~PCloneArena()
{
    // The link is read before its chunk is freed.
    while (Chunk* chunk = m_chunks) {
        m_chunks = chunk->m_next;
        deallocate(chunk);
    }
}

void* PCloneArena::take(size_t size, size_t alignment)
{
    const auto top = reinterpret_cast<uintptr_t>(m_top);
    // Rounds up: top 0x1003 at alignment 8 starts at 0x1008. The test below subtracts instead of
    // adding, so a huge size cannot wrap.
    const uintptr_t start = (top + alignment - 1) & ~uintptr_t(alignment - 1);
    if (m_top && start - top <= size_t(m_end - m_top) && size <= size_t(m_end - m_top) - (start - top)) {
        m_top = reinterpret_cast<unsigned char*>(start + size);
        return reinterpret_cast<void*>(start);
    }
    const size_t previous = m_chunks ? m_chunks->m_size : m_firstSize;
    // After a first chunk of 100 bytes the next holds 256, then 512, unless one request needs
    // more.
    const size_t grown = previous * 2 > 256 ? previous * 2 : 256;
    const size_t dataSize = size > grown ? size : grown;
    if (dataSize > SIZE_MAX - kChunkHeader)
        return nullptr;
    auto* chunk = static_cast<Chunk*>(allocateAligned(kChunkHeader + dataSize, 16));
    if (!chunk)
        return nullptr;
    *chunk = {m_chunks, dataSize};
    m_chunks = chunk;
    // Chunks are 16-aligned and so is their data, which serves every alignment asked for.
    unsigned char* data = reinterpret_cast<unsigned char*>(chunk) + kChunkHeader;
    m_top = data + size;
    m_end = data + dataSize;
    return data;
}

bool PCloneArena::holds(const void* address) const
{
    if (lies(address, m_firstChunk, m_firstSize))
        return true;
    for (const Chunk* chunk = m_chunks; chunk; chunk = chunk->m_next)
        if (lies(address, reinterpret_cast<const unsigned char*>(chunk) + kChunkHeader, chunk->m_size))
            return true;
    return false;
}

} // namespace Plinth::PCloning
