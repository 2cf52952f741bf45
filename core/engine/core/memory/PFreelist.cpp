/*
 * Chains blocks newest first from m_blockChain and threads their free elements through one list
 * from m_freeHead. grow adds to both chains, while the header's allocate and release take from and
 * return to the free list. Blocks keep no count of free elements, so releaseUnusedBlocks has to
 * work out which block each free element lies in before it can give a block back. absorb moves
 * both chains over from another pool.
 */
#include "engine/core/memory/PFreelist.h"

#include <bit>
#include <new>

namespace Plinth {

namespace {

struct Block {
    Block* next;
    char* firstElement;
    uintptr_t elementCount;
};

void*& linkOf(void* element) { return *static_cast<void**>(element); }

uint32_t roundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) & ~(multiple - 1); }

// One block's share of the free list while releaseUnusedBlocks sorts it.
struct BlockRecord {
    void* freeHead;
    // The first element sorted into the record, as later ones go in front of it. It lets the whole
    // share join the pool's list in one step.
    void* freeTail;
    uintptr_t freeCount;
    uintptr_t elementCount;
    const char* first;
    const char* end;
    Block* block;
    Block** link; // the word that points at the block: the chain word or the previous block's
};

} // namespace

PFreelist::PFreelist(uint32_t elementSize, int32_t elementsPerBlock, uint32_t alignment, const char* name)
    : m_elementsPerBlock(elementsPerBlock), m_name(name)
{
    constexpr uint32_t kWord = sizeof(void*);
    // With 8-byte pointers, element size 10 and alignment 12 give alignment 16 and size 16 (10 to
    // 12, then to 16). The alignment is settled first because roundUp's mask works for powers of
    // two only.
    m_alignment = std::bit_ceil(roundUp(alignment < kWord ? kWord : alignment, 4));
    const uint32_t size = roundUp(elementSize, 4);
    m_elementSize = roundUp(size < kWord ? kWord : size, m_alignment);
}

uint32_t PFreelist::getBlockHeaderSize() const { return roundUp(sizeof(Block), m_alignment); }

bool PFreelist::grow(int32_t count)
{
    if (count <= 0)
        return false;
    const uint32_t headerSize = getBlockHeaderSize();
    auto* block = static_cast<Block*>(
        allocateAligned(headerSize + size_t(count) * m_elementSize, m_alignment));
    if (!block)
        return false;
    char* first = reinterpret_cast<char*>(block) + headerSize;
    new (block) Block{static_cast<Block*>(m_blockChain), first, uintptr_t(count)};
    m_blockChain = block;

    // With three elements the loop links the first to the second and the second to the third; the
    // last then takes the old free head. A count of 1 skips the loop.
    char* element = first;
    for (int32_t i = 1; i < count; ++i, element += m_elementSize)
        linkOf(element) = element + m_elementSize;
    linkOf(element) = m_freeHead;
    m_freeHead = first;
    return true;
}

void PFreelist::releaseAllBlocks()
{
    auto* block = static_cast<Block*>(m_blockChain);
    while (block) {
        // Read before the block is freed, as the link lies inside it.
        Block* next = block->next;
        deallocate(block);
        block = next;
    }
    m_blockChain = nullptr;
    m_freeHead = nullptr;
}

uint32_t PFreelist::countBlocks() const
{
    uint32_t count = 0;
    for (auto* block = static_cast<const Block*>(m_blockChain); block; block = block->next)
        ++count;
    return count;
}

void PFreelist::releaseUnusedBlocks()
{
    const uint32_t blockCount = countBlocks();
    if (blockCount == 0)
        return;
    auto* records =
        static_cast<BlockRecord*>(allocateAligned(blockCount * sizeof(BlockRecord), alignof(BlockRecord)));
    // Nothing has been touched yet, so without the work table the pool simply stays as it was.
    if (!records)
        return;

    Block** link = reinterpret_cast<Block**>(&m_blockChain);
    for (uint32_t i = 0; i < blockCount; ++i) {
        Block* block = *link;
        new (&records[i]) BlockRecord{nullptr, nullptr, 0, block->elementCount, block->firstElement,
                                      block->firstElement + block->elementCount * m_elementSize, block, link};
        link = &block->next;
    }

    // Sort the free elements by block. An element that no block holds stays on the pool's list.
    void* strays = nullptr;
    while (void* element = m_freeHead) {
        m_freeHead = linkOf(element);
        const char* address = static_cast<const char*>(element);
        BlockRecord* owner = nullptr;
        for (uint32_t i = 0; i < blockCount && !owner; ++i)
            if (address >= records[i].first && address < records[i].end)
                owner = &records[i];
        if (!owner) {
            linkOf(element) = strays;
            strays = element;
            continue;
        }
        if (!owner->freeHead)
            owner->freeTail = element;
        linkOf(element) = owner->freeHead;
        owner->freeHead = element;
        ++owner->freeCount;
    }
    m_freeHead = strays;

    // From the last block back, so each unlink writes through a block that is still there and the
    // list ends up grouped by block, first block first.
    for (uint32_t i = blockCount; i-- > 0;) {
        BlockRecord& record = records[i];
        // The share of a wholly free block is dropped rather than rejoined, so no link into the
        // freed memory stays on the list.
        if (record.freeCount == record.elementCount) {
            *record.link = record.block->next;
            deallocate(record.block);
        } else if (record.freeHead) {
            linkOf(record.freeTail) = m_freeHead;
            m_freeHead = record.freeHead;
        }
    }
    deallocate(records);
}

PResult PFreelist::absorb(PFreelist& other)
{
    if (other.m_elementSize != m_elementSize)
        return PE_INVALID_ARGUMENT;
    // Absorbing itself would take a block off the chain and put it straight back without end.
    if (&other == this)
        return PE_OK;
    while (auto* block = static_cast<Block*>(other.m_blockChain)) {
        other.m_blockChain = block->next;
        block->next = static_cast<Block*>(m_blockChain);
        m_blockChain = block;
    }
    // Taking from one front and releasing to the other reverses the order: free elements A, B, C
    // arrive as C, B, A.
    while (void* element = other.m_freeHead) {
        other.m_freeHead = linkOf(element);
        release(element);
    }
    return PE_OK;
}

} // namespace Plinth
