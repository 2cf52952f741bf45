#pragma once
// What one shader stage has bound and what the next commit is to bind: shader-resource views,
// samplers and constant buffers, each as the values the device holds and the pending values with
// the range of slots written since the last commit. A commit sends only the slots that differ.
#include <algorithm>
#include <cstdint>

struct ID3D11Buffer;
struct ID3D11SamplerState;
struct ID3D11ShaderResourceView;

namespace Plinth::PRendering {

template <class T, uint32_t N>
struct PD3D11SlotRange {
    static constexpr uint32_t kSlotCount = N;

    T* m_bound[N] = {};
    T* m_pending[N] = {};
    // Lowest and highest slot written since the last commit; empty while low > high.
    uint32_t m_low = N;
    uint32_t m_high = 0;

    void setPending(uint32_t slot, T* value)
    {
        m_pending[slot] = value;
        m_low = std::min(m_low, slot);
        m_high = std::max(m_high, slot);
    }

    // The slots of the pending range whose values differ from the bound ones, without the equal
    // slots at either end: marks them bound and empties the range. False when none differs.
    bool takeChanges(uint32_t& first, uint32_t& count)
    {
        uint32_t low = m_low;
        uint32_t high = m_high;
        m_low = N;
        m_high = 0;
        while (low <= high && m_pending[low] == m_bound[low])
            ++low;
        while (high > low && m_pending[high] == m_bound[high])
            --high;
        if (low > high)
            return false;
        std::copy(m_pending + low, m_pending + high + 1, m_bound + low);
        first = low;
        count = high - low + 1;
        return true;
    }

    // A value the back end set on the device itself, outside the pending ranges.
    void setBound(uint32_t slot, T* value) { m_bound[slot] = m_pending[slot] = value; }
    void forget() { *this = {}; }
};

enum class PD3D11Stage : uint32_t { Vertex, Pixel, Geometry, Compute };
constexpr uint32_t kD3D11StageCount = 4;

struct PD3D11StageBindings {
    PD3D11SlotRange<ID3D11ShaderResourceView, 128> m_views;
    PD3D11SlotRange<ID3D11SamplerState, 16> m_samplers;
    PD3D11SlotRange<ID3D11Buffer, 8> m_constantBuffers;
};

} // namespace Plinth::PRendering
