#pragma once
// A growable table of plain records for the cluster reader and writer: storage from the engine
// allocator, doubled when full. Records are trivially copyable, so growing is a byte copy. A
// failed growth leaves the table as it was and answers false.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization {

template <class T>
class PRecordArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PRecordArray() : m_records(nullptr), m_count(0), m_capacity(0) {}
    ~PRecordArray() { deallocate(m_records); }
    PRecordArray(const PRecordArray&) = delete;
    PRecordArray& operator=(const PRecordArray&) = delete;

    bool reserve(uint32_t capacity)
    {
        if (capacity <= m_capacity)
            return true;
        T* grown = static_cast<T*>(allocateAligned(sizeof(T) * size_t(capacity), alignof(T) < 16 ? 16 : alignof(T)));
        if (!grown)
            return false;
        if (m_count)
            memcpy(static_cast<void*>(grown), m_records, sizeof(T) * size_t(m_count));
        deallocate(m_records);
        m_records = grown;
        m_capacity = capacity;
        return true;
    }
    bool append(const T& record)
    {
        if (m_count == m_capacity && !reserve(m_capacity ? m_capacity * 2 : 16))
            return false;
        m_records[m_count++] = record;
        return true;
    }
    // `count` zeroed records at the end; null when the table cannot grow.
    T* appendZeroed(uint32_t count)
    {
        T* first = appendUnwritten(count);
        if (first && count)
            memset(static_cast<void*>(first), 0, sizeof(T) * size_t(count));
        return first;
    }
    // `count` records at the end that the caller writes every one of before reading any; null
    // when the table cannot grow.
    T* appendUnwritten(uint32_t count)
    {
        if (uint64_t(m_count) + count > UINT32_MAX / sizeof(T))
            return nullptr;
        uint32_t capacity = m_capacity ? m_capacity : 16;
        while (capacity < m_count + count)
            capacity *= 2;
        if (!reserve(capacity))
            return nullptr;
        T* first = m_records + m_count;
        m_count += count;
        return first;
    }
    // An empty table takes over `records`, room for `capacity` records from the engine allocator.
    void adoptStorage(T* records, uint32_t capacity)
    {
        deallocate(m_records);
        m_records = records;
        m_count = 0;
        m_capacity = records ? capacity : 0;
    }
    // Hands the storage over (null when there is none) with its capacity in records; the table is
    // left empty.
    T* releaseStorage(uint32_t& capacity)
    {
        T* records = m_records;
        capacity = m_capacity;
        m_records = nullptr;
        m_count = 0;
        m_capacity = 0;
        return records;
    }
    void clear() { m_count = 0; }
    // Drops the records from `count` on; `count` is at most the size.
    void truncate(uint32_t count) { m_count = count; }
    void removeLast() { --m_count; }

    T* data() { return m_records; }
    const T* data() const { return m_records; }
    uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    T& operator[](uint32_t index) { return m_records[index]; }
    const T& operator[](uint32_t index) const { return m_records[index]; }
    T* begin() { return m_records; }
    T* end() { return m_records + m_count; }
    const T* begin() const { return m_records; }
    const T* end() const { return m_records + m_count; }

private:
    T* m_records;
    uint32_t m_count;
    uint32_t m_capacity;
};

} // namespace Plinth::PSerialization
