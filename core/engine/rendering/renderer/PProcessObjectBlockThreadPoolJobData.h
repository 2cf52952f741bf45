#pragma once
// The block of objects one job processes: `count` objects of a run whose elements lie `stride`
// bytes apart, the class size of the run's objects, which may be larger than sizeof(T).
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Plinth::PRendering {

template <class T>
struct PProcessObjectBlockThreadPoolJobData {
    T& getObject(uint32_t index) const
    {
        using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
        return *reinterpret_cast<T*>(reinterpret_cast<Byte*>(m_first) + size_t(index) * m_stride);
    }

    T* m_first = nullptr;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
};

} // namespace Plinth::PRendering
