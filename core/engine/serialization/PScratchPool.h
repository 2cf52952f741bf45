#pragma once
// Large blocks kept from one save to the next. A table written afresh on every save faults fresh
// pages in each time, which costs more than filling it; a kept block is already mapped. Each kind
// of block has one place; a caller that finds it empty or in use allocates as usual.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/serialization/PRecordArray.h"

namespace Plinth::PSerialization {

enum class PScratchKind : unsigned {
    SavedPointerFixups,
    SavedShortTargets,
    PackerSplit,
    PackerOutput,
    LoadedPointerFixups,
    LoadedPackedFixups,
    Count
};

namespace PScratchPool {

// The kept block of the kind, now the caller's, with its size in `bytes`; null (and 0) when there
// is none.
void* take(PScratchKind kind, size_t& bytes) noexcept;
// Hands a block of `bytes` bytes back from the engine allocator: the larger of it and a block kept
// already stays, unless it is too large to keep; the other is freed.
void give(PScratchKind kind, void* block, size_t bytes) noexcept;

} // namespace PScratchPool

// A record table whose storage is the kept block of its kind, and goes back to it.
template <class T>
class PKeptRecordArray : public PRecordArray<T> {
public:
    explicit PKeptRecordArray(PScratchKind kind) : m_kind(kind)
    {
        size_t bytes = 0;
        void* block = PScratchPool::take(kind, bytes);
        this->adoptStorage(static_cast<T*>(block), uint32_t(std::min<size_t>(bytes / sizeof(T), UINT32_MAX)));
    }
    ~PKeptRecordArray()
    {
        uint32_t capacity = 0;
        T* records = this->releaseStorage(capacity);
        PScratchPool::give(m_kind, records, size_t(capacity) * sizeof(T));
    }

private:
    PScratchKind m_kind;
};

} // namespace Plinth::PSerialization
