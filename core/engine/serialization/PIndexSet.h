#pragma once
// The object indices of one packed fixup group (or of one run inside it), and the choice of the
// cheapest way to store them. Costs are exact byte counts.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PVarint.h"

namespace Plinth::PSerialization::PBinary {

// How a group stores which objects its entries belong to; the low three bits of its header byte.
enum class PPackingKind : uint32_t {
    // One entry per object, in object order.
    Dense = 0,
    // One entry per object, in runs of entries with equal fields.
    Runs = 1,
    IndexList = 2,
    MissingList = 3,
    Bitmap = 4,
    // Every entry with its own object index; the only kind that allows repeated indices.
    Explicit = 5,
    Progression = 6,
};

// An object index in an index set: one byte in lists of fewer than 256 objects, else a varint.
inline uint32_t shortIndexSize(uint32_t index, uint32_t objectCount) { return objectCount < 256 ? 1 : varintSize(index); }

// What the choice of a packing weighs of a set of object indices.
struct PIndexSetShape {
    uint32_t m_objectCount;
    uint32_t m_recordCount;
    bool m_repeat;
    // The short-index bytes of every index, repeats counted.
    uint64_t m_shortIndexBytes;
    // Of the distinct indices in ascending order: the first, the step to the second, and how many
    // from the first follow that step (0 for fewer than two).
    uint32_t m_first;
    uint32_t m_step;
    uint32_t m_length;
};

// The summed varint sizes of every value below `count`.
uint64_t varintSizesBelow(uint32_t count);
// The short-index bytes of every object index not in a set without repeats.
uint64_t missingIndexBytes(const PIndexSetShape& shape);

class PIndexSet {
public:
    PIndexSet();
    ~PIndexSet();
    PIndexSet(const PIndexSet&) = delete;
    PIndexSet& operator=(const PIndexSet&) = delete;

    // Empties the set for up to `recordCount` indices below `objectCount`; PE_OUT_OF_MEMORY.
    PResult reset(uint32_t objectCount, uint32_t recordCount);
    // `index` lies below the object count; at most the reset's record count are added. Inline: the
    // packer adds every object index of a table, mostly in ascending order, where an index beyond
    // the last cannot be in the set yet.
    void add(uint32_t index)
    {
        ++m_recordCount;
        m_shortIndexBytes += shortIndexSize(index, m_objectCount);
        if (m_sorted && (m_indexCount == 0 || index > m_indices[m_indexCount - 1])) {
            m_bitmap[index >> 3] |= uint8_t(1u << (index & 7));
            m_indices[m_indexCount++] = index;
            return;
        }
        addOutOfOrder(index);
    }
    // The same for each index in turn, the set's fields held in registers while they ascend.
    void add(std::span<const uint32_t> indices);

    bool contains(uint32_t index) const { return (m_bitmap[index >> 3] >> (index & 7)) & 1; }
    bool hasRepeat() const { return m_repeat; }
    uint32_t getObjectCount() const { return m_objectCount; }
    uint32_t getRecordCount() const { return m_recordCount; }
    // The distinct indices in ascending order.
    const uint32_t* getIndices() const { return m_indices; }
    uint32_t getIndexCount() const { return m_indexCount; }
    const uint8_t* getBitmap() const { return m_bitmap; }
    uint32_t getBitmapSize() const { return (m_objectCount + 7) / 8; }
    // The short-index bytes of every added index, repeats counted.
    uint64_t getShortIndexBytes() const { return m_shortIndexBytes; }

    // The arithmetic progression recorded by choosePacking.
    uint32_t m_first;
    uint32_t m_step;
    uint32_t m_length;

private:
    friend PPackingKind choosePacking(PIndexSet& set, uint64_t bound, uint64_t payloadSize);
    // An index at or below one added before: a repeat, or the set is no longer in order.
    void addOutOfOrder(uint32_t index);
    // Sorts the distinct indices once all are added.
    void finish();

    uint32_t m_objectCount;
    uint32_t m_recordCount;
    bool m_repeat;
    bool m_sorted;
    uint64_t m_shortIndexBytes;
    uint32_t* m_indices;
    uint32_t m_indexCount;
    uint8_t* m_bitmap;
    // One block holds the indices and the bitmap.
    void* m_storage;
    uint64_t m_storageSize;
};

// No upper bound: every kind but Explicit competes.
constexpr uint64_t kUnlimitedPackingCost = ~uint64_t(0);

// The cheapest of the index list, the missing list, the bitmap and the progression (each with
// `payloadSize` added) when it is strictly below `bound`, else Explicit; ties keep the earlier of
// Explicit, Bitmap, IndexList, MissingList. Records the progression in the set.
PPackingKind choosePacking(PIndexSet& set, uint64_t bound, uint64_t payloadSize);
// The same for a set of that shape; the chosen kind's cost (`bound` for Explicit) goes to
// `chosenCost` when given.
PPackingKind choosePacking(const PIndexSetShape& shape, uint64_t bound, uint64_t payloadSize, uint64_t* chosenCost = nullptr);

} // namespace Plinth::PSerialization::PBinary
